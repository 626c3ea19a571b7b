/*
 * Reads a whole recording into memory by draining an EvemuStream from text or from a file: collect
 * copies the device description, header flag and first event time, then every event, and returns
 * either the stream's error or the recording with its warnings.
 */
#include "platform/evdev/EvemuReader.h"

#include <utility>

namespace glidra::evdev {

namespace {

EvemuReader::Result collect(EvemuStream stream) {
    if (!stream.ok()) return stream.error();
    Recording recording;
    recording.device = stream.device();
    recording.hasDeviceHeader = stream.hasDeviceHeader();
    recording.firstEventEpoch = stream.firstEventEpoch();
    recording.events.reserve(stream.eventCount());
    while (auto event = stream.next()) recording.events.push_back(*event);
    // A failure partway through returns the error, and the events read so far are dropped.
    if (!stream.ok()) return stream.error();
    return EvemuReader::Result(std::move(recording), stream.warnings());
}

}  // namespace

EvemuReader::Result EvemuReader::parse(std::string_view text, Options options) {
    return collect(EvemuStream::fromText(text, options));
}

EvemuReader::Result EvemuReader::readFile(const std::string& path, Options options) {
    return collect(EvemuStream::open(path, options));
}

}  // namespace glidra::evdev
