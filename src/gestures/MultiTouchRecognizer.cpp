#include "gestures/MultiTouchRecognizer.h"

#include "gestures/GestureSessionContext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace glidra {

namespace {

using Kind = GestureDescriptor::Kind;

// A finger landing later than this after the first one starts the next
// gesture rather than joining the current one.
constexpr double joinWindow = 0.18;
// A centroid step this large between frames is a hand that left and came
// back, not motion.
constexpr float maxCentroidJump = 0.2f;
// Smallest centroid step worth a path sample.
constexpr float pathSampleSpacing = 0.006f;
// Of the tap's tolerance: the stillness fingers must have kept before they
// roll off for the roll to be excused.
constexpr float kStillBeforeRoll = 0.8f;

// A centroid travel this many times the fingers' motion relative to each
// other makes a slide rather than a pinch or a turn.
constexpr float slideToRelativeMotion = 1.5f;

// Multi-tap counting: the next tap must lift within this time of the last
// one and start this close to where it started.
constexpr double multiTapInterval = 0.35;
constexpr float multiTapDistance = 0.08f;

// A swipe that starts this soon after a tap, near it, is a tap-swipe.
constexpr double tapSwipeDelay = 0.4;
constexpr double tapSwipeMaxDuration = 0.8;
constexpr float tapSwipeDistance = 0.1f;

// Distances between entries of equal index, as many as the shorter holds,
// of the at most four fingers a gesture has: on the stack.
struct Displacements {
    std::array<float, 4> values{};
    std::size_t count = 0;
    const float* begin() const { return values.data(); }
    const float* end() const { return values.data() + count; }
    float operator[](std::size_t i) const { return values[i]; }
};

Displacements displacements(std::span<const TouchPoint> from, std::span<const TouchPoint> to) {
    Displacements result;
    result.count = std::min({from.size(), to.size(), result.values.size()});
    for (std::size_t i = 0; i < result.count; ++i) result.values[i] = TouchPoint::distance(from[i], to[i]);
    return result;
}

float meanPairwiseDistance(std::span<const TouchPoint> points) {
    if (points.empty()) return 0;
    float sum = 0;
    int pairs = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            sum += TouchPoint::distance(points[i], points[j]);
            ++pairs;
        }
    }
    return sum / float(std::max(pairs, 1));
}

GestureDescriptor gesture(Kind kind, int fingers, GestureDescriptor::Direction direction) {
    return GestureDescriptor{kind, fingers, direction, 1};
}

}  // namespace

TouchPoint MultiTouchRecognizer::centroid(std::span<const TouchPoint> points) {
    return glidra::centroid(points).value_or(TouchPoint{});
}

std::optional<Kind> MultiTouchRecognizer::multiFingerPinch(std::span<const TouchPoint> from,
                                                           std::span<const TouchPoint> to) {
    const std::size_t count = from.size();
    if (count < 3 || count > 4 || to.size() != count || !TouchPoint::sameIdentifiers(from, to)) return std::nullopt;

    // One finger may stay put (a thumb anchoring the pinch); the others move.
    const Displacements moved = displacements(from, to);
    const auto moving = std::count_if(moved.begin(), moved.end(), [](float d) { return d > 0.025f; });
    if (std::size_t(moving) < count - 1) return std::nullopt;

    const float s0 = meanPairwiseDistance(from);
    const float s1 = meanPairwiseDistance(to);
    const float change = std::abs(s1 - s0);
    if (!(s0 > 0.08f && change > 0.035f && change / s0 > 0.22f)) return std::nullopt;
    return s1 < s0 ? Kind::pinchIn : Kind::pinchOut;
}

void MultiTouchRecognizer::resetMotion() {
    state_ = State::idle;
    startTime_ = 0;
    baseline_.clear();
    last_.clear();
    path_.clear();
    peakCount_ = 0;
    maxTravel_ = 0;
    stillnessTravel_ = 0;
    settledTravel_ = 0;
    release_.clear();
    motionTime_.reset();
}

void MultiTouchRecognizer::cancelSession() {
    if (sessionOpen()) state_ = State::cancelled;
}

void MultiTouchRecognizer::forgetLastTap() {
    lastTapTime_ = -std::numeric_limits<double>::infinity();
    lastTapCenter_.reset();
    lastTapFingers_ = 0;
    tapCount_ = 0;
}

std::optional<GestureDescriptor> MultiTouchRecognizer::update(std::span<const TouchPoint> points,
                                                              std::optional<float> forceThreshold, double timestamp) {
    restarted_ = false;
    const bool forcePressedBefore = state_ == State::forcePressed;
    if (forceThreshold) {
        if (auto pressed = forcePress_.update(points, timestamp, *forceThreshold)) {
            resetMotion();
            state_ = State::forcePressed;
            lastTapTime_ = -std::numeric_limits<double>::infinity();
            return pressed;
        }
    } else if (!forcePressedBefore) {
        forcePress_.reset();
    }

    // Once a force press has fired, the fingers belong to it until they all
    // lift: whatever they do next is not another gesture.
    if (forcePressedBefore) {
        resetMotion();
        if (points.empty()) {
            forcePress_.reset();
        } else {
            state_ = State::forcePressed;
        }
        return std::nullopt;
    }

    if (!std::isfinite(timestamp)) {
        // An empty frame while nothing is in progress has nothing to cancel;
        // marking it would swallow the next, valid gesture.
        if (!points.empty() || sessionOpen()) cancel();
        return std::nullopt;
    }
    if (points.empty()) return lift(timestamp);

    if (points.size() > 4 ||
        !std::all_of(points.begin(), points.end(), [](const TouchPoint& p) { return p.isOnPad(); })) {
        // Nor may the fingers that stay when a hand of five lifts some: they
        // are no more than it, so they join nothing.
        if (sessionOpen()) peakCount_ = std::max(peakCount_, int(points.size()));
        // Judged at the lift; a palm or a glitch must not turn into a gesture.
        cancel();
        return std::nullopt;
    }

    // At most four contacts get here: sort them on the stack, since this runs
    // for every frame of every device.
    std::array<TouchPoint, 4> buffer;
    std::copy(points.begin(), points.end(), buffer.begin());
    const std::span<TouchPoint> sorted(buffer.data(), points.size());
    TouchPoint::sortByIdentifier(sorted);
    track(sorted, timestamp);
    return std::nullopt;
}

void MultiTouchRecognizer::begin(std::span<const TouchPoint> sorted, double timestamp) {
    startTime_ = timestamp;
    peakCount_ = int(sorted.size());
    // Sized once for the longest path: a touch longer than the ones before
    // must not allocate mid-gesture.
    path_.reserve(maxPathLength);
    path_.assign(1, centroid(sorted));
    baseline_.assign(sorted.begin(), sorted.end());
    last_.assign(sorted.begin(), sorted.end());
    maxTravel_ = 0;
    stillnessTravel_ = 0;
    settledTravel_ = 0;
    motionTime_.reset();
    landing_.start(timestamp, sorted);
    release_.clear();
    release_.record(timestamp, sorted, 0);
}

void MultiTouchRecognizer::restart(std::span<const TouchPoint> sorted, double timestamp) {
    // What came before yields nothing of its own, as a touch that ended in
    // no gesture.
    begin(sorted, timestamp);
    state_ = State::tracking;
    restarted_ = true;
    lastTapTime_ = -std::numeric_limits<double>::infinity();
}

void MultiTouchRecognizer::join(std::span<const TouchPoint> sorted, double timestamp) {
    peakCount_ = int(sorted.size());
    path_.assign(1, centroid(sorted));
    baseline_.assign(sorted.begin(), sorted.end());
    last_.assign(sorted.begin(), sorted.end());
    // What the fingers down before did still counts; the new one settles
    // from where it lands.
    settledTravel_ = judgedStillness();
    landing_.start(timestamp, sorted);
    release_.clear();
    release_.record(timestamp, sorted, judgedStillness());
}

float MultiTouchRecognizer::judgedStillness() const {
    return landing_.settledPlaces() ? settledTravel_ : stillnessTravel_;
}

void MultiTouchRecognizer::track(std::span<const TouchPoint> sorted, double timestamp) {
    const int count = int(sorted.size());
    if (!sessionOpen()) {
        // Fingers that opened no session while they landed still yield
        // nothing once they do.
        state_ = state_ == State::refused ? State::cancelled : State::tracking;
        begin(sorted, timestamp);
        return;
    }

    // A finger that joins too late, or after the hand already moved, or
    // fingers that change, cannot belong to the gesture in progress: they
    // start the next one, from the fingers now down.
    if (count > peakCount_) {
        // Fingers of one gesture land together.
        if (timestamp - startTime_ > joinWindow || judgedStillness() > travelThreshold(recognitionLevel_)) {
            restart(sorted, timestamp);
        } else {
            join(sorted, timestamp);
        }
        return;
    }

    if (count < peakCount_ && state_ == State::tracking) {
        // Fingers the session never had came while others left: the hand
        // changed, and the frame source renames the fingers at work when it
        // sets a contact of their session aside as a resting thumb. The
        // gesture begins again from them.
        const auto among = [this](const TouchPoint& p) {
            return std::any_of(baseline_.begin(), baseline_.end(), [&p](const TouchPoint& b) { return b.id == p.id; });
        };
        if (!std::all_of(sorted.begin(), sorted.end(), among)) restart(sorted, timestamp);
        return;
    }
    // Some fingers lifted before the others: the motion is judged at the
    // final lift against the last frame that had all of them.
    if (count < peakCount_) return;

    if (!TouchPoint::sameIdentifiers(sorted, baseline_)) {
        restart(sorted, timestamp);
        return;
    }

    const TouchPoint c = centroid(sorted);
    if (!path_.empty() && TouchPoint::distance(c, path_.back()) > maxCentroidJump) state_ = State::cancelled;

    for (std::size_t i = 0; i < std::min(sorted.size(), baseline_.size()); ++i) {
        maxTravel_ = std::max(maxTravel_, TouchPoint::distance(sorted[i], baseline_[i]));
        stillnessTravel_ = std::max(stillnessTravel_, surface_.stillnessDistance(baseline_[i], sorted[i]));
    }
    landing_.record(timestamp, sorted, surface_);
    if (const auto settled = landing_.settledPlaces()) {
        for (std::size_t i = 0; i < std::min(sorted.size(), settled->size()); ++i) {
            settledTravel_ = std::max(settledTravel_, surface_.stillnessDistance((*settled)[i], sorted[i]));
        }
    }
    if (!motionTime_ && maxTravel_ > travelThreshold(recognitionLevel_)) motionTime_ = timestamp;

    if (!path_.empty() && TouchPoint::distance(c, path_.back()) > pathSampleSpacing) {
        if (path_.size() < maxPathLength) {
            path_.push_back(c);
        } else {
            state_ = State::cancelled;
        }
    }
    last_.assign(sorted.begin(), sorted.end());
    release_.record(timestamp, sorted, judgedStillness());
}

std::optional<GestureDescriptor> MultiTouchRecognizer::lift(double timestamp) {
    constexpr double never = -std::numeric_limits<double>::infinity();
    if (!sessionOpen()) {
        // A touch that never opened a session (five fingers, an off-pad
        // contact) may have been refused; that must not outlive the touch
        // and swallow the next gesture.
        state_ = State::idle;
        return std::nullopt;
    }
    if (state_ == State::cancelled) {
        lastTapTime_ = never;
        resetMotion();
        return std::nullopt;
    }

    // A lift-off roll is excused only from fingers that were still, a little
    // under the tap's tolerance, when it began.
    const float stillBefore = kStillBeforeRoll * travelThreshold(recognitionLevel_);
    std::optional<GestureDescriptor> result =
        classify(timestamp - startTime_, release_.judgedStillness(timestamp, surface_, stillBefore));
    if (!result) {
        lastTapTime_ = never;
        resetMotion();
        return std::nullopt;
    }

    const TouchPoint start = centroid(baseline_);
    if (result->kind == Kind::tap) {
        int count = 1;
        if (lastTapCenter_ && timestamp - lastTapTime_ < multiTapInterval &&
            TouchPoint::distance(*lastTapCenter_, start) < multiTapDistance && lastTapFingers_ == peakCount_) {
            count = tapCount_ % 3 + 1;
        }
        lastTapTime_ = timestamp;
        lastTapCenter_ = start;
        lastTapFingers_ = peakCount_;
        tapCount_ = count;
        result->tapCount = count;
        resetMotion();
        return result;
    }

    if (result->kind == Kind::swipe && timestamp - startTime_ < tapSwipeMaxDuration &&
        startTime_ - lastTapTime_ < tapSwipeDelay && lastTapFingers_ == peakCount_ && lastTapCenter_ &&
        TouchPoint::distance(*lastTapCenter_, start) < tapSwipeDistance) {
        result->kind = Kind::tapSwipe;
    }
    lastTapTime_ = never;
    resetMotion();
    return result;
}

std::optional<GestureDescriptor> MultiTouchRecognizer::classify(double duration, float stillness) const {
    if (!(duration >= 0.025 && duration < 8) || baseline_.empty()) return std::nullopt;

    const float threshold = travelThreshold(recognitionLevel_);
    const float swipe = swipeDistance(recognitionLevel_);
    const float scale = swipeScale(recognitionLevel_);
    const TouchPoint c0 = centroid(baseline_);
    const TouchPoint c1 = centroid(last_);
    const float dx = c1.x - c0.x;
    const float dy = c1.y - c0.y;
    // Only the kinds that use a direction judge the angle the hand made,
    // which pads wider than tall distort as fractions; the others carry a
    // placeholder that no rule compares, left as the fractions give it.
    const auto direction = GestureDescriptor::directionOf(dx, dy);
    const float closing = TouchPoint::distance(c0, c1);
    // Over a long scroll the fingers drift a little closer or apart and their
    // line turns a little: a centroid that travelled well beyond that motion
    // of the fingers relative to each other was a slide. Pinching towards or
    // turning about an anchored finger moves the centroid half the change of
    // distance and nearly the arc of the turn, so those stay what they are.
    const auto slid = [closing](float relativeMotion) { return closing >= slideToRelativeMotion * relativeMotion; };

    if (peakCount_ == 2 && baseline_.size() == 2 && last_.size() == 2) {
        // One finger holds still while the other slides.
        const Displacements moved = displacements(baseline_, last_);
        const std::size_t mover = moved[0] > moved[1] ? 0 : 1;
        if (std::min(moved[0], moved[1]) < threshold && std::max(moved[0], moved[1]) > scale * 0.15f) {
            const auto moverDirection =
                surface_.direction(last_[mover].x - baseline_[mover].x, last_[mover].y - baseline_[mover].y);
            return gesture(Kind::anchorSwipe, 2, moverDirection);
        }

        const float d0 = TouchPoint::distance(baseline_[0], baseline_[1]);
        if (d0 > 0.08f) {
            const float d1 = TouchPoint::distance(last_[0], last_[1]);
            const float a0 = std::atan2(baseline_[1].y - baseline_[0].y, baseline_[1].x - baseline_[0].x);
            const float a1 = std::atan2(last_[1].y - last_[0].y, last_[1].x - last_[0].x);
            const float turn = a1 - a0;
            const float rotation = std::atan2(std::sin(turn), std::cos(turn));
            const float ratio = (d1 - d0) / d0;
            // The way each finger went round their midpoint.
            const float arc = std::abs(rotation) * (d0 + d1) / 4;
            if (std::abs(rotation) > scale * 0.4f && std::abs(ratio) < std::abs(rotation) && !slid(arc)) {
                return gesture(rotation >= 0 ? Kind::rotateCounterclockwise : Kind::rotateClockwise, 2, direction);
            }
            if (std::abs(ratio) > scale * 0.22f && std::abs(d1 - d0) > scale * 0.035f && !slid(std::abs(d1 - d0))) {
                return gesture(ratio >= 0 ? Kind::pinchOut : Kind::pinchIn, 2, direction);
            }
        }
    }

    if (const auto pinch = multiFingerPinch(baseline_, last_)) {
        // A deliberate pinch must also travel a little, so a hand that merely
        // settles is not read as one.
        const float spreadChange = std::abs(meanPairwiseDistance(last_) - meanPairwiseDistance(baseline_));
        if (!(recognitionLevel_ == GestureRecognitionLevel::deliberate && maxTravel_ < 0.05f) && !slid(spreadChange)) {
            return gesture(*pinch, peakCount_, direction);
        }
    }

    float length = 0;
    float minX = path_.empty() ? 0 : path_.front().x;
    float maxX = minX;
    float minY = path_.empty() ? 0 : path_.front().y;
    float maxY = minY;
    for (std::size_t i = 0; i < path_.size(); ++i) {
        if (i > 0) length += TouchPoint::distance(path_[i - 1], path_[i]);
        minX = std::min(minX, path_[i].x);
        maxX = std::max(maxX, path_[i].x);
        minY = std::min(minY, path_[i].y);
        maxY = std::max(maxY, path_[i].y);
    }
    const float rangeX = maxX - minX;
    const float rangeY = maxY - minY;

    if (path_.size() >= 10 && rangeX > scale * 0.12f && rangeY > scale * 0.12f && length > scale * 0.45f &&
        closing < 0.08f) {
        return gesture(Kind::circle, peakCount_, direction);
    }
    if (length > scale * 0.3f && std::max(rangeX, rangeY) > swipe && closing < 0.07f) {
        return gesture(Kind::backAndForth, peakCount_, direction);
    }

    if (closing >= swipe) {
        const double hold = motionTime_.value_or(0) - startTime_;
        return gesture(hold >= 0.45 ? Kind::holdSwipe : Kind::swipe, peakCount_, surface_.direction(dx, dy));
    }

    // Still, as judged at the lift: a finger that rolls off the pad as it
    // lifts still tapped.
    if (stillness < threshold) {
        if (duration <= 0.3) return gesture(Kind::tap, peakCount_, direction);
        if (duration >= 0.6) return gesture(Kind::longPress, peakCount_, direction);
    }
    return std::nullopt;
}

}  // namespace glidra
