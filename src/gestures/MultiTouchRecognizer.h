#pragma once

#include "common/TouchPoint.h"
#include "gestures/ForcePressRecognizer.h"
#include "gestures/GestureDescriptor.h"
#include "gestures/GestureRecognitionLevel.h"
#include "gestures/LandingMotion.h"
#include "gestures/ReleaseMotion.h"
#include "gestures/TouchSurface.h"

#include <QtGlobal>

#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace glidra {

// Turns the contact frames of one trackpad into at most one gesture per
// contact session: fingers go down, move and lift, and the lift classifies
// the motion (tap with multi-tap counting, long press, swipes, pinch,
// rotation, circle, back-and-forth). A force press is reported while the
// fingers are still down. A plain value, one per device; it sees time only
// through the frame timestamps and never fails: bad input cancels the
// session and its lift yields nothing.
//
// Its session is one explicit state (State); the owner moves it only through
// update() and the named operations below.
class MultiTouchRecognizer {
public:
    enum class State {
        // No contact session: nothing down, or the last session was judged.
        idle,
        // Contacts are down that opened no session (five fingers, a contact
        // off the pad, a frame without a valid time): when a session opens
        // from them before they all lift, it yields nothing.
        refused,
        // A session in progress that may yield a gesture at the lift.
        tracking,
        // A session in progress that yields nothing; its lift also clears
        // the tap memory.
        cancelled,
        // A force press fired: the fingers belong to it until they all lift.
        forcePressed,
    };

    // Feeds one frame (contacts in any order). forceThreshold is the pressure
    // threshold when force presses are wanted for this frame, else nullopt.
    // Returns the gesture that completes on this frame, if any.
    std::optional<GestureDescriptor> update(std::span<const TouchPoint> points, std::optional<float> forceThreshold,
                                            double timestamp);

    // The thresholds in use; the owner passes the user's setting before each
    // frame. A new recognizer judges at the standard level.
    void setRecognitionLevel(GestureRecognitionLevel level) { recognitionLevel_ = level; }
    // The pad's size, which directions and the tap's stillness are judged
    // by; unknown until the owner says.
    void setSurface(const TouchSurface& surface) { surface_ = surface; }

    // Something else owns the session in progress (a physical click): it
    // yields nothing. Nothing changes while no session is open.
    void cancelSession();
    // The last tap counts for nothing that follows: no further tap counts on
    // from it, and no swipe after it is a tap-swipe.
    void forgetLastTap();

    State state() const { return state_; }
    // The force press of this session has fired.
    bool forcePressed() const { return state_ == State::forcePressed; }
    // The last update began the session again from the fingers then down (a
    // finger joined too late or after the hand had moved, or the fingers
    // changed): what came before yields nothing, and the owner's record of
    // where the gesture began starts afresh too.
    bool restarted() const { return restarted_; }
    const ForcePressRecognizer& forcePressDetector() const { return forcePress_; }

    // Mean position of the contacts (id 0, pressure 0); (0, 0) when empty.
    static TouchPoint centroid(std::span<const TouchPoint> points);

    // Pinch of three or four fingers between two id-sorted contact lists;
    // pinchIn or pinchOut, or nullopt when the hand did not pinch.
    static std::optional<GestureDescriptor::Kind> multiFingerPinch(std::span<const TouchPoint> from,
                                                                   std::span<const TouchPoint> to);

    static constexpr std::size_t maxPathLength = 512;

private:
    bool sessionOpen() const { return state_ == State::tracking || state_ == State::cancelled; }
    // Bad input: the session in progress, or the touch that has opened none
    // yet, yields nothing.
    void cancel() { state_ = sessionOpen() ? State::cancelled : State::refused; }
    std::optional<GestureDescriptor> lift(double timestamp);
    void track(std::span<const TouchPoint> sorted, double timestamp);
    // A session from these fingers, as they are now.
    void begin(std::span<const TouchPoint> sorted, double timestamp);
    // A finger joined too late or after the hand moved, or the fingers
    // changed: the gesture in progress yields nothing, and the next one
    // begins from the fingers now down.
    void restart(std::span<const TouchPoint> sorted, double timestamp);
    // A finger joined the session in time: the motion is judged from here.
    void join(std::span<const TouchPoint> sorted, double timestamp);
    // The stillness in force: from where the fingers settled, once they have.
    float judgedStillness() const;
    std::optional<GestureDescriptor> classify(double duration, float stillness) const;
    // Back to idle, keeping the tap memory.
    void resetMotion();

    GestureRecognitionLevel recognitionLevel_ = GestureRecognitionLevel::standard;
    TouchSurface surface_;
    ForcePressRecognizer forcePress_;
    State state_ = State::idle;
    bool restarted_ = false;

    // Timestamp of the first frame of the open session.
    double startTime_ = 0;
    // The contacts at the start of the motion, sorted by id; replaced when a
    // finger joins.
    std::vector<TouchPoint> baseline_;
    // The contacts of the latest accepted frame, sorted by id.
    std::vector<TouchPoint> last_;
    // Sampled centroid path (id 0, pressure 0), at most maxPathLength entries.
    std::vector<TouchPoint> path_;
    // The number of fingers of the motion.
    int peakCount_ = 0;
    // The largest distance any finger has moved from its baseline position.
    float maxTravel_ = 0;
    // maxTravel as the tap's stillness judges it (TouchSurface): what a tap
    // and a finger joining it must stay below.
    float stillnessTravel_ = 0;
    // The landing of the fingers since the baseline, and the stillness
    // counted from where they settled once they have (LandingMotion): what
    // counts instead of stillnessTravel when they rolled on.
    LandingMotion landing_;
    float settledTravel_ = 0;
    // The frames since the baseline with the stillness in force, so that a
    // tap is judged at the lift without the fingers rolling off the pad.
    ReleaseMotion release_;
    // When maxTravel first exceeded the level's travel threshold.
    std::optional<double> motionTime_;

    // Tap memory, kept across sessions for multi-tap counting and tap-swipe.
    double lastTapTime_ = -std::numeric_limits<double>::infinity();
    std::optional<TouchPoint> lastTapCenter_;
    int lastTapFingers_ = 0;
    int tapCount_ = 0;
};

}  // namespace glidra
