/*
 * Converts fractional backlight changes into repeated presses of the backlight media keys,
 * carrying the unsent fraction between quick successive changes. adjust checks input access first,
 * asks steps for a whole count, and posts that many keys, stopping at the first error.
 */
#include "executors/KeyboardBacklightStepper.h"

#include "notices/AccessNotices.h"
#include "platform/Clock.h"
#include "platform/InputAccess.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace glidra {

int KeyboardBacklightStepper::steps(float delta, double now) {
    if (!std::isfinite(delta) || !std::isfinite(now)) return 0;
    float carry = 0;
    // The remainder carries over only if the clock has not gone backwards, no more than 0.4
    // seconds have passed, and the direction matches or either side is zero.
    if (now >= lastTime_ && now - lastTime_ <= kCarryWindow && delta * residual_ >= 0) carry = residual_;
    lastTime_ = now;
    const float value = std::clamp(delta, -1.0f, 1.0f) + carry;
    // For example, a delta of 0.1 gives 1.6, so one step with a residual of 0.0375. A second 0.1
    // inside the window makes 0.1375, which gives two steps and leaves 0.0125.
    const int whole = int(std::trunc(value * float(kStepsPerRange)));
    residual_ = value - float(whole) * kStepSize;
    return whole;
}

void KeyboardBacklightStepper::reset() {
    residual_ = 0;
    lastTime_ = -std::numeric_limits<double>::infinity();
}

std::optional<HUDNotice> KeyboardBacklightStepper::adjust(float change) {
    if (!trust_.isProcessTrusted()) {
        return inputAccessRequiredNotice();
    }
    const int count = steps(change, clock_.uptime());
    // A change below one step posts nothing and gives no notice.
    if (count == 0) return std::nullopt;
    const ShortcutMediaKey key =
        count > 0 ? ShortcutMediaKey::keyboardBrightnessUp : ShortcutMediaKey::keyboardBrightnessDown;
    for (int i = 0; i < std::abs(count); ++i) {
        const HUDNotice posted = postMediaKey_(key, title(key));
        if (posted.kind == HUDNotice::Kind::error) return posted;
    }
    return HUDNotice{title(key), count > 0 ? QStringLiteral("light.max") : QStringLiteral("light.min"),
                     HUDNotice::Kind::success};
}

}  // namespace glidra
