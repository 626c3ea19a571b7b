/*
 * Keeps the frames of the landing window in fixed arrays and, at the first frame past the window,
 * asks SurfaceRoll whether they show a roll with growing pressure. record() does nothing before
 * start() or once the landing is judged.
 */
#include "gestures/LandingMotion.h"

#include <algorithm>

namespace glidra {

namespace {

// Frame times come in microseconds.
constexpr double kTimeTolerance = 1e-6;

}  // namespace

void LandingMotion::keep(std::size_t at, std::span<const TouchPoint> contacts) {
    Frame& frame = frames_[at];
    frame.complete = contacts.size() <= kMaxContacts;
    // Contacts past kMaxContacts are dropped and mark the frame incomplete, which later rules out
    // a settled landing.
    frame.count = std::uint8_t(std::min(contacts.size(), kMaxContacts));
    std::copy_n(contacts.begin(), frame.count, frame.contacts.begin());
}

void LandingMotion::start(double time, std::span<const TouchPoint> contacts) {
    start_ = time;
    judged_ = false;
    settled_ = false;
    count_ = 1;
    keep(0, contacts);
}

void LandingMotion::record(double time, std::span<const TouchPoint> contacts, const TouchSurface& surface) {
    if (judged_ || count_ == 0) return;
    if (time - start_ <= kWindow + kTimeTolerance) {
        // Once the slots are full, each new frame overwrites the last slot, which so holds the
        // latest frame within the window.
        keep(count_ < kCapacity ? count_++ : kCapacity - 1, contacts);
        return;
    }
    judged_ = true;
    // The frame past the window is not kept. A landing with any frame cut short is never settled.
    const bool complete = std::all_of(frames_.begin(), frames_.begin() + std::ptrdiff_t(count_),
                                      [](const Frame& frame) { return frame.complete; });
    settled_ = complete &&
               SurfaceRoll::rolled(
                   count_, [this](std::size_t i) { return contactsOf(i); }, SurfaceRoll::Pressure::growing, surface);
}

std::optional<std::span<const TouchPoint>> LandingMotion::settledPlaces() const {
    if (!settled_) return std::nullopt;
    // The last kept frame shows where the fingers settled.
    return contactsOf(count_ - 1);
}

}  // namespace glidra
