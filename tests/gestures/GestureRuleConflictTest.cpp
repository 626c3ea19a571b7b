/*
 * Tests how rule conflicts are found: between() compares two rules, detectAll() and its paged
 * cursor cover a whole list, conflictsForRule() checks one added or edited rule against a list,
 * and effectiveRegions() gives the area a rule covers. RuleBuilder starts every rule as the same
 * enabled three-finger tap, anywhere, for all applications, so each case changes only the fields
 * it tests. expectConflicts turns the ids in each conflict back into list positions, so the
 * expected tables read as indices. everyPair reads detectAll's result four at a time, so the
 * paging is exercised by every table built on it.
 */
#include "gestures/GestureRuleConflict.h"
#include "gestures/GestureRuleConflicts.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace glidra {
namespace {

using Kind = GestureRuleConflict::Kind;
using GK = GestureDescriptor::Kind;
using Dir = GestureDescriptor::Direction;
using Rect = NormalizedRegionRect;

// The same width goes to every call and to rect(), so the preset bands in the expectations are the
// ones the code under test computes.
constexpr float edge = 0.1f;

// Direction right and a single tap are defaults, so callers spell out only the fields a case
// varies.
GestureDescriptor gesture(GK kind, qint64 fingers, Dir direction = Dir::right, qint64 tapCount = 1) {
    return {kind, fingers, direction, tapCount};
}

// A rule bound to an action, anywhere, for all applications, no modifiers.
struct RuleBuilder {
    GestureRule rule;
    // The tables rely on each built rule having its own id, because indexOf returns the first rule
    // whose id matches.
    explicit RuleBuilder(GestureDescriptor g = gesture(GK::tap, 3)) {
        rule.gesture = g;
        rule.action = GestureAction::missionControl;
    }
    // The comma operator assigns the field and then yields *this, which lets the setters chain.
    RuleBuilder& app(const char* bundleID) { return rule.appBundleID = QString::fromLatin1(bundleID), *this; }
    RuleBuilder& region(GestureRegion r) { return rule.region = r, *this; }
    // Replaces the whole rectangle list; an empty vector leaves a custom region with no
    // rectangles.
    RuleBuilder& custom(std::vector<Rect> rects) {
        rule.region = GestureRegion::custom;
        rule.customRegions = std::move(rects);
        return *this;
    }
    RuleBuilder& modifiers(std::uint64_t flags) { return rule.requiredModifiers = flags, *this; }
    RuleBuilder& disabled() { return rule.isEnabled = false, *this; }
    // The conversion copies the rule, so a builder can stand in a rule vector's initializer list
    // or be passed straight to between().
    operator GestureRule() const { return rule; }
};

// All three are positions in the rule list, with winner the rule that takes precedence; indexOf
// yields -1 for an id not in the list.
struct Expected {
    int first;
    int second;
    int winner;
    Kind kind;
};

// Every pair of the set, asked for a few at a time as a view asks.
std::vector<GestureRuleConflict> everyPair(const std::vector<GestureRule>& rules) {
    const GestureRuleConflicts conflicts = GestureRuleConflict::detectAll(rules, edge);
    GestureRuleConflicts::Cursor cursor;
    std::vector<GestureRuleConflict> all;
    // The cursor carries the position from one call to the next, and an empty batch ends the loop.
    for (auto more = conflicts.next(cursor, 4, rules); !more.empty(); more = conflicts.next(cursor, 4, rules)) {
        all.insert(all.end(), more.begin(), more.end());
    }
    return all;
}

void expectConflicts(const std::vector<GestureRuleConflict>& actual, const std::vector<GestureRule>& rules,
                     const std::vector<Expected>& expected) {
    const auto indexOf = [&](const QUuid& id) {
        for (size_t i = 0; i < rules.size(); ++i) {
            if (rules[i].id == id) return static_cast<int>(i);
        }
        return -1;
    };
    // An assert rather than an expect, so the loop below never indexes past the end of either
    // vector.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "conflict " << i);
        EXPECT_EQ(indexOf(actual[i].firstID), expected[i].first);
        EXPECT_EQ(indexOf(actual[i].secondID), expected[i].second);
        EXPECT_EQ(indexOf(actual[i].winnerID), expected[i].winner);
        EXPECT_EQ(actual[i].kind, expected[i].kind);
    }
}

TEST(GestureRuleConflictTest, DetectAllOverAMixedRuleSet) {
    const std::vector<GestureRule> rules = {
        RuleBuilder(),                                    // 0: all apps, anywhere
        RuleBuilder(),                                    // 1: the same again
        RuleBuilder().app("com.apple.Safari"),            // 2
        RuleBuilder().region(GestureRegion::left),        // 3
        RuleBuilder().disabled(),                         // 4: never takes part
        RuleBuilder().app("com.apple.mail"),              // 5: no clash with Safari's rule
        RuleBuilder().modifiers(0x100000),                // 6: other modifiers
        RuleBuilder(gesture(GK::tap, 3, Dir::right, 2)),  // 7: other tap count
        RuleBuilder().region(GestureRegion::right),       // 8: clear of the left band
    };
    // Pairs come in list order, by first index and then second. Rule 4 is disabled, 6 needs other
    // modifiers and 7 another tap count, so none of them appears. Rules 3 and 8 cover bands that
    // do not meet, so they form no pair. A rule naming an application beats a region (2 over 3),
    // and a region beats anywhere (3 over 0).
    expectConflicts(everyPair(rules), rules,
                    {
                        {0, 1, 0, Kind::duplicate},
                        {0, 2, 2, Kind::applicationOverride},
                        {0, 3, 3, Kind::regionOverlap},
                        {0, 5, 5, Kind::applicationOverride},
                        {0, 8, 8, Kind::regionOverlap},
                        {1, 2, 2, Kind::applicationOverride},
                        {1, 3, 3, Kind::regionOverlap},
                        {1, 5, 5, Kind::applicationOverride},
                        {1, 8, 8, Kind::regionOverlap},
                        {2, 3, 2, Kind::applicationOverride},
                        {2, 8, 2, Kind::applicationOverride},
                        {3, 5, 5, Kind::applicationOverride},
                        {5, 8, 5, Kind::applicationOverride},
                    });
    const GestureRuleConflicts conflicts = GestureRuleConflict::detectAll(rules, edge);
    EXPECT_EQ(conflicts.count(), 13u);
    EXPECT_EQ(conflicts.duplicateCount(), 1u);
    using Mark = GestureRuleConflicts::Mark;
    // A rule gets the strongest mark of the pairs it is in: 0 and 1 are also in overlaps but show
    // duplicate, and rules in no pair show none.
    const std::vector<Mark> marks{Mark::duplicate, Mark::duplicate, Mark::overlap, Mark::overlap, Mark::none,
                                  Mark::overlap,   Mark::none,      Mark::none,    Mark::overlap};
    for (size_t i = 0; i < rules.size(); ++i) EXPECT_EQ(conflicts.mark(i), marks[i]) << "rule " << i;
    // An empty list yields an empty result.
    EXPECT_TRUE(GestureRuleConflict::detectAll({}, edge).empty());
}

// Sixty thousand rules of one gesture make 1.8 billion pairs: counted and
// marked from the one shape they share, and made only as they are asked for.
TEST(GestureRuleConflictTest, ManyIdenticalRulesAreCountedWithoutMakingTheirPairs) {
    // Every element is a copy of one rule and so shares its id; the next line gives each its own
    // id so that they count as separate rules.
    std::vector<GestureRule> rules(60000, RuleBuilder());
    for (GestureRule& rule : rules) rule.id = QUuid::createUuid();
    // Disabling one rule leaves 59999 alike, so the count is 59999 × 59998 / 2 = 1,799,910,001.
    // The ull suffix keeps the product out of 32-bit overflow.
    rules[100].isEnabled = false;
    const GestureRuleConflicts conflicts = GestureRuleConflict::detectAll(rules, edge);
    const std::uint64_t pairs = 59999ull * 59998ull / 2;
    EXPECT_EQ(conflicts.count(), pairs);
    EXPECT_EQ(conflicts.duplicateCount(), pairs);
    EXPECT_EQ(conflicts.mark(0), GestureRuleConflicts::Mark::duplicate);
    EXPECT_EQ(conflicts.mark(100), GestureRuleConflicts::Mark::none);

    // The last pairs of the first rule, then the second's.
    GestureRuleConflicts::Cursor cursor{0, 59997};
    // The pairs after (0, 59997) use indices into the full list: 59998 and 59999 end rule 0's
    // pairs, and the next batch moves on to rule 1 paired with rule 2.
    const auto next = conflicts.next(cursor, 3);
    EXPECT_EQ(next, (std::vector<GestureRuleConflicts::Pair>{{0, 59998}, {0, 59999}, {1, 2}}));
}

TEST(GestureRuleConflictTest, RegionsOfAConflict) {
    const GestureRule anywhere = RuleBuilder();
    const GestureRule left = RuleBuilder().region(GestureRegion::left);
    // The left band is more specific than anywhere, so the later rule wins; the single-rectangle
    // fields and the list fields must agree.
    const auto conflict = GestureRuleConflict::between(anywhere, left, edge);
    ASSERT_TRUE(conflict);
    const Rect whole{0, 0, 1, 1};
    const Rect leftBand = rect(GestureRegion::left, edge);
    EXPECT_EQ(conflict->winnerID, left.id);
    EXPECT_EQ(conflict->firstRegion, whole);
    EXPECT_EQ(conflict->secondRegion, leftBand);
    EXPECT_EQ(conflict->intersection, leftBand);
    EXPECT_EQ(conflict->firstRegions, std::vector<Rect>{whole});
    EXPECT_EQ(conflict->secondRegions, std::vector<Rect>{leftBand});
    EXPECT_EQ(conflict->intersections, std::vector<Rect>{leftBand});
}

TEST(GestureRuleConflictTest, IdentityIsBothUpperCaseUuids) {
    GestureRule first = RuleBuilder();
    GestureRule second = RuleBuilder();
    first.id = QUuid(QStringLiteral("{0f8e2c1a-3b4d-4e5f-8a9b-0c1d2e3f4a5b}"));
    second.id = QUuid(QStringLiteral("{a1b2c3d4-e5f6-4789-abcd-ef0123456789}"));
    // The id joins the two UUIDs, first then second, in upper case without braces, so swapping the
    // rules gives another id.
    const auto conflict = GestureRuleConflict::between(first, second, edge);
    ASSERT_TRUE(conflict);
    EXPECT_EQ(conflict->id(),
              QStringLiteral("0F8E2C1A-3B4D-4E5F-8A9B-0C1D2E3F4A5BA1B2C3D4-E5F6-4789-ABCD-EF0123456789"));
}

TEST(GestureRuleConflictTest, WhichGesturesCountAsTheSame) {
    struct Case {
        const char* name;
        GestureDescriptor a;
        GestureDescriptor b;
        bool conflicts;
    };
    // Direction counts for swipes and anchor swipes but not for pinches; tap count counts for taps
    // but not for swipes; finger count and kind always count.
    const Case cases[] = {
        {"swipe directions differ", gesture(GK::swipe, 3, Dir::left), gesture(GK::swipe, 3, Dir::right), false},
        {"anchor-swipe directions differ", gesture(GK::anchorSwipe, 2, Dir::up), gesture(GK::anchorSwipe, 2, Dir::down),
         false},
        {"tap counts differ", gesture(GK::tap, 2, Dir::right, 1), gesture(GK::tap, 2, Dir::right, 2), false},
        {"finger counts differ", gesture(GK::pinchIn, 3), gesture(GK::pinchIn, 4), false},
        {"kinds differ", gesture(GK::pinchIn, 3), gesture(GK::pinchOut, 3), false},
        {"pinch ignores direction", gesture(GK::pinchIn, 3, Dir::up), gesture(GK::pinchIn, 3, Dir::down), true},
        {"swipe ignores tap count", gesture(GK::swipe, 3, Dir::up, 1), gesture(GK::swipe, 3, Dir::up, 2), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GestureRuleConflict::between(RuleBuilder(c.a), RuleBuilder(c.b), edge).has_value(), c.conflicts)
            << c.name;
    }
}

TEST(GestureRuleConflictTest, ApplicationsAndRegionsDecideTheKind) {
    struct Case {
        const char* name;
        GestureRule first;
        GestureRule second;
        std::optional<Kind> kind;
        bool secondWins;
    };
    // An empty kind means no conflict is expected, and secondWins says which id must be the
    // winner. An application beats a region whichever comes first, and an application with a
    // region beats the application alone. Matching rules in the same place are duplicates, and
    // with equal specificity the first rule wins.
    const Case cases[] = {
        {"both anywhere", RuleBuilder(), RuleBuilder().region(GestureRegion::anywhere), Kind::duplicate, false},
        {"later names an app", RuleBuilder(), RuleBuilder().app("a"), Kind::applicationOverride, true},
        {"earlier names an app", RuleBuilder().app("a"), RuleBuilder(), Kind::applicationOverride, false},
        {"different apps", RuleBuilder().app("a"), RuleBuilder().app("b"), std::nullopt, false},
        {"same app", RuleBuilder().app("a"), RuleBuilder().app("a"), Kind::duplicate, false},
        {"app and region beat app", RuleBuilder().app("a"), RuleBuilder().app("a").region(GestureRegion::top),
         Kind::regionOverlap, true},
        {"app beats region", RuleBuilder().region(GestureRegion::top), RuleBuilder().app("a"),
         Kind::applicationOverride, true},
        {"disjoint presets", RuleBuilder().region(GestureRegion::left), RuleBuilder().region(GestureRegion::center),
         std::nullopt, false},
        {"same custom rectangles", RuleBuilder().custom({{0, 0, 0.5f, 0.5f}}),
         RuleBuilder().custom({{0, 0, 0.5f, 0.5f}}), Kind::duplicate, false},
        {"custom in the older single form", RuleBuilder().custom({{0, 0, 0.5f, 0.5f}}),
         [] {
             // Only the single customRegion field is set and the list stays empty; the result must
             // equal the one-element list form.
             GestureRule r = RuleBuilder().region(GestureRegion::custom);
             r.customRegion = Rect{0, 0, 0.5f, 0.5f};
             return r;
         }(),
         Kind::duplicate, false},
        // Equal rectangles reached through different region settings are still
        // two different settings.
        {"custom equal to a preset", RuleBuilder().region(GestureRegion::left),
         RuleBuilder().custom({rect(GestureRegion::left, edge)}), Kind::regionOverlap, false},
        {"custom rectangles touching", RuleBuilder().custom({{0, 0, 0.5f, 0.5f}}),
         RuleBuilder().custom({{0.5f, 0, 1, 0.5f}}), std::nullopt, false},
        {"custom overlap of 0.000002", RuleBuilder().custom({{0, 0, 0.500002f, 0.5f}}),
         RuleBuilder().custom({{0.5f, 0, 1, 0.5f}}), Kind::regionOverlap, false},
        {"custom without a common area", RuleBuilder(), RuleBuilder().custom({{0, 0, 0.3f, 0.3f}, {0.7f, 0.7f, 1, 1}}),
         std::nullopt, false},
        {"custom without rectangles", RuleBuilder(), RuleBuilder().region(GestureRegion::custom), std::nullopt, false},
        {"modifiers differ", RuleBuilder().modifiers(0x100000), RuleBuilder().modifiers(0x120000), std::nullopt, false},
        {"second disabled", RuleBuilder(), RuleBuilder().disabled(), std::nullopt, false},
        {"first disabled", RuleBuilder().disabled(), RuleBuilder(), std::nullopt, false},
    };
    for (const auto& c : cases) {
        const auto conflict = GestureRuleConflict::between(c.first, c.second, edge);
        // Asserting stops the test here, so the lines below never dereference an empty conflict or
        // kind.
        ASSERT_EQ(conflict.has_value(), c.kind.has_value()) << c.name;
        if (!conflict) continue;
        EXPECT_EQ(conflict->kind, *c.kind) << c.name;
        EXPECT_EQ(conflict->winnerID, c.secondWins ? c.second.id : c.first.id) << c.name;
    }
}

TEST(GestureRuleConflictTest, SameRuleTwiceIsNoConflict) {
    const GestureRule rule = RuleBuilder();
    // The same rule on both sides, sharing one id, is not a pair at all.
    EXPECT_FALSE(GestureRuleConflict::between(rule, rule, edge));
}

TEST(GestureRuleConflictTest, ConflictsForRuleKeepListOrder) {
    const std::vector<GestureRule> rules = {
        RuleBuilder(),                              // 0
        RuleBuilder().disabled(),                   // 1
        RuleBuilder().region(GestureRegion::left),  // 2
        RuleBuilder(gesture(GK::swipe, 3)),         // 3: another gesture
        RuleBuilder().app("a"),                     // 4
    };

    // A new rule goes to the end, so it is second in every pair.
    const GestureRule added = RuleBuilder();
    // The added rule goes to the end, so the expected indices are resolved against the list that
    // holds it at position 5.
    auto withAdded = rules;
    withAdded.push_back(added);
    // Rule 0 is an equal match placed earlier, so it wins the duplicate; rules 1 and 3 drop out as
    // disabled and as another gesture.
    expectConflicts(GestureRuleConflict::conflictsForRule(added, rules, edge), withAdded,
                    {
                        {0, 5, 0, Kind::duplicate},
                        {2, 5, 2, Kind::regionOverlap},
                        {4, 5, 4, Kind::applicationOverride},
                    });

    // An edited rule is judged in its own place, with its new content.
    GestureRule edited = rules[3];
    edited.gesture = gesture(GK::tap, 3);
    // The edit keeps rule 3's id, so it takes the place of rule 3 and pairs with 4 with itself
    // first.
    auto withEdited = rules;
    withEdited[3] = edited;
    expectConflicts(GestureRuleConflict::conflictsForRule(edited, rules, edge), withEdited,
                    {
                        {0, 3, 0, Kind::duplicate},
                        {2, 3, 2, Kind::regionOverlap},
                        {3, 4, 4, Kind::applicationOverride},
                    });

    // The old content of an edited rule no longer counts.
    GestureRule movedAway = rules[0];
    // The edit keeps rule 0's id but is now an upward swipe, which matches no rule in the list, so
    // rule 0's old pairs with 2 and 4 must disappear.
    movedAway.gesture = gesture(GK::swipe, 3, Dir::up);
    EXPECT_TRUE(GestureRuleConflict::conflictsForRule(movedAway, rules, edge).empty());

    GestureRule disabledEdit = rules[0];
    disabledEdit.isEnabled = false;
    // A disabled rule has no conflicts, both as an edit of an existing rule and as a new one.
    EXPECT_TRUE(GestureRuleConflict::conflictsForRule(disabledEdit, rules, edge).empty());
    EXPECT_TRUE(GestureRuleConflict::conflictsForRule(RuleBuilder().disabled(), rules, edge).empty());
}

TEST(GestureRuleConflictTest, EffectiveRegions) {
    using Rects = std::vector<Rect>;
    EXPECT_EQ(effectiveRegions(RuleBuilder(), edge), (Rects{Rect{0, 0, 1, 1}}));
    // The preset's rectangle depends on the width passed, here 0.5 rather than the shared edge.
    EXPECT_EQ(effectiveRegions(RuleBuilder().region(GestureRegion::bottom), 0.5f), (Rects{Rect{0.3f, 0, 0.7f, 0.3f}}));
    // Several custom rectangles reduce to their common part: [0, 0.6] and [0.5, 1] on each axis
    // leave 0.5 to 0.6.
    EXPECT_EQ(effectiveRegions(RuleBuilder().custom({{0, 0, 0.6f, 0.6f}, {0.5f, 0.5f, 1, 1}}), edge),
              (Rects{Rect{0.5f, 0.5f, 0.6f, 0.6f}}));
    EXPECT_TRUE(effectiveRegions(RuleBuilder().custom({{0, 0, 0.5f, 0.5f}, {0.49f, 0, 1, 1}}), edge).empty());
    EXPECT_TRUE(effectiveRegions(RuleBuilder().region(GestureRegion::custom), edge).empty());
}

}  // namespace
}  // namespace glidra
