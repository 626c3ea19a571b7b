/*
 * Touch frames from a simulated multitouch framework pass through the bridge, which filters their
 * contacts and hands each frame over a MainThreadInbox to a TouchFrameSink. A frame reaches the
 * sink only when the inbox is drained on the test's thread, so every test delivers through the sim
 * and then calls delivered(). The fixture builds one bridge from the sim framework, sim displays,
 * a manual clock set to 100 and the inbox; start names the sink and stop ends listening. Further
 * cases cover frame counting, the time since the last frame, restarts, failed starts, stops and
 * deletes racing driver threads, brightness steps and surface sizes.
 */
#include "bridge/MultitouchBridge.h"
#include "common/MainThreadInbox.h"
#include "platform/sim/ManualClock.h"
#include "platform/sim/SimDisplayBrightness.h"
#include "platform/sim/SimMultitouchFramework.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace glidra {
namespace {

// One frame as the sink saw it: the device, the points the bridge kept, and the driver's own
// timestamp, which is not the bridge clock.
struct Received {
    MultitouchDevice device;
    std::vector<TouchPoint> points;
    double timestamp;
};

// Only ever called on the main thread, so it needs no lock.
struct Recorder final : TouchFrameSink {
    // Stores a copy of the contacts, since the reference is only good for the length of the call.
    void receiveTouches(MultitouchDevice device, const std::vector<TouchPoint>& contacts, double timestamp) override {
        received.push_back({device, contacts, timestamp});
    }
    std::vector<Received> received;
};

class MultitouchBridgeTest : public ::testing::Test {
protected:
    // What the driver's thread queued so far, on to the sink.
    std::vector<Received>& delivered() {
        // Draining runs the queued handoffs on this thread, and those handoffs are what call
        // receiveTouches; until then sink.received holds only frames drained earlier.
        inbox.drain();
        return sink.received;
    }

    sim::SimMultitouchFramework framework;
    sim::SimDisplayBrightness displays;
    // Clock readings, not frame timestamps, time the last frame: a frame kept while the clock
    // reads 100, then set(101.5), gives 1.5 seconds.
    sim::ManualClock clock{100.0};
    MainThreadInbox inbox;
    // Members initialise in declaration order, so the framework, displays, clock and inbox all
    // exist before the bridge that takes them.
    MultitouchBridge bridge{framework, displays, clock, inbox};
    Recorder sink;
};

// A contact that is reported but not touching; the bridge drops it.
TouchContact hovering(std::int32_t id) {
    TouchContact contact{id, 0.3f, 0.3f, 50};
    contact.touching = false;
    return contact;
}

// A finger flagged as resting near the pad's lower edge; the bridge drops it as a resting thumb.
TouchContact resting(std::int32_t id) {
    TouchContact contact = TouchContact::finger(id, 0.5f, 0.05f, 90);
    contact.resting = true;
    return contact;
}

TEST_F(MultitouchBridgeTest, KeepsTheFingersAtWorkUpToSixteenWithSanePressure) {
    auto device = framework.addDevice();
    ASSERT_TRUE(bridge.start(sink));
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float subnormal = std::numeric_limits<float>::denorm_min();
    framework.deliver(device,
                      {TouchContact::finger(1, 0.1f, 0.2f, 50), hovering(2), TouchContact::finger(3, 0.4f, 0.5f, -1),
                       resting(4), TouchContact::finger(5, 0.6f, 0.6f, inf), TouchContact::finger(6, 0.7f, 0.7f, nan),
                       TouchContact::finger(7, 0.8f, 0.8f, subnormal), TouchContact::standInAt(8, 0.9f, 0.8f, 30, true),
                       TouchContact::standInAt(9, 0.9f, 0.8f, 30, false)},
                      12.5);
    // The driver's delivery only queues the frame; nothing reaches the sink before a drain.
    EXPECT_TRUE(sink.received.empty()) << "the main thread takes it";
    const auto& received = delivered();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].device, device);
    EXPECT_EQ(received[0].timestamp, 12.5);
    // Neither a hovering finger nor a resting thumb; a finger the pad
    // counted but did not place stands in at work once the others touch.
    EXPECT_EQ(received[0].points, (std::vector<TouchPoint>{{1, 0.1f, 0.2f, 50},
                                                           {3, 0.4f, 0.5f, 0},
                                                           {5, 0.6f, 0.6f, 0},
                                                           {6, 0.7f, 0.7f, 0},
                                                           {7, 0.8f, 0.8f, subnormal},
                                                           {8, 0.9f, 0.8f, 30}}));

    // Twenty touching fingers with ids 0 to 19: only the first sixteen are kept, so the last kept
    // id is 15.
    std::vector<TouchContact> twenty;
    for (int i = 0; i < 20; ++i) twenty.push_back(TouchContact::finger(i, 0.5f, 0.5f, 1));
    framework.deliver(device, twenty, 13.0);
    ASSERT_EQ(delivered().size(), 2u);
    ASSERT_EQ(received[1].points.size(), 16u);
    EXPECT_EQ(received[1].points.back().id, 15);
    // Both frames kept points, so both count.
    EXPECT_EQ(bridge.frameCount(), 2u);
}

TEST_F(MultitouchBridgeTest, AFrameWithNothingKeptStillReachesTheSinkButNotTheClock) {
    auto device = framework.addDevice();
    ASSERT_TRUE(bridge.start(sink));
    // With no frame counted yet, the time since the last one is infinite.
    EXPECT_TRUE(std::isinf(bridge.secondsSinceLastFrame()));
    // Every contact here is filtered out, and the next frame is empty from the start.
    framework.deliver(device, {hovering(1), resting(2)}, 1.0);
    framework.deliver(device, {}, 1.1);
    ASSERT_EQ(delivered().size(), 2u);
    EXPECT_TRUE(sink.received[0].points.empty());
    EXPECT_EQ(bridge.frameCount(), 0u);
    EXPECT_TRUE(std::isinf(bridge.secondsSinceLastFrame()));

    // The first frame with a kept finger sets the last-frame time to the clock's 100.
    framework.deliver(device, {TouchContact::finger(1, 0.5f, 0.5f, 1)}, 1.2);
    clock.set(101.5);
    EXPECT_DOUBLE_EQ(bridge.secondsSinceLastFrame(), 1.5);
    EXPECT_EQ(delivered().size(), 3u);

    // A frame the driver took in before the stop reaches the bridge while it
    // stops, after it has stopped listening; one queued before the stop
    // never reaches the sink.
    framework.deliver(device, {TouchContact::finger(1, 0.5f, 0.5f, 1)}, 1.3);
    // The sim holds this frame as if the driver were still handing it over, and releases it during
    // stop. The frame count stays at 2 (the frames of 1.2 and 1.3), so the held frame is never
    // counted, and no drain brings the 1.3 frame to the sink.
    framework.holdFrameInFlight(device, {TouchContact::finger(1, 0.5f, 0.5f, 1)}, 1.4);
    bridge.stop();
    EXPECT_TRUE(std::isinf(bridge.secondsSinceLastFrame()));
    EXPECT_EQ(bridge.frameCount(), 2u);
    EXPECT_EQ(delivered().size(), 3u);
}

// A second start unregisters and stops the device, then registers and starts it again for the new
// sink. The frame delivered at 0.9 belongs to the first start and reaches neither sink.
TEST_F(MultitouchBridgeTest, StartWhileStartedRegistersOnceWithTheLatestSink) {
    auto device = framework.addDevice();
    Recorder first;
    ASSERT_TRUE(bridge.start(first));
    framework.deliver(device, {TouchContact::finger(1, 0.5f, 0.5f, 1)}, 0.9);
    ASSERT_TRUE(bridge.start(sink));
    EXPECT_EQ(framework.registrationCount(device), 1);
    EXPECT_EQ(framework.log(),
              (std::vector<std::string>{"register 1", "start 1", "unregister 1", "stop 1", "register 1", "start 1"}));
    framework.deliver(device, {TouchContact::finger(1, 0.5f, 0.5f, 1)}, 1.0);
    ASSERT_EQ(delivered().size(), 1u);
    EXPECT_EQ(sink.received[0].timestamp, 1.0);
    EXPECT_TRUE(first.received.empty()) << "its frame was of the earlier start";
    bridge.stop();
    // Stop leaves no device list open, the one from the first start included.
    EXPECT_EQ(framework.openDeviceLists(), 0);
}

// Three ways to fail: the framework does not load, it lists no device, or every device refuses to
// start. Each start returns false and leaves nothing registered and no device list open.
TEST_F(MultitouchBridgeTest, FailedStartsEndStopped) {
    framework.setLoadFails(true);
    framework.addDevice();
    EXPECT_FALSE(bridge.start(sink));
    framework.setLoadFails(false);

    sim::SimMultitouchFramework empty;
    MultitouchBridge noDevices(empty, displays, clock, inbox);
    EXPECT_FALSE(noDevices.start(sink));
    EXPECT_EQ(empty.openDeviceLists(), 0);

    sim::SimMultitouchFramework failing;
    auto device = failing.addDevice();
    failing.setStartFails(device, true);
    MultitouchBridge allFail(failing, displays, clock, inbox);
    EXPECT_FALSE(allFail.start(sink));
    EXPECT_EQ(failing.registrationCount(device), 0);
    EXPECT_EQ(failing.openDeviceLists(), 0);
}

// A driver thread delivers one-contact frames without pause while the main thread stops and
// restarts 200 times. No frame arrives after the final stop, and every frame that does arrive
// holds exactly one point.
TEST_F(MultitouchBridgeTest, FramesFromTheDriverThreadDuringStopAreDroppedNotTorn) {
    auto device = framework.addDevice();
    ASSERT_TRUE(bridge.start(sink));
    std::atomic<bool> running{true};
    std::atomic<int> attempts{0};
    std::thread driver([&] {
        // The sim only delivers to started devices; keep delivering as the
        // driver would while the main thread stops and restarts.
        for (int i = 0; running; ++i) {
            framework.deliver(device, {TouchContact::finger(i, 0.5f, 0.5f, 1)}, double(i));
            ++attempts;
        }
    });
    for (int i = 0; i < 200; ++i) {
        inbox.drain();
        bridge.stop();
        ASSERT_TRUE(bridge.start(sink));
    }
    bridge.stop();
    const std::size_t afterStop = delivered().size();
    const int attemptsAtStop = attempts;
    while (attempts < attemptsAtStop + 100) std::this_thread::yield();
    running = false;
    driver.join();
    EXPECT_EQ(delivered().size(), afterStop);
    for (const auto& frame : sink.received) ASSERT_EQ(frame.points.size(), 1u);
}

// Delivering with the lost-events flag set first produces a frame with one point whose x is NaN,
// then the frame itself, which here is empty.
TEST_F(MultitouchBridgeTest, AfterLostEventsAContactWithoutAPlaceComesFirst) {
    auto device = framework.addDevice();
    ASSERT_TRUE(bridge.start(sink));
    const std::vector<TouchContact> withheld;
    framework.deliver(device, withheld, 2.0, true);
    const auto& received = delivered();
    ASSERT_EQ(received.size(), 2u);
    ASSERT_EQ(received[0].points.size(), 1u);
    EXPECT_TRUE(std::isnan(received[0].points[0].x)) << "it abandons whatever was in progress";
    EXPECT_EQ(received[0].timestamp, 2.0);
    EXPECT_TRUE(received[1].points.empty()) << "then the frame itself, which is no lift of a gesture";
    // The stream lives on.
    EXPECT_EQ(bridge.frameCount(), 1u);
}

// Run under ThreadSanitizer and AddressSanitizer by scripts/sanitize: a
// frame still being handed over to a deleted bridge shows there as a use
// after free.
TEST_F(MultitouchBridgeTest, DeletingABridgeWhileADriverThreadDeliversWaitsForTheFrameBeingHandedOver) {
    // A framework of its own, since the fixture's bridge must not share its devices. Four threads
    // deliver to it without pause for the whole test.
    sim::SimMultitouchFramework driverSide;
    const auto device = driverSide.addDevice();
    std::atomic<bool> running{true};
    std::vector<std::thread> drivers;
    for (int i = 0; i < 4; ++i) {
        drivers.emplace_back([&] {
            while (running) driverSide.deliver(device, {TouchContact::finger(1, 0.5f, 0.5f, 1)}, 1.0);
        });
    }
    // Each round deletes a bridge once it has counted a frame, while frames are still arriving.
    // The sink is cleared first, so anything the drain then brings would have been queued by the
    // deleted bridge.
    for (std::uint64_t round = 1; round <= 100; ++round) {
        auto* bridge = new MultitouchBridge(driverSide, displays, clock, inbox);
        ASSERT_TRUE(bridge->start(sink));
        while (bridge->frameCount() == 0) std::this_thread::yield();
        delete bridge;
        // Nothing it queued is left for the main thread.
        sink.received.clear();
        inbox.drain();
        ASSERT_TRUE(sink.received.empty()) << "round " << round;
    }
    running = false;
    for (auto& driver : drivers) driver.join();
}

// Display 1 has false as its first flag and display 2 has no level, so only display 3 is stepped.
// 0.98 + 0.06 clamps to 1, 0.02 - 0.06 clamps to 0, and a NaN step gives 0.
TEST_F(MultitouchBridgeTest, BrightnessStepsAreClampedOnTheFirstReadableBuiltInDisplay) {
    struct Case {
        float start;
        float delta;
        float expected;
    };
    for (const Case& c : {Case{0.98f, 0.06f, 1.0f}, Case{0.02f, -0.06f, 0.0f}, Case{0.5f, NAN, 0.0f}}) {
        sim::SimDisplayBrightness screens;
        screens.addDisplay(1, {false, 0.3f, false});
        screens.addDisplay(2, {true, std::nullopt, false});
        screens.addDisplay(3, {true, c.start, false});
        MultitouchBridge b(framework, screens, clock, inbox);
        EXPECT_EQ(b.stepBuiltInBrightness(c.delta), std::optional(c.expected));
        // The level written to display 3 is the one returned.
        EXPECT_EQ(screens.display(3).level, c.expected);
    }

    // A display whose third flag is true refuses the new level, so the step gives no value.
    sim::SimDisplayBrightness failingSetter;
    failingSetter.addDisplay(1, {true, 0.5f, true});
    MultitouchBridge b(framework, failingSetter, clock, inbox);
    EXPECT_EQ(b.stepBuiltInBrightness(0.1f), std::nullopt) << "the display refused it";

    sim::SimDisplayBrightness none;
    MultitouchBridge noDisplay(framework, none, clock, inbox);
    EXPECT_EQ(noDisplay.stepBuiltInBrightness(0.1f), std::nullopt);
}

// Dimensions are read only for a device the running bridge has listed. Before start and after stop
// the answer is empty, and so it is for a device with no size set and for a pointer to an
// unrelated int.
TEST_F(MultitouchBridgeTest, TellsTheSurfaceOfAListedDeviceOnly) {
    auto sized = framework.addDevice();
    auto unsized = framework.addDevice();
    framework.setSurfaceDimensions(sized, SurfaceDimensions{73, 48});
    // Before listening no reference is valid.
    EXPECT_EQ(bridge.surfaceDimensions(sized), std::nullopt);

    ASSERT_TRUE(bridge.start(sink));
    const auto dimensions = bridge.surfaceDimensions(sized);
    ASSERT_TRUE(dimensions);
    // The sim's 73 by 48 comes back as float width and height.
    EXPECT_EQ(dimensions->width, 73.0f);
    EXPECT_EQ(dimensions->height, 48.0f);
    EXPECT_EQ(bridge.surfaceDimensions(unsized), std::nullopt);
    int stranger = 0;
    EXPECT_EQ(bridge.surfaceDimensions(&stranger), std::nullopt);

    bridge.stop();
    EXPECT_EQ(bridge.surfaceDimensions(sized), std::nullopt);
}

}  // namespace
}  // namespace glidra
