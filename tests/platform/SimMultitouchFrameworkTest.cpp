/*
 * Tests that stopping a device and unregistering a sink both wait for frames already under way. A
 * file-scope pointer to the fixture's framework lets sinks and a second driver thread reach its
 * log and its deliver call. The fixture sets that pointer when it is built and clears it when it
 * is destroyed, so it is valid only while a test runs.
 */
#include "platform/sim/SimMultitouchFramework.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace glidra {
namespace {

sim::SimMultitouchFramework* framework = nullptr;

// Tells whether the framework's log holds the given entry, such as "stop 1" once device 1 has been
// told to stop.
bool logged(const std::string& entry) {
    const auto log = framework->log();
    return std::find(log.begin(), log.end(), entry) != log.end();
}

struct TimestampSink final : ContactFrameSink {
    std::vector<double> timestamps;
    void receiveFrame(const ContactFrame& frame) override { timestamps.push_back(frame.time); }
};

// Still running when the device is told to stop, and only then finishes.
struct FinishAfterStop final : ContactFrameSink {
    std::atomic<bool> entered{false};
    int finished = 0;  // deliberately plain: ThreadSanitizer sees a missing wait
    void receiveFrame(const ContactFrame&) override {
        // Signals the test thread that a frame is inside the sink, so stop is called only while
        // the sink runs.
        entered = true;
        while (!logged("stop 1")) std::this_thread::yield();
        finished = 1;
    }
};

class SimMultitouchFrameworkTest : public ::testing::Test {
protected:
    SimMultitouchFrameworkTest() { framework = &sim; }
    ~SimMultitouchFrameworkTest() override { framework = nullptr; }

    sim::SimMultitouchFramework sim;
};

TEST_F(SimMultitouchFrameworkTest, StoppingADeviceReturnsOnlyWhenItsSinksHaveFinished) {
    const auto device = sim.addDevice();
    FinishAfterStop sink;
    sim.registerFrameSink(device, sink);
    ASSERT_EQ(sim.startDevice(device), 0);
    // Delivers on a second thread so the test thread is free to call stop while the sink is still
    // busy.
    std::thread driver([device] { framework->deliver(device, {TouchContact::finger(1, 0.5f, 0.5f, 1)}, 1.0); });
    while (!sink.entered) std::this_thread::yield();
    sim.stopDevice(device);
    // This plain read sees 1 only if stop waited for the sink to finish.
    EXPECT_EQ(sink.finished, 1) << "stop returned while a sink of the device still ran";
    driver.join();
}

TEST_F(SimMultitouchFrameworkTest, AFrameInFlightReachesTheSinksAsTheyAreUnregistered) {
    const auto device = sim.addDevice();
    TimestampSink sink;
    sim.registerFrameSink(device, sink);
    ASSERT_EQ(sim.startDevice(device), 0);
    // The frame at 2.0 is held back, so only the frame delivered at 1.0 arrives for now.
    sim.holdFrameInFlight(device, {TouchContact::finger(1, 0.5f, 0.5f, 1)}, 2.0);
    sim.deliver(device, {}, 1.0);
    EXPECT_EQ(sink.timestamps, std::vector<double>{1.0});

    // Unregistering hands the held frame to the sink before the sink is removed.
    sim.unregisterFrameSink(device, sink);
    EXPECT_EQ(sink.timestamps, (std::vector<double>{1.0, 2.0}));
    sim.registerFrameSink(device, sink);
    sim.unregisterFrameSink(device, sink);
    sim.stopDevice(device);
    // With no sink registered and the device stopped, the frame at 3.0 reaches nothing, and the
    // held frame is not delivered a second time.
    sim.deliver(device, {}, 3.0);
    EXPECT_EQ(sink.timestamps, (std::vector<double>{1.0, 2.0})) << "a frame in flight arrives once";
}

}  // namespace
}  // namespace glidra
