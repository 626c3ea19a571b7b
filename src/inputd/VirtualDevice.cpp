/*
 * Creates a virtual input device on /dev/uinput and wraps it as a VirtualDevice whose write turns
 * posted events into kernel input_event records. makeUinputDevice opens the descriptor, hands it
 * to createOwnVirtualDevice, and on either failure returns nullptr with the reason in `failure`,
 * closing the descriptor if it was opened. The wrapper owns both the descriptor and the device,
 * and destroys the device before closing the descriptor.
 */
#include "inputd/VirtualDevice.h"

#include "inputd/OwnVirtualDeviceCreation.h"

#include <libevdev/libevdev-uinput.h>
#include <linux/input.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace glidra::inputd {

namespace {

class UinputVirtualDevice final : public VirtualDevice {
public:
    UinputVirtualDevice(int fd, libevdev_uinput* device) : fd_(fd), device_(device) {}
    ~UinputVirtualDevice() override {
        // Removing the device releases its keys and buttons for the desktop.
        libevdev_uinput_destroy(device_);
        ::close(fd_);
    }
    UinputVirtualDevice(const UinputVirtualDevice&) = delete;
    UinputVirtualDevice& operator=(const UinputVirtualDevice&) = delete;

    // Each record starts zeroed, so the time fields stay zero. Three events make one write of 3 ×
    // sizeof(input_event) bytes. An interrupted write is retried, and any short write or other
    // error returns false.
    bool write(const std::vector<PostedEvent>& events) override {
        // One write for the packet: the kernel takes a run of events at once.
        written_.resize(events.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            written_[i] = input_event{};
            written_[i].type = events[i].type;
            written_[i].code = events[i].code;
            written_[i].value = events[i].value;
        }
        const std::size_t bytes = written_.size() * sizeof(input_event);
        ssize_t n;
        do {
            n = ::write(fd_, written_.data(), bytes);
        } while (n < 0 && errno == EINTR);
        return n == ssize_t(bytes);
    }

private:
    int fd_;
    libevdev_uinput* device_;
    // Kept between calls so that repeated packets reuse its storage.
    std::vector<input_event> written_;
};

}  // namespace

std::unique_ptr<VirtualDevice> makeUinputDevice(std::string& failure) {
    const int fd = ::open("/dev/uinput", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        failure = std::string("/dev/uinput: ") + std::strerror(errno);
        return nullptr;
    }
    libevdev_uinput* device = nullptr;
    const int rc = createOwnVirtualDevice(fd, &device);
    if (rc < 0) {
        ::close(fd);
        // A negative rc carries the errno, so it is negated for strerror.
        failure = std::string("creating the device: ") + std::strerror(-rc);
        return nullptr;
    }
    return std::make_unique<UinputVirtualDevice>(fd, device);
}

}  // namespace glidra::inputd
