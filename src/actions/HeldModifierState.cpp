/*
 * Builds the flags sent with a synthesised shortcut from the combined keyboard state, keeping
 * Shift, Ctrl, Alt and Super only where actually held.
 */
#include "actions/HeldModifierState.h"

#include "actions/KeyboardShortcut.h"

namespace glidra {

std::uint64_t heldModifierState(const KeyboardState& keyboard) {
    constexpr std::uint64_t keys =
        modifier_flag::shift | modifier_flag::control | modifier_flag::option | modifier_flag::command;
    return (keyboard.combinedFlags() & ~keys) | (keyboard.heldModifiers() & keys);
}

}  // namespace glidra
