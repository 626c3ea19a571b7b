#pragma once

#include "common/MainThreadInbox.h"
#include "common/TouchPoint.h"
#include "platform/Clock.h"
#include "platform/DisplayBrightness.h"
#include "platform/MultitouchFramework.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace glidra {

// Where the bridge hands the fingers at work of every frame of a device,
// on the main thread: also a frame with none, which is how the program
// learns that all fingers lifted.
class TouchFrameSink {
public:
    virtual void receiveTouches(MultitouchDevice device, const std::vector<TouchPoint>& contacts,
                                double timestamp) = 0;

protected:
    ~TouchFrameSink() = default;
};

// Stands between the driver and the program: takes the frames of every
// multitouch device on the driver's thread, keeps the fingers at work of
// each as TouchPoint records and queues them to the main thread, where they
// reach the sink listening was started with. Also keeps the last-frame clock
// and frame counter that tell a live stream from a stalled one.
class MultitouchBridge final : private ContactFrameSink, private MainThreadInbox::FrameReceiver {
public:
    // `inbox` is the one the driver's thread already hands its other work
    // to, so that a pad's frames and its button presses keep their order.
    MultitouchBridge(MultitouchFramework& framework, DisplayBrightness& displays, const Clock& clock,
                     MainThreadInbox& inbox);
    // Stops, which waits for a frame being handed over.
    ~MultitouchBridge();

    MultitouchBridge(const MultitouchBridge&) = delete;
    MultitouchBridge& operator=(const MultitouchBridge&) = delete;

    // Main thread. True when at least one device started; a start always
    // stops first, so registrations never double.
    bool start(TouchFrameSink& sink);
    // Main thread. Safe when nothing runs. A frame queued before it never
    // reaches the sink: it belongs to a period of listening that is over.
    void stop();

    // +infinity when no frame kept a contact since the last stop.
    double secondsSinceLastFrame() const;
    std::uint64_t frameCount() const;

    // Main thread. The surface of a device of the running list, when its
    // driver knows it.
    std::optional<SurfaceDimensions> surfaceDimensions(MultitouchDevice device);

    // The built-in display's brightness after adding `delta`, clamped to
    // 0...1; nothing when there is no such display or it refused.
    std::optional<float> stepBuiltInBrightness(float delta);

    static constexpr int kMaximumContacts = 16;

private:
    // The framework's thread.
    void receiveFrame(const ContactFrame& frame) override;
    // The main thread.
    void receiveQueuedFrame(const MainThreadInbox::Frame& frame) override;

    MultitouchFramework& framework_;
    DisplayBrightness& displays_;
    const Clock& clock_;
    MainThreadInbox& inbox_;

    mutable std::mutex mutex_;
    bool listening_ = false;        // guarded
    double lastFrameTime_ = 0;      // guarded; 0 = none since the last stop
    std::uint64_t frameCount_ = 0;  // guarded; never reset

    TouchFrameSink* sink_ = nullptr;         // main thread only
    std::vector<MultitouchDevice> devices_;  // main thread only
    bool hasDeviceList_ = false;
    bool frameworkLoaded_ = false;
    bool displaysLoaded_ = false;
};

}  // namespace glidra
