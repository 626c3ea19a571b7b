/*
 * Reads and writes the "type:code:value" words of a "post" line and limits how often a client may
 * post. parsePostedEvents splits on single spaces, and parseWord splits each word at its first two
 * colons. readNumber accepts plain decimal digits only, and declared checks each event against the
 * service's own virtual device description. One bad word rejects the whole line.
 * formatPostedEvents writes the same form. PostRate is a credit bucket counted in nanoseconds that
 * packets of only releases and reports pass through freely.
 */
#include "inputd/PostedEvents.h"

#include "platform/evdev/DeviceDescription.h"
#include "platform/evdev/OwnVirtualDevice.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <charconv>

namespace glidra::inputd {

namespace {

// Digits and nothing else, as one number of type T; a minus sign only where
// `negative` allows it.
template <typename T>
bool readNumber(std::string_view text, bool negative, T& value) {
    // Rejects empty text and a lone "-", and a "-" where the value may not be negative; the loop
    // then rejects any other non-digit, as in "+5" or " 5".
    if (text.empty() || (text.front() == '-' && (!negative || text.size() == 1))) return false;
    for (std::size_t i = text.front() == '-' ? 1 : 0; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    // Out-of-range numbers fail here: "70000" for a 16-bit type gives an error.
    const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && rest == text.data() + text.size();
}

bool declared(const PostedEvent& event) {
    // Built once, on the first call, and shared by every later one.
    static const evdev::DeviceDescription device = evdev::ownVirtualDeviceDescription();
    switch (event.type) {
        case EV_SYN:
            return event.code == SYN_REPORT && event.value == 0;
        case EV_KEY:
            // Key values 0 (up), 1 (down) and 2 (repeat) only, for codes the device declares.
            return event.value >= 0 && event.value <= 2 && device.hasEventCode(EV_KEY, event.code);
        case EV_REL:
            return event.value >= -evdev::kMaxRelativeValue && event.value <= evdev::kMaxRelativeValue &&
                   device.hasEventCode(EV_REL, event.code);
        default:
            return false;
    }
}

std::optional<PostedEvent> parseWord(std::string_view word) {
    const auto first = word.find(':');
    // For "1:30:1", first is 1 and second is 4. A word with a third colon, such as "1:2:3:4",
    // leaves "3:4" as the value, which fails the digit check.
    const auto second = first == std::string_view::npos ? first : word.find(':', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    PostedEvent event;
    if (!readNumber(word.substr(0, first), false, event.type) ||
        !readNumber(word.substr(first + 1, second - first - 1), false, event.code) ||
        !readNumber(word.substr(second + 1), true, event.value) || !declared(event)) {
        return std::nullopt;
    }
    return event;
}

}  // namespace

std::string formatPostedEvents(const std::vector<PostedEvent>& events) {
    std::string text;
    text.reserve(events.size() * 12);
    const auto append = [&text](auto number, char after) {
        char digits[16];
        // 16 bytes hold any 32-bit number, which needs at most 11 with its sign.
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
    // An empty line is refused; a leading, trailing or doubled space yields an empty word, which
    // refuses the line too.
    if (words.empty()) return std::nullopt;
    for (;;) {
        const auto space = words.find(' ');
        const auto event = parseWord(words.substr(0, space));
        if (!event) return std::nullopt;
        events.push_back(*event);
        if (space == std::string_view::npos) return events;
        words.remove_prefix(space + 1);
    }
}

bool PostRate::take(const std::vector<PostedEvent>& events, Clock::time_point now) {
    // kCost is 500000 ns at 2000 a second and the cap is 10^9 ns. A quiet millisecond adds 10^6
    // ns, worth two packets.
    const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(now - refilled_).count();
    refilled_ = now;
    // Credit never exceeds the burst. A negative interval adds nothing.
    credit_ = std::min(kBurst * kCost, credit_ + std::max<std::int64_t>(since, 0));
    const bool releasesOnly = std::all_of(events.begin(), events.end(), [](const PostedEvent& event) {
        return event.type == EV_SYN || (event.type == EV_KEY && event.value == 0);
    });
    // Such packets pass even at zero credit and cost nothing, so a key already down can always be
    // released.
    if (releasesOnly) return true;
    if (credit_ < kCost) return false;
    credit_ -= kCost;
    return true;
}

}  // namespace glidra::inputd
