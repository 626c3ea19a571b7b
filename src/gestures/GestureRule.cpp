/*
 * Decides whether a stored rule takes a recognized gesture and how long a tap must be held back,
 * and reads and writes rules as JSON. contains tests the preset regions; matchesRegion sends
 * custom regions through customArea (the rectangles' intersection) and customAreaHolds instead.
 * matches checks one rule's conditions, and bestMatch runs it over a list, keeping the highest
 * specificity. tapDeferralInterval asks each rule's tapDeferral, which repeats most of the checks
 * in matches, and keeps the longest wait. The title and validation methods feed the rule list and
 * editor.
 */
#include "gestures/GestureRule.h"

#include "common/Localized.h"
#include "platform/ApplicationId.h"

#include <algorithm>
#include <cmath>

namespace glidra {

namespace {

// NaN and infinities fail std::isfinite, so they are rejected along with values outside the closed
// range [0, 1].
bool inUnitRange(float value) { return std::isfinite(value) && value >= 0.0f && value <= 1.0f; }

// The two values a deferral can take: a rule of a further tap keeps the tap
// just long enough for the next one; a tap-swipe needs the full wait.
constexpr double furtherTapDeferral = 0.36;
constexpr double tapSwipeDeferral = 0.4;

}  // namespace

// anywhere returns before the point is inspected, so it holds even when there is no point or the
// point is off the pad.
bool contains(GestureRegion region, const std::optional<TouchPoint>& point, float edgeWidth) {
    if (region == GestureRegion::anywhere) return true;
    // Every other preset rejects a missing point or one outside the unit square.
    if (!point || !inUnitRange(point->x) || !inUnitRange(point->y)) return false;
    const float x = point->x;
    const float y = point->y;
    const float w = edgeWidth;
    // Single precision throughout: 1.0f - 0.1f is 0.9f, 1.0 - 0.1f is not.
    const float far = 1.0f - w;
    // The inner ranges are strict, so a point exactly on a band's boundary belongs to the band:
    // with w = 0.1 and x = 0.1, innerX is false and x <= w puts the point in the left band.
    const bool innerX = w < x && x < far;
    const bool innerY = w < y && y < far;
    switch (region) {
        case GestureRegion::anywhere:
            return true;
        case GestureRegion::center:
            return innerX && innerY;
        case GestureRegion::left:
            // Side bands leave out the corners by requiring the other coordinate to be inner:
            // (0.05, 0.05) fails innerY, so it is not left but bottomLeft.
            return x <= w && innerY;
        case GestureRegion::right:
            return x >= far && innerY;
        case GestureRegion::top:
            // Top is the high-y band and bottom the low-y band.
            return y >= far && innerX;
        case GestureRegion::bottom:
            return y <= w && innerX;
        case GestureRegion::topLeft:
            return x <= w && y >= far;
        case GestureRegion::topRight:
            return x >= far && y >= far;
        case GestureRegion::bottomLeft:
            return x <= w && y <= w;
        case GestureRegion::bottomRight:
            return x >= far && y <= w;
        case GestureRegion::custom:
            return false;
    }
    // Reached only for a value outside the enumeration.
    return false;
}

// A present customRegions wins even when it is empty, so the single customRegion is then ignored.
std::vector<NormalizedRegionRect> GestureRule::customRegionList() const {
    if (customRegions) return *customRegions;
    if (customRegion) return {*customRegion};
    return {};
}

bool GestureRule::matchesRegion(const std::optional<TouchPoint>& point, float edgeWidth) const {
    // A rule with no region counts as anywhere.
    const GestureRegion preset = region.value_or(GestureRegion::anywhere);
    if (preset != GestureRegion::custom) return contains(preset, point, edgeWidth);

    // The area is rebuilt from the rectangles on every call. When they have no valid intersection,
    // customArea is empty and the rule matches no point at all.
    return customAreaHolds(customArea(), point);
}

std::optional<NormalizedRegionRect> GestureRule::customArea() const {
    const auto common = NormalizedRegionRect::intersection(customRegionList());
    if (!common || !common->isValid()) return std::nullopt;
    return common;
}

bool GestureRule::customAreaHolds(const std::optional<NormalizedRegionRect>& area,
                                  const std::optional<TouchPoint>& point) {
    // Bounds are inclusive. Unlike the preset test, the point is not limited to the unit square
    // here; only non-finite coordinates are refused.
    if (!area || !point) return false;
    const float x = point->x;
    const float y = point->y;
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    return area->minX <= x && x <= area->maxX && area->minY <= y && y <= area->maxY;
}

bool GestureRule::matches(const GestureDescriptor& descriptor, const GestureSessionContext& context,
                          const std::optional<TouchPoint>& startCentroid) const {
    if (!isEnabled) return false;
    // Direction is compared only for kinds that use it, and tap count only for taps, so a stale
    // value in an unused field never blocks a match.
    if (gesture.kind != descriptor.kind || gesture.fingers != descriptor.fingers) return false;
    if (usesDirection(descriptor.kind) && gesture.direction != descriptor.direction) return false;
    if (descriptor.kind == GestureDescriptor::Kind::tap && gesture.tapCount != descriptor.tapCount) return false;
    // The modifiers must be equal, not merely included: a rule with 0 fails while any modifier is
    // held, and extra held keys fail any rule.
    if (requiredModifiers != context.modifiers) return false;
    // An application rule fails while the front application is unknown.
    if (!appBundleID.isEmpty() && (!context.app || *context.app != appBundleID)) return false;
    return matchesRegion(startCentroid, context.regionWidth);
}

const GestureRule* GestureRule::bestMatch(std::span<const GestureRule> rules, const GestureDescriptor& gesture,
                                          const GestureSessionContext& context) {
    // The start centroid is computed once and shared by every rule's region test.
    const std::optional<TouchPoint> startCentroid = context.startCentroid();
    const GestureRule* winner = nullptr;
    for (const GestureRule& rule : rules) {
        if (!rule.matches(gesture, context, startCentroid)) continue;
        // The strict comparison keeps the earlier rule on a tie. A rule for one application (2)
        // beats a region-only rule (1) wherever it stands, and among several plain rules (0) the
        // first in the list wins.
        if (winner == nullptr || rule.specificity() > winner->specificity()) winner = &rule;
    }
    return winner;
}

GestureBinding GestureRule::binding() const {
    return GestureBinding{GestureTrigger::leftUp, action, std::nullopt, shortcut, parameters, applicationTarget};
}

int GestureRule::specificity() const {
    int score = 0;
    // Scores range from 0 to 3; an application and a non-anywhere region together give 3.
    if (!appBundleID.isEmpty()) score += 2;
    if (region && *region != GestureRegion::anywhere) score += 1;
    return score;
}

QString GestureRule::regionTitle() const {
    const GestureRegion preset = region.value_or(GestureRegion::anywhere);
    if (preset != GestureRegion::custom) return title(preset);
    return NormalizedRegionRect::listTitle(customRegionList());
}

QString GestureRule::actionTitle(const KeyboardLayout::Legends& legends) const {
    switch (action) {
        case GestureAction::customShortcut:
            // Without a recorded shortcut, the action's generic title is shown.
            return shortcut ? shortcut->displayLabel(legends) : title(action);
        case GestureAction::openApplication:
            return localized(GLIDRA_TEXT("打开 %1"))
                .arg(applicationTarget ? applicationTarget->name : localized(GLIDRA_TEXT("应用")));
        case GestureAction::openFile:
        case GestureAction::openFolder:
            // Only a chosen resource gives a named title; otherwise the generic action title.
            if (parameters && parameters->resource) {
                return localized(GLIDRA_TEXT("打开 %1")).arg(parameters->resource->name);
            }
            return title(action);
        case GestureAction::openURL:
            // As typed, blanks included: the list shows what the user entered.
            if (parameters && parameters->website) return *parameters->website;
            return title(action);
        case GestureAction::runShortcut:
            // This names the parameter's shortcut, not the recorded keyboard shortcut in
            // `shortcut`; without one, a generic word stands in.
            return localized(GLIDRA_TEXT("运行 %1"))
                .arg(parameters && parameters->shortcut ? parameters->shortcut->name
                                                        : localized(GLIDRA_TEXT("快捷指令")));
        default:
            return title(action);
    }
}

std::optional<QString> GestureRule::validationMessage() const {
    // Only the first failing check is reported: a missing action, then a missing application, then
    // a missing keyboard shortcut, and only then the parameters' own check.
    if (action == GestureAction::none) return localized(GLIDRA_TEXT("请选择一个动作。"));
    if (action == GestureAction::openApplication && !applicationTarget) {
        return localized(GLIDRA_TEXT("请先选择应用。"));
    }
    if (action == GestureAction::customShortcut && !shortcut) return localized(GLIDRA_TEXT("请先设置快捷键。"));
    return resolvedParameters().validationMessage(action);
}

// Absent parameters become the empty set, so validation always has parameters to check.
ActionParameters GestureRule::resolvedParameters() const { return parameters.value_or(ActionParameters{}); }

double GestureRule::tapDeferralInterval(qint64 fingers, qint64 tapCount, std::span<const GestureRule> rules,
                                        const GestureSessionContext& context) {
    const auto start = context.startCentroid();
    // Starting from 0 means that with no rules, or none that still wants input, the tap is not
    // held back. The maximum gives 0.4 whenever any counting tap-swipe rule exists, else 0.36 when
    // a tap rule wants more taps.
    double interval = 0;
    for (const auto& rule : rules) interval = std::max(interval, rule.tapDeferral(fingers, tapCount, context, start));
    return interval;
}

double GestureRule::tapDeferral(qint64 fingers, qint64 tapCount, const GestureSessionContext& context,
                                const std::optional<TouchPoint>& startCentroid) const {
    // A disabled rule, a rule with no action, or one for another finger count never delays a tap.
    if (action == GestureAction::none || gesture.fingers != fingers || !isEnabled) return 0;
    if (requiredModifiers != context.modifiers) return 0;
    // A rule limited to an application never counts while the front
    // application is unknown.
    if (!appBundleID.isEmpty() && appBundleID != context.app) return 0;
    if (!matchesRegion(startCentroid, context.regionWidth)) return 0;

    // A tap rule delays only while it needs more taps than already seen: a double-tap rule gives
    // 0.36 after one tap but 0 after two, when the tap can fire. Unlike matches, no direction is
    // compared.
    if (gesture.kind == GestureDescriptor::Kind::tap && gesture.tapCount > tapCount) return furtherTapDeferral;
    // A tap-swipe rule delays every tap count, since the swipe would follow the tap.
    if (gesture.kind == GestureDescriptor::Kind::tapSwipe) return tapSwipeDeferral;
    return 0;
}

QJsonValue GestureRule::toJson() const {
    return JsonObjectWriter()
        .set(u"id", id)
        .set(u"isEnabled", isEnabled)
        .set(u"gesture", gesture)
        .set(u"customRegion", customRegion)
        .set(u"customRegions", customRegions)
        .set(u"region", region)
        .set(u"requiredModifiers", requiredModifiers)
        .set(u"appBundleID", appBundleID)
        .set(u"action", action)
        .set(u"parameters", parameters)
        .set(u"applicationTarget", applicationTarget)
        .set(u"shortcut", shortcut);
}

// Every field is read before failed() is checked, so a missing or malformed required key yields a
// Failure instead of a partly filled rule.
JsonResult<GestureRule> GestureRule::fromJson(const QJsonValue& json, const JsonPath& path) {
    JsonObjectReader in(json, path);
    GestureRule rule;
    rule.id = in.required<QUuid>(u"id");
    rule.isEnabled = in.required<bool>(u"isEnabled");
    rule.gesture = in.required<GestureDescriptor>(u"gesture");
    rule.customRegion = in.optional<NormalizedRegionRect>(u"customRegion");
    rule.customRegions = in.optional<std::vector<NormalizedRegionRect>>(u"customRegions");
    rule.region = in.optional<GestureRegion>(u"region");
    rule.requiredModifiers = in.required<std::uint64_t>(u"requiredModifiers");
    rule.appBundleID = currentApplicationId(in.required<QString>(u"appBundleID"));
    rule.action = in.required<GestureAction>(u"action");
    rule.parameters = in.optional<ActionParameters>(u"parameters");
    rule.applicationTarget = in.optional<ApplicationTarget>(u"applicationTarget");
    rule.shortcut = in.optional<KeyboardShortcut>(u"shortcut");
    if (in.failed()) return Failure{in.error()};
    return rule;
}

// The vector is taken by value and returned. Only the first element with the id is replaced; any
// later element with the same id stays.
std::vector<GestureRule> upserting(std::vector<GestureRule> rules, const GestureRule& rule) {
    const auto existing =
        std::find_if(rules.begin(), rules.end(), [&](const GestureRule& element) { return element.id == rule.id; });
    if (existing != rules.end()) {
        *existing = rule;
    } else {
        rules.push_back(rule);
    }
    return rules;
}

}  // namespace glidra
