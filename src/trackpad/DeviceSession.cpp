#include "trackpad/DeviceSession.h"

namespace glidra {

void DeviceSession::endTouch() {
    // Assigned by copy, so the trackers' lists keep their storage for the
    // next touch.
    static const VideoScrubTracker freshVideoTracker{};
    static const TabSwipeTracker freshTabTracker{};
    static const ContinuousGestureTracker freshContinuousTracker{};
    touch_ = Touch::lifted;
    claims_ = Claims{};
    severalFingers_ = false;
    regionGesture_ = false;
    videoTracker_ = freshVideoTracker;
    tabTracker_ = freshTabTracker;
    continuousTracker_ = freshContinuousTracker;
    liveVideoRule_.reset();
}

void DeviceSession::cancelPendingTap() {
    if (!pendingTap_) return;
    pendingTap_->cancellation.cancel();
    pendingTap_->timer.cancel();
    pendingTap_.reset();
}

}  // namespace glidra
