// EvemuStream, declared in EvemuReader.h: a recording read twice, once whole
// for its errors, header and derived axes, then one event at a time.

#include "platform/evdev/EvdevCodes.h"
#include "platform/evdev/EvemuDiagnostics.h"
#include "platform/evdev/EvemuLineParser.h"
#include "platform/evdev/EvemuLineSource.h"
#include "platform/evdev/EvemuReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

namespace glidra::evdev {

namespace {

using evemu::kNoByte;
using evemu::LineParser;
using evemu::LineSource;
using evemu::makeError;
using evemu::TimedEvent;
using Kind = EvemuReader::Error::Kind;

// Axes that events use but the header does not describe: the span of the
// values seen, so that positions still normalise.
class DerivedAxes {
public:
    void see(const DeviceDescription& device, const EvdevEvent& e) {
        if (e.type != kEvAbs || e.code > kAbsMax) return;
        // No device line comes after the first event, so the header's axes
        // are all known at the first one.
        if (!described_) {
            described_ = 0;
            for (const auto& [code, range] : device.axes) *described_ |= std::uint64_t{1} << code;
        }
        if ((*described_ >> e.code & 1) != 0) return;
        if (e.code == kAbsMtTrackingId && e.value < 0) return;  // -1 frees a slot; not a value of the axis
        auto [it, inserted] = seen_.try_emplace(e.code, AxisRange{e.value, e.value, 0, 0, 0, true});
        if (!inserted) {
            it->second.minimum = std::min(it->second.minimum, e.value);
            it->second.maximum = std::max(it->second.maximum, e.value);
        }
    }

    void addTo(DeviceDescription& device) {
        if (auto slot = seen_.find(kAbsMtSlot); slot != seen_.end()) slot->second.minimum = 0;
        device.axes.merge(seen_);
    }

private:
    std::map<std::uint16_t, AxisRange> seen_;
    // Bit n: the header describes axis n (no axis code is above 0x3f).
    std::optional<std::uint64_t> described_;
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

struct EvemuStream::Impl {
    std::unique_ptr<LineSource> source;
    std::string path;  // empty for text in memory
    std::optional<Error> failure;

    // Known once the first pass is done.
    DeviceDescription device;
    bool hasDeviceHeader = false;
    bool reportsTouchKey = false;
    std::vector<Warning> warnings;
    std::size_t eventCount = 0;
    std::uint64_t size = 0;
    std::int64_t firstTime = 0;

    // The second pass.
    LineParser parser;
    int lineNumber = 0;
    std::size_t eventsRead = 0;
    // The last event's time as recorded (no time is negative), and rebased.
    std::int64_t timeRead = -1;
    double secondsRead = 0;

    // Reads the whole input: its errors, its header, its derived axes.
    std::optional<Error> scan(const Options& options) {
        LineParser first;
        DerivedAxes derived;
        // A binary byte anywhere outranks the first bad line, so that no
        // binary file is reported as a malformed recording; once a line has
        // failed, the rest is only searched for such bytes.
        std::optional<Error> lineFailure;
        std::string_view raw;
        std::size_t binary = kNoByte;
        for (int number = 1;; ++number) {
            TimedEvent timed;
            auto outcome = LineParser::Outcome::nothing;
            if (const std::size_t size = lineFailure ? 0 : first.canonical(source->ahead(), number, timed, outcome)) {
                source->skip(size);
            } else {
                if (!source->next(raw, binary)) break;
                if (binary != kNoByte) return evemu::binaryByte(static_cast<unsigned char>(raw[binary]), number);
                if (lineFailure) continue;
                outcome = first.line(lineText(raw, number), number, timed);
            }
            switch (outcome) {
                case LineParser::Outcome::failed:
                    lineFailure = first.failure;
                    break;
                case LineParser::Outcome::event:
                    if (eventCount == 0) firstTime = timed.nanoseconds;
                    ++eventCount;
                    reportsTouchKey = reportsTouchKey || (timed.event.type == kEvKey && timed.event.code == kBtnTouch);
                    derived.see(first.device, timed.event);
                    break;
                case LineParser::Outcome::nothing:
                    break;
            }
        }
        if (source->failure) return makeError(Kind::unreadableFile, 0, *source->failure);
        if (lineFailure) return lineFailure;
        if (!first.sawEvemuLine) {
            return makeError(Kind::notEvemu, 0, "not an evemu recording: no device or event lines");
        }
        if (eventCount == 0) return makeError(Kind::noEvents, 0, "the recording holds no events");
        size = source->consumed;
        device = std::move(first.device);
        hasDeviceHeader = first.hasDeviceHeader;
        warnings = std::move(first.warnings);
        derived.addTo(device);
        if (options.requireMultitouch && !device.isMultitouch()) {
            return makeError(Kind::noMultitouchAxes, 0, "the device has no multitouch position axes");
        }
        if (!source->rewind()) return makeError(Kind::unreadableFile, 0, *source->failure);
        return std::nullopt;
    }

    std::optional<EvdevEvent> next() {
        if (failure) return std::nullopt;
        std::string_view raw;
        std::size_t binary = kNoByte;
        for (;;) {
            TimedEvent timed;
            auto outcome = LineParser::Outcome::nothing;
            if (const std::size_t size = parser.canonical(source->ahead(), lineNumber + 1, timed, outcome)) {
                source->skip(size);
            } else if (!source->next(raw, binary)) {
                break;
            } else if (binary != kNoByte) {
                outcome = LineParser::Outcome::failed;
            } else {
                outcome = parser.line(lineText(raw, lineNumber + 1), lineNumber + 1, timed);
            }
            ++lineNumber;
            if (outcome == LineParser::Outcome::failed ||
                (outcome == LineParser::Outcome::event && eventsRead == eventCount)) {
                return changed();
            }
            if (outcome == LineParser::Outcome::event) {
                ++eventsRead;
                // A frame's events share their time: it is worked out once.
                if (timed.nanoseconds != timeRead) {
                    timeRead = timed.nanoseconds;
                    secondsRead = static_cast<double>(timed.nanoseconds - firstTime) / 1e9;
                }
                // Field by field, as the parser wrote them.
                return EvdevEvent{secondsRead, timed.event.type, timed.event.code, timed.event.value};
            }
        }
        if (source->failure) {
            failure = makeError(Kind::unreadableFile, 0, *source->failure);
        } else if (eventsRead != eventCount || source->consumed != size) {
            return changed();
        }
        return std::nullopt;
    }

    std::nullopt_t changed() {
        failure = makeError(Kind::unreadableFile, 0,
                            (path.empty() ? std::string("the recording") : path) + " changed while it was read");
        return std::nullopt;
    }

    // The line without a carriage return and, on the first line, without the
    // byte order mark an editor may have saved.
    static std::string_view lineText(std::string_view raw, int number) {
        if (number == 1 && raw.starts_with(kByteOrderMark)) raw.remove_prefix(kByteOrderMark.size());
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        return raw;
    }
};

EvemuStream::EvemuStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
EvemuStream::EvemuStream(EvemuStream&&) noexcept = default;
EvemuStream& EvemuStream::operator=(EvemuStream&&) noexcept = default;
EvemuStream::~EvemuStream() = default;

EvemuStream EvemuStream::fromText(std::string_view text, Options options) {
    auto impl = std::make_unique<Impl>();
    impl->source = LineSource::text(text);
    impl->failure = impl->scan(options);
    return EvemuStream(std::move(impl));
}

EvemuStream EvemuStream::open(const std::string& path, Options options) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    // Non-blocking, so that opening a FIFO without a writer cannot hang; only
    // a regular file has an end to read to, and can be read twice.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        impl->failure = makeError(Kind::unreadableFile, 0, "cannot open " + path + ": " + std::strerror(errno));
        return EvemuStream(std::move(impl));
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        impl->failure = makeError(Kind::unreadableFile, 0, "cannot read " + path + ": " + std::strerror(errno));
    } else if (S_ISDIR(status.st_mode)) {
        impl->failure = makeError(Kind::unreadableFile, 0, path + " is a folder");
    } else if (!S_ISREG(status.st_mode)) {
        impl->failure = makeError(Kind::unreadableFile, 0, path + " is not a regular file");
    }
    if (impl->failure) {
        ::close(fd);
        return EvemuStream(std::move(impl));
    }
    impl->source = LineSource::file(fd, path);
    impl->failure = impl->scan(options);
    return EvemuStream(std::move(impl));
}

bool EvemuStream::ok() const { return !impl_->failure; }
const EvemuStream::Error& EvemuStream::error() const { return *impl_->failure; }
const DeviceDescription& EvemuStream::device() const { return impl_->device; }
bool EvemuStream::hasDeviceHeader() const { return impl_->hasDeviceHeader; }
bool EvemuStream::reportsTouchKey() const { return impl_->reportsTouchKey; }
std::size_t EvemuStream::eventCount() const { return impl_->eventCount; }
const std::vector<EvemuStream::Warning>& EvemuStream::warnings() const { return impl_->warnings; }

double EvemuStream::firstEventEpoch() const {
    const std::int64_t first = impl_->firstTime;
    return static_cast<double>(first / 1'000'000'000) + static_cast<double>(first % 1'000'000'000) / 1e9;
}

std::optional<EvdevEvent> EvemuStream::next() { return impl_->next(); }

}  // namespace glidra::evdev
