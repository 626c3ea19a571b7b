/*
 * Drives a TrackpadController through a test harness wired to a simulated multitouch framework and
 * display brightness by way of a MultitouchBridge, and checks what switching control on and off,
 * restoring, reconnecting and stopping do. Each collaborator writes its calls into the harness's
 * shared log, so many tests assert on the order of those entries and so fix the order of the
 * controller's steps. Frames handed to the simulated framework reach the controller only once
 * SimTime::drain runs the queued work, which lets a test model a frame that is queued but not yet
 * taken. The generation counter numbers listening periods, and the controller drops frames that
 * belong to an older one.
 */
#include "bridge/MultitouchBridge.h"
#include "platform/sim/SimDisplayBrightness.h"
#include "platform/sim/SimMultitouchFramework.h"
#include "support/ControllerHarness.h"
#include "support/QtPrinters.h"
#include "trackpad/TrackpadClickMonitor.h"
#include "trackpad/TypingActivityMonitor.h"

#include <gtest/gtest.h>
#include <QCoro/QCoroTask>

#include <limits>
#include <optional>

namespace glidra {

// Writes the controller's generation_ field directly, so a test can put the counter at a value
// that normal starts would take far too long to reach.
struct TrackpadControllerListeningTestAccess {
    static void setGeneration(TrackpadController& c, quint64 generation) { c.generation_ = generation; }
};

namespace {

using sim::SimKeyEventMonitor;

// These status texts are compared by exact string, so any change to the controller's wording must
// be copied here.
const QString kConnected = QStringLiteral("触控板已连接");
const QString kWaiting = QStringLiteral("等待触控板连接，将自动重试；也可手动重新连接。");
const QString kPaused = QStringLiteral("已暂停");

// Stands in for a running action. It sleeps 10 units on the scheduler under the given token and
// then stores whether the sleep finished (true) or was cancelled (false). While the sleep is
// pending the optional stays empty, so a test can tell "never finished" apart from "cancelled".
QCoro::Task<void> waitInAction(Scheduler* scheduler, CancellationToken token, std::optional<bool>* completed) {
    const bool slept = co_await scheduler->sleep(10, token);
    *completed = slept;
}

// The fields are declared in dependency order. The bridge takes references to the framework, the
// displays and the harness's clock and inbox, so reordering them would hand it objects that are
// not yet constructed.
class SwitchingTest : public ::testing::Test {
protected:
    test::ControllerHarness h;
    sim::SimMultitouchFramework framework;
    sim::SimDisplayBrightness displays;
    MultitouchBridge bridge{framework, displays, h.time.clock, h.inbox};
    TrackpadController& c = *h.controller;

    // Attaches the bridge before any test step runs, and sets a frontmost application so a start
    // has an application ID to pick up.
    SwitchingTest() {
        c.attachBridge(bridge);
        h.frontmost.setBundleIdentifier(QStringLiteral("com.example.editor"));
    }

    MultitouchDevice addTrackpad() { return framework.addDevice(); }
    // Delivers a one-finger frame at horizontal position x and then drains, so the controller has
    // processed the frame by the time this returns.
    void touch(MultitouchDevice device, float x = 0.5f) {
        framework.deliver(device, {TouchContact::finger(1, x, 0.5f, 50)}, h.time.clock.uptime());
        test::SimTime::drain();
    }
    // Logs a controller signal into the shared call log, so its place among
    // the collaborators' calls shows.
    template <typename Signal>
    void logSignal(Signal signal, const QString& name) {
        QObject::connect(&c, signal, &c, [this, name] { h.log.add(name); });
    }
};

// With control off, a start changes nothing: the generation stays 0, no collaborator is called and
// no click monitor is installed.
TEST_F(SwitchingTest, StartingToListenWhileControlIsOffDoesNothing) {
    addTrackpad();
    c.startListening();
    EXPECT_EQ(c.generation(), 0u);
    EXPECT_FALSE(c.isListening());
    EXPECT_EQ(c.connectionState(), TrackpadConnectionState::paused);
    EXPECT_EQ(c.status(), QStringLiteral("点击启用后，在触控板上操作。"));
    EXPECT_TRUE(h.log.calls.isEmpty()) << h.log.calls.join(QLatin1Char(','));
    EXPECT_TRUE(framework.log().empty());
    EXPECT_FALSE(c.hasListenerRecovery());
    EXPECT_EQ(h.mouseButtons.installCount(), 0);
}

TEST_F(SwitchingTest, SwitchingOnStartsTypingMonitorRecoveryAndListening) {
    const auto device = addTrackpad();
    // Turning control on persists the restore flag and starts the recovery before the window
    // screenshot is cancelled. It installs the click monitors and the local key monitor, starts
    // the device at generation 1, and ends by reporting listening(1) to the recovery.
    c.toggleEnabled();
    EXPECT_TRUE(c.isEnabled());
    EXPECT_TRUE(c.isListening());
    EXPECT_TRUE(framework.isStarted(device));
    EXPECT_EQ(c.generation(), 1u);
    EXPECT_EQ(c.status(), kConnected);
    EXPECT_EQ(c.currentApplicationID(), QStringLiteral("com.example.editor"));
    // The recovery's report sets idle; the fake leaves it where the start put it.
    EXPECT_EQ(c.connectionState(), TrackpadConnectionState::reconnecting);
    EXPECT_TRUE(h.settings.restoreEnabled());
    EXPECT_EQ(h.mouseButtons.localMonitors(), 1);
    EXPECT_EQ(h.mouseButtons.globalMonitors(), 1);
    EXPECT_EQ(h.keyEvents.localMonitors(), 1);
    // The global key monitor needs Accessibility trust, and the harness does not grant it here;
    // the next test that calls setTrusted(true) does get one.
    EXPECT_EQ(h.keyEvents.globalMonitors(), 0) << "not trusted for Accessibility";
    const auto start = h.log.calls.indexOf(QStringLiteral("recovery.start"));
    ASSERT_GE(start, 0);
    EXPECT_LT(start, h.log.calls.indexOf(QStringLiteral("cancelWindowScreenshot")));
    EXPECT_EQ(h.log.calls.last(), QStringLiteral("recovery.reportListening(1)"));

    // Frames of the new period reach the frame handler.
    touch(device);
    // The first frame of the new period moves the state from reconnecting to active.
    EXPECT_EQ(c.connectionState(), TrackpadConnectionState::active);
}

TEST_F(SwitchingTest, WithoutATrackpadControlIsOnButWaits) {
    // With no device attached, control still turns on. Listening fails, so the recovery is told
    // reportListening(0) and the status shows the waiting text. The key monitor is installed, but
    // the click monitor is not.
    c.toggleEnabled();
    EXPECT_TRUE(c.isEnabled());
    EXPECT_FALSE(c.isListening());
    EXPECT_EQ(c.status(), kWaiting);
    EXPECT_EQ(c.connectionState(), TrackpadConnectionState::reconnecting);
    EXPECT_EQ(h.log.calls.last(), QStringLiteral("recovery.reportListening(0)"));
    EXPECT_EQ(h.mouseButtons.installCount(), 0) << "no click monitor without listening";
    EXPECT_EQ(h.keyEvents.localMonitors(), 1);
    EXPECT_TRUE(h.settings.restoreEnabled());
}

TEST_F(SwitchingTest, EveryStartAdvancesTheGenerationAndDropsFramesOfTheLastPeriod) {
    const auto device = addTrackpad();
    c.toggleEnabled();
    const quint64 first = c.generation();
    // A frame queued in the first period, which the main thread has not
    // taken before the restart.
    framework.deliver(device, {TouchContact::finger(1, 0.5f, 0.5f, 50)}, h.time.clock.uptime());
    c.startListening();
    EXPECT_EQ(c.generation(), first + 1);
    // A restart of an already registered device reuses its registration rather than adding a
    // second one.
    EXPECT_EQ(framework.registrationCount(device), 1) << "a restart never registers twice";
    test::SimTime::drain();
    EXPECT_EQ(c.connectionState(), TrackpadConnectionState::reconnecting);

    touch(device);
    EXPECT_EQ(c.connectionState(), TrackpadConnectionState::active);
}

TEST_F(SwitchingTest, TheGenerationWrapsAtTheSixtyFourBitLimit) {
    // stopListening also advances the generation. From the 64-bit maximum, unsigned arithmetic
    // wraps the counter to 0.
    TrackpadControllerListeningTestAccess::setGeneration(c, std::numeric_limits<quint64>::max());
    c.stopListening();
    EXPECT_EQ(c.generation(), 0u);
}

// restoreIfNeeded acts at most once. After control is toggled off and the setting is put back to
// true, a second call leaves control off, and recovery.start is counted once across both calls.
TEST_F(SwitchingTest, RestoringSwitchesOnAtMostOncePerProcess) {
    addTrackpad();
    h.settings.setRestoreEnabled(true);
    c.restoreIfNeeded();
    EXPECT_TRUE(c.hasRestored());
    EXPECT_TRUE(c.isEnabled());
    EXPECT_TRUE(c.isListening());

    c.toggleEnabled();
    // Switching off clears the persisted restore flag.
    EXPECT_FALSE(h.settings.restoreEnabled());
    h.settings.setRestoreEnabled(true);
    c.restoreIfNeeded();
    EXPECT_FALSE(c.isEnabled());
    EXPECT_EQ(h.log.count(QStringLiteral("recovery.start")), 1);
}

TEST_F(SwitchingTest, RestoringNeverSwitchesOffControlThatIsAlreadyOn) {
    addTrackpad();
    h.settings.setRestoreEnabled(true);
    c.toggleEnabled();
    c.restoreIfNeeded();
    EXPECT_TRUE(c.isEnabled());
    EXPECT_TRUE(c.isListening());
}

// With the restore flag unset, restoring only marks itself done and calls no collaborator.
TEST_F(SwitchingTest, RestoringLeavesControlOffWhenItWasOff) {
    c.restoreIfNeeded();
    EXPECT_TRUE(c.hasRestored());
    EXPECT_FALSE(c.isEnabled());
    EXPECT_TRUE(h.log.calls.isEmpty()) << h.log.calls.join(QLatin1Char(','));
}

TEST_F(SwitchingTest, ReconnectingWhileOffSwitchesOnAndAsksForThePairedTrackpad) {
    // While off, reconnect turns control on and persists it without going through
    // recovery.manualReconnect. With no trackpad present, its last step asks the connector to
    // connect.
    c.reconnect();
    EXPECT_TRUE(c.isEnabled());
    EXPECT_TRUE(h.settings.restoreEnabled());
    EXPECT_EQ(h.log.count(QStringLiteral("recovery.manualReconnect")), 0);
    ASSERT_EQ(h.log.count(QStringLiteral("connector.connect")), 1);
    EXPECT_EQ(h.log.calls.last(), QStringLiteral("connector.connect"));
}

TEST_F(SwitchingTest, ReconnectingWhileOnRestartsThroughTheRecovery) {
    c.toggleEnabled();
    h.log.calls.clear();
    // While on, reconnect goes through recovery.manualReconnect first. There is still no device,
    // so it ends by asking the connector.
    c.reconnect();
    EXPECT_EQ(h.log.calls.first(), QStringLiteral("recovery.manualReconnect"));
    EXPECT_EQ(h.log.calls.last(), QStringLiteral("connector.connect")) << "still no trackpad";

    // Once a trackpad is there, the restart finds it and nobody is asked.
    addTrackpad();
    h.log.calls.clear();
    c.reconnect();
    EXPECT_TRUE(c.isListening());
    EXPECT_EQ(h.log.count(QStringLiteral("connector.connect")), 0);
    EXPECT_EQ(h.log.calls.last(), QStringLiteral("recovery.reportListening(1)"));
    // Every start advances the generation whether or not it finds a device: toggling on gives 1,
    // the first reconnect gives 2 and this one gives 3.
    EXPECT_EQ(c.generation(), 3u);
}

TEST_F(SwitchingTest, SwitchingOffMidFlightStopsEverythingAndPauses) {
    const auto device = addTrackpad();
    c.toggleEnabled();
    touch(device);
    ASSERT_EQ(c.connectionState(), TrackpadConnectionState::active);
    // The keyboard lock is set so that switching off has a lock to release.
    h.executors.keyboardLocked = true;
    std::optional<bool> completed;
    c.actionTasks().run([this, &completed](CancellationToken token) {
        return waitInAction(&h.time.scheduler, std::move(token), &completed);
    });
    // The drain lets the task reach its sleep, so it counts as running before switching off.
    test::SimTime::drain();
    ASSERT_EQ(c.actionTasks().runningCount(), 1u);
    // The epoch is recorded to show that switching off advances it.
    const quint64 epoch = c.actionEpoch();
    h.log.calls.clear();

    c.toggleEnabled();
    test::SimTime::drain();
    EXPECT_FALSE(c.isEnabled());
    EXPECT_FALSE(c.isListening());
    EXPECT_EQ(c.connectionState(), TrackpadConnectionState::paused);
    EXPECT_EQ(c.status(), kPaused);
    EXPECT_FALSE(h.settings.restoreEnabled());
    EXPECT_FALSE(h.executors.keyboardLocked);
    // The value is false, not empty: the token cancelled the sleep rather than leaving it pending.
    EXPECT_EQ(completed, false) << "the action's wait was cancelled";
    EXPECT_EQ(c.actionTasks().runningCount(), 0u);
    EXPECT_GT(c.actionEpoch(), epoch);
    EXPECT_FALSE(framework.isStarted(device));
    EXPECT_EQ(h.mouseButtons.localMonitors() + h.mouseButtons.globalMonitors(), 0);
    EXPECT_EQ(h.keyEvents.localMonitors(), 0);

    const QStringList& calls = h.log.calls;
    ASSERT_FALSE(calls.isEmpty());
    // On the way off, stopKeyboardLock is the first call, and the recovery stops before the
    // screenshot is cancelled.
    EXPECT_EQ(calls.first(), QStringLiteral("stopKeyboardLock"));
    EXPECT_LT(calls.indexOf(QStringLiteral("recovery.stop")), calls.indexOf(QStringLiteral("cancelWindowScreenshot")));
    EXPECT_EQ(h.log.count(QStringLiteral("hud.hide")), 1);
}

TEST_F(SwitchingTest, StoppingRunsItsStepsInOrderAndLeavesTheSwitchesAlone) {
    const auto device = addTrackpad();
    // Trust is granted so that a global key monitor exists and can see the key pressed in another
    // application.
    h.inputAccess.setTrusted(true);
    c.toggleEnabled();
    touch(device);
    ASSERT_FALSE(c.screenshotLiveContacts().empty());
    // Time is advanced so the typing time differs from the start time and can be told apart
    // afterwards.
    h.time.advanceBy(1);
    h.keyEvents.press(SimKeyEventMonitor::userKeyDown(0), SimKeyEventMonitor::Target::otherApplication);
    const double typedAt = c.typingMonitor().policy().lastTypingAt;
    ASSERT_EQ(typedAt, h.time.clock.uptime());
    // Blocking a device gives the typing policy a non-empty block set, so the test can observe
    // that stopping clears it.
    c.typingMonitor().blockDevice(5);
    const auto state = c.connectionState();
    const auto status = c.status();

    logSignal(&TrackpadController::generationChanged, QStringLiteral("generation+1"));
    logSignal(&TrackpadController::isListeningChanged, QStringLiteral("isListening=false"));
    logSignal(&TrackpadController::actionEpochChanged, QStringLiteral("actionEpoch+1"));
    bool contactsEmptiedBeforeGeneration = false;
    bool clickMonitorStillOnAtGeneration = false;
    // Both the connection and the emitter live on the same thread, so these lambdas run at the
    // moment the signal is emitted and capture the state at that point in the stop sequence.
    QObject::connect(&c, &TrackpadController::generationChanged, &c, [&] {
        contactsEmptiedBeforeGeneration = c.screenshotLiveContacts().empty();
        clickMonitorStillOnAtGeneration = h.mouseButtons.globalMonitors() == 1;
    });
    bool stoppedBeforeListeningFlag = false;
    QObject::connect(&c, &TrackpadController::isListeningChanged, &c, [&] {
        stoppedBeforeListeningFlag = !framework.isStarted(device) && h.mouseButtons.globalMonitors() == 0 &&
                                     c.typingMonitor().policy().blockedDevices.empty();
    });
    h.log.calls.clear();

    // stopListening alone clears the contacts before the generation signal, while the click
    // monitor is still on. It stops the device, removes the click monitor and clears the typing
    // blocks before isListening flips. It leaves the enabled switch, connection state, status,
    // typing time and key monitors as they were.
    c.stopListening();
    EXPECT_EQ(h.log.calls, (QStringList{
                               QStringLiteral("cancelWindowScreenshot"),
                               QStringLiteral("generation+1"),
                               QStringLiteral("hud.hide"),
                               QStringLiteral("isListening=false"),
                               QStringLiteral("endApplicationSwitcher(1)"),
                               QStringLiteral("actionEpoch+1"),
                               QStringLiteral("resetKeyboardBacklightStepper"),
                               QStringLiteral("releaseMouseDrag"),
                               QStringLiteral("resetMouseClickSequence"),
                               QStringLiteral("videoScrubber.reset"),
                           }));
    EXPECT_TRUE(contactsEmptiedBeforeGeneration);
    EXPECT_TRUE(clickMonitorStillOnAtGeneration);
    EXPECT_TRUE(stoppedBeforeListeningFlag);
    EXPECT_TRUE(c.isEnabled());
    EXPECT_EQ(c.connectionState(), state);
    EXPECT_EQ(c.status(), status);
    // The typing time stays, and so do the key monitors.
    EXPECT_EQ(c.typingMonitor().policy().lastTypingAt, typedAt);
    EXPECT_EQ(h.keyEvents.globalMonitors(), 1);
}

TEST_F(SwitchingTest, AStartSetsReconnectingFirstAndPicksUpNewlyGrantedTrust) {
    addTrackpad();
    c.toggleEnabled();
    // The state is forced to active so the move back to reconnecting emits a signal the log can
    // show.
    c.setConnectionState(TrackpadConnectionState::active);
    EXPECT_EQ(h.keyEvents.globalMonitors(), 0);
    h.inputAccess.setTrusted(true);
    h.frontmost.setBundleIdentifier(std::nullopt);
    logSignal(&TrackpadController::connectionStateChanged, QStringLiteral("connectionState"));
    h.log.calls.clear();

    // A start first emits the change to reconnecting. It then reads the trust and frontmost
    // application again, so the global key monitor now appears and the application ID becomes
    // empty.
    c.startListening();
    EXPECT_EQ(h.log.calls.first(), QStringLiteral("connectionState"));
    EXPECT_EQ(c.connectionState(), TrackpadConnectionState::reconnecting);
    EXPECT_EQ(h.keyEvents.globalMonitors(), 1);
    EXPECT_EQ(h.keyEvents.localMonitors(), 1);
    EXPECT_EQ(c.currentApplicationID(), std::nullopt);
    EXPECT_EQ(h.mouseButtons.globalMonitors(), 1) << "reinstalled, never doubled";
}

TEST_F(SwitchingTest, APhysicalClickOfTheListenedTrackpadReachesTheGestureHandler) {
    using sim::SimMouseButtonMonitor;
    const auto device = addTrackpad();
    c.toggleEnabled();
    // Two fingers rest on the pad, a left button down 0.02 later is attributed to this device, and
    // it is released 0.1 later. Within another 0.05 the press is resolved as a two-finger click.
    framework.deliver(device, {TouchContact::finger(1, 0.4f, 0.5f, 50), TouchContact::finger(2, 0.6f, 0.5f, 50)},
                      h.time.clock.uptime());
    test::SimTime::drain();
    h.time.advanceBy(0.02);
    h.mouseButtons.click(SimMouseButtonMonitor::userButton(InputEvent::Type::leftMouseDown));
    // The DeviceId is the device handle's pointer value.
    EXPECT_EQ(c.clickMonitor().pressedDevice(), DeviceId(reinterpret_cast<quintptr>(device)));
    h.time.advanceBy(0.1);
    h.mouseButtons.click(SimMouseButtonMonitor::userButton(InputEvent::Type::leftMouseUp));
    h.time.advanceBy(0.05);
    EXPECT_EQ(c.lastRecognizedGesture(),
              (GestureDescriptor{GestureDescriptor::Kind::click, 2, GestureDescriptor::Direction::right, 1}.title()));
}

TEST_F(SwitchingTest, KeysTypedWhileOnBlockTheTouchingTrackpad) {
    const auto device = addTrackpad();
    c.toggleEnabled();
    touch(device);
    ASSERT_TRUE(c.isTouching(DeviceId(reinterpret_cast<quintptr>(device))));
    // A key press in the app's own window while touching blocks the touching device and clears the
    // gesture sessions.
    h.keyEvents.press(SimKeyEventMonitor::userKeyDown(0), SimKeyEventMonitor::Target::ownWindow);
    EXPECT_TRUE(c.typingMonitor().policy().blockedDevices.contains(DeviceId(reinterpret_cast<quintptr>(device))));
    EXPECT_TRUE(c.sessions().empty()) << "the typing callback resets gesture state";

    // Switched off, the monitor stops listening for keys and forgets.
    c.toggleEnabled();
    h.keyEvents.press(SimKeyEventMonitor::userKeyDown(0), SimKeyEventMonitor::Target::ownWindow);
    // After switching off, a key press leaves the typing policy equal to a default-constructed
    // one.
    EXPECT_EQ(c.typingMonitor().policy(), TypingProtectionPolicy{});
}

}  // namespace
}  // namespace glidra
