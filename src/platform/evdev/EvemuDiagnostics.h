#pragma once

#include "platform/evdev/EvemuReader.h"

#include <cstdint>
#include <string>
#include <string_view>

// What the reader says about a recording: the errors that refuse it and the
// warnings about what it accepted, worded the same wherever they arise.
namespace glidra::evdev::evemu {

using Error = EvemuReader::Error;
using Warning = EvemuReader::Warning;

Error makeError(Error::Kind kind, int line, std::string message);

// A stray NUL or control byte means this is not a text recording at all.
Error binaryByte(unsigned char byte, int line);

// An A: line whose range has no extent: a minimum at or above the maximum,
// except on ABS_MT_SLOT, which counts from 0 to the last slot, so that one
// slot is 0 to 0. Nothing for every other range.
bool lacksRange(std::uint16_t code, std::int32_t minimum, std::int32_t maximum);
// The warning about such a line; `code` as the line writes it.
Warning noRange(int line, std::string_view code, std::int32_t minimum, std::int32_t maximum);

}  // namespace glidra::evdev::evemu
