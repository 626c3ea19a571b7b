#pragma once

#include "platform/evdev/EvdevEvent.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The event lines as evemu-record writes them, read in place without being
// split into fields: nearly every line of a recording is one. What these
// readers do not take, the field-by-field reading judges, so that both give
// the same events and the same errors.
namespace glidra::evdev::evemu {

// An E: line: its time as recorded, in nanoseconds, and the event.
struct TimedEvent {
    std::int64_t nanoseconds = 0;
    EvdevEvent event;
};

// The time text of the last event line read quickly, and its value: the
// events of one frame share their time, so most lines repeat the text.
struct LastStamp {
    std::array<char, 20> text{};  // at most ten digits, a dot and nine
    std::size_t size = 0;
    std::int64_t time = 0;
};

// The usual event line after its "E:", "<sec>[.<fraction>] <type> <code>
// <value>" with hex type and code of at most four digits, read without
// splitting it into fields: nearly every line canonicalEvent leaves is one.
// False for anything else.
bool quickEvent(std::string_view s, LastStamp& last, std::string_view& timeText, std::int64_t& time, EvdevEvent& e);

// A whole line, without its line end, as evemu-record writes nearly all of a
// frame's: "E: <time> <type> <code> <value>" with single blanks, the time
// either the text of the line before or "<seconds>.<fraction>", four hex
// digits to the type and to the code and nothing after the value. A new
// time is taken into `last`; false for any other line.
bool canonicalEvent(std::string_view line, LastStamp& last, TimedEvent& out);

// The line at `p`, as canonicalEvent reads a whole line, with nothing
// required after the value: where the value ends, or nothing.
const char* canonicalEvent(const char* p, const char* end, LastStamp& last, TimedEvent& out);

// The first line of `ahead`, line end included, as canonicalEvent reads it:
// its size with the line end, or 0 when it is no such line or its end is not
// among the bytes. Every byte of such a line is one it requires, so it holds
// no byte that only a binary file has, and the line end is the first there is.
// Inline, as the stream's loop that calls it for every line.
inline std::size_t canonicalLine(std::string_view ahead, LastStamp& last, TimedEvent& out) {
    const char* const end = ahead.data() + ahead.size();
    const char* const valueEnd = canonicalEvent(ahead.data(), end, last, out);
    if (valueEnd == nullptr || valueEnd == end || *valueEnd != '\n') return 0;
    return std::size_t(valueEnd - ahead.data()) + 1;
}

}  // namespace glidra::evdev::evemu
