#pragma once

#include "common/SurfaceDimensions.h"
#include "platform/ContactFrame.h"

#include <optional>
#include <vector>

namespace glidra {

// The system's multitouch driver: the touchpads present, and their frames
// handed to a sink on the driver's own thread.
class MultitouchFramework {
public:
    virtual ~MultitouchFramework() = default;

    // Makes the framework's functions available; false when the framework or
    // one of its functions is missing. Loaded once, kept for the process.
    virtual bool load() = 0;

    // A new list of the multitouch devices present now (possibly empty).
    virtual std::vector<MultitouchDevice> createDeviceList() = 0;
    // The device's frames go to `sink` too, once it is started.
    virtual void registerFrameSink(MultitouchDevice device, ContactFrameSink& sink) = 0;
    // 0 on success.
    virtual int startDevice(MultitouchDevice device) = 0;
    // Frames that arrive afterwards no longer reach the sink; a hand-over
    // already under way may still finish (stopDevice waits for it).
    virtual void unregisterFrameSink(MultitouchDevice device, ContactFrameSink& sink) = 0;
    // Returns only when no frame of the device is being handed over any more,
    // so that its callers may free what the sinks use. Never called from a
    // sink, which would wait for itself.
    virtual void stopDevice(MultitouchDevice device) = 0;
    virtual void releaseDeviceList(const std::vector<MultitouchDevice>& devices) = 0;
    // The device's surface, when the driver knows it; nothing for a device
    // that is not listed or whose driver does not say. Safe while frames of
    // the device are delivered.
    virtual std::optional<SurfaceDimensions> surfaceDimensions(MultitouchDevice device) = 0;
};

}  // namespace glidra
