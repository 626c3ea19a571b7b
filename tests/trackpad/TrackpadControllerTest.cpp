/*
 * Tests TrackpadController's state handling without feeding it any frames. It covers the
 * connection-state titles, the defaults of a new controller, the lazily built helpers, change-only
 * notifications, the modal flags that bump the action epoch and may suspend control, and
 * resetGestureState. A friend struct reaches private members so tests can plant per-device
 * sessions, live screenshot contacts and an epoch at its maximum, then check what a reset or a
 * flag write leaves behind. Each test builds its own ControllerHarness, whose call log records
 * named side-effect calls in the order the controller makes them.
 */
#include "support/ControllerHarness.h"
#include "support/QtPrinters.h"
#include "trackpad/GestureActivityPresenter.h"
#include "trackpad/TrackpadClickMonitor.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

#include <limits>

namespace glidra {

// Reaches the controller's private tables, so the reset can be checked on
// state the frame path would have left behind.
struct TrackpadControllerTestAccess {
    // Returns the map by reference, so operator[] through it inserts a default session the way the
    // frame path would.
    static std::map<DeviceId, DeviceSession>& sessions(TrackpadController& c) { return c.sessions_; }
    // Lets a test put the epoch at any value, such as the maximum in the wrap-around test.
    static void setActionEpoch(TrackpadController& c, quint64 epoch) { c.actionEpoch_ = epoch; }
    // Overwrites whatever identifier set the device already had.
    static void setLiveContacts(TrackpadController& c, DeviceId device, TrackpadController::ContactIdentifiers ids) {
        c.screenshotLiveContacts_[device] = std::move(ids);
    }
};

namespace {

using Access = TrackpadControllerTestAccess;

// Idle and active share one title; paused, reconnecting and disconnected share another, so the UI
// only ever tells connected from not connected.
TEST(TrackpadConnectionStateTest, TitlesSplitIntoConnectedAndNot) {
    EXPECT_EQ(title(TrackpadConnectionState::idle), QStringLiteral("已连接"));
    EXPECT_EQ(title(TrackpadConnectionState::active), title(TrackpadConnectionState::idle));
    for (auto state : {TrackpadConnectionState::paused, TrackpadConnectionState::reconnecting,
                       TrackpadConnectionState::disconnected}) {
        EXPECT_EQ(title(state), QStringLiteral("未连接"));
    }
}

// The pressure-update time starts at negative infinity, which compares below any finite clock
// reading. The empty call log shows that constructing the controller runs no side effect.
TEST(TrackpadControllerTest, ANewControllerShowsItsDefaultsAndHasStartedNothing) {
    test::ControllerHarness h;
    auto& c = *h.controller;
    EXPECT_EQ(c.status(), QStringLiteral("点击启用后，在触控板上操作。"));
    EXPECT_EQ(c.lastRecognizedGesture(), QStringLiteral("尚未识别手势"));
    EXPECT_EQ(c.connectionState(), TrackpadConnectionState::paused);
    EXPECT_FALSE(c.isEnabled());
    EXPECT_FALSE(c.isListening());
    EXPECT_EQ(c.generation(), 0u);
    EXPECT_EQ(c.actionEpoch(), 0u);
    EXPECT_EQ(c.lastPressureUpdate(), -std::numeric_limits<double>::infinity());
    EXPECT_FALSE(c.hasTypingMonitor());
    EXPECT_FALSE(c.hasClickMonitor());
    EXPECT_FALSE(c.hasListenerRecovery());
    EXPECT_TRUE(h.log.calls.isEmpty()) << h.log.calls.join(QLatin1Char(','));
    EXPECT_NE(h.hud, nullptr);
}

// Each accessor builds its helper on first use, and later calls return that same object, which the
// test checks by comparing addresses.
TEST(TrackpadControllerTest, LazyHelpersAreBuiltOnceAndKept) {
    test::ControllerHarness h;
    auto& c = *h.controller;
    EXPECT_EQ(&c.typingMonitor(), &c.typingMonitor());
    EXPECT_EQ(&c.clickMonitor(), &c.clickMonitor());
    EXPECT_EQ(&c.listenerRecovery(), &c.listenerRecovery());
}

// Writing the same value twice emits once. For the application ID, "a" followed by nullopt is two
// real changes, so that spy counts 2 while the other two count 1.
TEST(TrackpadControllerTest, PlainSettersNotifyOnlyOnARealChange) {
    test::ControllerHarness h;
    auto& c = *h.controller;
    QSignalSpy status(&c, &TrackpadController::statusChanged);
    QSignalSpy application(&c, &TrackpadController::currentApplicationIDChanged);
    QSignalSpy connection(&c, &TrackpadController::connectionStateChanged);
    c.setStatus(QStringLiteral("x"));
    c.setStatus(QStringLiteral("x"));
    c.setCurrentApplicationID(QStringLiteral("a"));
    c.setCurrentApplicationID(QStringLiteral("a"));
    c.setCurrentApplicationID(std::nullopt);
    c.setConnectionState(TrackpadConnectionState::active);
    c.setConnectionState(TrackpadConnectionState::active);
    EXPECT_EQ(status.count(), 1);
    EXPECT_EQ(application.count(), 2);
    EXPECT_EQ(connection.count(), 1);
}

// One modal flag: its setter as a pointer to member function, and whether setting it true should
// suspend control.
struct FlagCase {
    const char* name;
    void (TrackpadController::*set)(bool);
    bool suspends;
};

// Every flag write bumps the action epoch, even a repeat of the same value, and clears the
// sessions. Whether control is suspended depends on the flag, as the table lists, and every flag
// lifts the suspension when set back to false.
TEST(TrackpadControllerTest, EveryModalFlagResetsOnEveryWriteAndSuspendsAsItShould) {
    const FlagCase cases[] = {
        {"practiceMode", &TrackpadController::setPracticeMode, false},
        {"isSettingUpGesture", &TrackpadController::setSettingUpGesture, true},
        {"isLearningGesture", &TrackpadController::setLearningGesture, false},
        {"isRequestingFeature", &TrackpadController::setRequestingFeature, true},
        {"isReviewingConflicts", &TrackpadController::setReviewingConflicts, true},
        {"isTransferringConfiguration", &TrackpadController::setTransferringConfiguration, true},
        {"isRecordingShortcut", &TrackpadController::setRecordingShortcut, true},
        {"isShowingApplicationSwitcher", &TrackpadController::setShowingApplicationSwitcher, false},
        {"isSelectingScreenshot", &TrackpadController::setSelectingScreenshot, true},
    };
    // Each case builds a fresh harness, so the epoch starts at 0 and the expected counts of 1 and
    // 2 hold per flag.
    for (const auto& flag : cases) {
        test::ControllerHarness h;
        auto& c = *h.controller;
        (c.*flag.set)(true);
        EXPECT_EQ(c.isControlSuspended(), flag.suspends) << flag.name;
        EXPECT_EQ(c.actionEpoch(), 1u) << flag.name;

        // The same value again still throws the gesture state away.
        Access::sessions(c)[7].beginTouch();
        (c.*flag.set)(true);
        EXPECT_EQ(c.actionEpoch(), 2u) << flag.name;
        // The session planted on device 7 just before the repeated write is gone, so the write
        // reset the gesture state rather than being skipped as a no-op.
        EXPECT_TRUE(c.sessions().empty()) << flag.name;

        (c.*flag.set)(false);
        EXPECT_FALSE(c.isControlSuspended()) << flag.name;
    }
}

// Learning only cancels the suspension that rule setup causes. Recording a shortcut still suspends
// control while learning is on.
TEST(TrackpadControllerTest, LearningLiftsTheSuspensionOfAnOpenRuleEditor) {
    test::ControllerHarness h;
    auto& c = *h.controller;
    c.setSettingUpGesture(true);
    EXPECT_TRUE(c.isControlSuspended());
    c.setLearningGesture(true);
    EXPECT_FALSE(c.isControlSuspended());
    c.setRecordingShortcut(true);
    EXPECT_TRUE(c.isControlSuspended()) << "the other flags suspend whatever learning says";
}

// Fills every part of two sessions plus the click-monitor tables, the activity points, the
// pressure progress and the epoch. After one reset all of these are empty, the pending tap never
// fires, and exactly four side-effect calls are logged in a fixed order.
TEST(TrackpadControllerTest, ResetClearsEveryPieceOfPerDeviceStateInOrderAndWrapsTheEpoch) {
    test::ControllerHarness h;
    auto& c = *h.controller;
    // Every part of two devices' sessions in use.
    bool tapFired = false;
    // Two devices, so the reset has to clear every entry in the map, not just one.
    for (const DeviceId device : {DeviceId(1), DeviceId(2)}) {
        DeviceSession& session = Access::sessions(c)[device];
        session.beginTouch();
        session.claimForTabSwipe();
        session.claimForVideo();
        session.claimForEdgeSlide();
        session.noteSeveralFingers();
        session.noteRegionGesture();
        session.chooseVideoRule(GestureRule{});
        session.edgeContact = 3;
        session.edgeActionRan = true;
        session.actionDistanceGate.emplace();
        session.pressure = 200;
        DeviceSession::PendingTap tap;
        // This timer is due 0.4 s from now. advanceTo(1.0) below passes that point, so tapFired
        // staying false shows the reset cancelled it.
        tap.timer = h.time.scheduler.after(0.4, nullptr, [&] { tapFired = true; });
        session.holdTap(std::move(tap));
    }
    // operator[] only creates a default recognizer for device 1, so the table is non-empty before
    // the reset.
    c.clickMonitor().recognizers[1];
    c.clickMonitor().frameTimes[1] = 1.0;
    c.activity().update(1, {{1, 0.5f, 0.5f, 0}}, std::nullopt);
    c.setPressureProgress(0.7);
    // At the maximum, the reset's increment wraps the epoch to 0, which is what the first
    // expectation checks.
    Access::setActionEpoch(c, std::numeric_limits<quint64>::max());
    // Clears the log so that only the calls made by resetGestureState are compared.
    h.log.calls.clear();

    c.resetGestureState();

    EXPECT_EQ(c.actionEpoch(), 0u);
    EXPECT_TRUE(c.sessions().empty());
    EXPECT_TRUE(c.clickMonitor().recognizers.empty());
    EXPECT_TRUE(c.clickMonitor().frameTimes.empty());
    EXPECT_TRUE(c.activity().points().empty());
    EXPECT_EQ(c.pressureProgress(), 0.0);
    // Moves past the tap's 0.4 s deadline.
    h.time.advanceTo(1.0);
    EXPECT_FALSE(tapFired);
    EXPECT_EQ(h.log.calls,
              (QStringList{QStringLiteral("resetKeyboardBacklightStepper"), QStringLiteral("releaseMouseDrag"),
                           QStringLiteral("resetMouseClickSequence"), QStringLiteral("videoScrubber.reset")}));
}

// The reset touches only gesture state. The enabled and listening switches, the status and issue
// texts, the application ID and the live screenshot contacts all survive.
TEST(TrackpadControllerTest, ResetLeavesSwitchesOutputsAndScreenshotContactsAlone) {
    test::ControllerHarness h;
    auto& c = *h.controller;
    c.setEnabled(true);
    c.setListening(true);
    c.setStatus(QStringLiteral("s"));
    c.setActionIssue(QStringLiteral("issue"));
    c.setCurrentApplicationID(QStringLiteral("app"));
    Access::setLiveContacts(c, 5, {1, 2});
    c.resetGestureState();
    EXPECT_TRUE(c.isEnabled());
    EXPECT_TRUE(c.isListening());
    EXPECT_EQ(c.status(), QStringLiteral("s"));
    EXPECT_EQ(c.actionIssue(), QStringLiteral("issue"));
    EXPECT_EQ(c.currentApplicationID(), QStringLiteral("app"));
    EXPECT_EQ(c.screenshotLiveContacts().at(5), (TrackpadController::ContactIdentifiers{1, 2}));
}

// Entering selection copies the contacts already down into the suppressed set, so fingers resting
// on the pad don't start the selection. Like every modal flag, it also bumps the epoch once.
TEST(TrackpadControllerTest, EnteringScreenshotSelectionKeepsRestingFingersIgnored) {
    test::ControllerHarness h;
    auto& c = *h.controller;
    Access::setLiveContacts(c, 5, {1, 2});
    c.setSelectingScreenshot(true);
    EXPECT_EQ(c.screenshotSuppressedContacts(), c.screenshotLiveContacts());
    EXPECT_EQ(c.actionEpoch(), 1u);
}

}  // namespace
}  // namespace glidra
