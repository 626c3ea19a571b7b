#include "channel/TryGate.h"

namespace glidra::channel {

bool TryGate::admit() {
    const double now = clock_.uptime();
    const bool shut = shutUntil_ && now < *shutUntil_;
    const bool pressed = lastPress_ && *lastPress_ <= now && now - *lastPress_ <= kPressWindow;
    if (!shut && pressed) {
        lastPress_.reset();
        return true;
    }
    // Every stray request keeps it shut: a program asking over and over
    // keeps tries away, never lets one through.
    if (!pressed) shutUntil_ = now + kShutAfterStrayRequest;
    return false;
}

}  // namespace glidra::channel
