// The frame road: the hand-off from the framework's thread, the frame
// handler's gates and bookkeeping in their order, pressure, force presses,
// physical clicks and the tap that waits for a further tap.

#include "bridge/MultitouchBridge.h"
#include "platform/sim/SimDisplayBrightness.h"
#include "platform/sim/SimMultitouchFramework.h"
#include "trackpad/FramePathFixture.h"
#include "trackpad/GestureActivityPresenter.h"
#include "trackpad/TrackpadClickMonitor.h"

#include <QSignalSpy>
#include <QThread>

#include <algorithm>
#include <array>
#include <thread>

namespace glidra {
namespace {

using test::FramePathTest;
using test::frames;
using test::makeRule;
using test::swipeAt;
using test::swipeRule;
using test::tapAt;
using test::tapRule;
using Kind = GestureDescriptor::Kind;
using Direction = GestureDescriptor::Direction;

// Builds a left-button event in the shape the click monitor gets from the trackpad: hardware
// origin, touch subtype set and button 0. The click tests hand these to handleMouseEvent between
// played frames, so a press and its release land at chosen points of a touch.
InputEvent trackpadButton(InputEvent::Type type) {
    InputEvent event;
    event.type = type;
    event.origin = EventOrigin::hardware;
    event.sourceProcessId = 4242;
    event.isTouchSubtype = true;
    event.mouseButton = 0;
    return event;
}

// Drives the frame handler directly through the fixture's play, with no bridge, inbox or driver
// thread in between.
class FrameRoadTest : public FramePathTest {
protected:
    int logged(const QString& call) const { return h.log.count(call); }
    // The pad's video tracker as it stands; nothing while no frame of the
    // pad got as far as its session.
    std::optional<VideoScrubTracker> videoTracker() const {
        // A null session yields nothing rather than a default tracker. Taking this before and
        // after a run of frames and comparing the two shows whether any of those frames reached
        // the video tracker.
        const DeviceSession* session = c.session(kPad);
        return session != nullptr ? std::optional(session->videoTracker()) : std::nullopt;
    }
    // Counts across every device's session, so two pads each waiting on a tap count as two.
    std::size_t pendingTaps() const {
        return std::size_t(std::count_if(c.sessions().begin(), c.sessions().end(),
                                         [](const auto& entry) { return entry.second.hasPendingTap(); }));
    }
};

// The whole road from a driver's thread: the framework, the bridge, the
// inbox and the controller listening on them.
class FrameIntakeTest : public FramePathTest {
protected:
    // The bridge is attached before listening starts, so frames the simulated framework delivers
    // go through the bridge into the inbox the controller drains. The destructor stops listening
    // so no queued frame is handled after the fixture's members are gone.
    FrameIntakeTest() {
        c.attachBridge(bridge);
        c.startListening();
    }
    ~FrameIntakeTest() override { c.stopListening(); }

    // The pad's id is the device handle's value taken as an integer; it is the key the controller
    // uses for this pad's session.
    DeviceId pad() const { return DeviceId(reinterpret_cast<quintptr>(device)); }
    // On a thread of its own, as the driver does.
    void deliverFromTheDriver(std::span<TouchContact> contacts, double time) {
        // The lambda captures the span by reference, and the join below keeps the caller's buffer
        // alive until the thread is done. Overwriting the buffer with finger 99 at (0.9, 0.9)
        // right after deliver means a later check that still sees the original points shows the
        // frame was copied during deliver and no view into the buffer was kept.
        std::thread driver([&] {
            framework.deliver(device, contacts, time);
            // The driver reuses its buffer at once.
            std::fill(contacts.begin(), contacts.end(), TouchContact::finger(99, 0.9f, 0.9f, 0));
        });
        driver.join();
    }

    // Members initialise in declaration order: the device needs the framework, and the bridge
    // binds to the framework, the displays, the harness clock and the inbox, so it must stay last.
    sim::SimMultitouchFramework framework;
    MultitouchDevice device = framework.addDevice();
    sim::SimDisplayBrightness displays;
    MultitouchBridge bridge{framework, displays, h.time.clock, h.inbox};
};

// --- intake ----------------------------------------------------------------------

TEST_F(FrameIntakeTest, TheIntakeCopiesTheFrameAndHandsItToTheMainThread) {
    ASSERT_TRUE(c.isListening());
    // The slot records the thread it runs on; after the drain it must be the test's own thread,
    // which shows the frame was handled from the inbox and not on the driver's thread.
    QThread* handledOn = nullptr;
    QObject::connect(&c, &TrackpadController::connectionStateChanged, &c,
                     [&handledOn] { handledOn = QThread::currentThread(); });

    std::array<TouchContact, 2> contacts{TouchContact::finger(7, 0.2f, 0.3f, 40),
                                         TouchContact::finger(8, 0.4f, 0.3f, 60)};
    deliverFromTheDriver(contacts, 1.0);
    EXPECT_FALSE(c.isTouching(pad())) << "nothing runs on the driver's thread";

    // Only the drain runs the handler. The start points must be ids 7 and 8 with their positions
    // and sizes, not the finger 99 the driver wrote over its buffer afterwards.
    test::SimTime::drain();
    EXPECT_EQ(handledOn, QThread::currentThread());
    EXPECT_EQ(c.connectionState(), TrackpadConnectionState::active);
    ASSERT_TRUE(c.isTouching(pad()));
    EXPECT_EQ(c.session(pad())->context()->startPoints,
              (std::vector{TouchPoint{7, 0.2f, 0.3f, 40}, TouchPoint{8, 0.4f, 0.3f, 60}}));

    // No contacts is a lift.
    deliverFromTheDriver({}, 1.1);
    test::SimTime::drain();
    EXPECT_FALSE(c.isTouching(pad()));
}

TEST_F(FrameIntakeTest, FramesOfAnEarlierPeriodOfListeningAreDropped) {
    std::array<TouchContact, 1> finger{TouchContact::finger(1, 0.5f, 0.5f, 0)};
    // This frame is queued in the inbox before the restart, so it belongs to the earlier period.
    // The drain must discard it: no touch and no active connection.
    deliverFromTheDriver(finger, 1.0);
    c.startListening();  // a clean restart: the queued frame is of the last period
    ASSERT_TRUE(c.isListening());
    test::SimTime::drain();
    EXPECT_FALSE(c.isTouching(pad()));
    EXPECT_NE(c.connectionState(), TrackpadConnectionState::active);

    // Reassigned because deliverFromTheDriver overwrote the buffer with finger 99.
    finger[0] = TouchContact::finger(1, 0.5f, 0.5f, 0);
    deliverFromTheDriver(finger, 1.1);
    test::SimTime::drain();
    EXPECT_TRUE(c.isTouching(pad()));

    // Nor does a frame queued before listening stopped arrive afterwards.
    finger[0] = TouchContact::finger(2, 0.5f, 0.5f, 0);
    deliverFromTheDriver(finger, 1.2);
    // Stopping and then listening again opens a new period, so the frame queued at 1.2 belongs to
    // the old one and is dropped at the drain.
    c.stopListening();
    c.setListening(true);
    test::SimTime::drain();
    EXPECT_FALSE(c.isTouching(pad()));
}

// --- the tap that waits --------------------------------------------------------------

TEST_F(FrameRoadTest, APendingTapCancelledAtTheInstantItsWaitEndsNeverFires) {
    // With a double-tap rule on the same finger count, a single tap cannot run at once; it waits
    // to see whether a second tap follows, and that waiting tap is what pendingTaps counts.
    setRules({tapRule(1, 1, GestureAction::copy), tapRule(1, 2, GestureAction::paste)});

    // A new touch at the very instant the wait ends, before the timer ran.
    play(tapAt(1.0));
    ASSERT_EQ(pendingTaps(), 1u);
    // The scheduler's next deadline is the end of that wait. Setting the clock exactly there and
    // sending a new touch before advancing puts the cancel and the expiry at the same instant. The
    // timer then runs during advanceTo and must find the tap gone.
    const double deadline = *h.time.scheduler.nextDeadline();
    h.time.clock.set(deadline);
    c.handleFrame(kPad, {TouchPoint{1, 0.2f, 0.2f, 0}}, deadline);
    h.time.advanceTo(deadline + 1.0);
    EXPECT_TRUE(dispatched().empty());

    // A reset at that same instant (here: a modal flag written by a view).
    play(frames().up(3.0));
    play(tapAt(4.0));
    const double second = *h.time.scheduler.nextDeadline();
    h.time.clock.set(second);
    // Turning the flag off resets gesture state at the deadline instant; the pending tap must be
    // dropped with it, leaving none.
    c.setRecordingShortcut(false);
    h.time.advanceTo(second + 1.0);
    EXPECT_TRUE(dispatched().empty());
    EXPECT_EQ(pendingTaps(), 0u);
}

TEST_F(FrameRoadTest, TapsOfDifferentDevicesWaitIndependently) {
    setRules({tapRule(1, 1, GestureAction::copy), tapRule(1, 2, GestureAction::paste)});
    // Taps 0.2 s apart on different pads each get their own wait. After both waits end by 2.0 each
    // runs copy once; the second is never read as the double tap of the first.
    play(tapAt(1.0), kPad);
    play(tapAt(1.2), kOtherPad);
    EXPECT_EQ(pendingTaps(), 2u);
    h.time.advanceTo(2.0);
    EXPECT_EQ(ranActions(), (std::vector{GestureAction::copy, GestureAction::copy}));
}

// --- gates ---------------------------------------------------------------------------

TEST_F(FrameRoadTest, EveryFrameReleasesThePointerLockUnlessOneFingerMayHoldIt) {
    EdgePointerLock& lock = c.edgePointerLock();
    // The lock engaged once the finger is known, as an adjustment step does.
    const auto heldAfter = [&](double t, test::FrameBuilder then) {
        // Each case touches one finger at t, engages the lock once that finger is known, plays the
        // rest, reads the lock, then releases it and lifts so the next case starts clean.
        play(frames().touch(1, 0.5f, 0.5f).at(t));
        lock.engage(kPad);
        play(then);
        const bool held = lock.isOn();
        lock.release(std::nullopt, true);
        play(frames().up(t + 0.5));
        return held;
    };
    EXPECT_FALSE(heldAfter(1.0, frames().touch(1, 0.5f, 0.5f).at(1.01))) << "the setting is off";
    h.settings.setLocksPointerDuringEdgeAdjustments(true);
    // With the setting on and one finger still down over two more frames the lock stays held; a
    // second finger or a lift releases it.
    EXPECT_TRUE(heldAfter(2.0, frames().touch(1, 0.5f, 0.5f).at(2.01).at(2.02)));
    EXPECT_FALSE(heldAfter(3.0, frames().touch(1, 0.5f, 0.5f).touch(2, 0.6f, 0.5f).at(3.01)));
    EXPECT_FALSE(heldAfter(4.0, frames().up(4.01)));
}

TEST_F(FrameRoadTest, FingersRestingWhenAScreenshotSelectionStartsStayIgnoredUntilLifted) {
    setRules({swipeRule(2, Direction::right, GestureAction::nextTab), tapRule(1, 1, GestureAction::copy)});
    auto script = frames().touch(1, 0.3f, 0.5f).touch(2, 0.35f, 0.5f).at(1.0);
    play(script);
    // Both resting contacts are recorded as live for the pad before any selection starts.
    EXPECT_EQ(c.screenshotLiveContacts().at(kPad), (std::vector<qint32>{1, 2}));

    // Starting the selection moves the live contacts into the suppressed list; they stay there
    // after the selection ends, because they have not been lifted yet.
    c.setSelectingScreenshot(true);
    h.log.calls.clear();
    play(frames().touch(1, 0.3f, 0.5f).touch(2, 0.35f, 0.5f).at(1.05));
    c.setSelectingScreenshot(false);
    EXPECT_EQ(c.screenshotSuppressedContacts().at(kPad), (std::vector<qint32>{1, 2}));

    h.log.calls.clear();
    // A full two-finger rightward swipe by the suppressed contacts matches the swipe rule, yet
    // must open no session and dispatch nothing.
    play(frames()
             .touch(1, 0.3f, 0.5f)
             .touch(2, 0.35f, 0.5f)
             .at(1.1)
             .moveBy(1, 0.2f, 0)
             .moveBy(2, 0.2f, 0)
             .over(1.3, 10));
    // The lift clears both the suppressed and the live entries for the pad, so the tap that
    // follows is handled normally and runs copy.
    play(frames().up(1.32));
    EXPECT_FALSE(c.screenshotSuppressedContacts().contains(kPad));
    EXPECT_EQ(c.session(kPad), nullptr) << "ignored frames reach nothing";
    EXPECT_TRUE(dispatched().empty());
    EXPECT_FALSE(c.screenshotLiveContacts().contains(kPad));

    play(tapAt(2.0));
    EXPECT_EQ(ranActions(), std::vector{GestureAction::copy});
}

TEST_F(FrameRoadTest, SwitchingControlOffMidGestureDropsTheRestOfIt) {
    setRules({swipeRule(3, Direction::right, GestureAction::nextTab)});
    QSignalSpy announced(&c, &TrackpadController::gestureRecognized);
    for (const bool viaListening : {false, true}) {
        SCOPED_TRACE(viaListening ? "listening off" : "control off");
        // Resets between the two rounds so the second does not inherit the first round's session;
        // the rounds also start at different times, 1.0 and 5.0.
        c.resetGestureState();
        const auto script = swipeAt(viaListening ? 5.0 : 1.0, 3, 0.2f, 0);
        const auto& all = script.build();
        // Five frames start the swipe, then control is turned off mid-gesture. The video tracker's
        // state is taken right then and must be unchanged after the remaining frames, with nothing
        // dispatched and nothing announced.
        play({all.begin(), all.begin() + 5});
        viaListening ? c.setListening(false) : c.setEnabled(false);
        const auto trackers = videoTracker();
        play({all.begin() + 5, all.end()});
        EXPECT_EQ(videoTracker(), trackers) << "no tracker saw the rest";
        EXPECT_TRUE(dispatched().empty());
        EXPECT_EQ(announced.count(), 0);
        // Turned back on so the next round starts from the same enabled, listening state.
        viaListening ? c.setListening(true) : c.setEnabled(true);
    }
}

TEST_F(FrameRoadTest, AChangeOfFrontApplicationMidGestureStartsAFreshSessionThere) {
    play(frames().touch(1, 0.5f, 0.5f).touch(2, 0.6f, 0.5f).at(1.0).at(1.01));
    EXPECT_EQ(c.currentApplicationID(), QStringLiteral("com.example.editor"));
    const quint64 epoch = c.actionEpoch();
    // The front application changes between two frames of one touch. The next frame must begin a
    // new session for the new application, with a higher action epoch and start points from that
    // frame.
    h.frontmost.setBundleIdentifier(QStringLiteral("com.example.browser"));
    play(frames().touch(1, 0.55f, 0.5f).touch(2, 0.65f, 0.5f).at(1.02));
    EXPECT_EQ(c.currentApplicationID(), QStringLiteral("com.example.browser"));
    EXPECT_GT(c.actionEpoch(), epoch);
    ASSERT_TRUE(c.isTouching(kPad));
    const GestureSessionContext& context = *c.session(kPad)->context();
    EXPECT_EQ(context.app, QStringLiteral("com.example.browser"));
    EXPECT_EQ(context.startPoints.front().x, 0.55f) << "the session starts afresh from that frame";
}

TEST_F(FrameRoadTest, ADisabledApplicationIgnoresFramesUnlessPractising) {
    setRules({tapRule(1, 1, GestureAction::copy)});
    h.settings.setDisabledApplications(
        {DisabledApplication{QStringLiteral("com.example.editor"), QStringLiteral("E")}});
    // In a disabled application the frame is stopped at the gate: a status is set, no session is
    // made and nothing is dispatched.
    play(tapAt(1.0));
    EXPECT_EQ(c.status(), QStringLiteral("当前应用已停用自定义手势"));
    EXPECT_EQ(c.session(kPad), nullptr);
    EXPECT_TRUE(dispatched().empty());

    // In practice mode the same tap is handled; advancing to 3.0 lets it finish, and the status
    // then tells the practice-only case.
    c.setPracticeMode(true);
    play(tapAt(2.0));
    h.time.advanceTo(3.0);
    EXPECT_EQ(c.status(), QStringLiteral("此应用已禁用自定义手势（仅练习）"));
}

TEST_F(FrameRoadTest, TheFirstContactMakesTheConnectionActive) {
    c.setConnectionState(TrackpadConnectionState::idle);
    QSignalSpy changed(&c, &TrackpadController::connectionStateChanged);
    // A frame with no contacts leaves the state idle. Only a frame with a finger makes it active,
    // and the signal fires once despite the further frames and the lift.
    play(frames().at(1.0));
    EXPECT_EQ(c.connectionState(), TrackpadConnectionState::idle);
    play(frames().touch(1, 0.5f, 0.5f).at(1.1).at(1.2).up(1.3));
    EXPECT_EQ(c.connectionState(), TrackpadConnectionState::active);
    EXPECT_EQ(changed.count(), 1);
}

// --- routing -----------------------------------------------------------------------

TEST_F(FrameRoadTest, EdgeRoutingNeedsNoModifierButOptionAndGetsTheSingleFinger) {
    // Up the right edge, which raises the volume.
    const auto slide = [](double t) {
        // One finger at x 0.98 slides from y 0.3 to 0.6 over six frames and lifts at t + 0.12.
        return frames().touch(1, 0.98f, 0.3f).at(t).moveTo(1, 0.98f, 0.6f).over(t + 0.1, 6).up(t + 0.12);
    };
    const auto steps = [this] {
        // Counts volume-adjustment calls in the log and clears the log, so each count covers only
        // the slide just played.
        int count = 0;
        for (const QString& call : h.log.calls) count += call.startsWith(QStringLiteral("adjustOutputVolume")) ? 1 : 0;
        h.log.calls.clear();
        return count;
    };
    h.keyboard.hold(modifier_flag::shift);
    play(slide(1.0));
    EXPECT_EQ(steps(), 0);

    h.keyboard.releaseAll();
    h.keyboard.hold(modifier_flag::option);  // Alt only makes the steps finer
    play(slide(2.0));
    EXPECT_GT(steps(), 0);

    h.keyboard.releaseAll();
    // A second finger touches at 3.01 and lifts at 3.02, before finger 1 slides alone; the slide
    // must still make no steps.
    play(frames()
             .touch(1, 0.98f, 0.3f)
             .at(3.0)
             .touch(2, 0.8f, 0.3f)
             .at(3.01)
             .lift(2)
             .at(3.02)
             .moveTo(1, 0.98f, 0.6f)
             .over(3.1, 6)
             .up(3.12));
    EXPECT_EQ(steps(), 0) << "once a second finger came, never again";

    // A one-finger rule for the right band going up takes the finger.
    GestureRule regionRule = swipeRule(1, Direction::up, GestureAction::copy);
    // With a one-finger upward rule for the right region, the rule takes the slide: no volume
    // steps, copy runs, and the session's region flag is cleared when the finger lifts.
    regionRule.region = GestureRegion::right;
    setRules({regionRule});
    play(slide(4.0));
    EXPECT_EQ(steps(), 0);
    EXPECT_FALSE(c.session(kPad)->isRegionGesture()) << "cleared at the lift";
    EXPECT_EQ(ranActions(), std::vector{GestureAction::copy});
}

TEST_F(FrameRoadTest, AHeldMouseDragStopsEdgesAndTrackersButNotGestures) {
    setRules({swipeRule(3, Direction::right, GestureAction::nextTab)});
    // Plays every frame but the last, reads whether all three trackers have left their default
    // state, then plays the lift. Reading before the lift catches the trackers while the session
    // is still live.
    const auto trackedBeforeTheLift = [this](double t) {
        const auto script = swipeAt(t, 3, 0.2f, 0);
        const auto& all = script.build();
        play({all.begin(), all.end() - 1});
        const DeviceSession& session = *c.session(kPad);
        const bool tracked = session.videoTracker() != VideoScrubTracker{} &&
                             session.tabTracker() != TabSwipeTracker{} &&
                             session.continuousTracker() != ContinuousGestureTracker{};
        play({all.back()});
        return tracked;
    };
    // With a mouse drag held, not all three trackers move off their defaults, yet the three-finger
    // swipe still runs nextTab.
    h.executors.mouseDragHeld = true;
    EXPECT_FALSE(trackedBeforeTheLift(1.0));
    EXPECT_EQ(ranActions(), std::vector{GestureAction::nextTab});

    h.executors.mouseDragHeld = false;
    // Cleared so the second round's dispatches are not mixed with the first's.
    clearDispatched();
    EXPECT_TRUE(trackedBeforeTheLift(2.0));
}

// --- pressure and force presses ------------------------------------------------------

TEST_F(FrameRoadTest, PressureIsPublishedAtMostEveryFiftyMillisecondsAndAtOnceOnALift) {
    std::vector<std::pair<double, double>> published;
    double frameTime = 0;
    // Each publish is paired with the time of the frame that caused it; frameTime is set before
    // each play so the slot reads the right value.
    QObject::connect(&c, &TrackpadController::pressureProgressChanged, &c,
                     [&] { published.emplace_back(frameTime, c.pressureProgress()); });

    // Another trackpad rests at 175 units all along.
    frameTime = 0.9;
    // The other pad's resting contact at 175 stays down through the whole run and sets the value
    // after this pad lifts.
    play(frames().touch(1, 0.2f, 0.2f, 175).at(0.9), kOtherPad);
    const std::size_t first = published.size();
    // Twenty-one frames 10 ms apart raise the pressure from 200 to 600 in steps of 20. Consecutive
    // publishes must still be at least 0.05 s apart, with 1e-9 allowed for floating-point time
    // steps.
    for (int i = 0; i <= 20; ++i) {
        frameTime = 1.0 + 0.01 * i;
        play(frames().touch(1, 0.5f, 0.5f, 200.0f + 20.0f * float(i)).at(frameTime));
    }
    ASSERT_GE(published.size(), first + 2);
    for (std::size_t k = first + 1; k < published.size(); ++k) {
        EXPECT_GE(published[k].first - published[k - 1].first, 0.05 - 1e-9);
    }
    EXPECT_EQ(published.back().second, 1.0) << "400 and more at the standard level (350) is full";
    // The first publish for this pad comes at its first frame: 200 / 350, about 0.571.
    EXPECT_EQ(published[first].second, double(200.0f / 350.0f));
    EXPECT_TRUE(c.hasPressureSignal());

    frameTime = 1.205;
    // The lift comes 5 ms after the last frame yet is published at once. The value falls to the
    // other pad's 175 / 350 = 0.5.
    play(frames().up(1.205));
    EXPECT_EQ(published.back(), (std::pair<double, double>{1.205, double(175.0f / 350.0f)}));
    EXPECT_EQ(c.lastPressureUpdate(), 1.205);
}

TEST_F(FrameRoadTest, ForceSensingIsKnownOnceAPressReachesTheLightestThreshold) {
    int changes = 0;
    QObject::connect(&c, &TrackpadController::hasForcePressSignalChanged, &c, [&] { ++changes; });
    // A contact's size on an ordinary pad stays below 200 units.
    play(frames().touch(1, 0.5f, 0.5f, 100).at(1.0).hold(1.2).up(1.25));
    EXPECT_TRUE(c.hasPressureSignal());
    EXPECT_FALSE(c.hasForcePressSignal());
    // Pressing from 199 up to 200 is what makes force sensing known. The later frame at 400 must
    // not fire the change signal again, and a gesture reset keeps the flag.
    play(frames().touch(1, 0.5f, 0.5f, 199).at(2.0).press(1, 200).hold(2.2).up(2.25));
    EXPECT_TRUE(c.hasForcePressSignal());
    play(frames().touch(1, 0.5f, 0.5f, 400).at(3.0).up(3.1));
    EXPECT_EQ(changes, 1);
    c.resetGestureState();
    EXPECT_TRUE(c.hasForcePressSignal());
}

TEST_F(FrameRoadTest, ForcePressesAreLookedForOnlyWhenAWinningRuleHasAnAction) {
    const auto press = [](double t) {
        // The finger rests at 50, is pressed to 420 at t + 0.05 and held until t + 0.3, then
        // lifted.
        return frames().touch(1, 0.5f, 0.5f, 50).at(t).hold(t + 0.05).press(1, 420).hold(t + 0.3).up(t + 0.32);
    };
    // Each of the three rule sets fails in a different way: a rule for another application, a
    // required modifier that is not held, and a rule with no action. None may announce a gesture.
    auto otherApp = makeRule(Kind::forcePress, 1, GestureAction::copy);
    otherApp.appBundleID = QStringLiteral("com.example.browser");
    auto withShift = makeRule(Kind::forcePress, 1, GestureAction::copy);
    withShift.requiredModifiers = 0x20000;
    const auto noAction = makeRule(Kind::forcePress, 1, GestureAction::none);
    QSignalSpy announced(&c, &TrackpadController::gestureRecognized);
    for (const auto& rules : {std::vector{otherApp}, std::vector{withShift}, std::vector{noAction}}) {
        setRules(rules);
        // Starting each press one second after the current uptime keeps the rounds in order in
        // time.
        play(press(h.time.clock.uptime() + 1.0));
    }
    EXPECT_EQ(announced.count(), 0);

    // The rule for this application outranks the earlier one without action.
    auto inEditor = makeRule(Kind::forcePress, 1, GestureAction::paste);
    inEditor.appBundleID = QStringLiteral("com.example.editor");
    setRules({noAction, inEditor});
    const auto script = press(10.0);
    const auto& all = script.build();
    // Splits the press at 10.15 so the action can be checked while the finger is still down.
    const auto fired = std::find_if(all.begin(), all.end(), [](const test::Frame& f) { return f.time > 10.15; });
    play({all.begin(), fired});
    ASSERT_EQ(ranActions(), std::vector{GestureAction::paste}) << "while the finger is still down";
    // After the press has fired, the frames up to the lift must leave the video tracker as it was,
    // and the lift must not run paste again.
    const auto trackers = videoTracker();
    play({fired, all.end() - 1});
    EXPECT_EQ(videoTracker(), trackers) << "a fired press holds the session until the lift";
    play({all.back()});
    EXPECT_EQ(ranActions(), std::vector{GestureAction::paste});

    // Practice always looks for them.
    setRules({});
    // With no rules at all, practice mode still recognises the press and records it.
    c.setPracticeMode(true);
    play(press(12.0));
    EXPECT_EQ(c.lastRecognizedGesture(), QStringLiteral("单指用力按下"));
}

// --- physical clicks -----------------------------------------------------------------

TEST_F(FrameRoadTest, APhysicalTwoFingerClickAndALongPressReachTheirRules) {
    // Two-finger rules: a physical click runs copy, a long press runs paste and a single tap runs
    // undo.
    setRules({makeRule(Kind::click, 2, GestureAction::copy), makeRule(Kind::longPress, 2, GestureAction::paste),
              tapRule(2, 1, GestureAction::undo)});
    TrackpadClickMonitor& clicks = c.clickMonitor();
    // Two fingers resting at fixed points from one time until another, with no lift.
    const auto rest = [](double from, double until) {
        return frames().touch(1, 0.4f, 0.4f).touch(2, 0.5f, 0.4f).at(from).hold(until);
    };

    play(rest(1.0, 1.05));
    clicks.handleMouseEvent(trackpadButton(InputEvent::Type::leftMouseDown));
    EXPECT_TRUE(clicks.isPressed(kPad));
    play(rest(1.06, 1.15));
    // Down and up both fall while the fingers rest, and the lift comes after. The touch's own tap
    // is held back, and the click's copy has run by 1.3.
    clicks.handleMouseEvent(trackpadButton(InputEvent::Type::leftMouseUp));
    play(frames().up(1.17));
    EXPECT_TRUE(dispatched().empty()) << "the tap of that session is not dispatched";
    h.time.advanceTo(1.3);
    EXPECT_EQ(ranActions(), std::vector{GestureAction::copy});

    play(rest(2.0, 2.05));
    clicks.handleMouseEvent(trackpadButton(InputEvent::Type::leftMouseDown));
    // The button stays down for about 0.75 s, so the press counts as a long press and runs paste
    // instead of copy.
    play(rest(2.06, 2.8));
    clicks.handleMouseEvent(trackpadButton(InputEvent::Type::leftMouseUp));
    play(frames().up(2.82));
    h.time.advanceTo(3.0);
    EXPECT_EQ(ranActions(), (std::vector{GestureAction::copy, GestureAction::paste}));

    // A two-finger tap without a press still runs its own rule.
    play(rest(4.0, 4.1));
    play(frames().up(4.12));
    EXPECT_EQ(ranActions(), (std::vector{GestureAction::copy, GestureAction::paste, GestureAction::undo}));

    // Pressed from before the lift that completes a tap, the touch is the
    // click's: it is no first tap of a double tap either.
    setRules({makeRule(Kind::click, 2, GestureAction::copy), tapRule(2, 1, GestureAction::undo),
              tapRule(2, 2, GestureAction::redo)});
    play(rest(6.0, 6.05));
    // The press starts before the lift at 6.08 and ends after it. That touch is the click's copy,
    // so the later tap at 6.2 to 6.28 is a lone single tap: undo after the wait, and redo never
    // runs.
    clicks.handleMouseEvent(trackpadButton(InputEvent::Type::leftMouseDown));
    play(frames().up(6.08));
    clicks.handleMouseEvent(trackpadButton(InputEvent::Type::leftMouseUp));
    play(rest(6.2, 6.26));
    play(frames().up(6.28));
    h.time.advanceTo(7.0);
    EXPECT_EQ(ranActions(), (std::vector{GestureAction::copy, GestureAction::paste, GestureAction::undo,
                                         GestureAction::copy, GestureAction::undo}));
}

TEST_F(FrameRoadTest, AForcePressIsNeverAlsoAPhysicalClick) {
    setRules({makeRule(Kind::forcePress, 1, GestureAction::paste), makeRule(Kind::click, 1, GestureAction::copy)});
    // Pressing to 420 marks the pad's recognizer as force-pressed before any button event arrives.
    play(frames().touch(1, 0.5f, 0.5f, 50).at(1.0).hold(1.05).press(1, 420).hold(1.2));
    EXPECT_TRUE(c.clickMonitor().recognizers.at(kPad).forcePressed);
    // The button goes down and up while the force press is held; only the force press's paste may
    // run, not the click's copy.
    c.clickMonitor().handleMouseEvent(trackpadButton(InputEvent::Type::leftMouseDown));
    play(frames().touch(1, 0.5f, 0.5f, 420).at(1.21).hold(1.3));
    c.clickMonitor().handleMouseEvent(trackpadButton(InputEvent::Type::leftMouseUp));
    play(frames().up(1.32));
    h.time.advanceTo(2.0);
    EXPECT_EQ(ranActions(), std::vector{GestureAction::paste});
}

// --- practice contact points and notices -----------------------------------------------

TEST_F(FrameRoadTest, PracticeAndLearningFeedTheContactPresenter) {
    // Outside practice mode frames publish no contact points.
    play(frames().touch(1, 0.5f, 0.5f).at(1.0));
    EXPECT_TRUE(c.activity().points().empty());

    c.setPracticeMode(true);
    // The second finger comes only 10 ms after the first, so only the first finger's point is
    // published. Its id joins the pad and the contact id, and the origin is at that finger's
    // position with id 0.
    play(frames().touch(1, 0.5f, 0.5f).at(2.0).touch(2, 0.7f, 0.5f).at(2.01));
    ASSERT_EQ(c.activity().points().size(), 1u) << "published at most every 0.05 s";
    EXPECT_EQ(c.activity().points()[0].id, QStringLiteral("%1:1").arg(kPad));
    EXPECT_EQ(c.activity().origin(), (TouchPoint{0, 0.5f, 0.5f, 0}));
    // The lift clears the published points.
    play(frames().up(2.02));
    EXPECT_TRUE(c.activity().points().empty());
}

TEST_F(FrameRoadTest, AnExecutorNoticeIsShownOnlyWhileControlIsOnAndListening) {
    const HUDNotice failure{QStringLiteral("截图失败"), QStringLiteral("xmark"), HUDNotice::Kind::error};
    const HUDNotice done{QStringLiteral("已截图"), QStringLiteral("camera"), HUDNotice::Kind::success};
    // An error notice sets both the action issue and the status; a success notice then clears the
    // issue. Both reach the HUD in order.
    c.presentNotice(failure);
    EXPECT_EQ(c.actionIssue(), QStringLiteral("截图失败"));
    EXPECT_EQ(c.status(), QStringLiteral("截图失败"));
    c.presentNotice(done);
    EXPECT_FALSE(c.actionIssue().has_value());
    EXPECT_EQ(h.hud->notices, (std::vector{failure, done}));

    // With listening off, a new notice leaves the status at the last one shown and never reaches
    // the HUD.
    c.setListening(false);
    c.presentNotice(failure);
    EXPECT_EQ(c.status(), QStringLiteral("已截图"));
    EXPECT_EQ(h.hud->notices.size(), 2u);
}

}  // namespace
}  // namespace glidra
