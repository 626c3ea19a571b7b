/*
 * Tests TypingActivityMonitor, which watches key-down events and decides whether a trackpad touch
 * should be ignored because the user was just typing. The fixture wires it to a manual clock, a
 * simulated key monitor, a simulated input-access switch, this process's ID, a protection toggle
 * read on every query and a counter of typing callbacks. Tests move time forward, press keys into
 * either our own window or another application, and ask shouldSuppress per device. They check the
 * length of the window, which keys and sources count, how monitors are installed and removed, and
 * how bursts of keys are grouped.
 */
#include "platform/EventMarkers.h"
#include "platform/sim/SimInputAccess.h"
#include "platform/sim/SimKeyEventMonitor.h"
#include "support/SimTime.h"
#include "trackpad/TypingActivityMonitor.h"

#include <gtest/gtest.h>

#include <limits>

namespace glidra {
namespace {

using sim::SimKeyEventMonitor;
using Target = SimKeyEventMonitor::Target;

// The ID the monitor treats as its own process. A key carrying it as its source does not count.
constexpr std::int64_t kOwnProcess = 4242;
// Two pads, because blocking is tracked per device.
constexpr DeviceId kPad = 7;
constexpr DeviceId kOtherPad = 8;
// Key code 0, which is the "a" row of the key table below.
constexpr std::uint16_t kKeyA = 0;

class TypingActivityMonitorTest : public ::testing::Test {
protected:
    test::SimTime time;
    SimKeyEventMonitor keys;
    sim::SimInputAccess trust;
    // Read through the lambda on every query, so a test can switch protection off and on mid-run.
    bool protectionOn = true;
    // Counts typing callbacks. A burst of keys adds only 1.
    int typingCalls = 0;
    // Declared after the clock, key source and access switch, so those members already exist when
    // the monitor is built with references to them.
    TypingActivityMonitor monitor{
        time.clock, keys, trust, kOwnProcess, [this] { return protectionOn; }, [this] { ++typingCalls; }};

    // Time moves before the press, so the key is stamped at t.
    void typeAt(double t, const InputEvent& event, Target target = Target::ownWindow) {
        time.advanceTo(t);
        keys.press(event, target);
    }
    void typeAt(double t, std::uint16_t keyCode = kKeyA, std::uint64_t flags = 0) {
        typeAt(t, SimKeyEventMonitor::userKeyDown(keyCode, flags));
    }
    // A touching value of false stands for the frame in which the fingers lift.
    bool touchAt(double t, DeviceId device = kPad, bool touching = true) {
        time.advanceTo(t);
        return monitor.shouldSuppress(device, touching);
    }
};

// Once a touch is blocked, the device stays blocked for the whole contact, however long it lasts.
// Typing at 10.0 blocks the touch at 10.5, the same contact is still blocked at 12.0, and the lift
// frame at 12.1 is blocked too but empties the set, so the frames from 12.2 on are accepted.
TEST_F(TypingActivityMonitorTest, ATouchSoonAfterTypingIsIgnoredUntilTheFingersLift) {
    monitor.start();
    typeAt(10.0);
    EXPECT_EQ(typingCalls, 1);

    EXPECT_TRUE(touchAt(10.5));
    // Still the same contact, long after the window: stays ignored.
    EXPECT_TRUE(touchAt(12.0));
    // The frame in which the fingers lift is ignored too, then the pad is free.
    EXPECT_TRUE(touchAt(12.1, kPad, false));
    EXPECT_TRUE(monitor.policy().blockedDevices.empty());
    EXPECT_FALSE(touchAt(12.2, kPad, false));
    EXPECT_FALSE(touchAt(12.3));
}

// 0.7 s after the key is outside the window, and nothing is added to the blocked set.
TEST_F(TypingActivityMonitorTest, ATouchOutsideTheWindowIsAccepted) {
    monitor.start();
    typeAt(10.0);
    EXPECT_FALSE(touchAt(10.7));
    EXPECT_TRUE(monitor.policy().blockedDevices.empty());
}

// Typing at 0.0 blocks a touch at 0.59 but not at 0.6, so the window ends strictly before 0.6 s.
// The 0.59 probe uses the other pad so that kPad isn't already blocked when the 0.6 probe asks
// about it.
TEST_F(TypingActivityMonitorTest, TheWindowEndsBeforeSixTenthsOfASecond) {
    monitor.start();
    typeAt(0.0);
    EXPECT_TRUE(touchAt(0.59, kOtherPad));
    EXPECT_FALSE(touchAt(0.6, kPad));
}

// A key counts only if it is in the typing set and has no Command or Control modifier. Shift and
// Option are allowed. Escape, function keys, Help, the Command key itself and unlisted codes never
// count.
TEST_F(TypingActivityMonitorTest, OnlyTypingKeysWithoutCommandOrControlCount) {
    struct Case {
        const char* name;
        std::uint16_t keyCode;
        std::uint64_t flags;
        bool counts;
    };
    const Case cases[] = {
        {"a", 0, 0, true},
        {"Shift-a", 0, 0x20000, true},
        {"Option-e", 14, 0x80000, true},
        {"Space", 49, 0, true},
        {"grave", 50, 0, true},
        {"Delete", 51, 0, true},
        {"keypad 5", 87, 0, true},
        {"JIS key", 93, 0, true},
        {"Forward Delete", 117, 0, true},
        {"Left arrow", 123, 0, true},
        {"Up arrow", 126, 0, true},
        {"Command-C", 8, 0x100000, false},
        {"Control-A", 0, 0x40000, false},
        {"Command-Shift-Left", 123, 0x120000, false},
        {"Escape", 53, 0, false},
        {"Command key", 55, 0, false},
        {"F1", 122, 0, false},
        {"F5", 96, 0, false},
        {"Help", 114, 0, false},
        {"unlisted code 66", 66, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh monitor per case, never started, is fed directly through handleKeyDown. That way
        // no earlier row's lastTypingAt or blocked device leaks into the next.
        TypingActivityMonitor fresh(
            time.clock, keys, trust, kOwnProcess, [] { return true; }, [] {});
        // Moving 5 s on means that lastTypingAt equals the current uptime only if this row's key
        // was counted.
        time.advanceBy(5);
        fresh.handleKeyDown(SimKeyEventMonitor::userKeyDown(c.keyCode, c.flags));
        EXPECT_EQ(fresh.policy().lastTypingAt == time.clock.uptime(), c.counts);
        // A counted key also makes an immediate touch on kPad suppressed, tying the policy field
        // to the query.
        EXPECT_EQ(fresh.shouldSuppress(kPad, true), c.counts);
    }
}

// Four markers each make a key our own and uncounted: a source process ID equal to ours, an
// ownProcess origin, an ownVirtualDevice origin, or the shortcut marker in userData. A key
// synthesised by another program, or one whose origin is left unstated, counts as the user's.
TEST_F(TypingActivityMonitorTest, OurOwnSynthesisedKeysNeverCount) {
    monitor.start();
    InputEvent byProcess = SimKeyEventMonitor::userKeyDown(kKeyA);
    byProcess.origin = EventOrigin::otherProcess;
    byProcess.sourceProcessId = kOwnProcess;
    InputEvent byOrigin = SimKeyEventMonitor::userKeyDown(kKeyA);
    byOrigin.origin = EventOrigin::ownProcess;
    InputEvent byVirtualDevice = SimKeyEventMonitor::userKeyDown(kKeyA);
    byVirtualDevice.origin = EventOrigin::ownVirtualDevice;
    InputEvent byMarker = SimKeyEventMonitor::userKeyDown(kKeyA);
    byMarker.origin = EventOrigin::otherProcess;
    byMarker.sourceProcessId = 99;
    byMarker.userData = kShortcutEventMarker;

    for (const InputEvent& event : {byProcess, byOrigin, byVirtualDevice, byMarker}) {
        // Each event comes 1 s after the last, so the checks don't depend on one another's timing.
        typeAt(time.clock.uptime() + 1, event);
        EXPECT_FALSE(monitor.shouldSuppress(kPad, true));
    }
    EXPECT_EQ(typingCalls, 0);
    // Still negative infinity, the value before any key has counted.
    EXPECT_EQ(monitor.policy().lastTypingAt, -std::numeric_limits<double>::infinity());

    // Another program's synthesised key is the user's doing and counts.
    InputEvent otherProgram = SimKeyEventMonitor::userKeyDown(kKeyA);
    otherProgram.origin = EventOrigin::otherProcess;
    otherProgram.sourceProcessId = 99;
    typeAt(time.clock.uptime() + 1, otherProgram);
    EXPECT_EQ(typingCalls, 1);

    // An adapter that says nothing about the origin delivers the user's key.
    InputEvent unstated;
    unstated.type = InputEvent::Type::keyDown;
    unstated.keyCode = kKeyA;
    typeAt(time.clock.uptime() + 1, unstated);
    EXPECT_EQ(typingCalls, 2);
}

// Keys aimed at other applications reach the monitor only through the global monitor, which is
// installed only while input access is trusted. A reinstall replaces the monitor (one installed,
// two installs in total), and a reinstall after trust is lost removes it.
TEST_F(TypingActivityMonitorTest, KeysOfOtherApplicationsCountOnlyWithInputAccess) {
    monitor.start();
    EXPECT_TRUE(monitor.hasLocalMonitor());
    EXPECT_FALSE(monitor.hasGlobalMonitor());
    EXPECT_EQ(keys.globalMonitors(), 0);
    typeAt(1.0, SimKeyEventMonitor::userKeyDown(kKeyA), Target::otherApplication);
    EXPECT_EQ(typingCalls, 0);

    // Granted while running: takes effect at the next reinstall.
    trust.setTrusted(true);
    monitor.installGlobalMonitor();
    EXPECT_EQ(keys.globalMonitors(), 1);
    typeAt(2.0, SimKeyEventMonitor::userKeyDown(kKeyA), Target::otherApplication);
    EXPECT_EQ(typingCalls, 1);

    // Reinstalling replaces the monitor rather than adding a second one.
    monitor.installGlobalMonitor();
    EXPECT_EQ(keys.globalMonitors(), 1);
    EXPECT_EQ(keys.globalInstallCount(), 2);

    trust.setTrusted(false);
    monitor.installGlobalMonitor();
    EXPECT_EQ(keys.globalMonitors(), 0);
    EXPECT_FALSE(monitor.hasGlobalMonitor());
}

// Starting twice still installs one monitor of each kind. stop removes both and resets the policy
// to its default, and a key typed after that reaches no callback, so typingCalls stays 1.
TEST_F(TypingActivityMonitorTest, StartWithTrustWatchesBothAndStopRemovesBothAndForgets) {
    trust.setTrusted(true);
    monitor.start();
    monitor.start();
    EXPECT_EQ(keys.localMonitors(), 1);
    EXPECT_EQ(keys.globalMonitors(), 1);

    typeAt(1.0);
    EXPECT_TRUE(touchAt(1.2));
    monitor.stop();
    EXPECT_EQ(keys.localMonitors(), 0);
    EXPECT_EQ(keys.globalMonitors(), 0);
    EXPECT_EQ(monitor.policy(), TypingProtectionPolicy{});

    typeAt(2.0);
    EXPECT_EQ(typingCalls, 1);
}

// Turning protection off makes shouldSuppress release every blocked pad at once, even in the
// middle of a contact. Turning it back on doesn't re-block the old contact, but the touch at 1.4 s
// is again judged against the last counted key.
TEST_F(TypingActivityMonitorTest, SwitchingProtectionOffReleasesBlockedDevicesAtOnce) {
    monitor.start();
    typeAt(1.0);
    EXPECT_TRUE(touchAt(1.1));
    EXPECT_TRUE(touchAt(1.1, kOtherPad));

    protectionOn = false;
    EXPECT_FALSE(touchAt(1.2));
    EXPECT_TRUE(monitor.policy().blockedDevices.empty());
    EXPECT_FALSE(touchAt(1.2, kOtherPad));
    typeAt(1.3);
    EXPECT_EQ(typingCalls, 1);

    // Back on: the earlier contact is not blocked again, but the last
    // counted key still protects a new one.
    protectionOn = true;
    EXPECT_TRUE(touchAt(1.4));
}

// Keys less than 0.6 s apart form one burst. The callback runs at the first key while lastTypingAt
// follows each key, ending at 2.2. The 0.7 s gap before 2.9 starts a new burst, and Escape, code
// 53, changes neither.
TEST_F(TypingActivityMonitorTest, ABurstOfKeysCallsOnTypingOnceAtItsFirstKey) {
    monitor.start();
    for (double t : {1.0, 1.3, 1.6, 1.9, 2.2}) typeAt(t);
    EXPECT_EQ(typingCalls, 1);
    EXPECT_EQ(monitor.policy().lastTypingAt, 2.2);
    // A pause of 0.6 s or more starts a new burst.
    typeAt(2.9);
    EXPECT_EQ(typingCalls, 2);
    // Non-counting keys neither start nor extend a burst.
    typeAt(3.0, 53);
    EXPECT_EQ(monitor.policy().lastTypingAt, 2.9);
}

// Leaving the scope destroys the monitor, which removes its local and global monitors. The press
// after that checks that no handler still points into the destroyed object.
TEST_F(TypingActivityMonitorTest, DestroyingTheMonitorRemovesItsMonitors) {
    trust.setTrusted(true);
    {
        TypingActivityMonitor scoped(
            time.clock, keys, trust, kOwnProcess, [] { return true; }, [] {});
        scoped.start();
        EXPECT_EQ(keys.localMonitors(), 1);
    }
    EXPECT_EQ(keys.localMonitors(), 0);
    EXPECT_EQ(keys.globalMonitors(), 0);
    keys.press(SimKeyEventMonitor::userKeyDown(kKeyA), Target::ownWindow);
}

}  // namespace
}  // namespace glidra
