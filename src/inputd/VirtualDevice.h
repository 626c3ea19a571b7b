#pragma once

#include "inputd/PostedEvents.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glidra::inputd {

// The virtual device the service makes for a client and writes the client's
// events on. The client never holds it: going, it leaves nothing behind, and
// the kernel lets go of whatever the device still held.
class VirtualDevice {
public:
    virtual ~VirtualDevice() = default;
    // False when the kernel took them not.
    virtual bool write(const std::vector<PostedEvent>& events) = 0;
};

// Makes a device, or nothing with why in `failure`.
using VirtualDeviceMaker = std::function<std::unique_ptr<VirtualDevice>(std::string& failure)>;

// Our own device through /dev/uinput.
std::unique_ptr<VirtualDevice> makeUinputDevice(std::string& failure);

}  // namespace glidra::inputd
