#pragma once

class QScrollArea;

namespace glidra::kit {

// Scrolls `area` so that a control inside it that takes the keyboard focus
// shows whole, also when the focus comes from outside the area (Tab from the
// toolbar into a page, from a sheet's last button round to its first
// control), where Qt's own scroll area follows only moves within it. Scroll
// areas nested in it are scrolled first. A click's focus scrolls nothing: the
// control is where the pointer is, and moving it under the pointer would
// lose the click.
void scrollToFocus(QScrollArea* area);

}  // namespace glidra::kit
