#pragma once

#include "common/TouchPoint.h"
#include "gestures/ReleaseMotion.h"
#include "gestures/SurfaceRoll.h"
#include "gestures/TouchSurface.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace glidra {

// The first moments of a touch, as fingers land. A finger meeting the surface
// settles onto its pad, a few millimetres, while its pressure grows; a finger
// that slides on purpose from the start does not grow firmer as it goes. So
// the stillness of a tap is judged from where the fingers had settled when
// they rolled on in the first kWindow (SurfaceRoll, growing), as ReleaseMotion
// judges the lift-off roll at the other end; otherwise from where they landed.
//
// A plain value kept by a recognizer: it starts with the frame the fingers
// landed in and takes the frames of the same fingers after it, and judges the
// landing at the first frame past the window. It holds the first kCapacity
// frames of the window (a busier pad's last frame in it replacing the one
// before) and the first kMaxContacts contacts of each, without allocating.
class LandingMotion {
public:
    static constexpr double kWindow = ReleaseMotion::kWindow;
    static constexpr std::size_t kCapacity = 24;
    static constexpr std::size_t kMaxContacts = ReleaseMotion::kMaxContacts;

    // The fingers landed at `time`, at `contacts`.
    void start(double time, std::span<const TouchPoint> contacts);
    // A later frame of the same fingers.
    void record(double time, std::span<const TouchPoint> contacts, const TouchSurface& surface);
    // Whether the landing has been judged, at the first frame past the window.
    bool judged() const { return judged_; }
    // Where the fingers stood once they had settled, when they rolled on;
    // nothing while the landing is not judged or when they did not.
    std::optional<std::span<const TouchPoint>> settledPlaces() const;

private:
    struct Frame {
        std::array<TouchPoint, kMaxContacts> contacts{};
        std::uint8_t count = 0;
        // All of the frame's contacts are kept.
        bool complete = true;
    };

    std::span<const TouchPoint> contactsOf(std::size_t i) const {
        return {frames_[i].contacts.data(), frames_[i].count};
    }
    void keep(std::size_t at, std::span<const TouchPoint> contacts);

    std::array<Frame, kCapacity> frames_{};
    std::size_t count_ = 0;
    double start_ = 0;
    bool judged_ = false;
    bool settled_ = false;
};

}  // namespace glidra
