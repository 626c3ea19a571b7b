// The desktops the live tests run on, without anything of Glidra's: the
// compositor starts in a session of the test's and shows a plain native
// Wayland window. A desktop of a moving release (Debian unstable) that fails
// here is broken by itself, and scripts/test-live-add-ons then skips its
// add-on tests rather than blame Glidra.

#include "support/DesktopSession.h"
#include "support/HeadlessGnomeShell.h"
#include "support/ProgramForUser.h"
#include "support/ServiceLoop.h"
#include "support/VirtualKWin.h"

#include <gtest/gtest.h>

#include <QJsonValue>
#include <QStandardPaths>

namespace glidra::test {
namespace {

const QString kWindowApp = QStringLiteral("org.glidra.ControlWindow");
constexpr int kWindowMs = 30'000;

std::optional<QByteArray> showWindow(DesktopSession& session, SpawnedProcess& window,
                                     const QList<QByteArray>& environment) {
    return session.startAndReadLine(window, GLIDRA_TEST_WINDOW,
                                    {"--app-id", kWindowApp.toUtf8(), "--title", "Control Window"}, environment,
                                    kWindowMs);
}

TEST(DesktopControlLiveTest, GnomeShellShowsANativeWindow) {
    DesktopSession session;
    if (!session.isReady()) GTEST_SKIP() << session.failure().toStdString();
    if (QStandardPaths::findExecutable(QStringLiteral("gnome-shell")).isEmpty()) {
        GTEST_SKIP() << "gnome-shell is not installed (scripts/test installs it)";
    }
    HeadlessGnomeShell shell(session, {});
    ASSERT_TRUE(shell.isRunning()) << shell.failure().toStdString();
    SpawnedProcess window;
    ASSERT_EQ(showWindow(session, window, shell.desktopEnvironment()), QByteArray("shown"));
    EXPECT_TRUE(serveUntil(
        [&] {
            return shell.eval(QStringLiteral("global.get_window_actors().some(a => a.meta_window?.get_title() "
                                             "=== 'Control Window')")) == QJsonValue(true);
        },
        kWindowMs))
        << shell.log().right(4000).toStdString();
}

TEST(DesktopControlLiveTest, KWinShowsANativeWindow) {
    DesktopSession session;
    if (!session.isReady()) GTEST_SKIP() << session.failure().toStdString();
    if (QStandardPaths::findExecutable(QStringLiteral("kwin_wayland")).isEmpty()) {
        GTEST_SKIP() << "kwin_wayland is not installed (scripts/test installs it)";
    }
    ASSERT_TRUE(session.writeFile(
        session.home() + QStringLiteral("/.local/share/applications/%1.desktop").arg(kWindowApp),
        "[Desktop Entry]\nType=Application\nName=Control Window\nExec=" + programForUser(GLIDRA_TEST_WINDOW) + "\n"));
    VirtualKWin kwin(session);
    ASSERT_TRUE(kwin.isRunning()) << kwin.failure().toStdString();
    SpawnedProcess window;
    ASSERT_EQ(showWindow(session, window, kwin.desktopEnvironment()), QByteArray("shown"));
    EXPECT_TRUE(serveUntil(
        [&] {
            const auto ids = kwin.windowsOf(kWindowApp);
            return ids && !ids->isEmpty();
        },
        kWindowMs))
        << kwin.log().right(4000).toStdString();
}

}  // namespace
}  // namespace glidra::test
