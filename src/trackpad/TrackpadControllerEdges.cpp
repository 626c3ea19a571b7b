// Edge slides: the one-finger region rules that keep a finger from the edges,
// and the router that turns a slide along an edge into its binding's level
// change, video scrub or one-shot action.

#include "trackpad/TrackpadController.h"

#include "actions/GestureAction.h"
#include "common/Localized.h"
#include "settings/ControlSettings.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace glidra {

namespace {

// The activation candidate when no one-shot edge binding exists.
constexpr float kNoOneShotCandidate = 0.025f;
// A finger this close to where it landed has not moved yet.
constexpr float kRegionRuleStillness = 0.01f;

bool isEdgeTrigger(GestureTrigger trigger) {
    using T = GestureTrigger;
    switch (trigger) {
        case T::leftUp:
        case T::leftDown:
        case T::rightUp:
        case T::rightDown:
        case T::topLeft:
        case T::topRight:
        case T::bottomLeft:
        case T::bottomRight:
            return true;
        default:
            return false;
    }
}

// Slides toward the start of the video: down the side edges, left along the
// top and bottom.
bool scrubsBackward(GestureTrigger trigger) {
    using T = GestureTrigger;
    return trigger == T::leftDown || trigger == T::rightDown || trigger == T::topLeft || trigger == T::bottomLeft;
}

}  // namespace

float TrackpadController::activationDistance(GestureRecognitionLevel level) {
    switch (level) {
        case GestureRecognitionLevel::relaxed:
            return 0.015f;
        case GestureRecognitionLevel::standard:
            return 0.025f;
        case GestureRecognitionLevel::deliberate:
            return 0.04f;
    }
    return 0.025f;
}

bool TrackpadController::edgeRuleRegionHit(const std::vector<TouchPoint>& contacts,
                                           const GestureSessionContext& context, const TouchSurface& surface) const {
    if (contacts.size() != 1) return false;
    using Kind = GestureDescriptor::Kind;
    constexpr std::array kinds{Kind::swipe, Kind::holdSwipe, Kind::tapSwipe, Kind::circle, Kind::backAndForth};
    const GestureRuleIndex& index = ruleIndex();
    // Most rule lists have no one-finger rule for a region: nothing to look
    // up, frame after frame of a slide.
    if (std::none_of(kinds.begin(), kinds.end(), [&](Kind kind) { return index.mayHaveRegionalRules(kind, 1); })) {
        return false;
    }
    const std::optional<TouchPoint> start = context.startCentroid();
    if (!start) return false;
    const float dx = contacts[0].x - start->x;
    const float dy = contacts[0].y - start->y;
    if (std::fabs(dx) < kRegionRuleStillness && std::fabs(dy) < kRegionRuleStillness) return false;
    const GestureDescriptor::Direction direction = surface.direction(dx, dy);

    // The one-finger rules of a slide this way, or of a circle or a back and
    // forth, that act and have a region holding the start.
    const auto claims = [](const GestureRule& rule) {
        return rule.action != GestureAction::none && rule.region && *rule.region != GestureRegion::anywhere;
    };
    for (const Kind kind : kinds) {
        if (!index.mayHaveRegionalRules(kind, 1)) continue;
        GestureDescriptor slide;
        slide.kind = kind;
        slide.fingers = 1;
        slide.direction = direction;
        if (index.anyCandidate(slide, context, start, claims)) return true;
    }
    return false;
}

float TrackpadController::edgeActivationDistance() const {
    if (edgeActivationDistance_) return *edgeActivationDistance_;
    const GestureRecognitionLevel level = settings_.recognitionLevel();
    const float distance = activationDistance(level);
    if (level == GestureRecognitionLevel::deliberate) return *(edgeActivationDistance_ = distance);
    // A short one-shot binding must not be outrun by the router's own start.
    std::optional<float> shortest;
    for (const GestureBinding& binding : settings_.bindings()) {
        if (!isEdgeTrigger(binding.trigger) || binding.action == GestureAction::none ||
            isContinuousAdjustment(binding.action)) {
            continue;
        }
        const int percent = binding.slideDistance.value_or(SlideDistance{}).percent;
        const float candidate = float(percent) / 100.0f;
        if (!shortest || candidate < *shortest) shortest = candidate;
    }
    return *(edgeActivationDistance_ = std::min(distance, shortest.value_or(kNoOneShotCandidate)));
}

void TrackpadController::routeEdgeGestures(DeviceId device, qint32 contact, bool present, float x, float y) {
    if (!isEnabled_ || isRecordingShortcut_) return;

    if (!present || sessionOf(device).edgeContact != contact) {
        // Another finger, or none: whatever the last one did is over.
        releasePointerLock(device);
        DeviceSession& session = sessionOf(device);
        session.actionDistanceGate.reset();
        session.edgeActionRan = false;
        session.edgeContact = present ? std::optional(contact) : std::nullopt;
    }

    std::optional<GestureRouter::Step> step;
    {
        GestureRouter& router = sessionOf(device).edgeRouter;
        step = router.update(contact, present, x, y, float(settings_.edgeWidth()), edgeActivationDistance(),
                             surfaceOf(device));
    }
    if (!step) return;

    // Bindings of the split triggers are the configuration's; the router
    // reports only the eight plain ones.
    const auto& bindings = settings_.bindings();
    const auto found = std::find_if(bindings.begin(), bindings.end(),
                                    [&](const GestureBinding& binding) { return binding.trigger == step->trigger; });
    if (found == bindings.end()) return;
    // A copy: the calls below may replace the settings' bindings or reset
    // the gesture state.
    const GestureBinding binding = *found;
    if (binding.action == GestureAction::none) {
        sessionOf(device).actionDistanceGate.reset();
        return;
    }
    sessionOf(device).claimForEdgeSlide();

    const bool oneShot = !isContinuousAdjustment(binding.action);
    if (oneShot) {
        const int percent = binding.slideDistance.value_or(SlideDistance{}).percent;
        std::optional<ActionDistanceGate>& gate = sessionOf(device).actionDistanceGate;
        if (!gate) gate.emplace();
        if (!gate->passes(step->trigger, percent, step->magnitude)) return;
    } else {
        sessionOf(device).actionDistanceGate.reset();
    }

    if (practiceMode_) {
        setStatus(localized(GLIDRA_TEXT("识别：%1 → %2")).arg(title(step->trigger), title(binding.action)));
        hud_->show(HUDNotice{status_, QStringLiteral("hand.draw"), HUDNotice::Kind::information});
        return;
    }

    const GestureSessionContext* context = sessionOf(device).context();
    const std::optional<QString> application = context != nullptr ? context->app : std::optional<QString>();
    // The sensitivity turns the finger's travel into how much changes.
    const float change = step->magnitude * float(settings_.sensitivity());
    if (binding.action == GestureAction::scrubVideo) {
        const double distance = double(change);
        scrubVideo(device, scrubsBackward(step->trigger) ? -distance : distance, application);
        return;
    }
    if (!oneShot) {
        performAdjustment(binding, device, change);
        return;
    }
    if (sessionOf(device).edgeActionRan) return;
    sessionOf(device).edgeActionRan = true;
    const quint64 epoch = actionEpoch_;
    runBoundAction(binding, application);
    if (actionEpoch_ != epoch) {
        // Closing the application switcher reset the gesture state under
        // this very touch; it has had its action all the same, and must not
        // earn it a second time by sliding on.
        DeviceSession& session = sessionOf(device);
        session.edgeActionRan = true;
        session.edgeContact = contact;
    }
}

}  // namespace glidra
