/*
 * Follows one contact frame by frame and turns a straight slide into small steps. A horizontal
 * slide in the top or bottom band gives topLeft, topRight, bottomLeft or bottomRight; a vertical
 * slide in a side band, whose side EdgeGesture picks where the finger lands, gives leftUp,
 * leftDown, rightUp or rightDown. The axis locks once travel reaches activationTravel and one axis
 * clearly dominates; a jump or a drift rejects the slide until the contact changes. A lift, or a
 * coordinate off the pad or not finite, resets all state. Lengths are in pad fractions, reported
 * once movement since the last report reaches minimumStep.
 */
#include "gestures/GestureRouter.h"

#include <algorithm>
#include <cmath>

namespace glidra {

namespace {

// NaN and infinities fail isfinite, so such frames reset the router like a lift.
bool isOnPad(float value) { return std::isfinite(value) && value >= 0 && value <= 1; }

// A slide is straight enough for an axis when its travel along the axis
// exceeds 1.5 times its travel across.
constexpr float axisRatio = 1.5f;

}  // namespace

std::optional<GestureRouter::Step> GestureRouter::update(qint32 contact, bool present, float x, float y,
                                                         float edgeWidth, float activationTravel,
                                                         const TouchSurface& surface) {
    if (!present || !isOnPad(x) || !isOnPad(y)) {
        *this = GestureRouter{};
        return std::nullopt;
    }

    // A new contact only records where it landed and lets EdgeGesture check whether it starts in a
    // side band; its first frame never reports.
    if (!identifier || *identifier != contact) {
        identifier = contact;
        startX = lastHorizontalX = previousX = x;
        startY = previousY = y;
        axis.reset();
        vertical = EdgeGesture::starting(contact, x, y, edgeWidth);
        return std::nullopt;
    }

    // Every later outcome compares against this frame, so the jump test
    // always sees consecutive frames.
    const bool jumped = std::fabs(x - previousX) >= jumpLimit || std::fabs(y - previousY) >= jumpLimit;
    previousX = x;
    previousY = y;
    // A rejected axis stays until the contact changes or lifts, because axis is reset only there.
    if (jumped) {
        axis = Axis::rejected;
        return std::nullopt;
    }

    // For example, with activationTravel 0.05: dy 0.06, with a judged 10 mm along y and 4 mm along
    // x, gives 1.5 × 4 = 6 < 10, so the slide is vertical; vertical is tested first.
    if (!axis) {
        const float dx = std::fabs(x - startX);
        const float dy = std::fabs(y - startY);
        // How straight the slide is, in millimetres; how far it went, in
        // fractions of the pad.
        const float alongX = std::fabs(surface.judgedX(x - startX));
        const float alongY = std::fabs(surface.judgedY(y - startY));
        if (activationTravel <= dy && axisRatio * alongX < alongY) {
            axis = Axis::vertical;
        } else if (activationTravel <= dx && axisRatio * alongY < alongX) {
            axis = Axis::horizontal;
        } else {
            // Neither axis is decided yet; later frames try again from the same start.
            return std::nullopt;
        }
    }

    switch (*axis) {
        case Axis::horizontal:
            return slideHorizontally(x, y, edgeWidth);
        case Axis::vertical:
            return slideVertically(contact, x, y, edgeWidth, activationTravel, surface);
        case Axis::rejected:
            break;
    }
    return std::nullopt;
}

std::optional<GestureRouter::Step> GestureRouter::slideHorizontally(float x, float y, float edgeWidth) {
    const float drift = std::fabs(y - startY);
    // For example, edgeWidth 0.1 allows a drift of min(0.05, 0.08) = 0.05, and edgeWidth 0.2
    // allows 0.08.
    if (drift >= std::min(edgeWidth * 0.5f, 0.08f)) {
        axis = Axis::rejected;
        return std::nullopt;
    }
    // Both the start and the current position must be inside the same band.
    const bool inTopBand = startY >= 1 - edgeWidth && y >= 1 - edgeWidth;
    const bool inBottomBand = startY <= edgeWidth && y <= edgeWidth;
    if (!inTopBand && !inBottomBand) {
        axis = Axis::rejected;
        return std::nullopt;
    }

    const float step = x - lastHorizontalX;
    // lastHorizontalX moves only on a report, so small moves add up until they reach minimumStep.
    if (std::fabs(step) < minimumStep) return std::nullopt;
    lastHorizontalX = x;

    using T = GestureTrigger;
    // A slide that starts in the upper half belongs to the top edge, even in
    // bands so wide that they overlap.
    const bool upper = startY > 0.5f;
    // For example, starting at y 0.95 with x going from 0.40 to 0.38 gives a step of -0.02:
    // topLeft with length 0.02.
    const T trigger = upper ? (step < 0 ? T::topLeft : T::topRight) : (step < 0 ? T::bottomLeft : T::bottomRight);
    return Step{trigger, std::fabs(step)};
}

std::optional<GestureRouter::Step> GestureRouter::slideVertically(qint32 contact, float x, float y, float edgeWidth,
                                                                  float activationTravel, const TouchSurface& surface) {
    // If the stored edge gesture belongs to another contact, it restarts here and reports nothing
    // this frame.
    if (!vertical.identifier || *vertical.identifier != contact) {
        vertical = EdgeGesture::starting(contact, x, y, edgeWidth);
        return std::nullopt;
    }
    // With no side (not landed in a band, or given up), the vertical slide reports nothing until a
    // new contact.
    if (!vertical.side) return std::nullopt;

    // A little slack lets the finger wobble out of the band without losing
    // the slide.
    const float tolerance = std::min(edgeWidth * 0.15f, 0.01f);
    const bool leftTheBand =
        *vertical.side == EdgeGesture::Side::volume ? x < 1 - edgeWidth - tolerance : x > edgeWidth + tolerance;
    if (leftTheBand || std::fabs(x - vertical.startX) >= 0.08f) {
        vertical.side.reset();
        return std::nullopt;
    }

    const float stepY = y - vertical.lastY;
    // This is measured from the last reported y, not from the previous frame.
    if (std::fabs(stepY) >= jumpLimit) {
        vertical.side.reset();
        return std::nullopt;
    }

    // Activation is measured from the edge gesture's own start: the travel must reach
    // activationTravel and the judged y move must exceed 1.5 times the judged x move.
    if (!vertical.hasActivated) {
        const float travel = std::fabs(y - vertical.startY);
        if (travel < activationTravel) return std::nullopt;
        if (axisRatio * std::fabs(surface.judgedX(x - vertical.startX)) >=
            std::fabs(surface.judgedY(y - vertical.startY))) {
            vertical.side.reset();
            return std::nullopt;
        }
        vertical.hasActivated = true;
    }

    if (std::fabs(stepY) < minimumStep) return std::nullopt;
    // As in the horizontal slide, moves under minimumStep add up because lastY moves only when a
    // step is reported.
    vertical.lastY = y;

    using T = GestureTrigger;
    const bool up = stepY > 0;
    const T trigger = *vertical.side == EdgeGesture::Side::brightness ? (up ? T::leftUp : T::leftDown)
                                                                      : (up ? T::rightUp : T::rightDown);
    return Step{trigger, std::fabs(stepY)};
}

}  // namespace glidra
