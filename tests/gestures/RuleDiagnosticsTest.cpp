/*
 * Tests the rule helpers: the text of the keys a rule asks for, the rewrite of Finder force-press
 * quick-look rules into three-finger taps, and the explanation of why a gesture fired nothing.
 * Rules are built with a small fluent builder that converts straight into a GestureRule. The
 * migration is checked on hand-picked neighbours, on chained rewrites, and against a slow pairwise
 * reference over lists drawn from a seeded generator. The miss diagnosis is checked case by case
 * for which reason it gives first, and for returning nothing when some rule would fire.
 */
#include "gestures/RuleDiagnostics.h"

#include "gestures/GestureRuleConflict.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace glidra {
namespace {

using GK = GestureDescriptor::Kind;
using Dir = GestureDescriptor::Direction;
using Rect = NormalizedRegionRect;

// Edge band width handed to the migration and to the diagnosis; the left-band start point at x
// 0.05 lies inside it.
constexpr float edge = 0.1f;
// Modifier bits as requiredModifiersText reads them; the expected texts below show command maps to
// "Super" and option to "Alt".
constexpr std::uint64_t command = 0x100000;
constexpr std::uint64_t option = 0x80000;
constexpr std::uint64_t control = 0x40000;
constexpr std::uint64_t shift = 0x20000;

// Direction defaults to right and tap count to 1, so gesture(GK::tap, 3) is a single three-finger
// tap.
GestureDescriptor gesture(GK kind, qint64 fingers, Dir direction = Dir::right, qint64 tapCount = 1) {
    return {kind, fingers, direction, tapCount};
}

// The gesture every migrated rule ends up with, and the default gesture of RuleBuilder.
const GestureDescriptor threeTap = gesture(GK::tap, 3);

// Each setter assigns one field and returns the builder through the comma operator, so calls
// chain.
struct RuleBuilder {
    GestureRule rule;
    explicit RuleBuilder(GestureDescriptor g = threeTap, GestureAction action = GestureAction::missionControl) {
        rule.gesture = g;
        rule.action = action;
    }
    RuleBuilder& app(const char* bundleID) { return rule.appBundleID = QString::fromLatin1(bundleID), *this; }
    RuleBuilder& region(GestureRegion r) { return rule.region = r, *this; }
    // Setting custom rectangles also switches the region to custom, so a rule never carries
    // rectangles under another region.
    RuleBuilder& custom(std::vector<Rect> rects) {
        rule.region = GestureRegion::custom;
        rule.customRegions = std::move(rects);
        return *this;
    }
    RuleBuilder& modifiers(std::uint64_t flags) { return rule.requiredModifiers = flags, *this; }
    RuleBuilder& disabled() { return rule.isEnabled = false, *this; }
    // The implicit conversion lets a chained builder stand wherever a GestureRule is expected: in
    // vectors, optionals and returns.
    operator GestureRule() const { return rule; }
};

TEST(RuleDiagnosticsTest, RequiredModifiersText) {
    struct Case {
        std::uint64_t flags;
        const char* text;
    };
    const Case cases[] = {
        {0, ""},
        {command, "Super"},
        {command | shift, "Shift+Super"},
        {shift | control | option | command, "Ctrl+Alt+Shift+Super"},
        {control | option, "Ctrl+Alt"},
        // Caps Lock and Fn are no keys a rule asks for.
        {0x10000 | 0x800000, ""},
        {0x800000 | shift, "Shift"},
    };
    // The flags are streamed on failure so the failing combination is visible.
    for (const auto& c : cases) EXPECT_EQ(requiredModifiersText(c.flags), QString::fromUtf8(c.text)) << c.flags;
}

// --- Finder quick-look migration -------------------------------------------------

GestureRule finderQuickLook() {
    // A rule that qualifies for migration: quick look, Finder's exact id, one-finger force press,
    // no keys, no region.
    return RuleBuilder(gesture(GK::forcePress, 1), GestureAction::quickLook).app("com.apple.finder");
}

// Only the gesture changes: id, enabled state, region and custom fields stay as they were.
GestureRule migrated(GestureRule rule) {
    rule.gesture = gesture(GK::tap, 3);
    return rule;
}

// The candidate sits last, after its optional neighbour, so the comparison checks both that the
// neighbour is never altered and whether the candidate was.
TEST(RuleDiagnosticsTest, MigrationAppliesOrIsRefusedByItsNeighbour) {
    struct Case {
        const char* name;
        std::optional<GestureRule> neighbour;
        bool rewritten;
    };
    // A neighbour blocks the rewrite only when it would clash in Finder on the whole pad: another
    // app, another tap count or a held key leaves room, while a left band still overlaps.
    const Case cases[] = {
        {"alone", std::nullopt, true},
        {"all-apps three-finger tap", RuleBuilder(), true},
        {"all-apps three-finger tap, disabled, no action", RuleBuilder(threeTap, GestureAction::none).disabled(), true},
        {"three-finger tap of another app", RuleBuilder().app("com.apple.Safari"), true},
        {"three-finger double tap in Finder", RuleBuilder(gesture(GK::tap, 3, Dir::right, 2)).app("com.apple.finder"),
         true},
        {"three-finger tap in Finder with a modifier", RuleBuilder().app("com.apple.finder").modifiers(command), true},
        {"three-finger tap in Finder", RuleBuilder().app("com.apple.finder"), false},
        // Disabled rules count as enabled: turning one on later must not set
        // up a clash.
        {"three-finger tap in Finder, disabled", RuleBuilder().app("com.apple.finder").disabled(), false},
        {"three-finger tap in Finder's left band", RuleBuilder().app("com.apple.finder").region(GestureRegion::left),
         false},
    };
    for (const auto& c : cases) {
        std::vector<GestureRule> rules;
        if (c.neighbour) rules.push_back(*c.neighbour);
        rules.push_back(finderQuickLook());
        auto expected = rules;
        if (c.rewritten) expected.back() = migrated(expected.back());
        EXPECT_EQ(migrateFinderQuickLookRules(rules, edge), expected) << c.name;
    }
}

// Each variant breaks one condition of qualifying; the app id is compared case-sensitively, so
// "com.apple.Finder" is left alone.
TEST(RuleDiagnosticsTest, MigrationTouchesOnlyQualifyingRules) {
    GestureRule disabled = finderQuickLook();
    disabled.isEnabled = false;
    GestureRule withCustomFields = finderQuickLook();
    withCustomFields.region = GestureRegion::anywhere;
    withCustomFields.customRegion = Rect{0, 0, 0.5f, 0.5f};

    GestureRule otherAction = finderQuickLook();
    otherAction.action = GestureAction::copy;
    GestureRule twoFingers = finderQuickLook();
    twoFingers.gesture.fingers = 2;
    GestureRule inRegion = finderQuickLook();
    inRegion.region = GestureRegion::left;
    GestureRule withModifier = finderQuickLook();
    withModifier.requiredModifiers = option;
    GestureRule allApps = finderQuickLook();
    allApps.appBundleID.clear();
    GestureRule upperCaseApp = finderQuickLook();
    upperCaseApp.appBundleID = QStringLiteral("com.apple.Finder");

    const std::vector<GestureRule> untouched = {otherAction, twoFingers, inRegion, withModifier, allApps, upperCaseApp};
    for (const auto& rule : untouched) {
        EXPECT_EQ(migrateFinderQuickLookRules(std::vector{rule}, edge), std::vector{rule});
    }

    // A disabled rule is rewritten and stays disabled; custom fields ride along.
    EXPECT_EQ(migrateFinderQuickLookRules(std::vector{disabled}, edge), std::vector{migrated(disabled)});
    EXPECT_EQ(migrateFinderQuickLookRules(std::vector{withCustomFields}, edge),
              std::vector{migrated(withCustomFields)});
}

// A second pass changes nothing, so the migration is idempotent on its own output.
TEST(RuleDiagnosticsTest, MigrationSeesEarlierRewrites) {
    // The first rewrite turns the second candidate's tap into a duplicate.
    const std::vector<GestureRule> rules = {finderQuickLook(), RuleBuilder(gesture(GK::swipe, 3)), finderQuickLook()};
    // The third rule stays a force press because the first, now a Finder three-finger tap, would
    // clash with it.
    const std::vector<GestureRule> expected = {migrated(rules[0]), rules[1], rules[2]};
    const auto once = migrateFinderQuickLookRules(rules, edge);
    EXPECT_EQ(once, expected);
    EXPECT_EQ(migrateFinderQuickLookRules(once, edge), once);
}

// The migration as first written: each candidate checked against every
// other rule. Slow (a list of n candidates took n^2 comparisons), and the
// reference for the one that counts.
std::vector<GestureRule> migratedPairByPair(std::vector<GestureRule> list, float edgeWidth) {
    // Rules are rewritten in place while the loop runs, so each later candidate is checked against
    // the already rewritten earlier ones.
    for (auto& rule : list) {
        const bool qualifies =
            rule.action == GestureAction::quickLook && rule.appBundleID == QLatin1StringView("com.apple.finder") &&
            rule.gesture.kind == GK::forcePress && rule.gesture.fingers == 1 && rule.requiredModifiers == 0 &&
            rule.region.value_or(GestureRegion::anywhere) == GestureRegion::anywhere;
        if (!qualifies) continue;
        // The candidate is forced enabled, and below every other rule too, so disabled rules still
        // count as clashes.
        GestureRule candidate = rule;
        candidate.gesture = threeTap;
        candidate.isEnabled = true;
        std::vector<GestureRule> others;
        for (const auto& other : list) {
            // Rules sharing the candidate's id are skipped, which drops the candidate itself and
            // also any other rule given the same id.
            if (other.id == candidate.id) continue;
            others.push_back(other);
            others.back().isEnabled = true;
        }
        const auto conflicts = GestureRuleConflict::conflictsForRule(candidate, others, edgeWidth);
        // Conflicts that are only application overrides are tolerated; an empty conflict list also
        // passes, since all_of holds on no elements.
        if (std::all_of(conflicts.begin(), conflicts.end(), [](const GestureRuleConflict& c) {
                return c.kind == GestureRuleConflict::Kind::applicationOverride;
            })) {
            // Only the gesture is written back; the rule keeps its own enabled state because the
            // forced one lived on the copy.
            rule.gesture = threeTap;
        }
    }
    return list;
}

// Lists of candidates and their neighbours drawn at random (other
// applications, regions, held keys, disabled rules, shared ids): the
// migration rewrites what checking each candidate against every rule did.
TEST(RuleDiagnosticsTest, MigrationRewritesWhatCheckingEveryPairRewrote) {
    // A fixed seed makes every run draw the same lists, so a failing round number can be
    // reproduced.
    std::uint32_t state = 7;
    const auto pick = [&state](size_t count) {
        state = state * 1664525u + 1013904223u;
        // The low eight bits of the state are shifted away before taking the remainder.
        return size_t((state >> 8) % count);
    };
    const char* applications[] = {"", "com.apple.finder", "firefox.desktop"};
    const GestureRegion regions[] = {GestureRegion::anywhere, GestureRegion::left, GestureRegion::topRight};
    size_t rewrites = 0;
    for (int round = 0; round < 200; ++round) {
        std::vector<GestureRule> rules;
        // One to eight rules per round.
        const size_t count = 1 + pick(8);
        for (size_t i = 0; i < count; ++i) {
            // Half the rules start as migration candidates; the others are mission-control rules
            // with a three-finger tap or swipe.
            GestureRule made =
                pick(2) == 0 ? finderQuickLook() : RuleBuilder(pick(2) == 0 ? threeTap : gesture(GK::swipe, 3));
            // Non-candidates always get an app from the list, which includes the empty id;
            // candidates get one only a third of the time, so most stay qualifying.
            if (made.action != GestureAction::quickLook || pick(3) == 0)
                made.appBundleID = QString::fromLatin1(applications[pick(3)]);
            if (pick(3) == 0) made.region = regions[pick(3)];
            if (pick(6) == 0) made.requiredModifiers = control;
            if (pick(5) == 0) made.isEnabled = false;
            // Sometimes reuse an earlier rule's id, exercising the reference's skip of same-id
            // rules.
            if (!rules.empty() && pick(6) == 0) made.id = rules[pick(rules.size())].id;
            rules.push_back(std::move(made));
        }
        const auto expected = migratedPairByPair(rules, edge);
        // Counting rewrites in the reference guards against the random lists almost never
        // producing one, which would make agreement meaningless.
        for (size_t i = 0; i < rules.size(); ++i) rewrites += expected[i] != rules[i];
        EXPECT_EQ(migrateFinderQuickLookRules(rules, edge), expected) << "round " << round;
    }
    EXPECT_GT(rewrites, 50u) << "too few rewrites to tell";

    // Thousands of candidates: the first is rewritten, and its tap then
    // clashes with every other.
    std::vector<GestureRule> many(5000, finderQuickLook());
    // The copies in the vector share one id, and same-id rules are skipped; fresh ids make them
    // see one another.
    for (GestureRule& rule : many) rule.id = QUuid::createUuid();
    const auto migrated = migrateFinderQuickLookRules(many, edge);
    EXPECT_EQ(migrated.front().gesture, threeTap);
    EXPECT_TRUE(std::all_of(migrated.begin() + 1, migrated.end(),
                            [](const GestureRule& rule) { return rule.gesture.kind == GK::forcePress; }));
}

// --- Miss diagnosis ---------------------------------------------------------------

TEST(RuleDiagnosticsTest, MissDiagnosis) {
    // Start points: the pad centre, a point inside the left band, and one lying on the boundary of
    // the custom square at y 0.25.
    const std::optional<TouchPoint> middle = TouchPoint{0, 0.5f, 0.5f, 0};
    const std::optional<TouchPoint> leftEdge = TouchPoint{0, 0.05f, 0.5f, 0};
    const std::optional<TouchPoint> onRectEdge = TouchPoint{0, 0.5f, 0.25f, 0};
    const std::optional<QString> finder = QStringLiteral("com.apple.finder");
    const std::optional<QString> noApp;
    const std::vector<Rect> square = {{0.25f, 0.25f, 0.5f, 0.5f}};

    struct Case {
        const char* name;
        std::vector<GestureRule> rules;
        GestureDescriptor performed;
        std::uint64_t held;
        std::optional<QString> app;
        std::optional<TouchPoint> start;
        // Expected diagnosis, or nullopt when some rule would fire for this gesture, keys, app and
        // start point.
        std::optional<const char*> text;
    };
    // The cases order the reasons: unbound gesture first, then disabled or actionless, then wrong
    // app, then missing keys, extra keys, and finally the start point.
    const Case cases[] = {
        {"no rules", {}, threeTap, 0, finder, middle, "还没有绑定这个手势"},
        {"other direction",
         {RuleBuilder(gesture(GK::swipe, 3, Dir::left))},
         gesture(GK::swipe, 3, Dir::right),
         0,
         finder,
         middle,
         "还没有绑定这个手势"},
        {"other tap count",
         {RuleBuilder(gesture(GK::tap, 3, Dir::right, 2))},
         threeTap,
         0,
         finder,
         middle,
         "还没有绑定这个手势"},
        {"disabled rule", {RuleBuilder().disabled()}, threeTap, 0, finder, middle, "这个手势未启用或尚未选择动作"},
        {"rule without action",
         {RuleBuilder(threeTap, GestureAction::none)},
         threeTap,
         0,
         finder,
         middle,
         "这个手势未启用或尚未选择动作"},
        {"rule for another app",
         {RuleBuilder().app("com.apple.Safari")},
         threeTap,
         0,
         finder,
         middle,
         "当前应用不适用"},
        {"app rule, no front app",
         {RuleBuilder().app("com.apple.finder")},
         threeTap,
         0,
         noApp,
         middle,
         "当前应用不适用"},
        {"needs command", {RuleBuilder().modifiers(command)}, threeTap, 0, finder, middle, "需要同时按住 Super"},
        {"first rule names the keys",
         {RuleBuilder().modifiers(command | shift), RuleBuilder().modifiers(option)},
         threeTap,
         control,
         finder,
         middle,
         "需要同时按住 Shift+Super"},
        {"needs no keys", {RuleBuilder()}, threeTap, option, finder, middle, "请松开键盘组合键再试"},
        {"left band, started in the middle",
         {RuleBuilder().region(GestureRegion::left)},
         threeTap,
         0,
         finder,
         middle,
         "起点不在触发区域内"},
        {"left band, started there",
         {RuleBuilder().region(GestureRegion::left)},
         threeTap,
         0,
         finder,
         leftEdge,
         std::nullopt},
        {"custom, on the rectangle's edge",
         {RuleBuilder().custom(square)},
         threeTap,
         0,
         finder,
         onRectEdge,
         std::nullopt},
        {"custom, no start point",
         {RuleBuilder().custom(square)},
         threeTap,
         0,
         finder,
         std::nullopt,
         "起点不在触发区域内"},
        {"anywhere, no start point", {RuleBuilder()}, threeTap, 0, noApp, std::nullopt, std::nullopt},
        {"held keys no rule wants",
         {RuleBuilder().region(GestureRegion::right),
          RuleBuilder().app("com.apple.finder").region(GestureRegion::left)},
         threeTap,
         command,
         finder,
         leftEdge,
         "请松开键盘组合键再试"},
        {"app rule in its app",
         {RuleBuilder().app("com.apple.finder").modifiers(command)},
         threeTap,
         command,
         finder,
         middle,
         std::nullopt},
        {"second rule fires",
         {RuleBuilder().region(GestureRegion::right), RuleBuilder().region(GestureRegion::left)},
         threeTap,
         0,
         finder,
         leftEdge,
         std::nullopt},
    };
    // missDiagnosis takes the rules, the gesture performed, the keys held, the front app (if any),
    // the start point (if any) and the edge width.
    for (const auto& c : cases) {
        const auto text = missDiagnosis(c.rules, c.performed, c.held, c.app, c.start, edge);
        const std::optional<QString> expected =
            c.text ? std::optional<QString>(QString::fromUtf8(*c.text)) : std::nullopt;
        // Strings are compared as QString so the Chinese expected texts are decoded from UTF-8
        // first.
        EXPECT_EQ(text, expected) << c.name;
    }
}

}  // namespace
}  // namespace glidra
