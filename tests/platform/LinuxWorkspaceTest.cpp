/*
 * Tests the Linux workspace in two ways. Some tests write desktop entries and D-Bus service files
 * under the test's XDG data home, then check what the workspace reads from them. Others check the
 * per-desktop candidate lists for the settings, system monitor and emoji picker applications.
 * LANGUAGE, XDG_CURRENT_DESKTOP and XDG_DATA_DIRS are set before the workspace reads them.
 */
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/XcbConnection.h"
#include "platform/linux/gui/GioLauncher.h"
#include "support/QtPrinters.h"
#include "support/TaskResult.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <map>

namespace glidra {
namespace {

void writeFile(const QString& path, const QByteArray& contents) {
    // section(..., 0, -2) drops the last path component, so writing
    // applications/glidra/viewer.desktop first creates applications/glidra.
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    // A failing ASSERT here returns only from this helper, not from the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

TEST(LinuxWorkspaceTest, ReadsTheInstalledDesktopEntries) {
    // Relies on XDG_DATA_HOME being set for the run; every entry below is written under its
    // applications folder.
    const QString applications = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    const QString editor = applications + QStringLiteral("/glidra-test-editor.desktop");
    // A file in a subfolder gets an id joined with a dash: glidra/viewer.desktop becomes
    // glidra-viewer.desktop, as the later checks expect.
    const QString nested = applications + QStringLiteral("/glidra/viewer.desktop");
    const QString link = applications + QStringLiteral("/glidra-test-link.desktop");
    const QString broken = applications + QStringLiteral("/glidra-test-broken.desktop");
    writeFile(editor,
              "[Desktop Entry]\nType=Application\nName=Glidra Editor\nExec=true\nIcon=accessories-text-editor\n");
    writeFile(nested, "[Desktop Entry]\nType=Application\nName=Viewer\nExec=true\n");
    // A Link entry and a file with no [Desktop Entry] group, neither of which counts as an
    // application.
    writeFile(link, "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.com\n");
    writeFile(broken, "not a desktop entry\n");
    // What the menus leave out, and a name in the user's language.
    const QString localised = applications + QStringLiteral("/glidra-test-localised.desktop");
    writeFile(localised,
              "[Desktop Entry]\nType=Application\nName=Files\nName[zh_CN]=\xe6\x96\x87\xe4\xbb\xb6\n"
              "Exec=true\nIcon=system-file-manager\n");
    writeFile(applications + QStringLiteral("/glidra-test-hidden.desktop"),
              "[Desktop Entry]\nType=Application\nName=Helper\nExec=true\nNoDisplay=true\n");
    writeFile(applications + QStringLiteral("/glidra-test-kde.desktop"),
              "[Desktop Entry]\nType=Application\nName=KDE Only\nExec=true\nOnlyShowIn=KDE;\n");
    // GNOME's character and emoji picker.
    const QString characters = applications + QStringLiteral("/org.gnome.Characters.desktop");
    writeFile(characters, "[Desktop Entry]\nType=Application\nName=Characters\nExec=true\n");
    // Both are set before the workspace reads the entries. LANGUAGE picks the zh_CN name, and with
    // GNOME as the desktop the OnlyShowIn=KDE entry is left out.
    qputenv("LANGUAGE", "zh_CN");
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");

    linux_platform::LinuxWorkspace workspace;
    std::map<QString, InstalledApplication> listed;
    for (InstalledApplication& each : workspace.installedApplications()) {
        // Entries are keyed by desktop file id; any entry without one is skipped.
        if (each.bundle.bundleIdentifier) listed.emplace(*each.bundle.bundleIdentifier, std::move(each));
    }
    ASSERT_TRUE(listed.count(QStringLiteral("glidra-test-localised.desktop")));
    // The localised entry carries the translated name, its icon and its own file as the location.
    EXPECT_EQ(listed.at(QStringLiteral("glidra-test-localised.desktop")),
              (InstalledApplication{localised,
                                    {QStringLiteral("glidra-test-localised.desktop"), QStringLiteral("文件"),
                                     QStringLiteral("system-file-manager")}}));
    EXPECT_TRUE(listed.count(QStringLiteral("glidra-test-editor.desktop")));
    EXPECT_TRUE(listed.count(QStringLiteral("glidra-viewer.desktop")));
    // The hidden, other-desktop, link and broken entries must all be missing from the list.
    for (const char* left : {"glidra-test-hidden.desktop", "glidra-test-kde.desktop", "glidra-test-link.desktop",
                             "glidra-test-broken.desktop"}) {
        EXPECT_FALSE(listed.count(QString::fromLatin1(left))) << left << " is not in the menus";
    }

    EXPECT_EQ(workspace.loadApplicationBundle(editor),
              (ApplicationBundle{QStringLiteral("glidra-test-editor.desktop"), QStringLiteral("Glidra Editor"),
                                 QStringLiteral("accessories-text-editor")}));
    // The nested entry has no Icon line, so its bundle leaves the icon out.
    EXPECT_EQ(workspace.loadApplicationBundle(nested),
              (ApplicationBundle{QStringLiteral("glidra-viewer.desktop"), QStringLiteral("Viewer")}));
    // A link, an unparsable file and a missing path are refused alike.
    EXPECT_EQ(workspace.loadApplicationBundle(link), std::nullopt);
    EXPECT_EQ(workspace.loadApplicationBundle(broken), std::nullopt);
    EXPECT_EQ(workspace.loadApplicationBundle(applications + QStringLiteral("/missing.desktop")), std::nullopt);

    // applicationLocation maps an id back to the file it came from, including the nested file; an
    // unknown or empty id gives nullopt.
    EXPECT_EQ(workspace.applicationLocation(QStringLiteral("glidra-test-editor.desktop")), editor);
    EXPECT_EQ(workspace.applicationLocation(QStringLiteral("glidra-viewer.desktop")), nested);
    EXPECT_EQ(workspace.applicationLocation(QStringLiteral("glidra-test-missing.desktop")), std::nullopt);
    EXPECT_EQ(workspace.applicationLocation(QString()), std::nullopt);

    // Found because the desktop was set to GNOME and the GNOME picker's entry was written above.
    EXPECT_EQ(workspace.emojiPickerLocation(), characters);
}

TEST(LinuxWorkspaceTest, LooksForTheRunningDesktopsEmojiPickerFirst) {
    using linux_platform::LinuxWorkspace;
    const QString plasma = QStringLiteral("org.kde.plasma.emojier.desktop");
    const QString gnome = QStringLiteral("org.gnome.Characters.desktop");
    // On KDE the Plasma picker comes first and GNOME's second; a list such as ubuntu:GNOME counts
    // as GNOME.
    EXPECT_EQ(LinuxWorkspace::emojiPickerCandidates(QStringLiteral("KDE")).mid(0, 2), (QStringList{plasma, gnome}));
    EXPECT_EQ(LinuxWorkspace::emojiPickerCandidates(QStringLiteral("ubuntu:GNOME")).front(), gnome);
    // Elsewhere either serves.
    EXPECT_TRUE(LinuxWorkspace::emojiPickerCandidates(QStringLiteral("XFCE")).contains(plasma));
    EXPECT_TRUE(LinuxWorkspace::emojiPickerCandidates(QStringLiteral("XFCE")).contains(gnome));
}

// Files starts Sushi through the session bus, from the service file in a data
// folder; the user's own folder counts as the system's do.
TEST(LinuxWorkspaceTest, TheFilePreviewerIsThereWhenTheBusCanStartIt) {
    linux_platform::LinuxWorkspace workspace(
        std::make_unique<linux_platform::XcbConnection>(QByteArrayLiteral(":64999")), false);
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    const QString empty = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/../no-data");
    // Pointing XDG_DATA_DIRS at a folder the test never writes to leaves only the user's data
    // home, so system service files cannot decide the first check.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(empty));
    const QString service =
        qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/dbus-1/services/org.gnome.NautilusPreviewer.service");
    // Removed first, so a file left by an earlier run does not count.
    QFile::remove(service);
    EXPECT_FALSE(workspace.hasFilePreviewer());
    // Only this file changes between the two checks, so it alone decides the answer.
    writeFile(service, "[D-BUS Service]\nName=org.gnome.NautilusPreviewer\nExec=/usr/bin/sushi\n");
    EXPECT_TRUE(workspace.hasFilePreviewer());
    QFile::remove(service);
    // qgetenv gives a null array for an unset variable, which keeps "unset" apart from "set but
    // empty" when restoring. EXPECT failures do not return early, so this always runs.
    if (dataDirs.isNull()) {
        qunsetenv("XDG_DATA_DIRS");
    } else {
        qputenv("XDG_DATA_DIRS", dataDirs);
    }
}

TEST(LinuxWorkspaceTest, RefusesUrlsNothingHereCanOpen) {
    linux_platform::GioLauncher launcher;
    linux_platform::LinuxWorkspace workspace(&launcher);
    // An unknown scheme, a made-up one and an empty URL; none of them may be reported as
    // completed.
    for (const QUrl& url :
         {QUrl(QStringLiteral("x-apple.systempreferences:com.apple.Accessibility-Settings.extension?Keyboard")),
          QUrl(QStringLiteral("glidra-no-such-scheme:anything")), QUrl()}) {
        EXPECT_FALSE(test::completed(workspace.openUrl(url))) << url.toString().toStdString();
    }
}

TEST(LinuxWorkspaceTest, WithoutAnXServerTheFrontApplicationIsUnknownNotAbsent) {
    linux_platform::LinuxWorkspace workspace(
        std::make_unique<linux_platform::XcbConnection>(QByteArrayLiteral(":64999")), false);
    // With no server on that display, the front application is unknown rather than none, and every
    // query and action that needs the server comes back empty or failed.
    EXPECT_EQ(workspace.frontmostApplication(), FrontApplication::unknown());
    EXPECT_EQ(workspace.bundleIdentifier(), std::nullopt);
    EXPECT_TRUE(workspace.runningApplications().empty());
    EXPECT_FALSE(workspace.activate(1));
    EXPECT_FALSE(workspace.hide(1));
}

TEST(LinuxWorkspaceTest, LooksForTheRunningDesktopsSettingsApplicationFirst) {
    const QStringList onKde = linux_platform::LinuxWorkspace::systemSettingsCandidates(QStringLiteral("KDE"));
    // KDE's two settings ids come first, and GNOME's stays in the list as a fallback.
    EXPECT_EQ(onKde.mid(0, 2),
              (QStringList{QStringLiteral("systemsettings.desktop"), QStringLiteral("kdesystemsettings.desktop")}));
    EXPECT_TRUE(onKde.contains(QStringLiteral("org.gnome.Settings.desktop")));
    EXPECT_EQ(linux_platform::LinuxWorkspace::systemSettingsCandidates(QStringLiteral("ubuntu:GNOME")).front(),
              QStringLiteral("org.gnome.Settings.desktop"));
    EXPECT_EQ(linux_platform::LinuxWorkspace::systemSettingsCandidates(QStringLiteral("X-Cinnamon")).front(),
              QStringLiteral("cinnamon-settings.desktop"));
    // An empty desktop name gives the same list as a name that no rule knows.
    EXPECT_EQ(linux_platform::LinuxWorkspace::systemSettingsCandidates(QString()),
              linux_platform::LinuxWorkspace::systemSettingsCandidates(QStringLiteral("Unknown")));
}

TEST(LinuxWorkspaceTest, LooksForTheRunningDesktopsSystemMonitorFirstAndEachOnce) {
    using linux_platform::LinuxWorkspace;
    EXPECT_EQ(LinuxWorkspace::systemMonitorCandidates(QStringLiteral("KDE")).front(),
              QStringLiteral("org.kde.plasma-systemmonitor.desktop"));
    EXPECT_EQ(LinuxWorkspace::systemMonitorCandidates(QStringLiteral("XFCE")).front(),
              QStringLiteral("xfce4-taskmanager.desktop"));
    const QStringList onCinnamon = LinuxWorkspace::systemMonitorCandidates(QStringLiteral("X-Cinnamon"));
    EXPECT_EQ(onCinnamon.front(), QStringLiteral("org.gnome.SystemMonitor.desktop"));
    // gnome-system-monitor.desktop must appear exactly once in Cinnamon's list.
    EXPECT_EQ(onCinnamon.count(QStringLiteral("gnome-system-monitor.desktop")), 1);
    EXPECT_TRUE(onCinnamon.contains(QStringLiteral("mate-system-monitor.desktop")));
}

}  // namespace
}  // namespace glidra
