// The search for conflicts over a whole rule list, against comparing every
// pair.

#include "gestures/GestureRuleConflict.h"
#include "gestures/GestureRuleConflicts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace glidra {
namespace {

using GK = GestureDescriptor::Kind;
using Dir = GestureDescriptor::Direction;
using Rect = NormalizedRegionRect;
using Mark = GestureRuleConflicts::Mark;

constexpr float edge = 0.1f;

// Rules of every kind, finger count, direction, tap count, held keys,
// application and region, drawn at random, some sharing an id, many alike:
// the conflicts kept by group count, mark and list, asked for a few at a
// time, every conflicting pair in list order, as comparing each rule with
// each later one does.
TEST(GestureRuleConflictTest, DetectAllFindsWhatComparingEveryPairFinds) {
    // A fixed sequence: the same lists on every run.
    std::uint32_t state = 51;
    const auto pick = [&state](size_t count) {
        state = state * 1664525u + 1013904223u;
        return size_t((state >> 8) % count);
    };
    const auto kinds = enumAllCases<GK>();
    const auto directions = enumAllCases<Dir>();
    const auto regions = enumAllCases<GestureRegion>();
    size_t found = 0;
    for (int round = 0; round < 20; ++round) {
        std::vector<GestureRule> rules;
        for (int i = 0; i < 60; ++i) {
            GestureRule made;
            made.gesture = GestureDescriptor{kinds[pick(kinds.size())], qint64(1 + pick(2)),
                                             directions[pick(directions.size())], qint64(1 + pick(2))};
            if (pick(4) == 0)
                made.appBundleID =
                    pick(2) == 0 ? QStringLiteral("org.gnome.Nautilus.desktop") : QStringLiteral("firefox.desktop");
            if (pick(6) == 0) made.requiredModifiers = 0x100000;
            if (pick(8) == 0) made.isEnabled = false;
            made.region = regions[pick(regions.size())];
            if (made.region == GestureRegion::custom) {
                const float x = 0.1f * float(pick(5));
                const float y = 0.1f * float(pick(5));
                made.customRegion = Rect{x, y, x + 0.5f, y + 0.5f};
            }
            if (!rules.empty() && pick(10) == 0) made.id = rules[pick(rules.size())].id;
            // A copy of an earlier rule under a new id: a duplicate.
            if (!rules.empty() && pick(5) == 0) {
                made = rules[pick(rules.size())];
                made.id = QUuid::createUuid();
            }
            rules.push_back(std::move(made));
        }
        std::vector<GestureRuleConflict> expected;
        std::vector<Mark> marks(rules.size(), Mark::none);
        std::uint64_t duplicates = 0;
        for (size_t i = 0; i < rules.size(); ++i) {
            for (size_t j = i + 1; j < rules.size(); ++j) {
                auto conflict = GestureRuleConflict::between(rules[i], rules[j], edge);
                if (!conflict) continue;
                const Mark mark =
                    conflict->kind == GestureRuleConflict::Kind::duplicate ? Mark::duplicate : Mark::overlap;
                duplicates += mark == Mark::duplicate;
                for (const size_t k : {i, j}) marks[k] = std::max(marks[k], mark);
                expected.push_back(*conflict);
            }
        }
        found += expected.size();
        const GestureRuleConflicts conflicts = GestureRuleConflict::detectAll(rules, edge);
        EXPECT_EQ(conflicts.count(), expected.size()) << "round " << round;
        EXPECT_EQ(conflicts.duplicateCount(), duplicates) << "round " << round;
        for (size_t i = 0; i < rules.size(); ++i) EXPECT_EQ(conflicts.mark(i), marks[i]) << "round " << round;
        std::vector<GestureRuleConflict> listed;
        GestureRuleConflicts::Cursor cursor;
        const size_t batch = 1 + size_t(round % 7);
        for (auto more = conflicts.next(cursor, batch, rules); !more.empty();
             more = conflicts.next(cursor, batch, rules)) {
            EXPECT_LE(more.size(), batch);
            listed.insert(listed.end(), more.begin(), more.end());
        }
        EXPECT_TRUE(listed == expected) << "round " << round;
    }
    EXPECT_GT(found, 100u) << "the lists hold too few conflicts to tell";
}

}  // namespace
}  // namespace glidra
