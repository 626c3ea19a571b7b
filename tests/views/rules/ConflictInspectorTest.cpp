/*
 * Opens a GestureConflictInspector as a child of a shown page and checks what it lists for a given
 * set of rules. openInspector passes the same 0.08 value that expected conflicts are computed with
 * through GestureRuleConflict::between, so card object names can be matched against conflict ids.
 * Cards are found by type among the inspector's children, so only cards already built are counted.
 * The last case checks that the controller's conflict flag is raised on opening and lowered
 * exactly once by each way of closing.
 */
#include "views/rules/GestureConflictCard.h"
#include "views/rules/GestureConflictInspector.h"
#include "views/rules/RulesViewFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace glidra::test {
namespace {

class ConflictInspectorTest : public RulesViewTest {
protected:
    QWidget page;

    ConflictInspectorTest() {
        page.resize(800, 700);
        page.show();
    }

    // Returns a QPointer so a case can see the inspector gone after it closes; until then the page
    // owns it as its parent.
    QPointer<GestureConflictInspector> openInspector(std::vector<GestureRule> rules) {
        auto* inspector = new GestureConflictInspector(context, std::move(rules), 0.08f, &page);
        inspector->open();
        return inspector;
    }

    static std::vector<GestureConflictCard*> cards(const QWidget* inspector) {
        const auto found = inspector->findChildren<GestureConflictCard*>();
        return {found.begin(), found.end()};
    }
};

TEST_F(ConflictInspectorTest, WithoutConflictsShowsTheEmptyStateUnderThePrecedence) {
    GestureRule disabled = rule(GestureAction::missionControl);
    disabled.isEnabled = false;
    // Three lists with nothing to report: no rules at all, two rules on different gestures, and a
    // duplicate whose second rule is disabled, so a disabled rule is expected to take part in no
    // conflict.
    const std::vector<std::vector<GestureRule>> lists = {
        {},
        {rule(GestureAction::showDesktop), rule(GestureAction::missionControl, {GestureDescriptor::Kind::tap, 3})},
        {rule(GestureAction::showDesktop), disabled},
    };
    for (const auto& rules : lists) {
        const auto inspector = openInspector(rules);
        // The sheet opens at 600 by 640 whatever the list holds, empty or not.
        EXPECT_EQ(inspector->size(), QSize(600, 640));
        EXPECT_TRUE(cards(inspector).empty());
        EXPECT_TRUE(child<QWidget>(inspector, QStringLiteral("emptyState"))->isVisible());
        EXPECT_EQ(child<QLabel>(inspector, QStringLiteral("precedence"))->text(),
                  QStringLiteral("同一个手势先用当前应用的设置，再看触发区域；条件相同时用列表靠前的一项。"));
        if (rules.empty()) review(*inspector, QStringLiteral("conflict-inspector-empty"));
        inspector->reject();
    }
}

TEST_F(ConflictInspectorTest, ListsACardPerConflictInListOrder) {
    const GestureRule desk = rule(GestureAction::showDesktop);
    const GestureRule mission = rule(GestureAction::missionControl);
    const GestureRule sleep = inRegion(rule(GestureAction::sleepComputer), GestureRegion::top);
    const auto inspector = openInspector({desk, mission, sleep});
    const auto shown = cards(inspector);
    ASSERT_EQ(shown.size(), 3u);
    // Pairs are taken first index then second, (0,1), (0,2), (1,2); all three conflict, the sleep
    // rule limited to the top region included, and the cards must come in that order.
    const std::vector rules{desk, mission, sleep};
    std::vector<GestureRuleConflict> expected;
    for (const auto& [first, second] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}}) {
        expected.push_back(*GestureRuleConflict::between(rules[size_t(first)], rules[size_t(second)], 0.08f));
    }
    EXPECT_EQ(inspector->conflicts().count(), 3u);
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i]->objectName(), QStringLiteral("conflictCard:") + expected[i].id());
        EXPECT_FALSE(
            shown[i]->findChild<QLabel*>(QStringLiteral("ruleLineA"))->text().contains(QStringLiteral("当前编辑")));
    }
    // With conflicts the empty state is never created, not merely hidden, so findChild returns
    // null.
    EXPECT_EQ(inspector->findChild<QWidget*>(QStringLiteral("emptyState")), nullptr);
    review(*inspector, QStringLiteral("conflict-inspector-cards"));
}

TEST_F(ConflictInspectorTest, BuildsCardsAsTheListScrollsToThem) {
    // Twelve copies of one rule conflict in 66 pairs.
    std::vector<GestureRule> rules;
    // Twelve equal rules give 12 × 11 / 2 = 66 pairs; after the first settle only cardsPerBatch of
    // them are built as cards.
    for (int i = 0; i < 12; ++i) rules.push_back(rule(GestureAction::showDesktop));
    const auto inspector = openInspector(rules);
    settle();
    EXPECT_EQ(cards(inspector).size(), size_t(GestureConflictInspector::cardsPerBatch));
    QScrollBar* bar = child<QScrollArea>(inspector, QStringLiteral("conflictList"))->verticalScrollBar();
    // Each round scrolls to the bottom and settles so the next batch can be built; 20 rounds bound
    // the loop if batches stop arriving.
    for (int round = 0; round < 20 && cards(inspector).size() < 66; ++round) {
        bar->setValue(bar->maximum());
        settle();
    }
    EXPECT_EQ(cards(inspector).size(), 66u);
}

// Ten thousand copies of one rule conflict in fifty million pairs: the
// sheet opens with its first cards, counting the rest without making them.
TEST_F(ConflictInspectorTest, OpensOnTenThousandAlikeRulesWithItsFirstCards) {
    std::vector<GestureRule> rules(10000, rule(GestureAction::showDesktop));
    // Fresh ids keep the ten thousand copies distinct rules, giving 10000 × 9999 / 2 = 49,995,000
    // counted pairs.
    for (GestureRule& each : rules) each.id = QUuid::createUuid();
    const auto inspector = openInspector(rules);
    settle();
    EXPECT_EQ(inspector->conflicts().count(), 10000ull * 9999ull / 2);
    const auto shown = cards(inspector);
    ASSERT_FALSE(shown.empty());
    // At most three batches exist after opening, so the pairs are counted without each becoming a
    // card; the first card is the pair of rules 0 and 1.
    EXPECT_LE(shown.size(), size_t(3 * GestureConflictInspector::cardsPerBatch));
    EXPECT_EQ(shown.front()->objectName(),
              QStringLiteral("conflictCard:") + GestureRuleConflict::between(rules[0], rules[1], 0.08f)->id());
}

TEST_F(ConflictInspectorTest, HoldsTheReviewFlagWhileOnScreen) {
    const std::vector<GestureRule> rules{rule(GestureAction::showDesktop), rule(GestureAction::missionControl)};
    struct Case {
        const char* what;
        std::function<void(GestureConflictInspector*)> close;
    };
    // Three ways out: the done button, Escape and plain deletion.
    const Case cases[] = {
        {"完成",
         [](auto* inspector) {
             QTest::mouseClick(child<QPushButton>(inspector, QStringLiteral("done")), Qt::LeftButton);
         }},
        {"Escape", [](auto* inspector) { QTest::keyClick(inspector, Qt::Key_Escape); }},
        {"deletion", [](auto* inspector) { delete inspector; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int before = resets();
        const auto inspector = openInspector(rules);
        EXPECT_TRUE(controller().isReviewingConflicts());
        EXPECT_TRUE(controller().isControlSuspended());
        // Opening raises the flag and causes exactly one reset.
        EXPECT_EQ(resets(), before + 1);
        before = resets();
        c.close(inspector);
        settle();
        EXPECT_FALSE(controller().isReviewingConflicts());
        EXPECT_EQ(resets(), before + 1) << "lowered once";
        // After settle the QPointer is null, so done and Escape also end with the inspector
        // deleted.
        EXPECT_TRUE(inspector.isNull());
    }
}

}  // namespace
}  // namespace glidra::test
