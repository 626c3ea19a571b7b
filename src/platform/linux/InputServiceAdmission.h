#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace glidra::linux_platform {

// How the program comes to the input service, first thing in main, before
// any library reads the environment or starts a thread.
//
// The installed program is set-group-ID to a group of its own that has no
// members and no access to anything (glidra-client). The kernel records the
// group of a process when it connects to a socket, and the service admits
// only processes that connected with that group. The kernel gives the group
// only to a start it trusts: not under a tracer of the user's, not under
// no_new_privs, not in a user namespace that does not map it; and the C
// library runs such a start in secure mode (no preloaded libraries). So the
// program, started so:
//   1. keeps only the environment variables it needs, none that makes a
//      library load code from elsewhere;
//   2. connects to the service (both connections, close-on-exec);
//   3. drops the group for good before Qt, D-Bus or GLib start, so that it
//      runs as an ordinary process of the user (D-Bus refuses a session bus
//      to a process that still holds another group), holding the admitted
//      connections and nothing else of the group.
// A start without the group (a prefix install, a build folder, a traced
// start) connects alike and is refused by the service, or finds none.
class InputServiceAdmission {
public:
    struct Connections {
        // The request connection and the feed; -1 where connecting failed
        // (errno in connectError).
        int requests = -1;
        int feed = -1;
        int connectError = 0;
        std::string socketPath;
        // The file the program was started from: what it starts again to be
        // admitted anew after the service went (the new version, after an
        // upgrade replaced it).
        std::string executable;
        // Started set-group-ID: the service may admit these connections.
        bool setGroupIdStart = false;
    };

    // Steps 2 and 3 (step 1 is keepSafeEnvironment(), earlier still);
    // `socketPath` is where the service listens (GLIDRA_INPUTD_SOCKET
    // overrides it). `restarting`: the program started itself again after
    // the service went, and the socket file may be between a service that
    // stopped and one that starts, so a missing file is waited for too.
    // Exits the process when the group cannot be dropped.
    static Connections begin(const std::string& socketPath, bool restarting = false);

    // Whether the process was started set-group-ID (or otherwise in the C
    // library's secure mode).
    static bool startedSecurely();
    // Removes every environment variable but those the program needs, and
    // pins Qt's platform theme to one that loads no other toolkit (GTK's
    // theme would load the modules the user's GTK settings name).
    static void keepSafeEnvironment();
    // The variables keepSafeEnvironment() keeps, out of `environment`
    // (NAME=VALUE each), with the theme pinned.
    static std::vector<std::string> safeEnvironment(const std::vector<std::string>& environment);
    // Whether Qt may choose its theme by the desktop's name
    // (QGuiApplication::setDesktopSettingsAware), given XDG_CURRENT_DESKTOP.
    // Qt tries every theme plugin the names lead to before the pinned
    // built-in theme, so a pin alone does not keep GTK's out: any name of a
    // GTK desktop, anywhere in the list ("KDE:GNOME" too), leads to it.
    // Only Plasma alone leads to a theme that loads nothing the user names.
    static bool mayFollowDesktopTheme(std::string_view currentDesktop);
    // How long a connection may wait for the service: its socket may be
    // there before it listens, or its backlog full (another user can fill
    // it). The connections of a set-group-ID start can never be made again
    // after the group is dropped, so they wait rather than fail at once.
    static constexpr std::chrono::seconds kConnectPatience{5};
    // A connected socket (close-on-exec, non-blocking once connected), or -1
    // with errno set; waits until `deadline` while the service is not
    // listening yet or its backlog is full. No socket file: fails at once,
    // unless `awaitFile`.
    static int connectTo(const std::string& socketPath, std::chrono::steady_clock::time_point deadline,
                         bool awaitFile = false);
    static int connectTo(const std::string& socketPath) {
        return connectTo(socketPath, std::chrono::steady_clock::now() + kConnectPatience);
    }
};

}  // namespace glidra::linux_platform
