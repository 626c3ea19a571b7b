#pragma once

#include "platform/KeyboardState.h"

#include <cstdint>

namespace glidra {

// The event flags as they are now, with Shift, Ctrl, Alt and Super taken
// from the keys the user holds, so only modifiers the user really holds
// reach a synthesised shortcut. Caps Lock, Fn and the other bits stay as the
// combined state reports them.
std::uint64_t heldModifierState(const KeyboardState& keyboard);

}  // namespace glidra
