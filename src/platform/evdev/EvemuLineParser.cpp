/*
 * Turns recording lines, one at a time, into an outcome: nothing for blanks, comments and device
 * lines, an event for an E: line, or failed with the error kept in failure. An event line is tried
 * first whole by canonicalEvent, then after its tag by quickEvent, and last split into fields.
 * Every accepted event passes inOrder, which also marks that events have begun, so later device
 * lines are refused.
 */
#include "platform/evdev/EvemuLineParser.h"

#include "platform/evdev/EvemuFields.h"

#include <utility>

namespace glidra::evdev::evemu {

// Stores the error and returns false, so a check can end with return fail(...).
bool LineParser::fail(Error::Kind kind, int line, std::string message) {
    failure = makeError(kind, line, std::move(message));
    return false;
}

bool LineParser::event(const std::vector<std::string_view>& f, int line, TimedEvent& out) {
    using Kind = Error::Kind;
    // Too few fields count as a truncated event, too many as a malformed line.
    if (f.size() < 4) {
        return fail(Kind::truncatedEvent, line, "E: needs time, type, code and value");
    }
    if (f.size() > 4) return fail(Kind::malformedLine, line, "E: has more than four fields");
    std::int64_t time = 0;
    EvdevEvent e;
    if (!parseTime(f[0], time)) {
        return fail(Kind::malformedLine, line, "E: \"" + std::string(f[0]) + "\" is not a <sec>.<usec> time");
    }
    if (!parseNumber(f[1], 16, e.type) || e.type > kMaxEventType) {
        return fail(Kind::malformedLine, line, "E: \"" + std::string(f[1]) + "\" is not an event type");
    }
    if (!parseNumber(f[2], 16, e.code)) {
        return fail(Kind::malformedLine, line, "E: \"" + std::string(f[2]) + "\" is not an event code");
    }
    if (!parseNumber(f[3], 10, e.value)) {
        return fail(Kind::malformedLine, line, "E: \"" + std::string(f[3]) + "\" is not a 32-bit value");
    }
    return take(time, e, f[0], line, out);
}

bool LineParser::take(std::int64_t time, const EvdevEvent& e, std::string_view timeText, int line, TimedEvent& out) {
    if (!inOrder(time, timeText, line)) return false;
    out = TimedEvent{time, e};
    return true;
}

bool LineParser::runsBackwards(std::string_view timeText, int line) {
    return fail(Error::Kind::malformedLine, line, "E: time " + std::string(timeText) + " runs backwards");
}

LineParser::Outcome LineParser::line(std::string_view raw, int number, TimedEvent& out) {
    using Kind = Error::Kind;
    // Straight into `out`, field by field, as it is read.
    if (canonicalEvent(raw, lastStamp, out)) {
        sawEvemuLine = true;
        // After canonicalEvent, lastStamp holds this line's time text, which starts after "E: ",
        // so the slice quotes it in a backwards-time error.
        return inOrder(out.nanoseconds, raw.substr(3, lastStamp.size), number) ? Outcome::event : Outcome::failed;
    }
    const auto result = [](bool ok) { return ok ? Outcome::nothing : Outcome::failed; };
    std::string_view text = trim(raw);
    if (text.empty() || text.front() == '#') return Outcome::nothing;
    // A tag is the first character only when a ':' follows it; any other line gets '\0' and falls
    // to default.
    const char tag = text.size() >= 2 && text[1] == ':' ? text[0] : '\0';
    const std::string_view rest = text.substr(tag ? 2 : 0);
    switch (tag) {
        case 'N':
        case 'I':
        case 'P':
        case 'B':
        case 'A':
            // sawEvent is set by the first accepted event, so any device line after it fails.
            if (sawEvent) return result(fail(Kind::headerAfterEvents, number, "device line after the first event"));
            sawEvemuLine = true;
            hasDeviceHeader = true;
            break;
        case 'E': {
            sawEvemuLine = true;
            std::int64_t time = 0;
            EvdevEvent e;
            std::string_view timeText;
            if (quickEvent(rest, lastStamp, timeText, time, e)) {
                return take(time, e, timeText, number, out) ? Outcome::event : Outcome::failed;
            }
            break;
        }
        default:
            // An unknown line before any evemu line means the input is no recording; after one it
            // is a malformed line, quoted up to 20 characters.
            if (!sawEvemuLine) return result(fail(Kind::notEvemu, number, "not an evemu recording"));
            return result(
                fail(Kind::malformedLine, number, "unknown line \"" + std::string(text.substr(0, 20)) + "\""));
    }
    if (tag == 'N') {
        // Names are free text and may hold a '#'.
        device.name = std::string(trim(rest));
        return Outcome::nothing;
    }
    splitFields(withoutComment(rest), fields);
    const std::vector<std::string_view>& f = fields;
    switch (tag) {
        case 'I':
            return result(ids(f, number));
        case 'P':
            return result(hexBytes(f, 0, device.properties, number));
        case 'B':
            return result(bits(f, number));
        case 'A':
            return result(axis(f, number));
        default:
            // Only 'E' reaches here, once quickEvent has declined the line; the field reading then
            // accepts it or names its fault.
            return event(f, number, out) ? Outcome::event : Outcome::failed;
    }
}

}  // namespace glidra::evdev::evemu
