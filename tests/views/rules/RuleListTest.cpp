// The gestures page: the count, banner, badges and rows it shows for the
// stored rules, and how rows, the editor and the delete confirmation change
// the list, always by id and in one update.

#include "views/rules/GestureRegionButton.h"
#include "views/rules/RulePageFixture.h"

#include "settings/ControlSettings.h"
#include "trackpad/TrackpadController.h"
#include "views/kit/FlatSymbolButton.h"
#include "views/kit/StyledLabel.h"
#include "views/kit/Switch.h"
#include "views/kit/SymbolLabel.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace glidra {
namespace {

using test::child;
using test::rule;
using Kind = GestureDescriptor::Kind;
using Direction = GestureDescriptor::Direction;

// The prefix is followed by the id without braces in upper case. A row is therefore found by its
// rule's id wherever it sits, and rules that share an id give the same name.
QString rowName(const GestureRule& made) {
    return QStringLiteral("ruleRow:") + made.id.toString(QUuid::WithoutBraces).toUpper();
}

// Adds lookups over the fixture's page: a row by rule id, the banner's text, and how often the
// rules key was written.
class RuleListTest : public test::RulePageTest {
protected:
    // Counts the freeformRules entries in the defaults write log. Clearing the log first lets a
    // test assert that one change wrote exactly once.
    int ruleWrites() const { return int(core.defaults.writtenKeys().count(QStringLiteral("freeformRules"))); }
    QWidget* row(const GestureRule& made) { return page().findChild<QWidget*>(rowName(made)); }
    QString banner() {
        auto* button = page().findChild<kit::FlatSymbolButton*>(QStringLiteral("conflictBanner"));
        // An empty string stands for "no banner shown", so tests compare it with QString().
        return button ? button->text() : QString();
    }
};

TEST_F(RuleListTest, ShowingThePageWritesNothingAndAnEmptyListShowsItsEmptyState) {
    // The epoch is taken and the log cleared before page() first builds the view. Any write or
    // action bump caused by building it therefore shows up in the checks below.
    const quint64 epoch = controller().actionEpoch();
    core.defaults.clearLog();
    page();
    EXPECT_TRUE(core.defaults.writtenKeys().isEmpty());
    EXPECT_EQ(controller().actionEpoch(), epoch);
    EXPECT_EQ(text(&page(), QStringLiteral("ruleCount")), QStringLiteral("0 个手势"));
    EXPECT_TRUE(child<QWidget>(&page(), QStringLiteral("emptyState"))->isVisible());
    EXPECT_EQ(banner(), QString());
    review(page(), QStringLiteral("rule-list-empty"));
}

TEST_F(RuleListTest, BannerAndBadgesFollowTheConflictsOfEnabledRules) {
    // first and twin share the default gesture, which makes a duplicate. left and wide share a
    // four-finger upward swipe, but left is confined to a region, and forApp and everywhere share
    // a tap, but one is for a single application. Those two pairs overlap. held shares its gesture
    // with no rule and differs only by its required modifiers.
    const GestureRule first = rule(GestureAction::missionControl);
    const GestureRule twin = rule(GestureAction::showDesktop);
    GestureRule left =
        test::inRegion(rule(GestureAction::volumeUp, {Kind::swipe, 4, Direction::up, 1}), GestureRegion::left);
    const GestureRule wide = rule(GestureAction::volumeDown, {Kind::swipe, 4, Direction::up, 1});
    const GestureRule forApp = test::forApplication(rule(GestureAction::copy, {Kind::tap, 2, Direction::right, 2}),
                                                    QStringLiteral("org.gnome.Nautilus.desktop"));
    const GestureRule everywhere = rule(GestureAction::paste, {Kind::tap, 2, Direction::right, 2});
    GestureRule held = rule(GestureAction::lockScreen, {Kind::circle, 1, Direction::right, 1});
    held.requiredModifiers = 0x100000;
    settings().setRules({first, twin, left, wide, forApp, everywhere, held});

    EXPECT_EQ(text(&page(), QStringLiteral("ruleCount")), QStringLiteral("7 个手势"));
    // With one duplicate and two overlaps, the banner counts only the duplicate group.
    EXPECT_EQ(banner(), QStringLiteral("有 1 组重复手势，查看详情"));
    EXPECT_EQ(text(row(first), QStringLiteral("badge")), QStringLiteral("重复手势"));
    EXPECT_EQ(text(row(twin), QStringLiteral("badge")), QStringLiteral("重复手势"));
    EXPECT_EQ(text(row(left), QStringLiteral("badge")), QStringLiteral("范围重叠"));
    EXPECT_EQ(text(row(forApp), QStringLiteral("badge")), QStringLiteral("范围重叠")) << "an application override";
    // held gets no conflict badge; its modifier requirement appears in its own label instead.
    EXPECT_EQ(text(row(held), QStringLiteral("badge")), QString());
    EXPECT_EQ(text(row(held), QStringLiteral("modifiers")), QStringLiteral("需同时按住组合键"));
    EXPECT_EQ(text(row(first), QStringLiteral("modifiers")), QString());
    review(page(), QStringLiteral("rule-list-with-banner"));

    // Switching the twin off ends the only duplicate: the banner counts the
    // overlaps that remain.
    const int resetsBefore = resets();
    // The switch disables rules[1], which is twin, and the controller is reset exactly once. With
    // no duplicate left, the banner then counts the two overlapping pairs.
    click(row(twin), QStringLiteral("enabled"));
    EXPECT_FALSE(settings().rules()[1].isEnabled);
    EXPECT_EQ(resets(), resetsBefore + 1);
    EXPECT_EQ(banner(), QStringLiteral("有 2 组手势范围重叠，查看详情"));
    EXPECT_EQ(text(row(first), QStringLiteral("badge")), QString());
    EXPECT_EQ(text(row(twin), QStringLiteral("badge")), QString());
}

TEST_F(RuleListTest, TheSummaryNamesTheApplicationAndRegionOnlyWhenTheyNarrowTheRule) {
    const QString path = QStringLiteral("/usr/share/applications/org.gnome.Nautilus.desktop");
    // The fake workspace installs an application under this desktop id and gives it a display
    // name. The summary shows that name, not the id.
    workspace.installApplication(QStringLiteral("org.gnome.Nautilus.desktop"), path);
    workspace.addBundle(path, ApplicationBundle{QStringLiteral("org.gnome.Nautilus.desktop"), QStringLiteral("文件")});
    const GestureRule plain = test::inRegion(rule(GestureAction::missionControl), GestureRegion::anywhere);
    const GestureRule narrow = test::forApplication(
        test::inRegion(rule(GestureAction::copy, {Kind::tap, 2, Direction::right, 1}), GestureRegion::left),
        QStringLiteral("org.gnome.Nautilus.desktop"));
    settings().setRules({plain, narrow});
    // A rule for anywhere and no application shows only its action title. The narrowed rule shows
    // action, application name and region, joined with the middle-dot separator.
    EXPECT_EQ(text(row(plain), QStringLiteral("summary")), plain.actionTitle());
    EXPECT_EQ(text(row(narrow), QStringLiteral("summary")),
              narrow.actionTitle() + QStringLiteral(" · 文件 · ") + narrow.regionTitle());
}

TEST_F(RuleListTest, ARuleWhoseActionCannotWorkOnThisDesktopSaysSoAtTheRule) {
    // The variable is saved here and restored at the end of the test, so later tests see the
    // desktop they started with.
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    const GestureRule shortcuts = rule(GestureAction::runShortcut);
    const GestureRule preview = rule(GestureAction::quickLook, {Kind::tap, 3, Direction::right, 1});
    const GestureRule copy = rule(GestureAction::copy, {Kind::tap, 2, Direction::right, 1});
    const auto warning = [this](const GestureRule& made) {
        auto* line = row(made)->findChild<kit::SymbolLabel*>(QStringLiteral("actionUnavailable"));
        return line ? line->text() : QString();
    };
    settings().setRules({shortcuts, preview, copy});
    // runShortcut is unavailable on every desktop. quickLook is unavailable here because the
    // workspace reports no file previewer. copy has no warning line at all, so the helper returns
    // an empty string.
    EXPECT_EQ(warning(shortcuts), QStringLiteral("Linux 没有快捷指令应用，这个动作在任何桌面上都无法运行。"));
    EXPECT_EQ(warning(preview), QStringLiteral("此桌面不支持这个动作：没有安装文件预览程序（如 GNOME 的 Sushi）。"));
    EXPECT_EQ(warning(copy), QString());
    // The rules stay as they were stored.
    EXPECT_EQ(settings().rules().size(), 3u);
    review(page(), QStringLiteral("rule-list-unavailable-action"));

    // With Sushi installed, previews work: a row built now says nothing.
    workspace.setHasFilePreviewer(true);
    // A new rule with a four-finger tap is used, so its row is built after the previewer appears.
    // The test checks that row, not the earlier quickLook row.
    const GestureRule laterPreview = rule(GestureAction::quickLook, {Kind::tap, 4, Direction::right, 1});
    settings().setRules({copy, laterPreview});
    EXPECT_EQ(warning(laterPreview), QString());
    qputenv("XDG_CURRENT_DESKTOP", desktop);
}

TEST_F(RuleListTest, RowsChangeTheRuleWithTheirIdAfterADeleteAndARegionIsOneUpdate) {
    const GestureRule a = rule(GestureAction::missionControl);
    const GestureRule b = rule(GestureAction::copy, {Kind::tap, 2, Direction::right, 1});
    const GestureRule c = rule(GestureAction::paste, {Kind::tap, 3, Direction::right, 1});
    settings().setRules({a, b, c});
    page();

    // Each row's buttons say which rule they act on.
    for (const GestureRule& each : {b, c}) {
        // Each name joins the gesture title and the action title with a full-width colon, after an
        // edit or delete verb. The check below makes sure two rows' edit buttons do not read alike
        // to a screen reader.
        const QString which = each.gesture.title() + QStringLiteral("：") + each.actionTitle();
        EXPECT_EQ(child<QPushButton>(row(each), QStringLiteral("edit"))->accessibleName(),
                  QStringLiteral("编辑 ") + which);
        EXPECT_EQ(child<QPushButton>(row(each), QStringLiteral("delete"))->accessibleName(),
                  QStringLiteral("删除 ") + which);
    }
    EXPECT_NE(child<QPushButton>(row(b), QStringLiteral("edit"))->accessibleName(),
              child<QPushButton>(row(c), QStringLiteral("edit"))->accessibleName());

    // "取消" keeps the list.
    click(row(a), QStringLiteral("delete"));
    // Delete only opens a confirmation. Cancelling it must keep all three rules and clear
    // ruleToDelete.
    ASSERT_NE(page().deleteConfirmation(), nullptr);
    EXPECT_EQ(page().deleteConfirmation()->text(), QStringLiteral("确认删除？"));
    click(page().deleteConfirmation(), QStringLiteral("cancelDelete"));
    EXPECT_EQ(settings().rules().size(), 3u);
    EXPECT_FALSE(page().ruleToDelete());

    click(row(a), QStringLiteral("delete"));
    click(page().deleteConfirmation(), QStringLiteral("confirmDelete"));
    ASSERT_EQ(settings().rules().size(), 2u);
    // a has been removed, so b now sits at index 0.
    EXPECT_EQ(settings().rules()[0].id, b.id);
    EXPECT_FALSE(page().ruleToDelete());

    // The row now first still changes its own rule.
    click(row(c), QStringLiteral("enabled"));
    EXPECT_TRUE(settings().rules()[0].isEnabled);
    EXPECT_FALSE(settings().rules()[1].isEnabled);

    core.defaults.clearLog();
    const int resetsBefore = resets();
    // A custom region with two rectangles is built and emitted straight from b's region button,
    // without opening the sheet. That change must cost exactly one write and one reset, and b must
    // end up with exactly these region fields.
    const auto fields = GestureRegionButton::applySelection(
        GestureRegion::custom, {NormalizedRegionRect{0, 0, 0.5f, 0.5f}, NormalizedRegionRect{0.2f, 0.2f, 0.8f, 0.8f}});
    Q_EMIT child<GestureRegionButton>(row(b), QStringLiteral("regionButton"))->regionChosen(fields);
    settle();
    EXPECT_EQ(ruleWrites(), 1);
    EXPECT_EQ(resets(), resetsBefore + 1);
    EXPECT_EQ(GestureRegionFields::of(settings().rules()[0]), fields);
}

TEST_F(RuleListTest, ASwitchFlippedWithSpaceKeepsTheFocusAndTheOtherRowsStay) {
    const GestureRule a = rule(GestureAction::copy, {Kind::tap, 2, Direction::right, 1});
    const GestureRule b = rule(GestureAction::paste, {Kind::tap, 3, Direction::right, 1});
    settings().setRules({a, b});
    page();
    QWidget* window = row(a)->window();
    // The window must be shown and active, or setFocus would not give keyboard focus and the Space
    // press would go nowhere.
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget* untouched = row(a);
    auto* flipped = child<QWidget>(row(b), QStringLiteral("enabled"));
    flipped->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), flipped);

    const bool before = settings().rules()[1].isEnabled;
    QTest::keyClick(flipped, Qt::Key_Space);
    settle();
    // Compared with the state before rather than with a fixed value, so the test holds whichever
    // state the rule started in.
    ASSERT_NE(settings().rules()[1].isEnabled, before);
    // The focus is on the same switch of the same rule, not on "添加手势".
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->objectName(), QStringLiteral("enabled"));
    EXPECT_TRUE(row(b)->isAncestorOf(focused));
    // Pointer identity shows that the unchanged rule's row was kept rather than rebuilt.
    EXPECT_EQ(row(a), untouched) << "a row whose rule did not change is kept";
}

TEST_F(RuleListTest, SavingReplacesInPlaceOrAppendsAndCancelKeepsTheList) {
    const GestureRule a = rule(GestureAction::missionControl);
    const GestureRule b = rule(GestureAction::copy, {Kind::tap, 2, Direction::right, 1});
    settings().setRules({a, b});

    click(row(a), QStringLiteral("edit"));
    ASSERT_NE(page().editor(), nullptr);
    click(page().editor(), QStringLiteral("cancel"));
    // Cancelling the editor must leave the stored list equal, element by element, to what it was.
    EXPECT_EQ(settings().rules(), (std::vector{a, b}));

    GestureRule edited = a;
    edited.action = GestureAction::showDesktop;
    // edited keeps a's id, so saving replaces the rule at index 0. added has a new id, so it is
    // appended after b.
    page().saveRule(edited);
    const GestureRule added = rule(GestureAction::paste, {Kind::tap, 3, Direction::right, 1});
    page().saveRule(added);
    EXPECT_EQ(settings().rules(), (std::vector{edited, b, added}));
}

TEST_F(RuleListTest, TheBannerOpensTheInspectorWhichEndsTheReviewWhenClosed) {
    settings().setRules({rule(GestureAction::missionControl), rule(GestureAction::showDesktop)});
    // Clicking the banner opens the inspector and puts the controller into conflict review.
    // Rejecting the dialog ends the review once the queued work settles.
    click(&page(), QStringLiteral("conflictBanner"));
    ASSERT_NE(page().inspector(), nullptr);
    EXPECT_TRUE(controller().isReviewingConflicts());
    page().inspector()->reject();
    settle();
    EXPECT_FALSE(controller().isReviewingConflicts());
}

}  // namespace
}  // namespace glidra
