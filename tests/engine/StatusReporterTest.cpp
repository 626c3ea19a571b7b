// The shell's view of control and of the lasting effects, and its requests
// on them, over a real channel between the engine's objects and the windows.

#include "channel/ChannelSocket.h"
#include "channel/EngineChannel.h"
#include "channel/EngineStatus.h"
#include "channel/WindowsChannel.h"
#include "engine/StatusReporter.h"
#include "executors/DesktopIconsController.h"
#include "executors/ExecutorFixture.h"
#include "executors/KeyboardLockController.h"
#include "platform/sim/SimDesktopIntegration.h"
#include "trackpad/GestureActivityPresenter.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace glidra::test {
namespace {

using channel::asked::Undo;

class StatusReporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        controller.setEnabled(false);
        const auto [engineEnd, windowsEnd] = channel::ChannelSocket::pair();
        ASSERT_GE(engineEnd, 0);
        channel::EngineChannel::Handlers handlers;
        handlers.pause = [this] { reporter->pause(); };
        handlers.resume = [this] { reporter->resume(); };
        handlers.reconnect = [this] { reporter->reconnect(); };
        handlers.undoEffect = [this](Undo effect) { reporter->undo(effect); };
        handlers.dismissIssue = [this](const channel::asked::DismissIssue& dismissed) {
            reporter->dismissIssue(dismissed);
        };
        handlers.settingsActivity = [this](const channel::asked::SettingsActivity& activity) {
            reporter->settingsActivity(activity);
        };
        handlers.practiceMode = [this](bool on) { reporter->practiceMode(on); };
        handlers.recheckInputAccess = [this] { reporter->recheckInputAccess(); };
        handlers.systemSwipesOff = [this](bool off) { reporter->systemSwipesOff(off); };
        handlers.watchPressure = [this](bool on) { reporter->watchPressure(on); };
        handlers.learnGesture = [this](const channel::asked::LearnGesture& asked) { reporter->learnGesture(asked); };
        engineChannel = std::make_unique<channel::EngineChannel>(engineEnd, std::move(handlers));
        windowsChannel = std::make_unique<channel::WindowsChannel>(
            windowsEnd,
            [this](const channel::EngineMessage& message) {
                if (const auto* status = std::get_if<channel::shown::Status>(&message)) shell.apply(*status);
                if (const auto* touches = std::get_if<channel::shown::Touches>(&message)) shell.apply(*touches);
                if (const auto* answer = std::get_if<channel::shown::LearningAnswered>(&message)) {
                    shell.apply(*answer);
                }
            },
            [this] { shell.engineGone(); });
        reporter = std::make_unique<engine::StatusReporter>(
            controller,
            engine::LastingEffects{rig.executors->keyboardLock(), rig.executors->keepAwake(),
                                   rig.executors->microphone(), rig.executors->desktopIcons()},
            rig.h.inputAccess, desktop,
            [this](const channel::EngineMessage& message) { return engineChannel && engineChannel->show(message); });
    }

    // Waits until the shell's copy is what the engine's objects say.
    bool shellCaughtUp() {
        return QTest::qWaitFor([this] { return shell.current() == reporter->status(); }, 10'000);
    }

    ExecutorRig rig;
    sim::SimDesktopIntegration desktop;
    TrackpadController& controller = *rig.h.controller;
    channel::EngineStatus shell{
        [this](const channel::WindowsMessage& message) { return windowsChannel->ask(message); }};
    std::unique_ptr<channel::EngineChannel> engineChannel;
    std::unique_ptr<channel::WindowsChannel> windowsChannel;
    std::unique_ptr<engine::StatusReporter> reporter;
};

TEST_F(StatusReporterTest, TheShellSeesControlAndChangesItOnlyByAsking) {
    ASSERT_TRUE(shellCaughtUp()) << "the status at the start";
    EXPECT_FALSE(shell.isEnabled());

    shell.toggleEnabled();
    ASSERT_TRUE(QTest::qWaitFor([this] { return controller.isEnabled(); }, 10'000));
    ASSERT_TRUE(shellCaughtUp());
    EXPECT_TRUE(shell.isEnabled());

    shell.toggleEnabled();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !controller.isEnabled(); }, 10'000));
    ASSERT_TRUE(shellCaughtUp());
    EXPECT_EQ(shell.connectionState(), TrackpadConnectionState::paused);
    EXPECT_EQ(shell.text(), controller.status());
    EXPECT_FALSE(shell.text().isEmpty());
}

// The windows have no input access of their own to read: what they explain
// is the engine's, as fresh as their last recheck.
TEST_F(StatusReporterTest, TheWindowsExplainTheEnginesInputAccessAfterARecheck) {
    ASSERT_TRUE(shellCaughtUp());
    const channel::ReportedInputAccess reported(shell);
    QSignalSpy told(&shell, &channel::EngineStatus::inputAccessChanged);
    ASSERT_TRUE(reported.isProcessTrusted());
    rig.h.inputAccess.setTrusted(false);
    rig.h.inputAccess.setInputGrant(InputGrant::touchpad, true);
    rig.h.inputAccess.setInputGrant(InputGrant::keyboards, false);
    rig.h.inputAccess.setInputService(InputService::notAnswering);
    QTest::qWait(50);
    EXPECT_TRUE(reported.isProcessTrusted()) << "nothing told the engine to look again";

    shell.recheckInputAccess();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reported.isProcessTrusted(); }, 10'000));
    EXPECT_TRUE(reported.hasInputGrant(InputGrant::touchpad));
    EXPECT_FALSE(reported.hasInputGrant(InputGrant::keyboards));
    EXPECT_EQ(reported.inputService(), InputService::notAnswering);
    EXPECT_EQ(told.size(), 1);

    // Gone, the engine grants nothing the windows could explain.
    engineChannel.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reported.hasInputGrant(InputGrant::touchpad); }, 10'000));
    EXPECT_EQ(reported.inputService(), InputService::notInstalled);
}

// The add-on inside the desktop talks to the engine: the windows see it as
// the engine tells it, and the user's choice about the desktop's swipes is
// carried out there.
TEST_F(StatusReporterTest, TheWindowsSeeTheDesktopsAddOnAndAskForTheSwipesChoice) {
    channel::ReportedDesktopIntegration reported(shell);
    QSignalSpy changed(&reported, &DesktopIntegration::changed);
    desktop.setDesktop(SystemGestureDesktop::gnome, DesktopIntegration::Companion::gnomeShellExtension, true);
    desktop.setUnfitCompanion(DesktopIntegration::UnfitCompanion{QStringLiteral("51"), QString()});
    desktop.setBusNameHeldByAnother(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reported.isBusNameHeldByAnother(); }, 10'000));
    EXPECT_EQ(reported.gestureDesktop(), SystemGestureDesktop::gnome);
    EXPECT_EQ(reported.companion(), DesktopIntegration::Companion::gnomeShellExtension);
    EXPECT_TRUE(reported.isCompanionConnected());
    EXPECT_EQ(reported.unfitCompanion(), (DesktopIntegration::UnfitCompanion{QStringLiteral("51"), QString()}));
    EXPECT_GE(changed.size(), 1);

    reported.setSystemSwipesOff(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reported.systemSwipesOff(); }, 10'000));
    EXPECT_TRUE(desktop.systemSwipesOff()) << "the choice is the engine's to keep";
}

// An undo changes only an effect in force: a program holding the windows'
// end cannot use it to hide the desktop's icons or lock the keyboard.
TEST_F(StatusReporterTest, AnUndoChangesOnlyAnEffectInForce) {
    auto& lock = rig.executors->keyboardLock();
    auto& icons = rig.executors->desktopIcons();
    ASSERT_TRUE(shellCaughtUp());

    shell.undo(Undo::desktopIcons);
    shell.undo(Undo::keyboardLock);
    shell.toggleEnabled();  // a marker: handled after the undos
    ASSERT_TRUE(QTest::qWaitFor([this] { return controller.isEnabled(); }, 10'000));
    EXPECT_FALSE(icons.isHidden());
    EXPECT_FALSE(lock.isLocked());

    lock.lock(false);
    (void)icons.toggle();
    ASSERT_TRUE(shellCaughtUp());
    EXPECT_TRUE(shell.current().keyboardLocked);
    EXPECT_TRUE(shell.current().desktopIconsHidden);

    shell.undo(Undo::keyboardLock);
    shell.undo(Undo::desktopIcons);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lock.isLocked() && !icons.isHidden(); }, 10'000));
    ASSERT_TRUE(shellCaughtUp());
    EXPECT_FALSE(shell.current().keyboardLocked);
    EXPECT_FALSE(shell.current().desktopIconsHidden);
}

// A dismissal names the issue it read: one that came after it stays.
TEST_F(StatusReporterTest, ADismissalClearsOnlyTheIssueTheShellShowed) {
    using channel::asked::Issue;
    const QString first = QStringLiteral("找不到要打开的应用");
    const QString second = QStringLiteral("没有可切换的窗口");
    controller.setActionIssue(first);
    controller.setVideoControlIssue(QStringLiteral("浏览器没有正在播放的视频"));
    ASSERT_TRUE(shellCaughtUp());
    EXPECT_EQ(shell.current().actionIssue, first);

    controller.setActionIssue(second);
    shell.dismissIssue(Issue::action, first);
    shell.dismissIssue(Issue::videoControl, QStringLiteral("浏览器没有正在播放的视频"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !controller.videoControlIssue(); }, 10'000));
    EXPECT_EQ(controller.actionIssue(), second);

    shell.dismissIssue(Issue::action, second);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !controller.actionIssue(); }, 10'000));
    ASSERT_TRUE(shellCaughtUp());
    EXPECT_EQ(shell.current().actionIssue, std::nullopt);
}

// While the window records a shortcut or sets up a gesture, the touchpad's
// gestures wait; each activity ends on its own.
TEST_F(StatusReporterTest, TheWindowsActivitiesHoldGesturesUntilEachEnds) {
    using channel::asked::Activity;
    controller.setEnabled(true);
    controller.setListening(true);
    ASSERT_TRUE(shellCaughtUp());
    EXPECT_EQ(shell.current().summary, QStringLiteral("运行中"));

    shell.setActivity(Activity::recordingShortcut, true);
    shell.setActivity(Activity::reviewingConflicts, true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return controller.isReviewingConflicts(); }, 10'000));
    EXPECT_TRUE(controller.isRecordingShortcut());
    EXPECT_TRUE(controller.isControlSuspended());
    EXPECT_TRUE(shell.isActive(Activity::recordingShortcut));
    ASSERT_TRUE(shellCaughtUp());
    EXPECT_EQ(shell.current().summary, QStringLiteral("设置中 · 控制暂停"));

    shell.setActivity(Activity::recordingShortcut, false);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !controller.isRecordingShortcut(); }, 10'000));
    EXPECT_TRUE(controller.isControlSuspended()) << "still reviewing conflicts";
    shell.setActivity(Activity::reviewingConflicts, false);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !controller.isControlSuspended(); }, 10'000));
    EXPECT_FALSE(shell.isActive(Activity::recordingShortcut));
}

// The settings window learns a gesture only by asking: the engine answers,
// and switches control on for it and off again when the setup ends.
TEST_F(StatusReporterTest, LearningIsAnsweredAndControlSwitchedOnForItGoesOffAfter) {
    using channel::asked::Activity;
    std::vector<std::pair<bool, QString>> answers;
    QObject::connect(&shell, &channel::EngineStatus::learningAnswered,
                     [&](bool started, const QString& why) { answers.emplace_back(started, why); });
    ASSERT_TRUE(shellCaughtUp());
    ASSERT_FALSE(controller.isEnabled());

    // Control off and the pad not heard: switched on, but nothing to learn
    // from, and the engine's line says why.
    shell.setActivity(Activity::settingUpGesture, true);
    shell.startLearningGesture();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.empty(); }, 10'000));
    EXPECT_FALSE(answers.front().first);
    EXPECT_EQ(answers.front().second, controller.status());
    EXPECT_FALSE(answers.front().second.isEmpty());
    EXPECT_TRUE(controller.isEnabled());
    EXPECT_FALSE(controller.isLearningGesture());

    // Heard: learning begins, and what it learns reaches the window.
    controller.setListening(true);
    answers.clear();
    shell.startLearningGesture();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.empty(); }, 10'000));
    EXPECT_TRUE(answers.front().first);
    EXPECT_TRUE(controller.isLearningGesture());
    GestureDescriptor swipe;
    swipe.kind = GestureDescriptor::Kind::swipe;
    swipe.fingers = 3;
    swipe.direction = GestureDescriptor::Direction::up;
    controller.setLearnedGesture(swipe);
    ASSERT_TRUE(shellCaughtUp());
    EXPECT_TRUE(shell.isLearningGesture());
    EXPECT_EQ(shell.learnedGesture(), swipe);

    // The setup ends: learning stops, and control is off as it was.
    shell.setActivity(Activity::settingUpGesture, false);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !controller.isEnabled(); }, 10'000));
    EXPECT_FALSE(controller.isLearningGesture());
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(StatusReporterTest, PracticeIsAskedAndTheFingersReachTheWindow) {
    shell.setPracticeMode(true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return controller.practiceMode(); }, 10'000));
    ASSERT_TRUE(shellCaughtUp());
    EXPECT_TRUE(shell.practiceMode());

    controller.activity().update(DeviceId(2), {TouchPoint{4, 0.25f, 0.5f, 30}}, TouchPoint{4, 0.2f, 0.5f, 30});
    ASSERT_TRUE(QTest::qWaitFor([this] { return shell.touches().points.size() == 1; }, 10'000));
    EXPECT_EQ(shell.touches().points.front(), controller.activity().points().front());
    EXPECT_EQ(shell.touches().origin, controller.activity().origin());

    // The press's progress is told only while a window shows it.
    controller.setLastRecognizedGesture(QStringLiteral("三指向上滑动"));
    controller.setPressureProgress(0.5);
    ASSERT_TRUE(shellCaughtUp());
    EXPECT_EQ(shell.lastRecognizedGesture(), QStringLiteral("三指向上滑动"));
    EXPECT_EQ(shell.pressureProgress(), 0);
    shell.watchPressure(true);
    shell.watchPressure(true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return shell.pressureProgress() == 0.5; }, 10'000));
    controller.setPressureProgress(0.75);
    ASSERT_TRUE(QTest::qWaitFor([this] { return shell.pressureProgress() == 0.75; }, 10'000));
    // Two views showed it: it is told until both are gone.
    shell.watchPressure(false);
    controller.setPressureProgress(0.25);
    ASSERT_TRUE(QTest::qWaitFor([this] { return shell.pressureProgress() == 0.25; }, 10'000));
    shell.watchPressure(false);
    ASSERT_TRUE(QTest::qWaitFor([this] { return shell.pressureProgress() == 0; }, 10'000));
    controller.setPressureProgress(0.9);
    ASSERT_TRUE(shellCaughtUp());
    EXPECT_EQ(shell.pressureProgress(), 0);
}

TEST_F(StatusReporterTest, AGoneEngineReadsAsATouchpadNotHeard) {
    shell.toggleEnabled();
    ASSERT_TRUE(QTest::qWaitFor([this] { return controller.isEnabled(); }, 10'000));
    ASSERT_TRUE(shellCaughtUp());
    engineChannel.reset();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !shell.isEnabled(); }, 10'000));
    EXPECT_EQ(shell.connectionState(), TrackpadConnectionState::reconnecting);
    EXPECT_FALSE(shell.isConnected());

    // A gone engine answers nothing: learning is refused at once, and an
    // answer nobody awaits is not told.
    std::vector<bool> answers;
    QObject::connect(&shell, &channel::EngineStatus::learningAnswered,
                     [&](bool started, const QString&) { answers.push_back(started); });
    shell.startLearningGesture();
    EXPECT_EQ(answers, std::vector<bool>{false});
    shell.apply(channel::shown::LearningAnswered{1, true, QString()});
    EXPECT_EQ(answers, std::vector<bool>{false});
}

}  // namespace
}  // namespace glidra::test
