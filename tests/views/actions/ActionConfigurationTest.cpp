/*
 * Tests the action configuration widgets on a UiHarness: which rows GestureActionConfigurationView
 * shows for each action, the unavailable-action label, the keep-awake line, delayed previews and
 * their results, edit signals, ActionPermissionHelpView's notice, and how GestureActionCanvas
 * switches between its placeholder and the panel. Widgets are found by object name. Time moves
 * through ui.advanceBy followed by settle, so timers and the events they queue have run before
 * anything is checked. The picture tests save images for visual review instead of asserting.
 */
#include "support/QtPrinters.h"
#include "support/UiHarness.h"
#include "support/UiReview.h"
#include "views/actions/ActionParameterEditor.h"
#include "views/actions/ActionPermissionHelpView.h"
#include "views/actions/ApplicationTargetPicker.h"
#include "views/actions/GestureActionCanvas.h"
#include "views/actions/GestureActionConfigurationView.h"
#include "views/actions/ShortcutRecorder.h"
#include "views/kit/SymbolLabel.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace glidra {
namespace {

// Shared fixture: the harness provides the context, the fake dispatcher, the file dialogs, the
// scene phase and the rig's executors.
struct ConfigurationTest : ::testing::Test {
    test::UiHarness ui;

    // Three rounds of processEvents, so events posted while earlier ones are handled also run
    // before the checks.
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // A configuration with only the action set, every other field left at its default.
    static ActionConfiguration configuration(GestureAction action) {
        ActionConfiguration c;
        c.action = action;
        return c;
    }
    // True only if a child with that name exists and would be visible once the parent is shown.
    // isVisibleTo answers even while the parent is hidden.
    template <typename T = QWidget>
    static bool shows(const QWidget& parent, const QString& name) {
        auto* child = parent.findChild<T*>(name);
        return child && child->isVisibleTo(&parent);
    }
};

// Each action gets its own set of rows. Parameter-based actions get the parameter editor,
// openApplication gets a picker with a divider, customShortcut gets a recorder with a hint,
// keep-awake gets its state line, and the two preview actions get a button with their own label.
// copy and copyPageLink get none of these.
TEST_F(ConfigurationTest, EachActionGetsItsRows) {
    struct Case {
        GestureAction action;
        bool parameters, preview, application, recorder, keepAwake;
        QString previewTitle;
    };
    const Case cases[] = {
        {GestureAction::openFile, true, false, false, false, false, {}},
        {GestureAction::openURL, true, false, false, false, false, {}},
        {GestureAction::openApplication, false, false, true, false, false, {}},
        {GestureAction::customShortcut, false, false, false, true, false, {}},
        {GestureAction::toggleKeepAwake, false, false, false, false, true, {}},
        {GestureAction::openControlCenter, false, true, false, false, false, QStringLiteral("试一下")},
        {GestureAction::missionControl, false, true, false, false, false, QStringLiteral("打开看看")},
        {GestureAction::copyPageLink, false, false, false, false, false, {}},
        {GestureAction::copy, false, false, false, false, false, {}},
    };
    GestureActionConfigurationView panel(ui.context);
    panel.show();
    // One panel is reused for every row, so each setConfiguration has to remove the rows of the
    // previous action.
    for (const auto& c : cases) {
        SCOPED_TRACE(title(c.action).toStdString());
        panel.setConfiguration(configuration(c.action));
        // Flushes the deferred deletions before the lookups, so removed rows don't turn up in
        // findChild.
        test::UiHarness::flushDeletes();
        EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("actionTitle"))->text(), title(c.action));
        EXPECT_EQ(bool(panel.parameterEditor()), c.parameters);
        EXPECT_EQ(bool(panel.applicationPicker()), c.application);
        EXPECT_EQ(shows(panel, QStringLiteral("applicationDivider")), c.application);
        EXPECT_EQ(bool(panel.shortcutRecorder()), c.recorder);
        EXPECT_EQ(shows(panel, QStringLiteral("shortcutHint")), c.recorder);
        EXPECT_EQ(shows(panel, QStringLiteral("keepAwakeState")), c.keepAwake);
        auto* preview = panel.findChild<QPushButton*>(QStringLiteral("previewAction"));
        EXPECT_EQ(bool(preview), c.preview);
        // Only a preview action has a button, and its label differs between actions.
        if (preview) {
            EXPECT_EQ(preview->text(), c.previewTitle);
        }
        // No automation settings pane to open on Linux.
        EXPECT_FALSE(shows(panel, QStringLiteral("automationSettings")));
    }
}

// Where the action is chosen it says that no Linux desktop can run it, not
// that this one lacks something.
TEST_F(ConfigurationTest, AnActionNoLinuxDesktopCanRunSaysSoWhereItIsChosen) {
    // runShortcut shows the actionUnavailable label, and that label says no Linux desktop can run
    // it.
    GestureActionConfigurationView panel(ui.context);
    panel.setConfiguration(configuration(GestureAction::runShortcut));
    panel.show();
    auto* unavailable = panel.findChild<kit::SymbolLabel*>(QStringLiteral("actionUnavailable"));
    ASSERT_NE(unavailable, nullptr);
    EXPECT_TRUE(unavailable->isVisibleTo(&panel));
    EXPECT_EQ(unavailable->text(), QStringLiteral("Linux 没有快捷指令应用，这个动作在任何桌面上都无法运行。"));
}

// The line follows the keep-awake controller live, changing both its text and its symbol without a
// new setConfiguration. The controller is switched back at the end because the rig is shared.
TEST_F(ConfigurationTest, TheKeepAwakeLineFollowsTheController) {
    GestureActionConfigurationView panel(ui.context);
    panel.setConfiguration(configuration(GestureAction::toggleKeepAwake));
    auto* line = panel.findChild<kit::SymbolLabel*>(QStringLiteral("keepAwakeState"));
    EXPECT_EQ(line->text(), QStringLiteral("当前：保持唤醒未开启"));
    EXPECT_EQ(line->symbol(), QStringLiteral("cup.and.saucer"));
    ui.rig.executors->keepAwake().setActive(true);
    EXPECT_EQ(line->text(), QStringLiteral("当前：保持唤醒已开启"));
    EXPECT_EQ(line->symbol(), QStringLiteral("cup.and.saucer.fill"));
    ui.rig.executors->keepAwake().setActive(false);
}

// Each click starts its own 0.2 s wait and cancels the one before. The clicks at 0 and 0.1 leave
// nothing run at 0.2 and one run at 0.3. The run uses a leftUp binding with every optional field
// empty, and its notice text becomes the preview message.
TEST_F(ConfigurationTest, TwoQuickClicksRunThePreviewOnceAndShowItsText) {
    GestureActionConfigurationView panel(ui.context);
    panel.setConfiguration(configuration(GestureAction::openControlCenter));
    auto* button = panel.findChild<QPushButton*>(QStringLiteral("previewAction"));
    QTest::mouseClick(button, Qt::LeftButton);
    ui.advanceBy(0.1);
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    ui.advanceBy(0.1);
    settle();
    EXPECT_TRUE(ui.dispatcher.performed.empty()) << "each click waits its own 0.2 s";
    ui.advanceBy(0.1);
    settle();
    ASSERT_EQ(ui.dispatcher.performed.size(), 1u);
    EXPECT_EQ(ui.dispatcher.performed[0], (GestureBinding{GestureTrigger::leftUp, GestureAction::openControlCenter,
                                                          std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(panel.previewMessage(), std::optional(QStringLiteral("已完成")));
    EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("previewMessage"))->text(), QStringLiteral("已完成"));
}

// Switching the action cancels a waiting preview and clears the message. When the dispatcher takes
// 1 s, a result that finishes after a newer click has started is dropped: the first result, at
// about 1.2 s, leaves the message empty, and only the second one is shown.
TEST_F(ConfigurationTest, AnotherActionCancelsTheWaitingPreviewAndClearsTheMessage) {
    GestureActionConfigurationView panel(ui.context);
    panel.setConfiguration(configuration(GestureAction::missionControl));
    panel.previewCurrentAction();
    ui.advanceBy(0.3);
    settle();
    ASSERT_TRUE(panel.previewMessage());
    panel.previewCurrentAction();
    panel.setConfiguration(configuration(GestureAction::copy));
    EXPECT_FALSE(panel.previewMessage());
    ui.advanceBy(1);
    settle();
    EXPECT_EQ(ui.dispatcher.performed.size(), 1u);

    // A result that comes back after a newer click is dropped.
    panel.setConfiguration(configuration(GestureAction::missionControl));
    // From here on, each dispatch takes 1 s to finish, so two dispatches overlap.
    ui.dispatcher.seconds = 1;
    panel.previewCurrentAction();
    ui.advanceBy(0.2);
    settle();
    ASSERT_EQ(ui.dispatcher.performed.size(), 2u);
    ui.dispatcher.notice.text = QStringLiteral("第二次");
    panel.previewCurrentAction();
    ui.advanceBy(1);
    settle();
    EXPECT_FALSE(panel.previewMessage()) << "the first result is dropped";
    ui.advanceBy(1);
    settle();
    EXPECT_EQ(panel.previewMessage(), std::optional(QStringLiteral("第二次")));
}

// Destroying the panel during a 1 s dispatch doesn't stop the dispatcher from finishing once, and
// the late result is never delivered to the freed panel.
TEST_F(ConfigurationTest, APanelDeletedMidDispatchIsLeftAlone) {
    auto panel = std::make_unique<GestureActionConfigurationView>(ui.context);
    panel->setConfiguration(configuration(GestureAction::openNotificationCenter));
    ui.dispatcher.seconds = 1;
    panel->previewCurrentAction();
    ui.advanceBy(0.2);
    settle();
    ASSERT_EQ(ui.dispatcher.performed.size(), 1u);
    panel.reset();
    ui.advanceBy(1);
    settle();
    EXPECT_EQ(ui.dispatcher.finished, 1);
}

// setConfiguration never emits configurationChanged, even when the shortcut field changes along
// with the action. The first real edit emits one whole configuration, with parameters created for
// an action that had none.
TEST_F(ConfigurationTest, EditsComeBackWholeAndShowingWritesNothing) {
    GestureActionConfigurationView panel(ui.context);
    QSignalSpy edits(&panel, &GestureActionConfigurationView::configurationChanged);
    ActionConfiguration c = configuration(GestureAction::openApplication);
    // An openApplication configuration with a shortcut set, then replaced, to show that loading
    // doesn't echo back as an edit.
    c.shortcut = KeyboardShortcut{40, 0x100000, QStringLiteral("⌘K"), std::nullopt};
    panel.setConfiguration(c);
    panel.setConfiguration(configuration(GestureAction::openFile));
    EXPECT_EQ(edits.count(), 0);
    // The first edit of never-set parameters stores them.
    QTest::mouseClick(panel.findChild<QPushButton*>(QStringLiteral("chooseResource")), Qt::LeftButton);
    // Answers the file dialog that the chooseResource click opened, and asserts that one was
    // pending.
    ASSERT_TRUE(ui.fileDialogs.answer(QStringLiteral("/tmp/a.txt")));
    ASSERT_EQ(edits.count(), 1);
    const auto edited = edits.at(0).at(0).value<ActionConfiguration>();
    EXPECT_EQ(edited.action, GestureAction::openFile);
    ASSERT_TRUE(edited.parameters);
    EXPECT_EQ(edited.parameters->resource->path, QStringLiteral("/tmp/a.txt"));
}

// The notice shows only when input access is missing and the action needs it: copy and the
// application switcher do, openURL and none don't. Trust hides it in every case, and the single
// button is the recheck.
TEST_F(ConfigurationTest, ThePermissionNoticeFollowsTrustAndAction) {
    struct Case {
        bool trusted;
        GestureAction action;
        bool shown;
    };
    const Case cases[] = {
        {false, GestureAction::copy, true},  {false, GestureAction::openURL, false},
        {false, GestureAction::none, false}, {false, GestureAction::openApplicationSwitcher, true},
        {true, GestureAction::copy, false},  {true, GestureAction::mouseLeftClick, false},
    };
    for (const auto& c : cases) {
        ui.rig.h.inputAccess.setTrusted(c.trusted);
        // A new view is built per row, so each one reads the trust state for its own action when
        // it starts.
        ActionPermissionHelpView help(ui.rig.h.inputAccess, ui.scenePhase, c.action);
        EXPECT_EQ(help.isNoticeShown(), c.shown) << title(c.action).toStdString();
        // No settings page to open on Linux: only "重新检查".
        EXPECT_EQ(help.findChildren<QPushButton*>().size(), 1);
    }

    // A trust change isn't noticed while the scene is inactive. It is read again when the phase
    // becomes active, on setAction, and on a recheck click.
    ui.rig.h.inputAccess.setTrusted(false);
    ActionPermissionHelpView help(ui.rig.h.inputAccess, ui.scenePhase, GestureAction::copy);
    ui.rig.h.inputAccess.setTrusted(true);
    ui.scenePhase.setPhase(ScenePhase::Phase::inactive);
    EXPECT_TRUE(help.isNoticeShown());
    ui.scenePhase.setPhase(ScenePhase::Phase::active);
    EXPECT_FALSE(help.isNoticeShown());
    ui.rig.h.inputAccess.setTrusted(false);
    help.setAction(GestureAction::paste);
    EXPECT_TRUE(help.isNoticeShown()) << "a new action reads the trust again";
    ui.rig.h.inputAccess.setTrusted(true);
    QTest::mouseClick(help.findChild<QPushButton*>(QStringLiteral("recheckPermission")), Qt::LeftButton);
    EXPECT_FALSE(help.isNoticeShown());
}

// With action none the canvas shows its placeholder and hides the options and warnings widgets it
// was given. Any other action shows the panel and both widgets, with options above warnings.
TEST_F(ConfigurationTest, TheCanvasSwitchesBetweenThePlaceholderAndThePanel) {
    auto* options = new QWidget;
    auto* warnings = new QWidget;
    GestureActionCanvas canvas(ui.context, warnings, options);
    canvas.resize(520, 700);
    canvas.show();
    GestureRule rule;
    canvas.setRule(rule);
    EXPECT_TRUE(canvas.placeholder()->isVisible());
    EXPECT_FALSE(canvas.configurationView()->isVisible());
    EXPECT_FALSE(options->isVisible());
    EXPECT_FALSE(warnings->isVisible());
    // The trigger label shows the rule's gesture title, even while the placeholder is up.
    EXPECT_EQ(canvas.findChild<kit::SymbolLabel*>(QStringLiteral("triggerGesture"))->text(), rule.gesture.title());
    test::saveForReview(test::pictureOf(canvas), QStringLiteral("action-canvas-empty"));

    rule.action = GestureAction::customShortcut;
    canvas.setRule(rule);
    EXPECT_FALSE(canvas.placeholder()->isVisible());
    EXPECT_TRUE(canvas.configurationView()->isVisible());
    EXPECT_TRUE(options->isVisible());
    EXPECT_TRUE(warnings->isVisible());
    // Compares the tops of the two widgets in canvas coordinates to check that options come before
    // warnings.
    EXPECT_LT(options->mapTo(&canvas, QPoint()).y(), warnings->mapTo(&canvas, QPoint()).y());
    test::saveForReview(test::pictureOf(canvas), QStringLiteral("action-canvas-shortcut"));

    rule.action = GestureAction::none;
    canvas.setRule(rule);
    EXPECT_TRUE(canvas.placeholder()->isVisible());
    EXPECT_FALSE(options->isVisible());
}

// Each panel is fixed at a width of 480 with a token height, and adjustSize grows it to fit its
// content before the picture is taken.
TEST_F(ConfigurationTest, Pictures) {
    for (GestureAction action : {GestureAction::openApplication, GestureAction::toggleKeepAwake,
                                 GestureAction::openControlCenter, GestureAction::copy}) {
        GestureActionConfigurationView panel(ui.context);
        panel.resize(480, 10);
        panel.setConfiguration(configuration(action));
        panel.show();
        panel.adjustSize();
        // The raw enum value names the saved picture, so each action gets its own file.
        test::saveForReview(test::pictureOf(panel), QStringLiteral("action-panel-") + enumRaw(action));
    }
}

}  // namespace
}  // namespace glidra
