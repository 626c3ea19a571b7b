/*
 * Keeps the keyboards and pointers the service reads itself: opens them for watching clients,
 * seeds the keyboard summary with keys already down, grabs a device only while none of its keys
 * are held, and turns its events into lines broadcast to watching clients. Grabs and open devices
 * follow the union of what non-suspended clients hold and watch. Reading copes with broadcasts
 * that drop clients, and with them close devices, halfway through a batch.
 */
#include "inputd/InputServer.h"

#include "inputd/InputServerClient.h"

#include <linux/input.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace glidra::inputd {

namespace {

void logLine(const std::string& text) { std::fprintf(stderr, "glidra-inputd: %s\n", text.c_str()); }

}  // namespace

void InputServer::openWatchedDevices() {
    for (const InputNode& node : options_.nodes()) {
        // Only the keyboard and pointer kinds count, and paths already open are skipped, so a
        // second call only picks up new nodes.
        const unsigned kinds = node.kinds & (InputNode::keyboard | InputNode::pointer);
        if (kinds == 0 || watched_.count(node.path)) continue;
        const int fd = ::open(node.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            logLine("cannot open " + node.path + ": " + std::strerror(errno));
            continue;
        }
        if (kinds & InputNode::keyboard) {
            // One bit per key code, bit code%8 of byte code/8: code 30 is bit 6 of byte 3.
            unsigned char keys[KEY_MAX / 8 + 1] = {};
            unsigned char leds[8] = {};  // what the kernel and a recorded device both answer
            std::vector<std::uint16_t> held;
            if (::ioctl(fd, EVIOCGKEY(sizeof keys), keys) >= 0) {
                for (unsigned code = 0; code < KEY_MAX; ++code) {
                    if (keys[code / 8] & (1u << (code % 8))) held.push_back(std::uint16_t(code));
                }
            }
            // A failed LED query counts as Caps Lock off.
            const bool caps = ::ioctl(fd, EVIOCGLED(sizeof leds), leds) >= 0 && (leds[0] & (1u << LED_CAPSL));
            keyboards_.seed(fd, held, caps);
        }
        Device& device = watched_[node.path] = Device{fd, kinds, false, false};
        // One that arrives while a client holds its class is held too.
        for (const auto& [socket, client] : clients_) {
            // A device that appears while any client holds its kind is marked for grabbing too.
            if (client->grabbing & kinds) device.grabWanted = true;
        }
        // The grab may wait if a key is down; readDevice tries again after each drained batch.
        settleGrab(device);
    }
}

void InputServer::closeWatchedDevices() {
    for (auto& [path, device] : watched_) {
        if (device.grabbed) ::ioctl(device.fd, EVIOCGRAB, 0);
        keyboards_.forget(device.fd);
        ::close(device.fd);
    }
    watched_.clear();
}

// Lets go of the grabs no client holds any more, and of the devices no
// client wants told about.
void InputServer::releaseGrabsNoOneHolds() {
    unsigned held = 0;
    unsigned watching = 0;
    for (const auto& [socket, client] : clients_) {
        if (client->suspended) continue;
        held |= client->grabbing;
        // A grabbed kind counts as watched, so a held device stays open.
        watching |= client->watching | client->grabbing;
    }
    for (auto& [path, device] : watched_) {
        // Only grabs no active client holds are let go; the rest stay as they are.
        if ((device.kinds & held) == 0 && device.grabWanted) {
            device.grabWanted = false;
            settleGrab(device);
        }
    }
    // Once no active client watches or holds anything, every device closes and its keyboard state
    // is forgotten.
    if (watching == 0) closeWatchedDevices();
}

void InputServer::setGrab(unsigned kinds, bool grab) {
    if (kinds == 0) return;
    for (auto& [path, device] : watched_) {
        if (!(device.kinds & kinds)) continue;
        device.grabWanted = grab;
        settleGrab(device);
    }
}

// Letting go is immediate; taking waits until the key query shows no key or button down, and a
// failed query does not hold it back. grabbed reflects whether EVIOCGRAB succeeded, so a failed
// grab is retried on the next settle.
void InputServer::settleGrab(Device& device) {
    if (device.grabWanted == device.grabbed) return;
    if (!device.grabWanted) {
        ::ioctl(device.fd, EVIOCGRAB, 0);
        device.grabbed = false;
        return;
    }
    unsigned char keys[KEY_MAX / 8 + 1] = {};
    if (::ioctl(device.fd, EVIOCGKEY(sizeof keys), keys) >= 0) {
        for (unsigned char byte : keys) {
            if (byte != 0) return;
        }
    }
    device.grabbed = ::ioctl(device.fd, EVIOCGRAB, 1) == 0;
}

// Failed sends are collected and dropped after the loop, since drop erases from clients_.
void InputServer::broadcast(const std::string& text, unsigned kinds) {
    std::vector<int> gone;
    for (const auto& [socket, client] : clients_) {
        if (client->suspended || !(client->watching & kinds)) continue;
        if (!sendMessage(socket, text)) gone.push_back(socket);
    }
    for (int socket : gone) drop(socket, "the client went away");
}

void InputServer::readDevice(const std::string& path, Device& device) {
    // A message may drop a client and with the last one every watched device:
    // work on copies and look the device up again after each.
    const int fd = device.fd;
    const unsigned kinds = device.kinds;
    const auto send = [this, &path](const std::vector<std::string>& lines, unsigned to) {
        for (const std::string& line : lines) {
            // Checked before each line and after the last, so the loop stops once the device is
            // gone.
            if (!watched_.count(path)) return false;
            broadcast(line, to);
        }
        return watched_.count(path) != 0;
    };
    // Reads up to 64 events at a time until the device has no more.
    input_event events[64];
    for (;;) {
        const ssize_t n = ::read(fd, events, sizeof events);
        if (n < 0 && errno == EINTR) continue;
        // Drained: a grab waiting for a key to rise is tried again, as this batch may have
        // released it.
        if (n < 0 && errno == EAGAIN) {
            const auto found = watched_.find(path);
            if (found != watched_.end()) settleGrab(found->second);
            return;
        }
        if (n <= 0) {
            // Unplugged or revoked: it holds nothing any more.
            const std::vector<std::string> lines = keyboards_.forget(fd);
            ::close(fd);
            watched_.erase(path);
            for (const std::string& line : lines) broadcast(line, InputNode::keyboard);
            return;
        }
        for (std::size_t i = 0; i < std::size_t(n) / sizeof(input_event); ++i) {
            const input_event& event = events[i];
            if ((kinds & InputNode::keyboard) && !send(keyboards_.feed(fd, event), InputNode::keyboard)) return;
            if ((kinds & InputNode::pointer) && event.type == EV_KEY && event.code >= BTN_MOUSE &&
                event.code <= BTN_TASK && event.value != 2) {
                const std::string line = "button " + std::to_string(event.code) + " " + (event.value ? "1" : "0");
                if (!send({line}, InputNode::pointer)) return;
            }
        }
    }
}

}  // namespace glidra::inputd
