#pragma once

#include "gestures/ActionDistanceGate.h"
#include "gestures/ContinuousGestureTracker.h"
#include "gestures/GestureRouter.h"
#include "gestures/GestureRule.h"
#include "gestures/GestureSessionContext.h"
#include "gestures/MultiTouchRecognizer.h"
#include "gestures/TabSwipeTracker.h"
#include "gestures/VideoScrubTracker.h"
#include "platform/Scheduler.h"

#include <QtGlobal>

#include <cstdint>
#include <optional>

namespace glidra {

// Everything the engine keeps of one touchpad between its frames: the
// recogniser and trackers, which part of the engine owns the touch, the tap
// held back for a further tap, and the edge slide's finger. One per device,
// made on the device's first frame and thrown away by every gesture-state
// reset; a lift ends the touch but keeps what outlives it (the tap memory,
// the waiting tap, the edge slide's finger and gate, the pressure).
//
// The touch, the claim on it and the waiting tap are explicit states; the
// controller moves them only through the operations below.
class DeviceSession {
public:
    enum class Touch {
        // No finger down since the last lift.
        lifted,
        // Fingers down: the session context was opened from the first frame.
        down,
    };

    // Which part of the engine the touch's movement drives. An edge slide
    // or a tracker that took the touch makes it no gesture at the lift, and
    // keeps force presses away. The trackers' claims are kept apart, as they
    // are taken frame by frame: a tab swipe claims the continuous adjustment
    // too, so that the two never both act on one touch.
    struct Claims {
        bool edge = false;
        bool video = false;
        bool tab = false;
        bool continuous = false;

        bool any() const { return edge || video || continuous; }
    };

    // A tap held back for a possible further tap; cancelling the source
    // keeps it from firing, even at the instant its wait ends.
    struct PendingTap {
        std::uint64_t serial = 0;
        CancellationSource cancellation;
        TimerHandle timer;
    };

    Touch touch() const { return touch_; }
    bool isTouching() const { return touch_ == Touch::down; }
    // The first frame with fingers: the touch begins, its context opened.
    GestureSessionContext& beginTouch() {
        touch_ = Touch::down;
        claims_.edge = false;
        return context_;
    }
    // The lift: the touch, its claims, the trackers and what the frames
    // learnt of the hand are over; the rest outlives it.
    void endTouch();
    // The context of the touch in progress; nothing once it lifted.
    const GestureSessionContext* context() const { return isTouching() ? &context_ : nullptr; }
    GestureSessionContext* context() { return isTouching() ? &context_ : nullptr; }

    const Claims& claims() const { return claims_; }
    void claimForEdgeSlide() { claims_.edge = true; }
    void claimForVideo() { claims_.video = true; }
    // Whether the touch was not claimed for a continuous adjustment before.
    bool claimForContinuous() { return !std::exchange(claims_.continuous, true); }
    void claimForTabSwipe() {
        claims_.tab = true;
        claims_.continuous = true;
    }

    // More than one finger was down in this touch: no edge slide.
    bool hadSeveralFingers() const { return severalFingers_; }
    void noteSeveralFingers() { severalFingers_ = true; }
    // A one-finger rule with a trigger region took the touch's finger.
    bool isRegionGesture() const { return regionGesture_; }
    void noteRegionGesture() { regionGesture_ = true; }

    // --- the waiting tap ---
    bool hasPendingTap() const { return pendingTap_.has_value(); }
    const std::optional<PendingTap>& pendingTap() const { return pendingTap_; }
    void holdTap(PendingTap tap) { pendingTap_ = std::move(tap); }
    // Cancels the waiting tap, if there is one.
    void cancelPendingTap();
    // Forgets the waiting tap with this serial, which has just fired; a
    // later one stays.
    void firedPendingTap(std::uint64_t serial) {
        if (pendingTap_ && pendingTap_->serial == serial) pendingTap_.reset();
    }

    // --- the recogniser and trackers ---
    MultiTouchRecognizer recognizer;
    // The frames' peak pressure, for the pressure shown.
    float pressure = 0;

    // A video scrub, a tab swipe and a continuous adjustment follow the
    // touch until it lifts; the video rule is chosen once per touch.
    VideoScrubTracker& videoTracker() { return videoTracker_; }
    const VideoScrubTracker& videoTracker() const { return videoTracker_; }
    TabSwipeTracker& tabTracker() { return tabTracker_; }
    const TabSwipeTracker& tabTracker() const { return tabTracker_; }
    ContinuousGestureTracker& continuousTracker() { return continuousTracker_; }
    const ContinuousGestureTracker& continuousTracker() const { return continuousTracker_; }
    const std::optional<GestureRule>& liveVideoRule() const { return liveVideoRule_; }
    void chooseVideoRule(const GestureRule& rule) { liveVideoRule_ = rule; }

    // --- the edge slide ---
    // The finger the edge slide follows; another finger, or none, ends it.
    std::optional<qint32> edgeContact;
    GestureRouter edgeRouter;
    // Held until a one-shot edge binding's slide is long enough.
    std::optional<ActionDistanceGate> actionDistanceGate;
    // The one-shot action of this finger's slide ran.
    bool edgeActionRan = false;

private:
    Touch touch_ = Touch::lifted;
    Claims claims_;
    bool severalFingers_ = false;
    bool regionGesture_ = false;
    GestureSessionContext context_;
    std::optional<PendingTap> pendingTap_;
    VideoScrubTracker videoTracker_;
    TabSwipeTracker tabTracker_;
    ContinuousGestureTracker continuousTracker_;
    std::optional<GestureRule> liveVideoRule_;
};

}  // namespace glidra
