/*
 * Owns the program's virtual input device, made in one of two ways: by the input service when a
 * connected service agrees, or by opening /dev/uinput and creating the device there. open() picks
 * the way and remembers it, and write() follows the same choice. Direct writes go straight to
 * libevdev, while service writes are gathered until EV_SYN and then posted as one packet. Failures
 * to open are logged through failed(), which stays quiet while the same errno repeats.
 */
#include "platform/linux/UinputDevice.h"

#include "inputd/OwnVirtualDeviceCreation.h"
#include "platform/LogCategories.h"
#include "platform/evdev/OwnVirtualDevice.h"
#include "platform/linux/InputAccessTrust.h"
#include "platform/linux/InputDeviceClass.h"

#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>

#include <linux/input.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace glidra::linux_platform {

UinputDevice::~UinputDevice() {
    if (device_) libevdev_uinput_destroy(device_);
    if (fd_ >= 0) ::close(fd_);
}

evdev::DeviceDescription UinputDevice::description() { return evdev::ownVirtualDeviceDescription(); }

bool UinputDevice::open() {
    // Already open either way; a service path counts only while the service is still connected.
    if (device_ || (throughService_ && service_->connected())) return true;
    throughService_ = false;
    if (service_ && service_->connected()) {
        // Only when the service makes no device does the program try to create one itself.
        if (service_->makeVirtualDevice()) {
            throughService_ = true;
            loggedError_ = 0;
            qCDebug(lcInput) << "the input service made the virtual input device" << kOwnVirtualDeviceName;
            return true;
        }
        // A service that refused or went: the node itself, where it opens.
    }
    const int fd = ::open(kPath, O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        failed("open", errno);
        return false;
    }
    // A negative result is taken as a negated errno, hence the -rc below.
    const int rc = inputd::createOwnVirtualDevice(fd, &device_);
    if (rc < 0) {
        // No device and no descriptor are kept after a failed creation, so the next open() starts
        // over.
        device_ = nullptr;
        ::close(fd);
        failed("create a virtual device through", -rc);
        return false;
    }
    fd_ = fd;
    // Clearing the last logged error lets the next failure be logged even if it has the same
    // errno.
    loggedError_ = 0;
    qCDebug(lcInput) << "created the virtual input device" << kOwnVirtualDeviceName;
    return true;
}

void UinputDevice::failed(const char* step, int error) {
    if (error == loggedError_) return;
    loggedError_ = error;
    qCWarning(lcInput).nospace() << "cannot " << step << " " << kPath << ": " << std::strerror(error)
                                 << "; shortcuts, clicks and scrolls cannot be sent" << missingAccessHint(error);
}

bool UinputDevice::write(std::uint16_t type, std::uint16_t code, std::int32_t value) {
    // Success is libevdev's 0; any other result reports the write as failed.
    if (device_) return libevdev_uinput_write_event(device_, type, code, value) == 0;
    // Neither way is open, so nothing is written.
    if (!throughService_) return false;
    // A packet goes to the service whole, in one message.
    packet_.push_back({type, code, value});
    if (type != EV_SYN) return true;
    const bool sent = service_->post(packet_);
    // The packet is dropped even when posting failed, so the next packet starts clean.
    packet_.clear();
    return sent;
}

}  // namespace glidra::linux_platform
