#include "platform/evdev/EvemuLineSource.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace glidra::evdev::evemu {

namespace {

bool isBinary(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\r') || c == 0x7f; }

// The bytes of the eight (in memory order, as a little endian number) that
// are below 0x20 or are 0x7f, a tab, a carriage return and a line end among
// them: the high bit of each such byte is set. Exact up to the lowest; above
// it a borrow may set more.
std::uint64_t controlBytes(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t highs = 0x8080808080808080;
    const std::uint64_t below = (word - ones * 0x20) & ~word & highs;
    const std::uint64_t del = word ^ (ones * 0x7f);
    return below | ((del - ones) & ~del & highs);
}

// Where the line at `p` ends: at its '\n', or at `size` when the `size`
// bytes hold none. `binary` is then the offset of the line's first byte that
// no text recording holds, or kNoByte. One look at every byte for both, eight
// bytes at a time, byte by byte only where a line end or such a byte may be.
std::size_t lineEnd(const char* p, std::size_t size, std::size_t& binary) {
    binary = kNoByte;
    std::size_t i = 0;
    for (;;) {
        for (; i + 8 <= size; i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p + i, 8);
            const std::uint64_t control = controlBytes(word);
            if (control == 0) continue;
            if constexpr (std::endian::native == std::endian::little) {
                // Most often the first such byte is the line's end.
                const std::size_t first = i + std::size_t(std::countr_zero(control) / 8);
                if (p[first] == '\n') return first;
            }
            break;
        }
        for (const std::size_t stop = std::min(size, i + 8); i < stop; ++i) {
            const auto c = static_cast<unsigned char>(p[i]);
            if (c == '\n') return i;
            if (binary == kNoByte && isBinary(c)) binary = i;
        }
        if (i == size) return size;
    }
}

class TextSource final : public LineSource {
public:
    explicit TextSource(std::string_view text) : text_(text) { rewind(); }

    bool next(std::string_view& line, std::size_t& binary) override {
        if (cursor_ == limit_) return false;
        const std::size_t held = std::size_t(limit_ - cursor_);
        const std::size_t end = lineEnd(cursor_, held, binary);
        line = std::string_view(cursor_, end);
        // A last line without its '\n' counts one, as if it had it.
        consumed += end + 1;
        cursor_ += std::min(end + 1, held);
        return true;
    }

    bool rewind() override {
        cursor_ = text_.data();
        limit_ = text_.data() + text_.size();
        consumed = 0;
        return true;
    }

private:
    std::string_view text_;
};

class FileSource final : public LineSource {
public:
    FileSource(int fd, std::string path) : fd_(fd), path_(std::move(path)), buffer_(kBufferSize) { empty(); }
    ~FileSource() override { ::close(fd_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    bool next(std::string_view& line, std::size_t& binary) override {
        for (;;) {
            const std::size_t held = std::size_t(limit_ - cursor_);
            if (const std::size_t end = lineEnd(cursor_, held, binary); end < held) {
                line = std::string_view(cursor_, end);
                skip(end + 1);
                return true;
            }
            if (atEnd_) {
                if (held == 0) return false;
                line = std::string_view(cursor_, held);
                skip(held);
                return true;
            }
            fill();
        }
    }

    bool rewind() override {
        if (::lseek(fd_, 0, SEEK_SET) != 0) {
            failure = "cannot read " + path_ + ": " + std::strerror(errno);
            return false;
        }
        empty();
        atEnd_ = false;
        consumed = 0;
        return true;
    }

private:
    static constexpr std::size_t kBufferSize = 256 * 1024;

    void empty() { cursor_ = limit_ = buffer_.data(); }

    // Reads more after the part of a line already held.
    void fill() {
        const std::size_t held = std::size_t(limit_ - cursor_);
        if (cursor_ != buffer_.data()) std::memmove(buffer_.data(), cursor_, held);
        if (held == buffer_.size()) buffer_.resize(buffer_.size() * 2);
        cursor_ = buffer_.data();
        limit_ = cursor_ + held;
        for (;;) {
            const ssize_t n = ::read(fd_, buffer_.data() + held, buffer_.size() - held);
            if (n > 0) {
                limit_ += n;
                return;
            }
            if (n == 0) {
                atEnd_ = true;
                return;
            }
            if (errno != EINTR) {
                failure = "cannot read " + path_ + ": " + std::strerror(errno);
                atEnd_ = true;
                limit_ = cursor_;  // what was held of the line is no line
                return;
            }
        }
    }

    int fd_;
    std::string path_;
    std::vector<char> buffer_;
    bool atEnd_ = false;
};

}  // namespace

std::unique_ptr<LineSource> LineSource::text(std::string_view text) { return std::make_unique<TextSource>(text); }

std::unique_ptr<LineSource> LineSource::file(int fd, std::string path) {
    return std::make_unique<FileSource>(fd, std::move(path));
}

}  // namespace glidra::evdev::evemu
