#pragma once

#include "platform/evdev/DeviceDescription.h"
#include "platform/evdev/EvemuDiagnostics.h"
#include "platform/evdev/EvemuEventLine.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glidra::evdev::evemu {

// Parses one line after another; the device lines fill `device`, an event
// line hands its event back. Event lines as evemu-record writes them are
// read in place (EvemuEventLine.h), every other line field by field; the
// device lines are read in EvemuLineParserHeader.cpp.
struct LineParser {
    enum class Outcome { nothing, event, failed };

    DeviceDescription device;
    bool hasDeviceHeader = false;
    bool sawEvemuLine = false;
    bool sawEvent = false;
    std::int64_t lastTime = 0;
    std::optional<Error> failure;
    std::vector<Warning> warnings;
    std::vector<std::string_view> fields;
    LastStamp lastStamp;

    // The first line of `ahead` if it is one that canonicalLine reads: its
    // size, line end included, with its outcome in `outcome`; else 0. Inline,
    // as what it calls, for the stream's loop over the lines.
    std::size_t canonical(std::string_view ahead, int number, TimedEvent& out, Outcome& outcome) {
        const std::size_t size = canonicalLine(ahead, lastStamp, out);
        if (size > 0) {
            sawEvemuLine = true;
            outcome =
                inOrder(out.nanoseconds, ahead.substr(3, lastStamp.size), number) ? Outcome::event : Outcome::failed;
        }
        return size;
    }

    // One line without its line end.
    Outcome line(std::string_view raw, int number, TimedEvent& out);

private:
    bool fail(Error::Kind kind, int line, std::string message);

    bool event(const std::vector<std::string_view>& f, int line, TimedEvent& out);
    bool take(std::int64_t time, const EvdevEvent& e, std::string_view timeText, int line, TimedEvent& out);
    bool inOrder(std::int64_t time, std::string_view timeText, int line) {
        // The kernel stamps events in order; a recording whose time runs
        // backwards has been edited or spliced, and gestures cannot be timed.
        if (sawEvent && time < lastTime) return runsBackwards(timeText, line);
        sawEvent = true;
        lastTime = time;
        return true;
    }
    bool runsBackwards(std::string_view timeText, int line);

    // The device lines.
    bool hexBytes(const std::vector<std::string_view>& f, std::size_t from, std::vector<std::uint8_t>& out, int line);
    bool ids(const std::vector<std::string_view>& f, int line);
    bool bits(const std::vector<std::string_view>& f, int line);
    bool axis(const std::vector<std::string_view>& f, int line);
};

}  // namespace glidra::evdev::evemu
