#pragma once

#include "platform/KeyboardState.h"

#include <cstdint>

namespace glidra::sim {

// A keyboard whose combined flags and held modifier keys the test sets.
class SimKeyboardState final : public KeyboardState {
public:
    std::uint64_t combinedFlags() const override { return flags_; }
    std::uint64_t heldModifiers() const override { return held_; }

    void setCombinedFlags(std::uint64_t flags) { flags_ = flags; }
    // The modifier keys of these flag bits go down or up.
    void hold(std::uint64_t modifiers) { held_ |= modifiers; }
    void release(std::uint64_t modifiers) { held_ &= ~modifiers; }
    void releaseAll() { held_ = 0; }

private:
    std::uint64_t flags_ = 0;
    std::uint64_t held_ = 0;
};

}  // namespace glidra::sim
