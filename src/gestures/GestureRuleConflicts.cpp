/*
 * Counts and lists conflicts among many rules without testing every pair. Enabled rules with a
 * usable area are grouped by gesture and held modifiers; within a group, rules with the same
 * application, preset region and area collapse into one shape carrying a member count. countGroup
 * sweeps each group's shapes to total the conflicting pairs and each shape's partners, and
 * leaveOutSameIds then removes pairs of rules that share an id, which between would refuse. mark
 * answers per rule from these totals, and next pages out the actual pairs through a cursor,
 * building full records with GestureRuleConflict::between.
 */
#include "gestures/GestureRuleConflicts.h"

#include <algorithm>
#include <tuple>

namespace glidra {

namespace {

// Rectangles that merely touch, or overlap by a rounding error, share no
// area a finger could start in: as GestureRuleConflict::between judges.
constexpr float minimumOverlap = 0.000001f;

// What GestureDescriptor::isSameGesture compares, and the held keys.
struct GroupKey {
    int kind = 0;
    qint64 fingers = 0;
    // Direction and tap count stay -1 when the kind does not use them, so rules differing only in
    // those unused fields share a group.
    int direction = -1;
    qint64 tapCount = -1;
    std::uint64_t modifiers = 0;
    friend bool operator==(const GroupKey&, const GroupKey&) = default;
};

// Found by argument-dependent lookup, so QHash can use GroupKey as a key.
size_t qHash(const GroupKey& key, size_t seed = 0) noexcept {
    return qHashMulti(seed, key.kind, key.fingers, key.direction, key.tapCount, key.modifiers);
}

GroupKey groupOf(const GestureRule& rule) {
    const GestureDescriptor& gesture = rule.gesture;
    return GroupKey{int(gesture.kind), gesture.fingers, usesDirection(gesture.kind) ? int(gesture.direction) : -1,
                    gesture.kind == GestureDescriptor::Kind::tap ? gesture.tapCount : -1, rule.requiredModifiers};
}

// Rules with equal keys are interchangeable for conflicts: each pair among them is a duplicate
// whenever their shared area has any size.
struct ShapeKey {
    int group = 0;
    int application = 0;
    GestureRegion region = GestureRegion::anywhere;
    NormalizedRegionRect area;
    friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};

size_t qHash(const ShapeKey& key, size_t seed = 0) noexcept {
    return qHashMulti(seed, key.group, key.application, int(key.region), key.area);
}

// The number of unordered pairs: 3 members give 3 pairs. With n = 0 the wrapped n - 1 is
// multiplied by 0, so the result is still 0.
std::uint64_t pairsAmong(std::uint64_t n) { return n * (n - 1) / 2; }

// The number of `key`, numbered in the order keys come.
template <typename Key>
int numberOf(QHash<Key, int>& numbers, const Key& key) {
    const auto found = numbers.constFind(key);
    if (found != numbers.constEnd()) return *found;
    // Numbers are dense from 0 in order of first appearance, so a new key always receives the
    // current size.
    const int number = int(numbers.size());
    numbers.insert(key, number);
    return number;
}

}  // namespace

GestureRuleConflicts::GestureRuleConflicts(std::span<const GestureRule> rules, float edgeWidth)
    : edgeWidth_(edgeWidth), shapeOf_(rules.size(), -1) {
    QHash<GroupKey, int> groups;
    // The empty application id is seeded as 0, which kindBetween reads as every application.
    QHash<QString, int> applications{{QString(), 0}};
    QHash<ShapeKey, int> shapes;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const GestureRule& rule = rules[i];
        if (!rule.isEnabled) continue;
        const auto areas = effectiveRegions(rule, edgeWidth);
        if (areas.empty()) continue;
        const int group = numberOf(groups, groupOf(rule));
        if (size_t(group) == groupRules_.size()) groupRules_.emplace_back();
        // Indices are pushed in ascending order, so each group's list stays sorted; next depends
        // on this for upper_bound.
        groupRules_[size_t(group)].push_back(i);
        const int application = numberOf(applications, rule.appBundleID);
        // areas has at most one element, so its front is the rule's whole area.
        const ShapeKey key{group, application, rule.region.value_or(GestureRegion::anywhere), areas.front()};
        const int shape = numberOf(shapes, key);
        if (size_t(shape) == shapes_.size()) shapes_.push_back(Shape{group, application, key.region, key.area});
        ++shapes_[size_t(shape)].members;
        shapeOf_[i] = shape;
    }
    std::vector<std::vector<int>> shapesOfGroup(groupRules_.size());
    for (std::size_t s = 0; s < shapes_.size(); ++s) shapesOfGroup[size_t(shapes_[s].group)].push_back(int(s));
    for (const auto& group : shapesOfGroup) countGroup(group);
    // Must run after counting, because it subtracts from the totals countGroup built.
    leaveOutSameIds(rules);
}

std::optional<GestureRuleConflict::Kind> GestureRuleConflicts::kindBetween(const Shape& a, const Shape& b) {
    const bool sameApplication = a.application == b.application;
    // Two different applications are never in front at the same time.
    if (!sameApplication && a.application != 0 && b.application != 0) return std::nullopt;
    const float width = std::min(a.area.maxX, b.area.maxX) - std::max(a.area.minX, b.area.minX);
    const float height = std::min(a.area.maxY, b.area.maxY) - std::max(a.area.minY, b.area.minY);
    // Written as a negated test so that NaN sizes count as no overlap.
    if (!(width > minimumOverlap && height > minimumOverlap)) return std::nullopt;
    if (!sameApplication) return GestureRuleConflict::Kind::applicationOverride;
    // With a single rectangle per rule, this matches between's test of the same preset and the
    // same rectangle set.
    if (a.region == b.region && a.area == b.area) return GestureRuleConflict::Kind::duplicate;
    return GestureRuleConflict::Kind::regionOverlap;
}

void GestureRuleConflicts::countGroup(const std::vector<int>& group) {
    // Swept from left to right: a shape meets only those that start before
    // it ends, which leaves the shapes of a pad's separate corners and
    // bands apart without a test.
    std::vector<int> order = group;
    std::sort(order.begin(), order.end(),
              [this](int a, int b) { return shapes_[size_t(a)].area.minX < shapes_[size_t(b)].area.minX; });
    for (std::size_t p = 0; p < order.size(); ++p) {
        Shape& shape = shapes_[size_t(order[p])];
        // A shape conflicts with itself only when its area has positive size; then every pair of
        // its members is a duplicate. With 3 members, 3 pairs are added and each member gains 2
        // partners.
        if (kindBetween(shape, shape)) {
            const std::uint64_t pairs = pairsAmong(shape.members);
            count_ += pairs;
            duplicates_ += pairs;
            shape.partners += shape.members - 1;
            shape.duplicatePartners += shape.members - 1;
        }
        for (std::size_t q = p + 1; q < order.size(); ++q) {
            Shape& other = shapes_[size_t(order[q])];
            // Because the shapes are sorted by minX, once one starts at or beyond this shape's
            // right edge every later one does too, so the inner loop can stop.
            if (other.area.minX >= shape.area.maxX) break;
            if (!kindBetween(shape, other)) continue;
            // Every member of one shape pairs with every member of the other: 2 and 3 members give
            // 6 pairs.
            count_ += shape.members * other.members;
            shape.partners += other.members;
            other.partners += shape.members;
        }
    }
}

// Pairs of rules with one id were counted by shape, but between rejects them, so they are
// subtracted here to keep the totals and the listed pairs in step.
void GestureRuleConflicts::leaveOutSameIds(std::span<const GestureRule> rules) {
    // Settings never hold two rules with one id (loading sets the second
    // aside); a list made elsewhere may.
    QHash<QUuid, std::vector<std::size_t>> byId;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        if (shapeOf_[i] >= 0) byId[rules[i].id].push_back(i);
    }
    for (const auto& same : std::as_const(byId)) {
        for (std::size_t a = 0; a < same.size(); ++a) {
            for (std::size_t b = a + 1; b < same.size(); ++b) {
                const Shape& first = shapes_[size_t(shapeOf_[same[a]])];
                const Shape& second = shapes_[size_t(shapeOf_[same[b]])];
                // Only pairs within one group were counted, so only those are subtracted.
                if (first.group != second.group) continue;
                const auto kind = kindBetween(first, second);
                if (!kind) continue;
                const bool duplicate = *kind == GestureRuleConflict::Kind::duplicate;
                --count_;
                if (duplicate) --duplicates_;
                // same lists indices in ascending order, so the recorded pair is always (earlier,
                // later), the order next asks about.
                leftOut_.insert({same[a], same[b]});
                for (const std::size_t i : {same[a], same[b]}) {
                    auto& [partners, duplicatePartners] = leftOutOf_[i];
                    ++partners;
                    if (duplicate) ++duplicatePartners;
                }
            }
        }
    }
}

bool GestureRuleConflicts::leftOut(std::size_t first, std::size_t second) const {
    // The emptiness check skips the lookup in the usual case where no ids repeat.
    return !leftOut_.isEmpty() && leftOut_.contains({first, second});
}

GestureRuleConflicts::Mark GestureRuleConflicts::mark(std::size_t index) const {
    // Indices past the list and rules skipped in construction carry no mark.
    if (index >= shapeOf_.size() || shapeOf_[index] < 0) return Mark::none;
    const Shape& shape = shapes_[size_t(shapeOf_[index])];
    const auto [partners, duplicatePartners] = leftOutOf_.value(index);
    // A mark remains only while counted partners exceed those left out; duplicate takes precedence
    // over overlap.
    if (shape.duplicatePartners > duplicatePartners) return Mark::duplicate;
    if (shape.partners > partners) return Mark::overlap;
    return Mark::none;
}

// The cursor holds the rule being scanned and the last partner returned, so a later call resumes
// right after it. upper_bound on max(first, second) yields only partners later than both, which
// lists each pair once. A limit of 0 returns nothing and leaves the cursor unchanged.
std::vector<GestureRuleConflicts::Pair> GestureRuleConflicts::next(Cursor& cursor, std::size_t limit) const {
    std::vector<Pair> pairs;
    for (; cursor.first < shapeOf_.size() && pairs.size() < limit; ++cursor.first, cursor.second = 0) {
        const std::size_t first = cursor.first;
        // Rules with no remaining partners are skipped without scanning their group.
        if (mark(first) == Mark::none) continue;
        const Shape& shape = shapes_[size_t(shapeOf_[first])];
        const auto& members = groupRules_[size_t(shape.group)];
        auto it = std::upper_bound(members.begin(), members.end(), std::max(first, cursor.second));
        for (; it != members.end(); ++it) {
            const std::size_t second = *it;
            if (!kindBetween(shape, shapes_[size_t(shapeOf_[second])]) || leftOut(first, second)) continue;
            pairs.push_back(Pair{first, second});
            if (pairs.size() == limit) {
                // Returning inside the loop skips the increment, so the next call rescans the same
                // first rule, starting after this partner.
                cursor.second = second;
                return pairs;
            }
        }
    }
    return pairs;
}

// `rules` must be the list this object was built from, since the pairs are its indices.
std::vector<GestureRuleConflict> GestureRuleConflicts::next(Cursor& cursor, std::size_t limit,
                                                            std::span<const GestureRule> rules) const {
    std::vector<GestureRuleConflict> conflicts;
    for (const Pair& pair : next(cursor, limit)) {
        // A pair that between does not confirm is dropped, so a page can hold fewer than `limit`
        // conflicts.
        if (auto conflict = GestureRuleConflict::between(rules[pair.first], rules[pair.second], edgeWidth_)) {
            conflicts.push_back(std::move(*conflict));
        }
    }
    return conflicts;
}

}  // namespace glidra
