#pragma once

#include "platform/Clock.h"

#include <functional>
#include <optional>

namespace glidra::channel {

// Whether a try of an action, asked for on the channel, may run. Anything of
// the user's may write to the channel, but only the user's hand presses: a
// try runs only within a moment of a press the engine itself read from the
// user's devices (a button, a key, a finger on the pad), one try a press. A
// request with no press before it shuts the gate for a while, so a program
// waiting for the user to press something else cannot ride on it.
class TryGate {
public:
    static constexpr double kPressWindow = 1.5;
    static constexpr double kShutAfterStrayRequest = 5.0;

    // `lastTouch` tells when a finger last touched a touchpad (uptime), or
    // nothing; a tap that the desktop turns into a click reaches no button.
    explicit TryGate(const Clock& clock, std::function<std::optional<double>()> lastTouch = {})
        : clock_(clock), lastTouch_(std::move(lastTouch)) {}

    // The user pressed a button or a key on one of their devices.
    void notePress() { lastPress_ = clock_.uptime(); }
    // True when the try may run now; the press it rides on is used up.
    bool admit();

private:
    std::optional<double> latestPress() const;

    const Clock& clock_;
    std::function<std::optional<double>()> lastTouch_;
    std::optional<double> lastPress_;
    std::optional<double> usedUpTo_;
    std::optional<double> shutUntil_;
};

}  // namespace glidra::channel
