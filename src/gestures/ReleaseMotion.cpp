#include "gestures/ReleaseMotion.h"

#include <algorithm>

namespace glidra {

void ReleaseMotion::record(double time, std::span<const TouchPoint> contacts, float stillness) {
    if (count_ == kCapacity) {
        first_ = (first_ + 1) % kCapacity;
        --count_;
    }
    Frame& frame = frames_[(first_ + count_) % kCapacity];
    ++count_;
    frame.time = time;
    frame.complete = contacts.size() <= kMaxContacts;
    frame.count = std::uint8_t(std::min(contacts.size(), kMaxContacts));
    std::copy_n(contacts.begin(), frame.count, frame.contacts.begin());
    frame.stillness = stillness;
}

float ReleaseMotion::judgedStillness(double end, const TouchSurface& surface, float stillBefore) const {
    if (count_ == 0) return 0;
    const float stillness = at(count_ - 1).stillness;
    // The last frame at least kWindow before the end; the first one kept
    // when the touch is younger than that.
    std::size_t start = 0;
    for (std::size_t i = count_; i-- > 0;) {
        if (at(i).time <= end - kWindow) {
            start = i;
            break;
        }
    }
    if (!(stillness > at(start).stillness)) return stillness;
    // Fingers that were moving when the window began did not roll off a
    // still touch: they flicked, and the flick's travel counts.
    if (!(at(start).stillness < stillBefore)) return stillness;
    return leftTheSurface(start, surface) ? at(start).stillness : stillness;
}

bool ReleaseMotion::leftTheSurface(std::size_t from, const TouchSurface& surface) const {
    for (std::size_t i = from; i < count_; ++i) {
        if (!at(i).complete) return false;
    }
    const auto frameAt = [this, from](std::size_t i) {
        const Frame& frame = at(from + i);
        return std::span<const TouchPoint>(frame.contacts.data(), frame.count);
    };
    return SurfaceRoll::rolled(count_ - from, frameAt, SurfaceRoll::Pressure::fading, surface);
}

}  // namespace glidra
