#include "channel/TryGate.h"

#include <algorithm>

namespace glidra::channel {

std::optional<double> TryGate::latestPress() const {
    const std::optional<double> touch = lastTouch_ ? lastTouch_() : std::nullopt;
    if (!touch) return lastPress_;
    if (!lastPress_) return touch;
    return std::max(*touch, *lastPress_);
}

bool TryGate::admit() {
    const double now = clock_.uptime();
    const bool shut = shutUntil_ && now < *shutUntil_;
    const std::optional<double> press = latestPress();
    const bool pressed = press && *press <= now && now - *press <= kPressWindow && (!usedUpTo_ || *press > *usedUpTo_);
    if (!shut && pressed) {
        usedUpTo_ = press;
        return true;
    }
    // Every stray request keeps it shut: a program asking over and over
    // keeps tries away, never lets one through.
    if (!pressed) shutUntil_ = now + kShutAfterStrayRequest;
    return false;
}

}  // namespace glidra::channel
