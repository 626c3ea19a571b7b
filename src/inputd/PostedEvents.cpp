#include "inputd/PostedEvents.h"

#include "platform/evdev/DeviceDescription.h"
#include "platform/evdev/OwnVirtualDevice.h"

#include <linux/input-event-codes.h>

#include <charconv>

namespace glidra::inputd {

namespace {

template <typename T>
bool readNumber(std::string_view& text, char end, T& value) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [rest, error] = std::from_chars(first, last, value);
    if (error != std::errc() || rest == first) return false;
    if (rest == last) {
        if (end != '\0') return false;
        text = {};
        return true;
    }
    if (*rest != end) return false;
    text.remove_prefix(std::size_t(rest - first) + 1);
    return true;
}

bool declared(const PostedEvent& event) {
    static const evdev::DeviceDescription device = evdev::ownVirtualDeviceDescription();
    switch (event.type) {
        case EV_SYN:
            return event.code == SYN_REPORT && event.value == 0;
        case EV_KEY:
            return event.value >= 0 && event.value <= 2 && device.hasEventCode(EV_KEY, event.code);
        case EV_REL:
            return device.hasEventCode(EV_REL, event.code);
        default:
            return false;
    }
}

}  // namespace

std::string formatPostedEvents(const std::vector<PostedEvent>& events) {
    std::string text;
    text.reserve(events.size() * 12);
    const auto append = [&text](auto number, char after) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        text.append(digits, end);
        if (after != '\0') text += after;
    };
    for (const PostedEvent& event : events) {
        if (!text.empty()) text += ' ';
        append(event.type, ':');
        append(event.code, ':');
        append(event.value, '\0');
    }
    return text;
}

std::optional<std::vector<PostedEvent>> parsePostedEvents(std::string_view words) {
    std::vector<PostedEvent> events;
    while (!words.empty()) {
        const auto space = words.find(' ');
        std::string_view word = words.substr(0, space);
        words = space == std::string_view::npos ? std::string_view() : words.substr(space + 1);
        PostedEvent event;
        if (!readNumber(word, ':', event.type) || !readNumber(word, ':', event.code) ||
            !readNumber(word, '\0', event.value) || !declared(event)) {
            return std::nullopt;
        }
        events.push_back(event);
    }
    return events;
}

}  // namespace glidra::inputd
