/*
 * Builds the messages of an evemu recording reader: descriptions prefixed with the line they
 * concern, and helpers that make an error for binary input and a warning for an axis without a
 * usable range.
 */
#include "platform/evdev/EvemuDiagnostics.h"

#include "platform/evdev/EvdevCodes.h"

#include <utility>

namespace glidra::evdev {

std::string EvemuReader::Error::describe() const {
    // A line of 0 or less marks an error tied to no line, so it is described by its message alone.
    return line > 0 ? "line " + std::to_string(line) + ": " + message : message;
}

std::string EvemuReader::Warning::describe() const { return "line " + std::to_string(line) + ": " + message; }

namespace evemu {

namespace {

std::string hexByte(unsigned char c) {
    static constexpr char digits[] = "0123456789abcdef";
    // High nibble first, always two lowercase digits: byte 10 gives "0a".
    return std::string{digits[c >> 4], digits[c & 15]};
}

}  // namespace

Error makeError(Error::Kind kind, int line, std::string message) { return Error{kind, line, std::move(message)}; }

Error binaryByte(unsigned char byte, int line) {
    return makeError(Error::Kind::binaryData, line, "unexpected byte 0x" + hexByte(byte) + ": not a text recording");
}

bool lacksRange(std::uint16_t code, std::int32_t minimum, std::int32_t maximum) {
    // An inverted range always counts as missing; an empty one (minimum equal to maximum) counts
    // as missing for every axis but the slot axis.
    return minimum > maximum || (minimum == maximum && code != kAbsMtSlot);
}

// Picks its wording from the same two cases that lacksRange tests.
Warning noRange(int line, std::string_view code, std::int32_t minimum, std::int32_t maximum) {
    return {line, "A: axis " + std::string(code) + " has no range: minimum " + std::to_string(minimum) +
                      (minimum > maximum ? " is above maximum " : " equals maximum ") + std::to_string(maximum)};
}

}  // namespace evemu

}  // namespace glidra::evdev
