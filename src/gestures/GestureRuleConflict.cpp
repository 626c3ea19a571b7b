/*
 * Finds pairs of rules that one performed gesture could both fire, and classifies each pair.
 * effectiveRegions reduces a rule to at most one rectangle; between applies the cheap filters
 * (enabled, distinct ids, same gesture, same modifiers, compatible applications), then intersects
 * the rectangles and picks a kind and a winner. detectAll hands a whole list to
 * GestureRuleConflicts, and conflictsForRule checks one edited or new rule against the list it
 * would join.
 */
#include "gestures/GestureRuleConflict.h"

#include "common/Json.h"
#include "gestures/GestureRuleConflicts.h"

#include <algorithm>
#include <utility>

namespace glidra {

namespace {

// Rectangles that merely touch, or overlap by a rounding error, share no
// area a finger could start in.
constexpr float minimumOverlap = 0.000001f;

// Linear search by exact equality; the lists hold at most a few rectangles.
bool containsRect(const std::vector<NormalizedRegionRect>& rects, const NormalizedRegionRect& rect) {
    return std::find(rects.begin(), rects.end(), rect) != rects.end();
}

// Equality as sets: order and repeated elements do not matter.
bool sameSet(const std::vector<NormalizedRegionRect>& a, const std::vector<NormalizedRegionRect>& b) {
    return std::all_of(a.begin(), a.end(), [&](const auto& r) { return containsRect(b, r); }) &&
           std::all_of(b.begin(), b.end(), [&](const auto& r) { return containsRect(a, r); });
}

}  // namespace

std::vector<NormalizedRegionRect> effectiveRegions(const GestureRule& rule, float edgeWidth) {
    const GestureRegion preset = rule.region.value_or(GestureRegion::anywhere);
    // A preset always yields exactly one rectangle, sized by the edge width.
    if (preset != GestureRegion::custom) return {rect(preset, edgeWidth)};
    const auto common = NormalizedRegionRect::intersection(rule.customRegionList());
    // Without an intersection the rule has no area, and between then reports nothing for it.
    if (!common) return {};
    return {*common};
}

QString GestureRuleConflict::id() const { return json::uuidText(firstID) + json::uuidText(secondID); }

std::optional<GestureRuleConflict> GestureRuleConflict::between(const GestureRule& first, const GestureRule& second,
                                                                float edgeWidth) {
    if (!first.isEnabled || !second.isEnabled) return std::nullopt;
    if (first.id == second.id) return std::nullopt;
    if (!first.gesture.isSameGesture(second.gesture)) return std::nullopt;
    if (first.requiredModifiers != second.requiredModifiers) return std::nullopt;

    // Two rules for all applications share the empty id and count as the same application; one
    // empty and one named do not.
    const bool sameApp = first.appBundleID == second.appBundleID;
    // Two different applications are never in front at the same time.
    if (!sameApp && !first.appBundleID.isEmpty() && !second.appBundleID.isEmpty()) return std::nullopt;

    const auto firstRects = effectiveRegions(first, edgeWidth);
    const auto secondRects = effectiveRegions(second, edgeWidth);
    if (firstRects.empty() || secondRects.empty()) return std::nullopt;

    std::vector<NormalizedRegionRect> overlaps;
    for (const auto& a : firstRects) {
        for (const auto& b : secondRects) {
            // The overlap is computed by clamping, so disjoint rectangles give a zero or negative
            // size: x ranges [0, 0.1] and [0.1, 1] give width 0, which fails the threshold below.
            const NormalizedRegionRect overlap{std::max(a.minX, b.minX), std::max(a.minY, b.minY),
                                               std::min(a.maxX, b.maxX), std::min(a.maxY, b.maxY)};
            if (overlap.maxX - overlap.minX > minimumOverlap && overlap.maxY - overlap.minY > minimumOverlap &&
                !containsRect(overlaps, overlap)) {
                overlaps.push_back(overlap);
            }
        }
    }
    if (overlaps.empty()) return std::nullopt;

    Kind kind = Kind::regionOverlap;
    // A rule for all applications against one for a single application is an override. Otherwise
    // identical presets over identical effective rectangles make a duplicate; since
    // effectiveRegions reduces a custom list to its intersection, two different lists with the
    // same intersection are duplicates as well.
    if (!sameApp) {
        kind = Kind::applicationOverride;
    } else if (first.region.value_or(GestureRegion::anywhere) == second.region.value_or(GestureRegion::anywhere) &&
               sameSet(firstRects, secondRects)) {
        kind = Kind::duplicate;
    }

    GestureRuleConflict conflict;
    conflict.firstID = first.id;
    conflict.secondID = second.id;
    // The gesture handler prefers the more specific rule, the earlier on a tie.
    conflict.winnerID = second.specificity() > first.specificity() ? second.id : first.id;
    conflict.kind = kind;
    // front() has an element here because empty region lists returned earlier.
    conflict.firstRegion = firstRects.front();
    conflict.secondRegion = secondRects.front();
    conflict.intersection = overlaps.front();
    conflict.firstRegions = firstRects;
    conflict.secondRegions = secondRects;
    conflict.intersections = std::move(overlaps);
    return conflict;
}

GestureRuleConflicts GestureRuleConflict::detectAll(std::span<const GestureRule> rules, float edgeWidth) {
    return GestureRuleConflicts(rules, edgeWidth);
}

std::vector<GestureRuleConflict> GestureRuleConflict::conflictsForRule(const GestureRule& rule,
                                                                       std::span<const GestureRule> rules,
                                                                       float edgeWidth) {
    const auto list = upserting(std::vector<GestureRule>(rules.begin(), rules.end()), rule);
    const auto sameID = [&](const GestureRule& element) { return element.id == rule.id; };
    // The id is always found, because upserting has just put the rule into the list.
    const auto position = std::find_if(list.begin(), list.end(), sameID) - list.begin();

    std::vector<GestureRuleConflict> conflicts;
    for (std::ptrdiff_t index = 0; index < std::ssize(list); ++index) {
        const GestureRule& other = list[static_cast<size_t>(index)];
        // Every element with the rule's id is skipped, including any later element that upserting
        // left in place.
        if (sameID(other)) continue;
        // The earlier rule in the list is always passed first: other rules before the position
        // come first, the rest second.
        auto conflict = index < position ? between(other, rule, edgeWidth) : between(rule, other, edgeWidth);
        if (conflict) conflicts.push_back(std::move(*conflict));
    }
    return conflicts;
}

}  // namespace glidra
