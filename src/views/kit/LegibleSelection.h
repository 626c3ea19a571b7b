#pragma once

class QAbstractItemView;

namespace glidra::kit {

// Paints the selected rows of a plain item view (the settings window's
// sidebar, the application chooser) so that their text reads as text must in
// every theme, as painted: where the palette's highlighted text does not read
// on its highlight (Fusion's white on #308cc6 is 3.69:1), the highlight
// darkens or lightens as little as it takes, keeping its hue, and a
// highlight that reads already stays the theme's own. The keyboard focus is
// a ring round the row, not the style's tint laid over the row's text.
void keepSelectionLegible(QAbstractItemView* view);

}  // namespace glidra::kit
