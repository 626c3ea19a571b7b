#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace glidra::linux_platform {

// The installed applications: the desktop entries of the "applications"
// folders of the user's and the system's data folders, read the way GLib's
// GDesktopAppInfo reads them, so that the engine, which must not load GIO,
// names the same applications as the desktop and the windows do.
//
// The folders, and what else shapes an entry (the user's languages, the
// current desktop, PATH), are taken from the environment at every ask; the
// entries read are kept until one of the folders changes. One thread asks.
class XdgApplicationEntries {
public:
    struct Entry {
        QString id;  // desktop-file id, "org.gnome.TextEditor.desktop"
        QString filename;
        QString startupWmClass;  // StartupWMClass, empty when it has none
        // X-GNOME-FullName, else Name, in the user's language; empty when
        // the entry has neither.
        QString displayName;
        QString icon;       // Icon= as written (a theme's name or a path), empty when none
        bool shown = true;  // whether the desktop's menus list it

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    XdgApplicationEntries();
    ~XdgApplicationEntries();
    XdgApplicationEntries(const XdgApplicationEntries&) = delete;
    XdgApplicationEntries& operator=(const XdgApplicationEntries&) = delete;

    // Every installed application once, menus' or not: an id belongs to the
    // first folder that holds it, so a user's entry hides the system's of
    // the same id, and one the user hid (Hidden=true) or that does not load
    // takes the id out. Valid until the next ask.
    const std::vector<Entry>& all();
    // The entry of a desktop-file id: the first folder's that loads, unless
    // that one is hidden.
    std::optional<Entry> find(const QString& desktopFileId);

    // The entry in the file at `path`, hidden or not, wherever it lies: under
    // an applications folder it takes its id there, elsewhere its file name.
    // Nothing when it is no application.
    static std::optional<Entry> load(const QString& path);

    // The applications folders, the one that takes precedence first.
    static QStringList folders();

private:
    struct Scan;

    std::unique_ptr<Scan> scan_;
};

}  // namespace glidra::linux_platform
