// A stand-in for /dev/uinput, preloaded into a process where the machine has
// none: opening /dev/uinput gives one end of a socket pair and answers the
// uinput requests libevdev makes as the kernel would, and a thread reads the
// other end. The first bytes written after a quiet moment (a synthesised
// shortcut's first event) are stamped with CLOCK_MONOTONIC, in nanoseconds,
// one line each, on the file GLIDRA_UINPUT_STANDIN_TIMES names.

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

std::atomic<int> ours{-1};

std::int64_t now() {
    timespec time{};
    ::clock_gettime(CLOCK_MONOTONIC, &time);
    return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

void record(int fd) {
    const char* path = std::getenv("GLIDRA_UINPUT_STANDIN_TIMES");
    char buffer[4096];
    std::int64_t last = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return;
        const std::int64_t at = now();
        // 50 ms without a write: a new shortcut begins.
        if (at - last > 50'000'000 && path) {
            char line[32];
            const int length = std::snprintf(line, sizeof line, "%lld\n", static_cast<long long>(at));
            const int out = ::open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
            if (out >= 0) {
                [[maybe_unused]] const auto written = ::write(out, line, std::size_t(length));
                ::close(out);
            }
        }
        last = at;
    }
}

int standIn() {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return -1;
    ours = pair[0];
    std::thread(record, pair[1]).detach();
    return pair[0];
}

bool isUinput(const char* path) { return path && std::strcmp(path, "/dev/uinput") == 0; }

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    if (isUinput(path)) return standIn();
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = (flags & O_CREAT) ? mode_t(va_arg(arguments, int)) : 0;
    va_end(arguments);
    return next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    if (isUinput(path)) return standIn();
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = (flags & O_CREAT) ? mode_t(va_arg(arguments, int)) : 0;
    va_end(arguments);
    return next<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
}

int __open_2(const char* path, int flags) {
    if (isUinput(path)) return standIn();
    return next<int (*)(const char*, int)>("__open_2")(path, flags);
}

int __open64_2(const char* path, int flags) {
    if (isUinput(path)) return standIn();
    return next<int (*)(const char*, int)>("__open64_2")(path, flags);
}

int ioctl(int fd, unsigned long request, ...) {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (fd < 0 || fd != ours.load()) return next<int (*)(int, unsigned long, void*)>("ioctl")(fd, request, argument);
    if (request == UI_GET_VERSION) {
        *static_cast<unsigned*>(argument) = 5;
        return 0;
    }
    if (_IOC_TYPE(request) == UINPUT_IOCTL_BASE && _IOC_NR(request) == _IOC_NR(UI_GET_SYSNAME(0))) {
        std::strncpy(static_cast<char*>(argument), "input-standin", _IOC_SIZE(request));
        return 0;
    }
    // Setting up, creating and destroying the device: as the kernel does.
    return 0;
}

}  // extern "C"
