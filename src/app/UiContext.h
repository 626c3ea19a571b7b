#pragma once

#include "views/ViewContext.h"

namespace glidra {

class UpdateController;
class PairedTrackpadConnectorService;

// What the shell works with: the views' context, which it hands down to every
// view, and the shell's own objects beside it.
struct UiContext : ViewContext {
    UpdateController& updates;
    // The windows' own look for a paired touchpad that is not connected.
    PairedTrackpadConnectorService& pairedTrackpads;
};

}  // namespace glidra
