#pragma once

#include "platform/Clock.h"

#include <optional>

namespace glidra::channel {

// Whether a try of an action, asked for on the channel, may run. Anything of
// the user's may write to the channel, but only the user's hand presses: a
// try runs only within a moment of a press the engine itself read from the
// user's devices (a button, a key, a touch on the pad), one try a press. A
// request with no press before it shuts the gate for a while, so a program
// waiting for the user to press something else cannot ride on it.
class TryGate {
public:
    static constexpr double kPressWindow = 1.5;
    static constexpr double kShutAfterStrayRequest = 5.0;

    explicit TryGate(const Clock& clock) : clock_(clock) {}

    // The user pressed something on one of their devices.
    void notePress() { lastPress_ = clock_.uptime(); }
    // True when the try may run now; the press it rides on is used up.
    bool admit();

private:
    const Clock& clock_;
    std::optional<double> lastPress_;
    std::optional<double> shutUntil_;
};

}  // namespace glidra::channel
