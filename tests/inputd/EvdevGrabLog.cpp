#include "EvdevGrabLog.h"

#include <linux/input.h>

#include <unistd.h>
#include <cstdarg>
#include <map>
#include <utility>

// The C library's own call, as --wrap names it.
extern "C" int __real_ioctl(int fd, unsigned long request, ...);

namespace glidra::test {

namespace {

struct Log {
    // By file and descriptor: whether that descriptor holds a grab.
    std::map<std::pair<std::string, int>, bool> holding;
    std::map<std::string, int> taken;
    std::map<std::string, int> revoked;
};

// The one log alive, if any; the service and the test share one thread.
Log* active = nullptr;

std::string fileOf(int fd) {
    char buffer[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, std::size_t(n)) : std::string();
}

}  // namespace

EvdevGrabLog::EvdevGrabLog() { active = new Log; }

EvdevGrabLog::~EvdevGrabLog() { delete std::exchange(active, nullptr); }

bool EvdevGrabLog::grabbed(const std::string& file) const {
    for (const auto& [key, holds] : active->holding) {
        if (key.first == file && holds) return true;
    }
    return false;
}

int EvdevGrabLog::grabsTaken(const std::string& file) const {
    const auto found = active->taken.find(file);
    return found == active->taken.end() ? 0 : found->second;
}

int EvdevGrabLog::revocations(const std::string& file) const {
    const auto found = active->revoked.find(file);
    return found == active->revoked.end() ? 0 : found->second;
}

}  // namespace glidra::test

extern "C" int __wrap_ioctl(int fd, unsigned long request, ...) {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    const int result = __real_ioctl(fd, request, argument);
    using glidra::test::active;
    // umockdev refuses a revocation, which the kernel takes: it counts as
    // asked for.
    if (active && (request == EVIOCREVOKE || (request == EVIOCGRAB && result == 0))) {
        const std::string file = glidra::test::fileOf(fd);
        if (request == EVIOCREVOKE) {
            ++active->revoked[file];
            active->holding[{file, fd}] = false;
        } else if (argument != nullptr) {
            if (!std::exchange(active->holding[{file, fd}], true)) ++active->taken[file];
        } else {
            active->holding[{file, fd}] = false;
        }
    }
    return result;
}
