/*
 * Trims blanks, cuts a trailing comment, splits a line into its blank-separated fields and turns a
 * time field into nanoseconds, for the field-by-field reading of each line.
 */
#include "platform/evdev/EvemuFields.h"

namespace glidra::evdev::evemu {

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view withoutComment(std::string_view s) {
    const auto hash = s.find('#');
    return hash == std::string_view::npos ? s : s.substr(0, hash);
}

void splitFields(std::string_view s, std::vector<std::string_view>& out) {
    out.clear();
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i])) ++i;
        const std::size_t start = i;
        while (i < s.size() && !isBlank(s[i])) ++i;
        // Leading, trailing and repeated blanks give no empty fields.
        if (i > start) out.push_back(s.substr(start, i - start));
    }
}

bool parseTime(std::string_view s, std::int64_t& nanoseconds) {
    const auto dot = s.find('.');
    const std::string_view whole = s.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
    std::int64_t seconds = 0;
    // An empty whole part fails here, so ".5" is no time, while "7" without a dot is 7 seconds.
    if (!parseNumber(whole, 10, seconds) || seconds < 0 || seconds > kMaxSeconds) return false;
    if (dot != std::string_view::npos && (fraction.empty() || fraction.size() > 9)) return false;
    std::int64_t fractional = 0;
    if (!fraction.empty()) {
        if (!parseNumber(fraction, 10, fractional) || fractional < 0) return false;
        // Pads to nine digits: "3.004" reads 4, which becomes 4000000 nanoseconds.
        for (std::size_t i = fraction.size(); i < 9; ++i) fractional *= 10;
    }
    nanoseconds = seconds * 1'000'000'000 + fractional;
    return true;
}

}  // namespace glidra::evdev::evemu
