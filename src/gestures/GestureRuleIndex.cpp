/*
 * Files the enabled rules of a list under exact keys (kind, fingers, detail, modifiers,
 * application number), so a lookup hashes a few numbers and scans at most two short groups. The
 * constructor fills the groups, the per-kind lists and the finger-count bits in one pass. groups()
 * picks the application's group and then the general one, and bestMatch and anyCandidate walk them
 * in that order. applicationNumber caches the last application in mutable fields, so lookups must
 * stay on one thread.
 */
#include "gestures/GestureRuleIndex.h"

#include <algorithm>

namespace glidra {

GestureRuleIndex::GestureRuleIndex(std::span<const GestureRule> rules) : rules_(rules) {
    // Rules are visited in list order, so every group and per-kind list keeps stored order, which
    // the tie rule of bestMatch relies on.
    for (std::uint32_t index = 0; index < rules.size(); ++index) {
        const GestureRule& rule = rules[index];
        if (!rule.isEnabled) continue;
        Entry entry;
        entry.index = index;
        // A rule with no region counts as anywhere. Only a custom region needs its common
        // rectangle, which is worked out once here rather than at each lookup.
        entry.region = rule.region.value_or(GestureRegion::anywhere);
        if (entry.region == GestureRegion::custom) entry.area = rule.customArea();
        std::uint32_t app = 0;
        if (!rule.appBundleID.isEmpty()) {
            // Applications are numbered from 1 in order of first appearance, since the size is
            // read before the new entry is made. This leaves 0 for rules of every application.
            app = applications_.value(rule.appBundleID, 0);
            if (app == 0) app = applications_[rule.appBundleID] = std::uint32_t(applications_.size()) + 1;
        }
        groups_[Key{rule.gesture.kind, rule.gesture.fingers, detailOf(rule.gesture), rule.requiredModifiers, app}]
            .push_back(entry);
        // These lists ignore modifiers, application and detail, and serve forEachOfKind callers
        // such as tapDeferralInterval.
        byKind_[kindKey(rule.gesture.kind, rule.gesture.fingers)].push_back(index);
        fingers_.add(rule.gesture.kind, rule.gesture.fingers);
        // Only rules limited to a region set these bits, which is why a false answer from
        // mayHaveRegionalRules is sure.
        if (entry.region != GestureRegion::anywhere) regionalFingers_.add(rule.gesture.kind, rule.gesture.fingers);
    }
}

bool GestureRuleIndex::Entry::holds(const std::optional<TouchPoint>& point, float edgeWidth) const {
    // Named regions test the point against edge bands of edgeWidth. A custom region tests the
    // stored common rectangle instead.
    if (region != GestureRegion::custom) return contains(region, point, edgeWidth);
    return GestureRule::customAreaHolds(area, point);
}

std::size_t GestureRuleIndex::KeyHash::operator()(const Key& key) const {
    // Kind, fingers and detail are small numbers: one word holds them
    // apart, and a multiplication spreads it, the modifiers and the
    // application.
    const std::uint64_t shape =
        std::uint64_t(key.kind) | std::uint64_t(key.fingers) << 8 | std::uint64_t(key.detail) << 24;
    const std::uint64_t mixed =
        (shape ^ (key.modifiers * 0x9e3779b97f4a7c15ULL) ^ (std::uint64_t(key.app) << 40)) * 0xff51afd7ed558ccdULL;
    // Folding the high half into the low half keeps the modifier and application bits in play
    // where size_t is 32 bits.
    return std::size_t(mixed ^ (mixed >> 32));
}

qint64 GestureRuleIndex::detailOf(const GestureDescriptor& gesture) {
    // Swipes in different directions, or taps of different counts, fall into different groups.
    // Other kinds share detail 0.
    if (usesDirection(gesture.kind)) return qint64(gesture.direction);
    if (gesture.kind == GestureDescriptor::Kind::tap) return gesture.tapCount;
    return 0;
}

std::uint64_t GestureRuleIndex::kindKey(GestureDescriptor::Kind kind, qint64 fingers) {
    // The kind sits in the low byte and the finger count above it. Keys stay distinct while the
    // kind's value is below 256.
    return (std::uint64_t(fingers) << 8) ^ std::uint64_t(kind);
}

std::uint32_t GestureRuleIndex::applicationNumber(const GestureSessionContext& context) const {
    // A rule limited to an application never counts while the front
    // application is unknown.
    if (applications_.isEmpty() || !context.app || context.app->isEmpty()) return 0;
    // A repeated name is compared rather than hashed. A name that no rule uses caches 0.
    if (*context.app != lastApplication_) {
        lastApplication_ = *context.app;
        lastApplicationNumber_ = applications_.value(lastApplication_, 0);
    }
    return lastApplicationNumber_;
}

std::array<const std::vector<GestureRuleIndex::Entry>*, 2> GestureRuleIndex::groups(
    const GestureDescriptor& gesture, const GestureSessionContext& context) const {
    std::array<const std::vector<Entry>*, 2> found{nullptr, nullptr};
    if (!fingers_.mayHold(gesture.kind, gesture.fingers)) return found;
    Key key{gesture.kind, gesture.fingers, detailOf(gesture), context.modifiers, 0};
    if (const auto general = groups_.find(key); general != groups_.end()) found[1] = &general->second;
    key.app = applicationNumber(context);
    // With number 0 the key would only repeat the general one, so no group of the application's
    // own is looked up.
    if (key.app != 0) {
        if (const auto own = groups_.find(key); own != groups_.end()) found[0] = &own->second;
    }
    return found;
}

const GestureRule* GestureRuleIndex::bestMatch(const GestureDescriptor& gesture,
                                               const GestureSessionContext& context) const {
    return bestMatch(gesture, context, context.startCentroid());
}

const GestureRule* GestureRuleIndex::bestMatch(const GestureDescriptor& gesture, const GestureSessionContext& context,
                                               const std::optional<TouchPoint>& startCentroid) const {
    // A rule of the application outranks every rule of all applications
    // (2 or 3 against 0 or 1), so the general rules count only when none of
    // the application's takes the gesture. Within a group the stored order
    // breaks ties, as in the list.
    for (const std::vector<Entry>* group : groups(gesture, context)) {
        if (group == nullptr) continue;
        const GestureRule* winner = nullptr;
        int best = -1;
        for (const Entry& entry : *group) {
            if (!entry.holds(startCentroid, context.regionWidth)) continue;
            const GestureRule& rule = rules_[entry.index];
            const int score = rule.specificity();
            if (score > best) {
                winner = &rule;
                best = score;
            }
        }
        if (winner != nullptr) return winner;
    }
    return nullptr;
}

double GestureRuleIndex::tapDeferralInterval(qint64 fingers, qint64 tapCount,
                                             const GestureSessionContext& context) const {
    const std::optional<TouchPoint> start = context.startCentroid();
    double interval = 0;
    // Both taps and tap-swipes of that finger count can hold a tap back. The longest deferral any
    // of them asks for wins, and the result is 0 when none does.
    for (const GestureDescriptor::Kind kind : {GestureDescriptor::Kind::tap, GestureDescriptor::Kind::tapSwipe}) {
        forEachOfKind(kind, fingers, [&](const GestureRule& rule) {
            interval = std::max(interval, rule.tapDeferral(fingers, tapCount, context, start));
        });
    }
    return interval;
}

}  // namespace glidra
