#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>
#include <system_error>
#include <vector>

// The pieces of evemu text that every line is made of, read field by field:
// blanks, comments, numbers and times. Shared by the readers of the event
// lines and of the device lines.
namespace glidra::evdev::evemu {

// No event type is above 0x1f (EV_MAX).
inline constexpr std::uint16_t kMaxEventType = 0x1f;
// Keeps times in nanoseconds within 64 bits (the year 2255).
inline constexpr std::int64_t kMaxSeconds = 9'000'000'000;

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s);

std::string_view withoutComment(std::string_view s);

// The blank-separated fields of `s` into `out`, which keeps its storage from
// one line to the next: a recording has millions of lines.
void splitFields(std::string_view s, std::vector<std::string_view>& out);

// The whole of `s` as a number in `base`: no sign but a '-' in decimal, no
// prefix, nothing after the digits.
template <typename T>
bool parseNumber(std::string_view s, int base, T& out) {
    if (s.empty() || s.front() == '+') return false;
    // from_chars would accept "-" for unsigned types as a failure anyway, but
    // a sign never belongs in a hex field.
    if (base == 16 && s.front() == '-') return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
    return ec == std::errc{} && end == s.data() + s.size();
}

// "<seconds>.<fraction>" as nanoseconds; integer arithmetic keeps a rebased
// recording exact to the microsecond.
bool parseTime(std::string_view s, std::int64_t& nanoseconds);

}  // namespace glidra::evdev::evemu
