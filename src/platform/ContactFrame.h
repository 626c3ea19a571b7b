#pragma once

#include "platform/TouchContact.h"

#include <span>

namespace glidra {

// An opaque device reference; its address is the device identifier.
using MultitouchDevice = void*;

// One contact frame of a touchpad as a frame source hands it on: a view of
// the source's storage, valid for the call it is handed to.
struct ContactFrame {
    MultitouchDevice device = nullptr;
    // The driver's time of the frame, in seconds of the monotonic clock.
    double time = 0;
    // Every contact the pad reported, in the source's order: those that
    // hover, rest or stand in too.
    std::span<const TouchContact> contacts;
    // Events were lost before this frame: what was in progress on the device
    // is abandoned here, and this frame is not the lift that ends it.
    bool interrupted = false;
};

// What a multitouch framework hands every frame of a device to. Called on the
// framework's own thread, so it must only copy the frame and hand it over.
class ContactFrameSink {
public:
    virtual void receiveFrame(const ContactFrame& frame) = 0;

protected:
    ~ContactFrameSink() = default;
};

}  // namespace glidra
