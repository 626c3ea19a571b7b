#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace glidra::evdev::evemu {

// What lineEnd gives for a line that holds no byte a text recording never
// holds.
inline constexpr std::size_t kNoByte = std::string_view::npos;

// The lines of a recording, without their '\n', from the start again when
// rewound.
class LineSource {
public:
    // Text in memory, which must outlive the source.
    static std::unique_ptr<LineSource> text(std::string_view text);
    // A regular file open for reading at `fd`, which the source closes; read
    // through a buffer that grows only for a line longer than it. `path`
    // names it in failures.
    static std::unique_ptr<LineSource> file(int fd, std::string path);

    virtual ~LineSource() = default;
    // False at the end, or when reading failed (then failure is set).
    // `binary`: the offset of the line's first byte that no text recording
    // holds, or kNoByte.
    virtual bool next(std::string_view& line, std::size_t& binary) = 0;
    virtual bool rewind() = 0;

    // The bytes held after the lines handed out: the next line's start, or
    // more, or nothing even before the end; next() reads on.
    std::string_view ahead() const { return {cursor_, std::size_t(limit_ - cursor_)}; }
    // Hands out the first `size` bytes of ahead(), which end with a '\n', as
    // a line, without looking at them again.
    void skip(std::size_t size) {
        cursor_ += size;
        consumed += size;
    }

    // Bytes handed out as lines so far, line ends included.
    std::uint64_t consumed = 0;
    std::optional<std::string> failure;

protected:
    const char* cursor_ = nullptr;
    const char* limit_ = nullptr;
};

}  // namespace glidra::evdev::evemu
