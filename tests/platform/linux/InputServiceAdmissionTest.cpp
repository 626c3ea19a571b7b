#include "platform/linux/InputServiceAdmission.h"
#include "platform/linux/InputServiceRestart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace glidra::linux_platform {
namespace {

using namespace std::chrono_literals;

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
                                             "GLIDRA_INPUTD_RESTARTS=2",
                                             c.theme.front()};
        expected.insert(expected.end(), c.pinned.begin(), c.pinned.end());
        std::sort(kept.begin(), kept.end());
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(kept, expected);
    }
}

// The program starts itself again after the service went; a service that
// keeps going soon after is given up after a few tries, waiting longer each
// time.
TEST(InputServiceRestart, TriesAFewTimesWaitingLongerAndStartsAfreshAfterALongService) {
    const struct {
        int previous;
        std::chrono::seconds servedFor;
        std::optional<int> attempt;
        std::chrono::milliseconds delay;
    } cases[] = {
        {0, 3600s, 1, 500ms}, {0, 5s, 1, 500ms},          {1, 5s, 2, 1000ms},
        {4, 5s, 5, 8000ms},   {5, 5s, std::nullopt, 0ms}, {5, 60s, 1, 500ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.previous);
        const auto plan = InputServiceRestart::after(c.previous, c.servedFor);
        ASSERT_EQ(plan.has_value(), c.attempt.has_value());
        if (!plan) continue;
        EXPECT_EQ(plan->attempt, *c.attempt);
        EXPECT_EQ(plan->delay, c.delay);
    }
}

}  // namespace
}  // namespace glidra::linux_platform
