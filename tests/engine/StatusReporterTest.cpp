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

#include <gtest/gtest.h>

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
        engineChannel = std::make_unique<channel::EngineChannel>(engineEnd, std::move(handlers));
        windowsChannel = std::make_unique<channel::WindowsChannel>(
            windowsEnd,
            [this](const channel::EngineMessage& message) {
                if (const auto* status = std::get_if<channel::shown::Status>(&message)) shell.apply(*status);
            },
            [this] { shell.engineGone(); });
        reporter = std::make_unique<engine::StatusReporter>(
            controller,
            engine::LastingEffects{rig.executors->keyboardLock(), rig.executors->keepAwake(),
                                   rig.executors->microphone(), rig.executors->desktopIcons()},
            [this](const channel::EngineMessage& message) { return engineChannel && engineChannel->show(message); });
    }

    // Waits until the shell's copy is what the engine's objects say.
    bool shellCaughtUp() {
        return QTest::qWaitFor([this] { return shell.current() == reporter->status(); }, 10'000);
    }

    ExecutorRig rig;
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

TEST_F(StatusReporterTest, AGoneEngineReadsAsATouchpadNotHeard) {
    shell.toggleEnabled();
    ASSERT_TRUE(QTest::qWaitFor([this] { return controller.isEnabled(); }, 10'000));
    ASSERT_TRUE(shellCaughtUp());
    engineChannel.reset();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !shell.isEnabled(); }, 10'000));
    EXPECT_EQ(shell.connectionState(), TrackpadConnectionState::reconnecting);
    EXPECT_FALSE(shell.isConnected());
}

}  // namespace
}  // namespace glidra::test
