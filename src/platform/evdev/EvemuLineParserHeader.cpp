// The device lines of a recording (I:, P:, B: and A:), into the parser's
// device description.

#include "platform/evdev/EvdevCodes.h"
#include "platform/evdev/EvemuFields.h"
#include "platform/evdev/EvemuLineParser.h"

namespace glidra::evdev::evemu {

using Kind = Error::Kind;

// Appends one byte per field from index from on; a field longer than two characters or not hex
// fails, leaving the bytes before it appended.
bool LineParser::hexBytes(const std::vector<std::string_view>& f, std::size_t from, std::vector<std::uint8_t>& out,
                          int line) {
    for (std::size_t i = from; i < f.size(); ++i) {
        std::uint8_t byte = 0;
        if (f[i].size() > 2 || !parseNumber(f[i], 16, byte)) {
            return fail(Kind::malformedLine, line, "expected a hex byte, found \"" + std::string(f[i]) + "\"");
        }
        out.push_back(byte);
    }
    return true;
}

bool LineParser::ids(const std::vector<std::string_view>& f, int line) {
    // Exactly four 16-bit hex fields; the device ids change only after all four parse.
    if (f.size() != 4) return fail(Kind::malformedLine, line, "I: needs bus, vendor, product and version");
    std::uint16_t values[4] = {};
    for (std::size_t i = 0; i < 4; ++i) {
        if (!parseNumber(f[i], 16, values[i])) {
            return fail(Kind::malformedLine, line, "expected a hex id, found \"" + std::string(f[i]) + "\"");
        }
    }
    device.bustype = values[0];
    device.vendor = values[1];
    device.product = values[2];
    device.version = values[3];
    return true;
}

bool LineParser::bits(const std::vector<std::string_view>& f, int line) {
    std::uint16_t type = 0;
    if (f.empty() || !parseNumber(f[0], 16, type) || type > kMaxEventType) {
        return fail(Kind::malformedLine, line, "B: needs an event type from 00 to 1f");
    }
    // The bytes are appended to those already held for the type, so two B: lines for one type
    // join.
    return hexBytes(f, 1, device.eventBits[type], line);
}

bool LineParser::axis(const std::vector<std::string_view>& f, int line) {
    std::uint16_t code = 0;
    if (f.size() < 5 || f.size() > 6) {
        return fail(Kind::malformedLine, line, "A: needs code, min, max, fuzz, flat and an optional resolution");
    }
    // The code is bounded by kAbsMax before it indexes device.axes.
    if (!parseNumber(f[0], 16, code) || code > kAbsMax) {
        return fail(Kind::malformedLine, line, "A: axis code \"" + std::string(f[0]) + "\" is not 00 to 3f");
    }
    // values holds min, max, fuzz, flat and resolution in field order; with five fields the
    // resolution stays 0.
    std::int32_t values[5] = {};
    for (std::size_t i = 1; i < f.size(); ++i) {
        if (!parseNumber(f[i], 10, values[i - 1])) {
            return fail(Kind::malformedLine, line, "A: \"" + std::string(f[i]) + "\" is not a 32-bit integer");
        }
    }
    device.axes[code] = AxisRange{values[0], values[1], values[2], values[3], values[4], false};
    // An axis without a range is still stored; only a warning is added, quoting the code as the
    // line wrote it.
    if (lacksRange(code, values[0], values[1])) warnings.push_back(noRange(line, f[0], values[0], values[1]));
    return true;
}

}  // namespace glidra::evdev::evemu
