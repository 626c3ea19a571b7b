#pragma once

#include "views/ViewContext.h"

namespace glidra::channel {
class EngineStatus;
}

namespace glidra {

class UpdateController;

// What the shell works with: the views' context, which it hands down to every
// view, and the shell's own objects beside it: the updates, and the engine's
// status as it tells it over the channel.
struct UiContext : ViewContext {
    UpdateController& updates;
    channel::EngineStatus& engine;
};

}  // namespace glidra
