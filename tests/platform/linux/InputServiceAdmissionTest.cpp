#include "platform/linux/InputServiceAdmission.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

namespace glidra::linux_platform {
namespace {

using namespace std::chrono_literals;

// A socket of the test's at `path`: bound, and listening with room for
// `backlog` waiting connections when asked.
int boundSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    return fd;
}

// The system call a thread of this process is in now (/proc's first
// number; -1 while it runs).
long systemCallOf(pid_t thread) {
    std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long number = -1;
    file >> number;
    return file ? number : -1;
}

// Connects on a thread of its own, so that the test can watch it wait.
class Connecting {
public:
    Connecting(const std::string& path, std::chrono::milliseconds patience, bool awaitFile = false)
        : thread_([this, path, patience, awaitFile] {
              thread_id_ = pid_t(::syscall(SYS_gettid));
              fd_ = InputServiceAdmission::connectTo(path, std::chrono::steady_clock::now() + patience, awaitFile);
              error_ = errno;
              done_ = true;
          }) {}
    ~Connecting() {
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    // Waits until the connect is in one of `calls`, or over.
    bool waitsIn(std::initializer_list<long> calls) {
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < until) {
            if (done_) return false;
            const pid_t id = thread_id_;
            if (id > 0 && std::find(calls.begin(), calls.end(), systemCallOf(id)) != calls.end()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
    int result() {
        thread_.join();
        return fd_;
    }
    int error() const { return error_; }

private:
    std::atomic<pid_t> thread_id_{0};
    std::atomic<bool> done_{false};
    int fd_ = -1;
    int error_ = 0;
    std::thread thread_;
};

// Another user holds the service's backlog full: the program, which can
// connect only before it drops its group, waits in the queue until the
// service accepts, rather than failing at once and running without it.
TEST(InputServiceAdmission, ConnectingWaitsThroughABacklogAnotherProcessHoldsFull) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath(QStringLiteral("inputd.sock")).toStdString();
    const int listening = boundSocket(path);
    ASSERT_EQ(::listen(listening, 2), 0);
    int full[2], release[2];
    ASSERT_EQ(::pipe2(full, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(release, O_CLOEXEC), 0);
    const pid_t flood = ::fork();
    ASSERT_GE(flood, 0);
    if (flood == 0) {
        // Connections until the backlog takes no more, held until told.
        ::close(full[0]);
        ::close(release[1]);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size());
        for (int held = 0; held < 64; ++held) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) break;
        }
        char byte = 1;
        if (::write(full[1], &byte, 1) != 1) ::_exit(1);
        while (::read(release[0], &byte, 1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    ::close(full[1]);
    ::close(release[0]);
    char byte = 0;
    ASSERT_EQ(::read(full[0], &byte, 1), 1) << "the flood never filled the backlog";

    Connecting glidra(path, 30s);
    EXPECT_TRUE(glidra.waitsIn({SYS_connect})) << "gave up at the full backlog: " << std::strerror(glidra.error());
    // The service accepts one of the flood's: room for the program.
    const int accepted = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
    const int fd = glidra.result();
    EXPECT_GE(fd, 0) << std::strerror(glidra.error());
    if (fd >= 0) {
        EXPECT_TRUE(::fcntl(fd, F_GETFL) & O_NONBLOCK);
        EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
    }

    ::close(release[1]);
    int status = 0;
    ::waitpid(flood, &status, 0);
    ::close(full[0]);
    if (accepted >= 0) ::close(accepted);
    ::close(listening);
}

// A socket there before its service listens is waited for; the wait is
// bounded, and a missing socket (no service installed) is not waited for.
TEST(InputServiceAdmission, ConnectingWaitsForTheServiceToListenWithinItsBound) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath(QStringLiteral("inputd.sock")).toStdString();
    const int listening = boundSocket(path);
    {
        Connecting glidra(path, 30s);
        EXPECT_TRUE(glidra.waitsIn({SYS_nanosleep, SYS_clock_nanosleep}))
            << "gave up before the service listened: " << std::strerror(glidra.error());
        ASSERT_EQ(::listen(listening, 2), 0);
        EXPECT_GE(glidra.result(), 0) << std::strerror(glidra.error());
    }
    ::close(listening);

    const int silent = boundSocket(path + "2");
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(InputServiceAdmission::connectTo(path + "2", began + 100ms), -1);
    EXPECT_EQ(errno, ECONNREFUSED);
    EXPECT_GE(std::chrono::steady_clock::now() - began, 100ms);
    ::close(silent);

    EXPECT_EQ(InputServiceAdmission::connectTo(path + "3", std::chrono::steady_clock::now() + 30s), -1);
    EXPECT_EQ(errno, ENOENT);
}

// A start of its own after the service went waits for the socket file as
// well: between the service that stopped and the one that starts, it may be
// gone for a moment. It fails, ENOENT, once the bound has passed.
TEST(InputServiceAdmission, ARestartWaitsForTheSocketFileWithinItsBound) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath(QStringLiteral("inputd.sock")).toStdString();
    {
        Connecting glidra(path, 30s, true);
        EXPECT_TRUE(glidra.waitsIn({SYS_nanosleep, SYS_clock_nanosleep}))
            << "gave up before the socket came: " << std::strerror(glidra.error());
        const int listening = boundSocket(path);
        ASSERT_EQ(::listen(listening, 2), 0);
        EXPECT_GE(glidra.result(), 0) << std::strerror(glidra.error());
        ::close(listening);
    }

    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(InputServiceAdmission::connectTo(path + "2", began + 100ms, true), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_GE(std::chrono::steady_clock::now() - began, 100ms);
}

// Started set-group-ID, the program keeps what it needs of its environment
// and nothing that makes a library load code from elsewhere; Qt's GTK theme
// (which loads the GTK modules the user's settings name) is never chosen.
TEST(InputServiceAdmission, KeepsOnlyTheEnvironmentItNeedsAndNoThemeThatLoadsGtk) {
    const std::vector<std::string> session = {
        "HOME=/home/user", "DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0", "XDG_RUNTIME_DIR=/run/user/1000",
        "DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus", "LANG=zh_CN.UTF-8", "LC_TIME=C.UTF-8",
        "QT_SCALE_FACTOR=1.5", "GLIDRA_INPUTD_SOCKET=/tmp/sock",
        // What loads code, or lets a library look for code elsewhere.
        "LD_PRELOAD=/tmp/probe.so", "LD_LIBRARY_PATH=/tmp", "QT_PLUGIN_PATH=/tmp/plugins",
        "QT_QPA_PLATFORM_PLUGIN_PATH=/tmp/platforms", "GTK_MODULES=probe", "GTK_PATH=/tmp/gtk",
        "GIO_EXTRA_MODULES=/tmp/gio", "GIO_MODULE_DIR=/tmp/gio", "LIBGL_DRIVERS_PATH=/tmp/dri",
        "__EGL_VENDOR_LIBRARY_DIRS=/tmp/egl", "VK_ICD_FILENAMES=/tmp/icd.json", "XLOCALEDIR=/tmp/locale",
        "GCONV_PATH=/tmp/gconv", "GDK_PIXBUF_MODULE_FILE=/tmp/loaders", "GTK_IM_MODULE_FILE=/tmp/im",
        "QML2_IMPORT_PATH=/tmp/qml", "PYTHONPATH=/tmp", "GLIDRA_INPUTD_RESTARTS=2"};
    struct Case {
        const char* what;
        std::vector<std::string> theme;   // what the session sets besides
        std::vector<std::string> pinned;  // what the program runs with
    };
    const Case cases[] = {
        {"GNOME, no theme asked", {"XDG_CURRENT_DESKTOP=GNOME"}, {"QT_QPA_PLATFORMTHEME=gnome"}},
        {"GTK's theme asked",
         {"XDG_CURRENT_DESKTOP=GNOME", "QT_QPA_PLATFORMTHEME=gtk3"},
         {"QT_QPA_PLATFORMTHEME=gnome"}},
        {"a theme of its own",
         {"XDG_CURRENT_DESKTOP=XFCE", "QT_QPA_PLATFORMTHEME=qt6ct"},
         {"QT_QPA_PLATFORMTHEME=gnome"}},
        {"Plasma's own", {"XDG_CURRENT_DESKTOP=KDE"}, {}},
        // A GTK desktop's name anywhere in the list leads Qt to GTK's theme.
        {"Plasma's name beside GNOME's", {"XDG_CURRENT_DESKTOP=KDE:GNOME"}, {"QT_QPA_PLATFORMTHEME=gnome"}},
        {"the portal's",
         {"XDG_CURRENT_DESKTOP=GNOME", "QT_QPA_PLATFORMTHEME=xdgdesktopportal"},
         {"QT_QPA_PLATFORMTHEME=xdgdesktopportal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> environment = session;
        environment.insert(environment.end(), c.theme.begin(), c.theme.end());
        std::vector<std::string> kept = InputServiceAdmission::safeEnvironment(environment);
        std::vector<std::string> expected = {"HOME=/home/user",
                                             "DISPLAY=:0",
                                             "WAYLAND_DISPLAY=wayland-0",
                                             "XDG_RUNTIME_DIR=/run/user/1000",
                                             "DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus",
                                             "LANG=zh_CN.UTF-8",
                                             "LC_TIME=C.UTF-8",
                                             "QT_SCALE_FACTOR=1.5",
                                             "GLIDRA_INPUTD_SOCKET=/tmp/sock",
                                             c.theme.front()};
        expected.insert(expected.end(), c.pinned.begin(), c.pinned.end());
        std::sort(kept.begin(), kept.end());
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(kept, expected);
    }
}

// Qt tries the theme plugins the desktop's names lead to before the pinned
// one, so only a desktop whose names lead to no GTK may choose.
TEST(InputServiceAdmission, OnlyPlasmaAloneMayChooseQtsTheme) {
    EXPECT_TRUE(InputServiceAdmission::mayFollowDesktopTheme("KDE"));
    for (const char* desktop : {"GNOME", "ubuntu:GNOME", "KDE:GNOME", "XFCE", "kde", "", "KDE "}) {
        EXPECT_FALSE(InputServiceAdmission::mayFollowDesktopTheme(desktop)) << desktop;
    }
}

}  // namespace
}  // namespace glidra::linux_platform
