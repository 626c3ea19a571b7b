/*
 * Reads the active user from a text file and watches that file's folder, plugging both into
 * PeerFacts as its seat and watchSeat callbacks. The seat callback rereads the file on every call
 * and takes the first ACTIVE_UID= line. watchSeat returns an inotify descriptor that turns
 * readable when the folder changes, and flush empties its queued events.
 */
#include "SeatFileForTests.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

using glidra::inputd::SeatState;
using glidra::inputd::SeatWatch;

std::optional<uid_t> activeUserIn(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    const std::string key = "ACTIVE_UID=";
    while (std::getline(lines, line)) {
        if (line.rfind(key, 0) != 0) continue;
        unsigned long value = 0;
        const char* end = line.data() + line.size();
        const auto [rest, error] = std::from_chars(line.data() + key.size(), end, value);
        // Trailing text, as in "ACTIVE_UID=1000x", or no digits gives no user rather than a
        // partial number.
        if (error != std::errc() || rest != end) return std::nullopt;
        return uid_t(value);
    }
    return std::nullopt;
}

// The test replaces the file by a rename, as logind does: the folder is
// watched, not the file.
class FolderWatch final : public SeatWatch {
public:
    explicit FolderWatch(int fd) : fd_(fd) {}
    ~FolderWatch() override { ::close(fd_); }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    int descriptor() const override { return fd_; }
    void flush() override {
        char events[4096];
        // The descriptor is nonblocking, so read fails once the queue is empty and the loop ends.
        while (::read(fd_, events, sizeof events) > 0) {
        }
    }

private:
    int fd_;
};

}  // namespace

void useSeatFile(glidra::inputd::PeerFacts& facts, const std::string& path) {
    facts.seat = [path]() -> SeatState {
        std::ifstream file(path);
        // A missing or unreadable file gives an empty SeatState, so there is no active user.
        if (!file) return {};
        std::stringstream text;
        text << file.rdbuf();
        return {activeUserIn(text.str()), {}};
    };
    facts.watchSeat = [path](std::string& failure) -> std::unique_ptr<SeatWatch> {
        const auto slash = path.rfind('/');
        // "/run/seat" gives "/run", "/seat" keeps "/" because the length is clamped to 1, and a
        // bare name watches ".".
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, std::max<std::size_t>(slash, 1));
        const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd >= 0 &&
            ::inotify_add_watch(fd, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE) >= 0) {
            return std::make_unique<FolderWatch>(fd);
        }
        // Read errno before close, which could overwrite it.
        failure = std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return nullptr;
    };
}
