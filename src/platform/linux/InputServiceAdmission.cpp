#include "platform/linux/InputServiceAdmission.h"

#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

extern char** environ;

namespace glidra::linux_platform {

namespace {

// What the program and the libraries it loads read: the session, the user's
// folders, the language, the desktop's scale and input method, Qt's logging.
// Nothing that names a folder to load code from (QT_PLUGIN_PATH,
// GTK_MODULES, GIO_EXTRA_MODULES, LIBGL_DRIVERS_PATH, XLOCALEDIR, ...): the
// C library's secure mode clears only its own list, and once the group is
// dropped the other libraries no longer think the process special.
constexpr std::string_view kKept[] = {
    "HOME",
    "USER",
    "LOGNAME",
    "SHELL",
    "PATH",
    "LANG",
    "LANGUAGE",
    "TZ",
    "TMPDIR",
    "DISPLAY",
    "WAYLAND_DISPLAY",
    "XAUTHORITY",
    "DBUS_SESSION_BUS_ADDRESS",
    "DBUS_SYSTEM_BUS_ADDRESS",
    "XDG_RUNTIME_DIR",
    "XDG_CONFIG_HOME",
    "XDG_DATA_HOME",
    "XDG_STATE_HOME",
    "XDG_CACHE_HOME",
    "XDG_CONFIG_DIRS",
    "XDG_DATA_DIRS",
    "XDG_CURRENT_DESKTOP",
    "XDG_SESSION_TYPE",
    "XDG_SESSION_DESKTOP",
    "XDG_SESSION_CLASS",
    "XDG_SESSION_ID",
    "XDG_SEAT",
    "XDG_VTNR",
    "XDG_MENU_PREFIX",
    "XDG_ACTIVATION_TOKEN",
    "DESKTOP_SESSION",
    "DESKTOP_STARTUP_ID",
    "GDMSESSION",
    "KDE_FULL_SESSION",
    "KDE_SESSION_VERSION",
    "XMODIFIERS",
    "XCURSOR_THEME",
    "XCURSOR_SIZE",
    "PULSE_SERVER",
    "QT_QPA_PLATFORM",
    "QT_QPA_PLATFORMTHEME",
    "QT_STYLE_OVERRIDE",
    "QT_IM_MODULE",
    "QT_SCALE_FACTOR",
    "QT_SCREEN_SCALE_FACTORS",
    "QT_ENABLE_HIGHDPI_SCALING",
    "QT_SCALE_FACTOR_ROUNDING_POLICY",
    "QT_FONT_DPI",
    "QT_LOGGING_RULES",
    "QT_ACCESSIBILITY",
    "QT_LINUX_ACCESSIBILITY_ALWAYS_ON",
    "NO_AT_BRIDGE",
    "GLIDRA_INPUTD_SOCKET",
};

// Qt's themes that load no toolkit of their own. GTK's (qt6-gtk-platformtheme,
// which Qt picks on GTK desktops) would load the modules named in the user's
// GTK settings, any file included. The portal's theme stands on the one the
// desktop's name leads to, which main() keeps from being GTK's.
constexpr std::string_view kSafeThemes[] = {"gnome", "kde", "generic", "xdgdesktopportal"};

std::string_view nameOf(std::string_view variable) { return variable.substr(0, variable.find('=')); }
std::string_view valueOf(std::string_view variable) {
    const auto equals = variable.find('=');
    return equals == std::string_view::npos ? std::string_view() : variable.substr(equals + 1);
}

bool kept(std::string_view name) {
    return name.starts_with("LC_") || std::find(std::begin(kKept), std::end(kKept), name) != std::end(kKept);
}

}  // namespace

bool InputServiceAdmission::startedSecurely() {
    gid_t real = 0, effective = 0, saved = 0;
    ::getresgid(&real, &effective, &saved);
    return ::getauxval(AT_SECURE) != 0 || real != effective || real != saved;
}

std::vector<std::string> InputServiceAdmission::safeEnvironment(const std::vector<std::string>& environment) {
    std::vector<std::string> safe;
    bool kde = false;
    bool themeSafe = false;
    for (const std::string& variable : environment) {
        const std::string_view name = nameOf(variable);
        if (!kept(name)) continue;
        if (name == "XDG_CURRENT_DESKTOP") kde = mayFollowDesktopTheme(valueOf(variable));
        if (name == "QT_QPA_PLATFORMTHEME") {
            const std::string_view theme = valueOf(variable);
            if (std::find(std::begin(kSafeThemes), std::end(kSafeThemes), theme) == std::end(kSafeThemes)) continue;
            themeSafe = true;
        }
        safe.push_back(variable);
    }
    // Plasma's own theme loads Qt's plugins alone; elsewhere GNOME's look
    // without GTK.
    if (!themeSafe && !kde) safe.emplace_back("QT_QPA_PLATFORMTHEME=gnome");
    return safe;
}

bool InputServiceAdmission::mayFollowDesktopTheme(std::string_view currentDesktop) { return currentDesktop == "KDE"; }

void InputServiceAdmission::keepSafeEnvironment() {
    std::vector<std::string> current;
    for (char** variable = environ; variable && *variable; ++variable) current.emplace_back(*variable);
    const std::vector<std::string> safe = safeEnvironment(current);
    ::clearenv();
    for (const std::string& variable : safe) {
        const auto equals = variable.find('=');
        ::setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
    }
}

int InputServiceAdmission::connectTo(const std::string& socketPath, std::chrono::steady_clock::time_point deadline,
                                     bool awaitFile) {
    sockaddr_un address{};
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
    using namespace std::chrono;
    for (;;) {
        const auto left = duration_cast<microseconds>(deadline - steady_clock::now());
        // Blocking, so that a full backlog queues us in the kernel until an
        // accept makes room, rather than failing with EAGAIN; the send
        // timeout bounds that wait.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        const timeval bound{time_t(std::max(left.count(), 1L) / 1'000'000),
                            suseconds_t(std::max(left.count(), 1L) % 1'000'000)};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            const timeval none{};
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof none);
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            return fd;
        }
        const int error = errno;
        ::close(fd);
        // Refused: the socket is there but nothing listens yet (a service
        // binding it, a socket unit starting). A full backlog: the bound ran
        // out, or a signal came.
        const bool absent = error == ENOENT && awaitFile;
        const bool worthWaiting = error == ECONNREFUSED || error == EAGAIN || error == EINTR || absent;
        if (!worthWaiting || steady_clock::now() >= deadline) {
            errno = error;
            return -1;
        }
        if (error == ECONNREFUSED || absent) {
            const auto pause = std::min(duration_cast<nanoseconds>(deadline - steady_clock::now()),
                                        duration_cast<nanoseconds>(milliseconds(20)));
            const timespec rest{0, long(std::max(pause.count(), 0L))};
            ::nanosleep(&rest, nullptr);
        }
    }
}

InputServiceAdmission::Connections InputServiceAdmission::begin(const std::string& socketPath, bool restarting) {
    Connections connections;
    const char* chosen = std::getenv("GLIDRA_INPUTD_SOCKET");
    connections.socketPath = chosen && *chosen ? chosen : socketPath;
    char executable[4096];
    const ssize_t length = ::readlink("/proc/self/exe", executable, sizeof executable - 1);
    if (length > 0) connections.executable.assign(executable, std::size_t(length));

    // The kernel records the group at connect(): the service need not have
    // answered, nor even run yet (systemd starts it on this connection).
    const auto deadline = std::chrono::steady_clock::now() + kConnectPatience;
    connections.requests = connectTo(connections.socketPath, deadline, restarting);
    if (connections.requests < 0) {
        connections.connectError = errno;
    } else {
        connections.feed = connectTo(connections.socketPath, deadline, restarting);
        if (connections.feed < 0) connections.connectError = errno;
    }

    gid_t real = 0, effective = 0, saved = 0;
    ::getresgid(&real, &effective, &saved);
    connections.setGroupIdStart = real != effective || real != saved;
    if (connections.setGroupIdStart) {
        gid_t after[3] = {};
        if (::setresgid(real, real, real) != 0 || ::getresgid(&after[0], &after[1], &after[2]) != 0 ||
            after[0] != real || after[1] != real || after[2] != real) {
            std::fprintf(stderr, "Glidra cannot give up the group it was started with: %s\n", std::strerror(errno));
            std::_Exit(1);
        }
    }
    return connections;
}

}  // namespace glidra::linux_platform
