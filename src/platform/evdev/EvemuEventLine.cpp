/*
 * Reads evemu event lines in place, without splitting them into fields. canonicalEvent takes only
 * the exact layout "E: <seconds>.<fraction> tttt cccc <value>" with single spaces, while
 * quickEvent takes the text after the tag with runs of blanks, one to four hex digits, an optional
 * fraction and a trailing comment. Both share a LastStamp: when a line's time text equals the
 * stamp before it byte for byte and a blank follows, the cached nanoseconds are reused unparsed.
 * Either one returns nullptr or false for anything else, and the field-by-field reading then
 * decides.
 */
#include "platform/evdev/EvemuEventLine.h"

#include "platform/evdev/EvemuFields.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace glidra::evdev::evemu {

namespace {

// The value of each byte as a hex digit, -1 for the others: one look-up
// per digit of the two hex fields of every event line.
constexpr std::array<std::int8_t, 256> kHexDigits = [] {
    std::array<std::int8_t, 256> digits{};
    digits.fill(-1);
    for (int c = '0'; c <= '9'; ++c) digits[std::size_t(c)] = std::int8_t(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) digits[std::size_t(c)] = std::int8_t(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) digits[std::size_t(c)] = std::int8_t(c - 'A' + 10);
    return digits;
}();

int hexDigit(char c) { return kHexDigits[static_cast<unsigned char>(c)]; }

// The decimal digits at `p`, at most `maxDigits` and none at or past `end`:
// their value, with `p` moved past them.
std::int64_t readDigits(const char*& p, const char* end, std::ptrdiff_t maxDigits) {
    const char* const stop = p + std::min(end - p, maxDigits);
    std::int64_t value = 0;
    // A byte below '0' wraps round to a large unsigned value, so one comparison rejects both sides
    // of the digit range; ten digits at most keep the value far from int64 overflow.
    for (unsigned digit = 0; p < stop && (digit = unsigned(*p - '0')) < 10; ++p) value = value * 10 + digit;
    return value;
}

// Whether the text at `p`, which holds at least as many bytes as the stamp,
// begins as the stamp does: eight bytes at a time, the last eight perhaps
// overlapping the ones before.
bool repeats(const char* p, const LastStamp& last) {
    const std::size_t size = last.size;
    const char* const stamp = last.text.data();
    if (size < 8) return std::memcmp(p, stamp, size) == 0;
    const auto word = [](const char* at) {
        std::uint64_t value = 0;
        std::memcpy(&value, at, 8);
        return value;
    };
    static_assert(sizeof(LastStamp::text) <= 24, "three words cover a stamp");
    // From 8 to 16 bytes the first and last word overlap and cover the stamp; up to 20 the middle
    // word adds bytes 8 to 15. For the 11-byte "1.123456789" the words compare bytes 0 to 7 and 3
    // to 10.
    return word(p) == word(stamp) && (size <= 16 || word(p + 8) == word(stamp + 8)) &&
           word(p + size - 8) == word(stamp + size - 8);
}

}  // namespace

const char* canonicalEvent(const char* p, const char* end, LastStamp& last, TimedEvent& out) {
    // "E: ", a time, " tttt cccc " and a digit at least.
    constexpr std::size_t kAfterTime = 12;
    if (std::size_t(end - p) < 3 + 1 + kAfterTime || p[0] != 'E' || p[1] != ':' || p[2] != ' ') return nullptr;
    p += 3;
    const char* const timeStart = p;
    std::int64_t time = last.time;
    // The stamp needs room for itself and the twelve bytes after it, and a space right after it,
    // so that "1.5" does not match the start of "1.50".
    const bool repeated =
        last.size > 0 && std::size_t(end - p) >= last.size + kAfterTime && repeats(p, last) && p[last.size] == ' ';
    if (repeated) {
        p += last.size;
    } else {
        const std::int64_t seconds = readDigits(p, end, 10);
        // An eleventh seconds digit stops the read short of the '.', so it fails here, as does a
        // missing dot or seconds above kMaxSeconds.
        if (p == timeStart || p == end || *p != '.' || seconds > kMaxSeconds) return nullptr;
        const char* const fractionStart = ++p;
        std::int64_t fraction = readDigits(p, end, 9);
        if (p == fractionStart || std::size_t(end - p) < kAfterTime) return nullptr;
        // Scales the fraction to nanoseconds: "2.25" reads 25 from two digits, times ten seven
        // times gives 250000000, so the time is 2250000000.
        for (auto digits = p - fractionStart; digits < 9; ++digits) fraction *= 10;
        time = seconds * 1'000'000'000 + fraction;
    }
    const char* const timeEnd = p;
    // A tenth fraction digit fails here too, as p[0] is then that digit and not a space.
    if (p[0] != ' ' || p[5] != ' ' || p[10] != ' ') return nullptr;
    // No type is above 0x1f: "000x" or "001x".
    static_assert(kMaxEventType == 0x1f);
    if (p[1] != '0' || p[2] != '0' || (p[3] != '0' && p[3] != '1')) return nullptr;
    const int t3 = hexDigit(p[4]);
    const int c0 = hexDigit(p[6]), c1 = hexDigit(p[7]), c2 = hexDigit(p[8]), c3 = hexDigit(p[9]);
    // hexDigit gives -1 for a bad byte, and OR-ing in -1 leaves the result negative, so one test
    // covers all five digits.
    if ((t3 | c0 | c1 | c2 | c3) < 0) return nullptr;
    const auto type = static_cast<std::uint16_t>((p[3] - '0') << 4 | t3);
    p += 11;
    const bool negative = *p == '-';
    if (negative) ++p;
    const char* const digits = p;
    std::int64_t value = readDigits(p, end, 10);
    if (p == digits) return nullptr;
    value = negative ? -value : value;
    // An eleventh value digit is left at the returned end, where the caller's end-of-line check
    // rejects it.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        return nullptr;
    }
    // last changes only once the whole line is accepted, so a rejected line leaves the stamp of
    // the line before.
    if (!repeated) {
        // As quickEvent keeps it, so that either reads the next line alike.
        last.size = std::size_t(timeEnd - timeStart);
        std::memcpy(last.text.data(), timeStart, last.size);
        last.time = time;
    }
    out.nanoseconds = time;
    out.event.type = type;
    out.event.code = static_cast<std::uint16_t>(c0 << 12 | c1 << 8 | c2 << 4 | c3);
    out.event.value = static_cast<std::int32_t>(value);
    return p;
}

bool quickEvent(std::string_view s, LastStamp& last, std::string_view& timeText, std::int64_t& time, EvdevEvent& e) {
    const char* p = s.data();
    const char* const end = p + s.size();
    const auto blanks = [&] {
        const char* const start = p;
        while (p < end && isBlank(*p)) ++p;
        return p > start;
    };
    const auto fieldEnds = [&] { return p == end || isBlank(*p) || *p == '#'; };
    const auto decimal = [&](std::ptrdiff_t maxDigits, std::int64_t& value) {
        const char* const start = p;
        value = readDigits(p, end, maxDigits);
        return p > start;
    };
    const auto hex = [&](std::uint16_t& value) {
        const char* const start = p;
        unsigned v = 0;
        // At most four digits and the field must end right after, so "00003" is left to the
        // field-by-field reading.
        for (int digit = 0; p < end && p - start < 4 && (digit = hexDigit(*p)) >= 0; ++p) v = v * 16 + unsigned(digit);
        value = static_cast<std::uint16_t>(v);
        return p > start && fieldEnds();
    };

    blanks();
    const char* const timeStart = p;
    std::int64_t stamp = 0;
    // The strict '>' keeps a byte after the stamp, which must be blank, so a longer number that
    // starts with the same text is not taken for it.
    if (last.size > 0 && std::size_t(end - p) > last.size && std::memcmp(p, last.text.data(), last.size) == 0 &&
        isBlank(p[last.size])) {
        // The same text reads as the same time.
        p += last.size;
        stamp = last.time;
    } else {
        std::int64_t seconds = 0;
        std::int64_t fraction = 0;
        if (!decimal(10, seconds) || seconds > kMaxSeconds) return false;
        // The fraction is optional here: "12" is 12 seconds, while "12." fails because digits must
        // follow the dot.
        if (p < end && *p == '.') {
            ++p;
            const char* const fractionStart = p;
            if (!decimal(9, fraction)) return false;
            for (auto digits = p - fractionStart; digits < 9; ++digits) fraction *= 10;
        }
        if (!fieldEnds()) return false;
        stamp = seconds * 1'000'000'000 + fraction;
        last.size = std::size_t(p - timeStart);
        std::memcpy(last.text.data(), timeStart, last.size);
        last.time = stamp;
    }
    timeText = std::string_view(timeStart, std::size_t(p - timeStart));
    if (!blanks() || !hex(e.type) || e.type > kMaxEventType || !blanks() || !hex(e.code) || !blanks()) return false;
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    std::int64_t value = 0;
    if (!decimal(10, value) || !fieldEnds()) return false;
    value = negative ? -value : value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    blanks();
    if (p != end && *p != '#') return false;
    time = stamp;
    e.value = static_cast<std::int32_t>(value);
    return true;
}

bool canonicalEvent(std::string_view line, LastStamp& last, TimedEvent& out) {
    const char* const end = line.data() + line.size();
    // The whole line must end where the value ends, so trailing blanks or a comment make it false.
    return canonicalEvent(line.data(), end, last, out) == end;
}

}  // namespace glidra::evdev::evemu
