/*
 * Tests TrackpadClickMonitor alone, using a simulated mouse-button monitor and simulated time. The
 * fixture feeds frames by writing the monitor's per-device recognizers, contexts and frame times
 * directly, as the frame path does, and presses buttons through the simulated monitor. A touchpad
 * button down claims the most recently touched pad that is still eligible. The release of that
 * button is resolved only after a delay, so frames arriving with the release can still change the
 * result, which goes to the click callback along with the pad's stored session context. Mouse
 * presses only reset the click sequence, and events marked as the process's own are ignored.
 */
#include "platform/EventMarkers.h"
#include "platform/sim/SimMouseButtonMonitor.h"
#include "support/QtPrinters.h"
#include "support/SimTime.h"
#include "trackpad/TrackpadClickMonitor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace glidra {
namespace {

using sim::SimMouseButtonMonitor;
using Type = InputEvent::Type;
using Kind = GestureDescriptor::Kind;

// The monitor's own process ID; button events naming it as their source are ignored.
constexpr std::int64_t kOwnProcess = 4242;
constexpr DeviceId kPadA = 1;
constexpr DeviceId kPadB = 2;

// Builds count contacts with IDs starting at 1, spaced 0.1 apart horizontally from x, each with
// the same y and size. For example, fingers(2) places contacts at x 0.3 and 0.4.
std::vector<TouchPoint> fingers(int count, float x = 0.3f) {
    std::vector<TouchPoint> points;
    for (int i = 0; i < count; ++i) points.push_back(TouchPoint{i + 1, x + 0.1f * float(i), 0.5f, 100});
    return points;
}

// One delivered gesture, with its context and the simulated time of delivery, so tests can check
// when resolution happened.
struct Click {
    GestureDescriptor gesture;
    GestureSessionContext context;
    double at;
};

class TrackpadClickMonitorTest : public ::testing::Test {
protected:
    test::SimTime time;
    SimMouseButtonMonitor mouse;
    int clickSequenceResets = 0;
    std::vector<Click> clicks;
    // Built after time and mouse, which it references. Its Services bundle the button monitor, the
    // scheduler, the own process ID and a callback that counts click-sequence resets.
    TrackpadClickMonitor monitor{
        TrackpadClickMonitor::Services{mouse, time.scheduler, kOwnProcess, [this] { ++clickSequenceResets; }},
        [this] { return time.clock.uptime(); },
        [this](const GestureDescriptor& gesture, const GestureSessionContext& context) {
            clicks.push_back(Click{gesture, context, time.clock.uptime()});
        }};

    // Each test begins with the monitors installed.
    void SetUp() override { monitor.start(); }

    // What the frame path does with every frame of a device.
    void frameAt(double t, DeviceId device, std::vector<TouchPoint> points, GestureSessionContext context = {}) {
        time.advanceTo(t);
        auto& recognizer = monitor.recognizers[device];
        recognizer.update(points, monitor.now());
        if (!points.empty()) monitor.contexts[device] = std::move(context);
        monitor.frameTimes[device] = monitor.now();
    }
    // Passing fromTouchpad as false models a press from a mouse.
    void buttonAt(double t, Type type, bool fromTouchpad = true) {
        time.advanceTo(t);
        mouse.click(SimMouseButtonMonitor::userButton(type, fromTouchpad));
    }
    static GestureSessionContext contextOf(const char* app) {
        GestureSessionContext context;
        context.app = QString::fromLatin1(app);
        return context;
    }
};

TEST_F(TrackpadClickMonitorTest, PressAndReleaseGiveAClickWithTheRestingFingers) {
    frameAt(1.00, kPadA, fingers(2), contextOf("com.example.editor"));
    // The press 0.05 s after two fingers land claims pad A with button 0, and it resets the click
    // sequence once.
    buttonAt(1.05, Type::leftMouseDown);
    EXPECT_TRUE(monitor.isPressed(kPadA));
    EXPECT_EQ(monitor.pressedDevice(), kPadA);
    EXPECT_EQ(monitor.pressedButton(), 0);
    EXPECT_EQ(clickSequenceResets, 1);

    // The release at 1.25 is not delivered by 1.29 but is delivered by 1.30, as a two-finger click
    // carrying the editor's context.
    buttonAt(1.25, Type::leftMouseUp);
    time.advanceTo(1.25 + 0.04);
    EXPECT_TRUE(clicks.empty()) << "resolved before the release's frames could arrive";
    time.advanceTo(1.30);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].gesture, (GestureDescriptor{Kind::click, 2, GestureDescriptor::Direction::right, 1}));
    EXPECT_EQ(clicks[0].context, contextOf("com.example.editor"));
    EXPECT_FALSE(monitor.pressedDevice());
    EXPECT_FALSE(monitor.pressedButton());
    // The press keeps the contact session until the next one starts.
    EXPECT_TRUE(monitor.isPressed(kPadA));
}

TEST_F(TrackpadClickMonitorTest, AHeldPressIsALongPress) {
    frameAt(1.00, kPadA, fingers(3));
    // Held from 1.05 to 1.70, 0.65 s, the press resolves as a long press rather than a click.
    buttonAt(1.05, Type::rightMouseDown);
    EXPECT_EQ(monitor.pressedButton(), 1);
    buttonAt(1.70, Type::rightMouseUp);
    time.advanceBy(0.05);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].gesture, (GestureDescriptor{Kind::longPress, 3, GestureDescriptor::Direction::right, 1}));
}

TEST_F(TrackpadClickMonitorTest, TheFramesThatComeWithTheReleaseAreTakenInFirst) {
    frameAt(1.00, kPadA, fingers(2));
    buttonAt(1.05, Type::leftMouseDown);
    buttonAt(1.20, Type::leftMouseUp);
    // A third finger lands just after the release: the press was no click.
    frameAt(1.21, kPadA, fingers(3));
    time.advanceBy(0.1);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(monitor.pressedDevice());
}

TEST_F(TrackpadClickMonitorTest, AFingerRollingOffAfterTheReleaseDoesNotDrag) {
    // Drifting 0.02 while held, then 0.03 more as it leaves the pad: 0.05
    // from where it pressed.
    frameAt(1.00, kPadA, fingers(1));
    buttonAt(1.05, Type::leftMouseDown);
    frameAt(1.10, kPadA, fingers(1, 0.32f));
    buttonAt(1.20, Type::leftMouseUp);
    frameAt(1.22, kPadA, fingers(1, 0.35f));
    frameAt(1.24, kPadA, {});
    time.advanceBy(0.1);
    // Movement after the release does not count toward dragging, so the 0.05 total drift still
    // gives a click.
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].gesture.kind, Kind::click);

    // Sliding as far while the button is still down is a drag.
    frameAt(2.00, kPadA, fingers(1));
    buttonAt(2.05, Type::leftMouseDown);
    frameAt(2.10, kPadA, fingers(1, 0.35f));
    buttonAt(2.20, Type::leftMouseUp);
    time.advanceBy(0.1);
    // Here the 0.05 slide happens before the release, so the press is a drag and no second click
    // is added.
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(TrackpadClickMonitorTest, AClickGoesToTheTrackpadTouchedMostRecently) {
    frameAt(1.00, kPadA, fingers(1));
    frameAt(1.08, kPadB, fingers(2));
    buttonAt(1.10, Type::leftMouseDown);
    // Pad B's frame at 1.08 is later than pad A's at 1.00, so B claims the press.
    EXPECT_EQ(monitor.pressedDevice(), kPadB);
    EXPECT_FALSE(monitor.isPressed(kPadA));
    buttonAt(1.20, Type::leftMouseUp);
    time.advanceBy(0.05);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].gesture.fingers, 2);
}

TEST_F(TrackpadClickMonitorTest, TrackpadsThatCannotHaveMadeThePressArePassedOver) {
    struct Case {
        const char* name;
        std::vector<TouchPoint> padBPoints;
        void (*spoil)(TrackpadClickRecognizer&);
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"five contacts", fingers(5), nullptr},
        {"all lifted", {}, nullptr},
        {"not a finite position", {TouchPoint{1, nan, 0.5f, 10}}, nullptr},
        {"force-pressed", fingers(1), [](TrackpadClickRecognizer& r) { r.forcePressed = true; }},
        {"press already pending", fingers(1), [](TrackpadClickRecognizer& r) { r.downTime = 1.0; }},
    };
    // Each case spoils pad B, the pad touched most recently, so the press falls back to pad A. The
    // reset between cases clears the recognizers, and basing t on the current uptime keeps
    // simulated time moving forward.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        monitor.reset();
        const double t = time.clock.uptime() + 1;
        frameAt(t, kPadA, fingers(1));
        frameAt(t + 0.05, kPadB, fingers(2));
        frameAt(t + 0.06, kPadB, c.padBPoints);
        if (c.spoil) c.spoil(monitor.recognizers[kPadB]);
        buttonAt(t + 0.1, Type::leftMouseDown);
        EXPECT_EQ(monitor.pressedDevice(), kPadA);
    }
}

TEST_F(TrackpadClickMonitorTest, ATrackpadWhoseLastFrameIsOlderThanAFewFramesDidNotClick) {
    frameAt(1.00, kPadA, fingers(1));
    // A frame 0.15 s before the press still counts. In the next part, a gap of 0.16 s is too old,
    // so the press is not claimed and the release yields nothing.
    buttonAt(1.15, Type::leftMouseDown);
    EXPECT_EQ(monitor.pressedDevice(), kPadA);
    monitor.reset();

    frameAt(2.00, kPadA, fingers(1));
    buttonAt(2.16, Type::leftMouseDown);
    EXPECT_FALSE(monitor.pressedDevice());
    EXPECT_FALSE(monitor.isPressed(kPadA));
    buttonAt(2.20, Type::leftMouseUp);
    time.advanceBy(0.1);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(TrackpadClickMonitorTest, APressReportedBeforeItsContactWaitsForIt) {
    // The pad's frame of the press has no contact yet; the finger's comes 30
    // ms later. A quick release waits until the contact could have come.
    frameAt(1.00, kPadA, {}, contextOf("com.example.editor"));
    // A pad with no contact can still claim a press at the same instant. The quick release then
    // waits until 1.10 for a late contact, and the one at 1.03 turns the press into a one-finger
    // click.
    buttonAt(1.00, Type::leftMouseDown);
    EXPECT_EQ(monitor.pressedDevice(), kPadA);
    EXPECT_TRUE(monitor.isPressed(kPadA));
    buttonAt(1.02, Type::leftMouseUp);
    frameAt(1.03, kPadA, fingers(1), contextOf("com.example.editor"));
    time.advanceTo(1.099);
    EXPECT_TRUE(clicks.empty()) << "resolved before a late contact could have come";
    time.advanceTo(1.10);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].gesture, (GestureDescriptor{Kind::click, 1, GestureDescriptor::Direction::right, 1}));

    // No contact comes at all: no click.
    frameAt(2.00, kPadA, {});
    buttonAt(2.00, Type::leftMouseDown);
    buttonAt(2.05, Type::leftMouseUp);
    time.advanceBy(0.2);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_FALSE(monitor.pressedDevice());

    // A pad whose last frame is old did not press.
    frameAt(3.00, kPadA, {});
    buttonAt(3.16, Type::leftMouseDown);
    EXPECT_FALSE(monitor.pressedDevice());
}

TEST_F(TrackpadClickMonitorTest, AMouseClickBreaksTheClickSequenceButIsNoGesture) {
    frameAt(1.00, kPadA, fingers(1));
    // These are not touchpad events, so none is claimed. The left down at 1.05 and the
    // other-button down at 1.15 give the two resets; the up at 1.10 adds none.
    buttonAt(1.05, Type::leftMouseDown, false);
    buttonAt(1.10, Type::leftMouseUp, false);
    buttonAt(1.15, Type::otherMouseDown, false);
    time.advanceBy(0.1);
    EXPECT_EQ(clickSequenceResets, 2);
    EXPECT_FALSE(monitor.pressedDevice());
    EXPECT_TRUE(clicks.empty());
}

TEST_F(TrackpadClickMonitorTest, OnlyTheReleaseOfThePressedButtonResolvesIt) {
    frameAt(1.00, kPadA, fingers(1));
    buttonAt(1.05, Type::leftMouseDown);
    // A release of a different button leaves the left press pending.
    buttonAt(1.10, Type::rightMouseUp);
    buttonAt(1.12, Type::otherMouseDown);
    time.advanceBy(0.1);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(monitor.pressedDevice(), kPadA);

    buttonAt(1.30, Type::leftMouseUp);
    time.advanceBy(0.05);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(TrackpadClickMonitorTest, ASecondReleaseReplacesTheFirstAndBringsItsOwnTime) {
    frameAt(1.00, kPadA, fingers(1));
    buttonAt(1.00, Type::leftMouseDown);
    buttonAt(1.59, Type::leftMouseUp);
    // The second release replaces the pending one. Held from 1.00 to 1.62, the press counts as
    // 0.62 s long and is delivered one release delay after 1.62.
    buttonAt(1.62, Type::leftMouseUp);
    time.advanceBy(0.2);
    ASSERT_EQ(clicks.size(), 1u);
    // Held 0.62 s by the later release: a long press, resolved after it.
    EXPECT_EQ(clicks[0].gesture.kind, Kind::longPress);
    EXPECT_DOUBLE_EQ(clicks[0].at, 1.62 + TrackpadClickMonitor::kReleaseDelay);
}

TEST_F(TrackpadClickMonitorTest, ANewTouchpadPressAbandonsThePendingOne) {
    frameAt(1.00, kPadA, fingers(1));
    buttonAt(1.05, Type::leftMouseDown);
    // A mouse's press does not abandon it...
    buttonAt(1.07, Type::rightMouseDown, false);
    EXPECT_EQ(monitor.pressedButton(), 0);
    // ...a touchpad's does; the pad is claimed again for the new button.
    buttonAt(1.10, Type::rightMouseDown);
    EXPECT_EQ(monitor.pressedButton(), 1);
    EXPECT_EQ(monitor.recognizers[kPadA].downTime, 1.10);
    buttonAt(1.20, Type::leftMouseUp);
    buttonAt(1.25, Type::rightMouseUp);
    time.advanceBy(0.1);
    ASSERT_EQ(clicks.size(), 1u);

    // A release still pending when a new press comes is dropped unresolved.
    frameAt(2.00, kPadA, fingers(1));
    buttonAt(2.03, Type::leftMouseDown);
    buttonAt(2.10, Type::leftMouseUp);
    // The release at 2.10 is still pending when this press comes, so it is dropped unresolved and
    // the new press sets downTime to 2.12.
    buttonAt(2.12, Type::leftMouseDown);
    time.advanceBy(0.1);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(monitor.recognizers[kPadA].downTime, 2.12);
}

TEST_F(TrackpadClickMonitorTest, OurOwnClicksAreIgnoredEntirely) {
    frameAt(1.00, kPadA, fingers(1));
    // Four ways an event is recognised as the process's own: the marker in userData, the own
    // process ID as source, the ownProcess origin, or the own virtual device. None of them resets
    // the sequence or claims a pad.
    InputEvent marked = SimMouseButtonMonitor::userButton(Type::leftMouseDown);
    marked.origin = EventOrigin::otherProcess;
    marked.sourceProcessId = 99;
    marked.userData = kMouseEventMarker;
    InputEvent byProcess = SimMouseButtonMonitor::userButton(Type::leftMouseDown);
    byProcess.origin = EventOrigin::otherProcess;
    byProcess.sourceProcessId = kOwnProcess;
    InputEvent byOrigin = SimMouseButtonMonitor::userButton(Type::leftMouseDown);
    byOrigin.origin = EventOrigin::ownProcess;
    InputEvent byVirtualDevice = SimMouseButtonMonitor::userButton(Type::leftMouseDown);
    byVirtualDevice.origin = EventOrigin::ownVirtualDevice;
    for (const InputEvent& event : {marked, byProcess, byOrigin, byVirtualDevice}) mouse.click(event);
    EXPECT_EQ(clickSequenceResets, 0);
    EXPECT_FALSE(monitor.pressedDevice());

    // Our own release cannot resolve the user's press either.
    buttonAt(1.05, Type::leftMouseDown);
    InputEvent ownUp = SimMouseButtonMonitor::userButton(Type::leftMouseUp);
    ownUp.userData = kMouseEventMarker;
    mouse.click(ownUp);
    time.advanceBy(0.1);
    EXPECT_TRUE(clicks.empty());

    // An adapter that says nothing about the origin delivers the user's press.
    InputEvent unstated;
    unstated.type = Type::leftMouseUp;
    unstated.isTouchSubtype = true;
    mouse.click(unstated);
    time.advanceBy(0.1);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(TrackpadClickMonitorTest, StopDuringTheReleaseDelayDeliversNothingAndClearsEverything) {
    frameAt(1.00, kPadA, fingers(2));
    buttonAt(1.05, Type::leftMouseDown);
    buttonAt(1.20, Type::leftMouseUp);
    EXPECT_TRUE(monitor.hasPendingRelease());
    // Stopping inside the release delay cancels the pending resolution, clears every per-device
    // map and removes both button monitors.
    monitor.stop();
    time.advanceBy(0.1);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(monitor.hasPendingRelease());
    EXPECT_FALSE(monitor.isMonitoring());
    EXPECT_EQ(mouse.localMonitors(), 0);
    EXPECT_EQ(mouse.globalMonitors(), 0);
    EXPECT_TRUE(monitor.recognizers.empty());
    EXPECT_TRUE(monitor.contexts.empty());
    EXPECT_TRUE(monitor.frameTimes.empty());
    EXPECT_FALSE(monitor.pressedDevice());

    // Stopped: button events no longer arrive.
    buttonAt(2.0, Type::leftMouseDown);
    // With the monitors gone, this press never reaches the monitor, so the reset count stays at
    // the 1 from the first press.
    EXPECT_EQ(clickSequenceResets, 1);
}

TEST_F(TrackpadClickMonitorTest, ResetDropsAPendingReleaseButKeepsTheMonitors) {
    frameAt(1.00, kPadA, fingers(1));
    buttonAt(1.05, Type::leftMouseDown);
    buttonAt(1.20, Type::leftMouseUp);
    // Reset drops the pending release and clears the recognizers, but the monitors stay installed.
    monitor.reset();
    time.advanceBy(0.1);
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(monitor.isMonitoring());
    EXPECT_TRUE(monitor.recognizers.empty());
}

TEST_F(TrackpadClickMonitorTest, StartingAgainInstallsOneGlobalAndOneLocalMonitor) {
    // Together with SetUp this makes three starts, and there is still exactly one global and one
    // local monitor.
    monitor.start();
    monitor.start();
    EXPECT_EQ(mouse.globalMonitors(), 1);
    EXPECT_EQ(mouse.localMonitors(), 1);

    // A click on our own window reaches the monitor through the local one.
    frameAt(1.00, kPadA, fingers(1));
    time.advanceTo(1.05);
    // A click on the app's own window arrives through the local monitor and still claims pad A.
    mouse.click(SimMouseButtonMonitor::userButton(Type::leftMouseDown), SimMouseButtonMonitor::Target::ownWindow);
    EXPECT_EQ(monitor.pressedDevice(), kPadA);
}

TEST_F(TrackpadClickMonitorTest, AClickWithoutASessionContextIsNotDelivered) {
    frameAt(1.00, kPadA, fingers(1));
    // With the stored contexts cleared, the press delivers no click.
    monitor.contexts.clear();
    buttonAt(1.05, Type::leftMouseDown);
    buttonAt(1.20, Type::leftMouseUp);
    time.advanceBy(0.1);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(monitor.pressedDevice());
}

}  // namespace
}  // namespace glidra
