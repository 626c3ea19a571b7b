/*
 * Tracks which application is in front on a Linux desktop, lists running applications, and opens
 * URLs, applications and files through the launcher or the session bus. The front application
 * comes from the desktop's add-on while the bridge is connected; otherwise it comes from the root
 * window's _NET_ACTIVE_WINDOW, watched through a socket notifier on the X connection's descriptor.
 * describe turns a window's EWMH properties into a RunningApplication, and entryFor matches its
 * desktop entry from the process environment, WM_CLASS and GTK application id, caching each answer
 * in entries_. Each method that makes X requests after construction ends with checkEventsLater,
 * because waiting for replies moves events into the connection's queue without the socket
 * announcing them.
 */
#include "platform/linux/LinuxWorkspace.h"

#include "platform/LogCategories.h"
#include "platform/linux/CurrentDesktop.h"
#include "platform/linux/DBusCall.h"
#include "platform/linux/DesktopWindowBridge.h"
#include "platform/linux/XcbConnection.h"
#include "platform/linux/XdgApplicationEntries.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <algorithm>

namespace glidra::linux_platform {

namespace {

// Brace initialisation is positional, so the order here must follow DesktopEntryMatcher::Entry's
// members: id, file name, StartupWMClass, display name.
DesktopEntryMatcher::Entry matcherEntryOf(const XdgApplicationEntries::Entry& entry) {
    return {entry.id, entry.filename, entry.startupWmClass, entry.displayName};
}

ApplicationBundle bundleOf(const XdgApplicationEntries::Entry& entry) {
    ApplicationBundle bundle;
    // An entry without an id leaves bundleIdentifier at its default.
    if (!entry.id.isEmpty()) bundle.bundleIdentifier = entry.id;
    bundle.displayName = entry.displayName;
    // A theme's icon name, or a file's path, as Icon= gives it.
    if (!entry.icon.isEmpty()) bundle.iconName = entry.icon;
    return bundle;
}

// The desktop's add-on carries the request out while the caller goes on; a
// refusal is only logged.
QCoro::Task<void> reportRefusal(QCoro::Task<bool> request, const char* what) {
    // The awaited bool is the add-on's answer; on false, `what` is used as the verb, giving for
    // example "did not activate the application".
    if (!co_await request) qCWarning(lcServices) << "the desktop's add-on did not" << what << "the application";
}

bool contains(const std::vector<std::uint32_t>& atoms, std::uint32_t atom) {
    // An atom the server left unresolved (kAtomNone) never counts as present, even if the list
    // holds that value.
    return atom != ewmh::kAtomNone && std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

// Settings-pane links in stored actions ("x-apple.…") name panes no Linux
// desktop has; nothing here can open them.
bool mayOpen(const QUrl& url) {
    // The scheme test ignores case, so "X-Apple.systempreferences" is refused as well.
    return url.isValid() && !url.isEmpty() && !url.scheme().startsWith(QLatin1String("x-apple."), Qt::CaseInsensitive);
}

}  // namespace

// Either signal is enough: an X session that still has WAYLAND_DISPLAY set reads as Wayland.
bool LinuxWorkspace::isWaylandSession() {
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

LinuxWorkspace::DesktopEntries LinuxWorkspace::DesktopEntries::installed() {
    // One reader behind both, so that the list and the lookups share the scan
    // it keeps.
    auto applications = std::make_shared<XdgApplicationEntries>();
    // The list is rebuilt from the shared reader on every call, so callers must not expect it to
    // be cached here.
    return {[applications] {
                std::vector<DesktopEntryMatcher::Entry> entries;
                for (const XdgApplicationEntries::Entry& entry : applications->all())
                    entries.push_back(matcherEntryOf(entry));
                return entries;
            },
            [applications](const QString& desktopFileId) -> std::optional<DesktopEntryMatcher::Entry> {
                // An empty id is refused before the reader is asked; an unknown id also gives
                // nullopt.
                if (desktopFileId.isEmpty()) return std::nullopt;
                const std::optional<XdgApplicationEntries::Entry> entry = applications->find(desktopFileId);
                if (!entry) return std::nullopt;
                return matcherEntryOf(*entry);
            }};
}

// Opens its own X connection, decides Wayland from the environment and reads the installed
// entries, then delegates.
LinuxWorkspace::LinuxWorkspace(Launcher* launcher, DesktopWindowBridge* bridge, QObject* parent)
    : LinuxWorkspace(std::make_unique<XcbConnection>(), isWaylandSession(), QDBusConnection::sessionBus(), bridge,
                     DesktopEntries::installed(), launcher, parent) {}

LinuxWorkspace::LinuxWorkspace(std::unique_ptr<XcbConnection> x, bool waylandSession, QDBusConnection sessionBus,
                               DesktopWindowBridge* bridge, DesktopEntries entries, Launcher* launcher, QObject* parent)
    : Workspace(parent),
      x_(std::move(x)),
      bridge_(bridge),
      launcher_(launcher),
      waylandSession_(waylandSession),
      sessionBus_(std::move(sessionBus)),
      desktopEntries_(std::move(entries)) {
    // Both signals lead to refreshFront, so losing the add-on switches the front to what X reports
    // at once.
    if (bridge_) {
        connect(bridge_, &DesktopWindowBridge::focusedWindowChanged, this, &LinuxWorkspace::refreshFront);
        connect(bridge_, &DesktopWindowBridge::connectionChanged, this, &LinuxWorkspace::refreshFront);
    }
    // Without X there is no notifier: the front then comes only from the bridge, or is unknown.
    if (!x_ || !x_->isConnected()) {
        refreshFront();
        return;
    }
    // Subscribing to the root's property changes is what makes _NET_ACTIVE_WINDOW updates arrive
    // as events.
    x_->selectPropertyChanges(x_->root());
    notifier_ = new QSocketNotifier(x_->fileDescriptor(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &LinuxWorkspace::processEvents);
    refreshFront();
    // refreshFront's requests above may already have queued events the socket will not announce.
    checkEventsLater();
}

LinuxWorkspace::~LinuxWorkspace() = default;

// Loops because refreshFront makes requests that can pull further events into the queue; it
// returns once a pass sees no change to the active window.
void LinuxWorkspace::processEvents() {
    // Cleared at entry, so requests made by other methods after this pass can schedule another
    // one.
    eventCheckPending_ = false;
    for (;;) {
        bool activeChanged = false;
        // Every queued event is drained, but once a change is seen the `||` skips inspecting the
        // rest.
        while (const auto event = x_->pollEvent()) {
            activeChanged =
                activeChanged || (event->kind == XcbConnection::Event::Kind::propertyChanged &&
                                  event->window == x_->root() && event->atom == x_->atom("_NET_ACTIVE_WINDOW"));
        }
        if (!x_->isConnected()) {
            // The server went away (XWayland stopped): only the desktop's
            // add-on can tell now.
            notifier_->setEnabled(false);
            refreshFront();
            return;
        }
        if (!activeChanged) return;
        // Its requests may take in further events, which the socket then no
        // longer announces.
        refreshFront();
    }
}

// Every request that waits for its answer reads whatever events arrived
// meanwhile into the connection's queue, where the socket no longer
// announces them: they are looked at once the event loop comes back.
void LinuxWorkspace::checkEventsLater() {
    // The flag merges many calls into one queued processEvents; nothing is queued without a live
    // connection.
    if (eventCheckPending_ || !x_ || !x_->isConnected()) return;
    eventCheckPending_ = true;
    QMetaObject::invokeMethod(this, &LinuxWorkspace::processEvents, Qt::QueuedConnection);
}

void LinuxWorkspace::refreshFront() {
    // The add-on is preferred while connected, since it also sees native Wayland windows.
    const FrontApplication front = bridge_ && bridge_->isConnected() ? frontOf(bridge_->focusedWindow()) : frontOfX();
    // Only a known application that differs from the previous one is announced; a move to unknown
    // or nothing updates front_ silently.
    const bool changed = front.application && front.application != front_.application;
    front_ = front;
    if (changed) Q_EMIT applicationActivated(*front_.application);
}

FrontApplication LinuxWorkspace::frontOfX() {
    if (!x_ || !x_->isConnected()) return FrontApplication::unknown();
    const std::optional<std::uint32_t> active =
        ewmh::activeWindow(x_->property(x_->root(), "_NET_ACTIVE_WINDOW", ewmh::kAtomWindow));
    // A window manager without EWMH says nothing about the focus.
    if (!active) return FrontApplication::unknown();
    // On Wayland no X window has the focus whenever a Wayland one does.
    if (*active == 0) return waylandSession_ ? FrontApplication::unknown() : FrontApplication::nothing();
    const WindowInfo info = describe(*active);
    // A window that has no process id reads as unknown.
    return info.application ? FrontApplication::of(*info.application) : FrontApplication::unknown();
}

// The desktop's add-on names the application by the desktop entry its shell
// matched; the entry is checked to be installed, and otherwise found as for
// an X window, from the process and the application id.
FrontApplication LinuxWorkspace::frontOf(const std::optional<DesktopWindow>& focused) {
    // No focused window means nothing is in front; a window with no process id cannot be named.
    if (!focused) return FrontApplication::nothing();
    if (!focused->processIdentifier) return FrontApplication::unknown();
    RunningApplication application;
    application.processIdentifier = *focused->processIdentifier;
    QString id = focused->desktopEntry;
    // Completes a bare id, so "org.gnome.TextEditor" is looked up as
    // "org.gnome.TextEditor.desktop".
    if (!id.isEmpty() && !id.endsWith(QLatin1String(".desktop"))) id += QLatin1String(".desktop");
    // An installed entry named by the shell wins; otherwise the resource class stands in for
    // instance, class and application id alike.
    if (const auto named = desktopEntries_.find(id)) {
        application.bundleIdentifier = id;
        application.localizedName = named->displayName;
    } else if (const auto entry = entryFor(*focused->processIdentifier, focused->resourceClass, focused->resourceClass,
                                           focused->resourceClass)) {
        application.bundleIdentifier = entry->id;
        application.localizedName = entry->displayName;
    }
    // A window that matched no entry is named by its resource class, or by its title when that is
    // empty.
    if (application.localizedName.isEmpty()) {
        application.localizedName = focused->resourceClass.isEmpty() ? focused->title : focused->resourceClass;
    }
    return FrontApplication::of(application);
}

LinuxWorkspace::WindowInfo LinuxWorkspace::describe(std::uint32_t window) {
    WindowInfo info;
    info.window = window;
    info.processIdentifier = ewmh::processIdentifier(x_->property(window, "_NET_WM_PID", ewmh::kAtomCardinal));
    const std::optional<ewmh::WmClass> windowClass = ewmh::wmClass(x_->property(window, "WM_CLASS", ewmh::kAtomString));
    const std::uint32_t utf8 = x_->atom("UTF8_STRING");
    const QString applicationId =
        ewmh::utf8String(x_->property(window, "_GTK_APPLICATION_ID", utf8), utf8).value_or(QString());

    const std::vector<std::uint32_t> types = ewmh::atoms(x_->property(window, "_NET_WM_WINDOW_TYPE", ewmh::kAtomAtom));
    const std::vector<std::uint32_t> states = ewmh::atoms(x_->property(window, "_NET_WM_STATE", ewmh::kAtomAtom));
    // A window that declares no type counts as normal, and dialogs count as well; skipping the
    // taskbar makes either an accessory.
    const bool normalType = types.empty() || contains(types, x_->atom("_NET_WM_WINDOW_TYPE_NORMAL")) ||
                            contains(types, x_->atom("_NET_WM_WINDOW_TYPE_DIALOG"));
    info.isRegular = normalType && !contains(states, x_->atom("_NET_WM_STATE_SKIP_TASKBAR"));

    // A window that does not say which process owns it stays unknown.
    if (!info.processIdentifier) return info;
    const ewmh::WmClass names = windowClass.value_or(ewmh::WmClass{});

    RunningApplication application;
    application.processIdentifier = *info.processIdentifier;
    application.activationPolicy = info.isRegular ? ActivationPolicy::regular : ActivationPolicy::accessory;
    if (const auto entry = entryFor(*info.processIdentifier, names.instance, names.className, applicationId)) {
        application.bundleIdentifier = entry->id;
        application.localizedName = entry->displayName;
    }
    if (application.localizedName.isEmpty()) {
        // Falls back to the WM_CLASS class name, then the instance name.
        application.localizedName = names.className.isEmpty() ? names.instance : names.className;
    }
    info.application = application;
    return info;
}

std::optional<DesktopEntryMatcher::Entry> LinuxWorkspace::entryFor(std::int32_t processIdentifier,
                                                                   const QString& instance, const QString& className,
                                                                   const QString& applicationId) {
    // Joins the pid and the three names with newlines, e.g. pid 4242, "gedit", "Gedit", "" gives
    // "4242\ngedit\nGedit\n"; misses are cached as nullopt too.
    const QString key = QString::number(processIdentifier) + QLatin1Char('\n') + instance + QLatin1Char('\n') +
                        className + QLatin1Char('\n') + applicationId;
    if (const auto it = entries_.constFind(key); it != entries_.constEnd()) return *it;

    QFile environment(QStringLiteral("/proc/%1/environ").arg(processIdentifier));
    // A process that has exited, or whose environment cannot be read, gives no variables, and
    // matching then relies on the window's names.
    const QByteArray variables = environment.open(QIODevice::ReadOnly) ? environment.readAll() : QByteArray();
    const DesktopEntryMatcher::Window window{instance, className,
                                             ewmh::launchedDesktopFile(variables, processIdentifier), applicationId};
    const std::optional<DesktopEntryMatcher::Entry> entry = DesktopEntryMatcher::match(window, desktopEntries_.all());
    // Processes come and go over a long session; the answers are cheap to
    // find again.
    if (entries_.size() >= kRememberedProcesses) entries_.clear();
    entries_.insert(key, entry);
    return entry;
}

std::vector<RunningApplication> LinuxWorkspace::runningApplications() {
    std::vector<RunningApplication> applications;
    if (!x_ || !x_->isConnected()) return applications;
    // Windows are visited in _NET_CLIENT_LIST order, and the first window seen for a process
    // supplies its entry and name.
    for (std::uint32_t window : ewmh::windowList(x_->property(x_->root(), "_NET_CLIENT_LIST", ewmh::kAtomWindow))) {
        const WindowInfo info = describe(window);
        if (!info.application) continue;
        auto existing = std::find_if(applications.begin(), applications.end(), [&](const RunningApplication& known) {
            return known.processIdentifier == info.application->processIdentifier;
        });
        if (existing == applications.end()) {
            applications.push_back(*info.application);
        } else if (info.isRegular) {
            // An application with one ordinary window is a regular one,
            // whatever its tool windows are.
            existing->activationPolicy = ActivationPolicy::regular;
        }
    }
    checkEventsLater();
    return applications;
}

// Only regular windows of that process are kept, in stacking order, so back() is the topmost.
std::vector<LinuxWorkspace::WindowInfo> LinuxWorkspace::windowsOf(std::int32_t processIdentifier) {
    std::vector<WindowInfo> windows;
    if (!x_ || !x_->isConnected()) return windows;
    const auto stacking = ewmh::windowList(x_->property(x_->root(), "_NET_CLIENT_LIST_STACKING", ewmh::kAtomWindow));
    for (std::uint32_t window : stacking) {
        WindowInfo info = describe(window);
        if (info.processIdentifier == processIdentifier && info.isRegular) windows.push_back(std::move(info));
    }
    checkEventsLater();
    return windows;
}

bool LinuxWorkspace::activate(std::int32_t processIdentifier) {
    // With the add-on, true only means the request was handed over; a refusal shows up only in the
    // log.
    if (bridge_ && bridge_->isConnected()) {
        auto activating = reportRefusal(bridge_->activateProcess(processIdentifier), "activate");
        Q_UNUSED(activating);
        return true;
    }
    const std::vector<WindowInfo> windows = windowsOf(processIdentifier);
    // A process with no regular X window cannot be raised.
    if (windows.empty()) return false;
    const std::uint32_t active =
        ewmh::activeWindow(x_->property(x_->root(), "_NET_ACTIVE_WINDOW", ewmh::kAtomWindow)).value_or(0);
    // Asks the window manager to activate the topmost window, passing the currently active one;
    // the result says whether the message was sent, not whether it was obeyed.
    const bool sent = x_->send(ewmh::activateWindow(x_->atom("_NET_ACTIVE_WINDOW"), windows.back().window, active));
    checkEventsLater();
    return sent;
}

bool LinuxWorkspace::hide(std::int32_t processIdentifier) {
    if (bridge_ && bridge_->isConnected()) {
        auto hiding = reportRefusal(bridge_->minimizeProcess(processIdentifier), "minimise");
        Q_UNUSED(hiding);
        return true;
    }
    const std::vector<WindowInfo> windows = windowsOf(processIdentifier);
    // Starts true only when there is a window, so a process with none reports false.
    bool hidden = !windows.empty();
    for (const WindowInfo& info : windows)
        hidden = x_->send(ewmh::iconify(x_->atom("WM_CHANGE_STATE"), info.window)) && hidden;
    // Pushes the queued requests to the server now, without waiting for the event loop.
    x_->flush();
    checkEventsLater();
    return hidden;
}

std::optional<QString> LinuxWorkspace::bundleIdentifier() const {
    // nullopt when the front is unknown or nothing.
    return front_.application ? front_.application->bundleIdentifier : std::nullopt;
}

std::optional<std::int32_t> LinuxWorkspace::processIdentifier() const {
    if (!front_.application) return std::nullopt;
    return front_.application->processIdentifier;
}

QCoro::Task<bool> LinuxWorkspace::openUrl(QUrl url) {
    // Nothing opens without a launcher, nor for URLs mayOpen refuses.
    if (!launcher_ || !mayOpen(url)) co_return false;
    auto opening = launcher_->openUrl(std::move(url));
    co_return co_await opening;
}

QCoro::Task<bool> LinuxWorkspace::openApplication(QString path) {
    // An empty path is refused without asking the launcher.
    if (!launcher_ || path.isEmpty()) co_return false;
    auto opening = launcher_->openApplication(std::move(path));
    co_return co_await opening;
}

QCoro::Task<bool> LinuxWorkspace::showInFileManager(QString path) {
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    QDBusConnection bus = sessionBus_;
    auto checking = serviceAvailable(bus, service);
    // Only a running or activatable FileManager1 service is asked; otherwise the folder fallback
    // below is used.
    if (co_await checking) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                                           service, QStringLiteral("ShowItems"));
        // ShowItems takes a list of file URIs and a second string, sent empty here.
        call.setArguments({QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)}, QString()});
        // A file manager that starts on demand can take a while; nobody waits
        // for its answer.
        if (bus.send(call)) co_return true;
    }
    // Without one, the folder that holds the item opens instead.
    auto opening = openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    co_return co_await opening;
}

std::optional<QString> LinuxWorkspace::applicationLocation(const QString& bundleIdentifier) {
    if (bundleIdentifier.isEmpty()) return std::nullopt;
    const std::optional<DesktopEntryMatcher::Entry> entry = desktopEntries_.find(bundleIdentifier);
    // An installed entry without a file name counts as absent.
    if (!entry || entry->filename.isEmpty()) return std::nullopt;
    return entry->filename;
}

namespace {

// Pairs one desktop's name with the desktop-file ids to try there; this type is separate from
// LinuxWorkspace::DesktopEntries.
struct DesktopEntries {
    const char* desktop;  // as XDG_CURRENT_DESKTOP names it
    QStringList ids;
};

// The entries of the desktop in use first, then every other desktop's.
QStringList currentDesktopFirst(std::initializer_list<DesktopEntries> desktops, const QString& currentDesktop) {
    QStringList current;
    QStringList others;
    for (const DesktopEntries& entries : desktops) {
        // Each group goes entirely to one side, keeping the order given within it.
        const bool isCurrent = namesDesktop(currentDesktop, QString::fromLatin1(entries.desktop));
        (isCurrent ? current : others) << entries.ids;
    }
    // Desktops share some programs; each is tried once, at its first place.
    QStringList all = current + others;
    // removeDuplicates keeps the first occurrence: on Cinnamon the GNOME monitor ids stay at the
    // front, and their later repeats under GNOME and Budgie are dropped.
    all.removeDuplicates();
    return all;
}

}  // namespace

// If "KDE" is the current desktop, systemsettings.desktop and kdesystemsettings.desktop come
// first, then GNOME's ids and the rest in the order listed.
QStringList LinuxWorkspace::systemSettingsCandidates(const QString& currentDesktop) {
    return currentDesktopFirst(
        {
            {"GNOME", {QStringLiteral("org.gnome.Settings.desktop"), QStringLiteral("gnome-control-center.desktop")}},
            {"KDE", {QStringLiteral("systemsettings.desktop"), QStringLiteral("kdesystemsettings.desktop")}},
            {"XFCE", {QStringLiteral("xfce-settings-manager.desktop")}},
            {"X-Cinnamon", {QStringLiteral("cinnamon-settings.desktop")}},
            {"MATE", {QStringLiteral("mate-control-center.desktop")}},
            {"Budgie", {QStringLiteral("budgie-control-center.desktop")}},
            {"LXQt", {QStringLiteral("lxqt-config.desktop")}},
        },
        currentDesktop);
}

QStringList LinuxWorkspace::systemMonitorCandidates(const QString& currentDesktop) {
    // Shared by GNOME, Cinnamon and Budgie, which use the same monitor.
    const QStringList gnome{QStringLiteral("org.gnome.SystemMonitor.desktop"),
                            QStringLiteral("gnome-system-monitor.desktop")};
    return currentDesktopFirst(
        {
            {"GNOME", gnome},
            {"KDE",
             {QStringLiteral("org.kde.plasma-systemmonitor.desktop"), QStringLiteral("org.kde.ksysguard.desktop")}},
            {"XFCE", {QStringLiteral("xfce4-taskmanager.desktop")}},
            {"X-Cinnamon", gnome},
            {"MATE", {QStringLiteral("mate-system-monitor.desktop")}},
            {"Budgie", gnome},
            {"LXQt", {QStringLiteral("qps.desktop"), QStringLiteral("lxtask.desktop")}},
            {"LXDE", {QStringLiteral("lxtask.desktop")}},
        },
        currentDesktop);
}

std::optional<QString> LinuxWorkspace::systemSettingsLocation() {
    // The first candidate that is installed with a file name wins; nullopt when none is.
    for (const QString& id : systemSettingsCandidates(linux_platform::currentDesktop())) {
        if (auto location = applicationLocation(id)) return location;
    }
    return std::nullopt;
}

std::optional<QString> LinuxWorkspace::systemMonitorLocation() {
    for (const QString& id : systemMonitorCandidates(linux_platform::currentDesktop())) {
        if (auto location = applicationLocation(id)) return location;
    }
    return std::nullopt;
}

QStringList LinuxWorkspace::emojiPickerCandidates(const QString& currentDesktop) {
    // Only two desktops have a picker here; elsewhere the KDE entry is tried before GNOME's.
    return currentDesktopFirst(
        {
            {"KDE", {QStringLiteral("org.kde.plasma.emojier.desktop")}},
            {"GNOME", {QStringLiteral("org.gnome.Characters.desktop"), QStringLiteral("gnome-characters.desktop")}},
        },
        currentDesktop);
}

std::optional<QString> LinuxWorkspace::emojiPickerLocation() {
    for (const QString& id : emojiPickerCandidates(linux_platform::currentDesktop())) {
        if (auto location = applicationLocation(id)) return location;
    }
    return std::nullopt;
}

// True when the service file is found in any of the generic data folders.
bool LinuxWorkspace::hasFilePreviewer() {
    // Sushi has no desktop entry: Files starts it on the session bus, through
    // the service file the bus reads from the data folders.
    return !QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                   QStringLiteral("dbus-1/services/org.gnome.NautilusPreviewer.service"))
                .isEmpty();
}

std::optional<ApplicationBundle> LinuxWorkspace::loadApplicationBundle(const QString& path) {
    // Reads the one file given; nullopt when it cannot be loaded as an entry.
    const std::optional<XdgApplicationEntries::Entry> entry = XdgApplicationEntries::load(path);
    if (!entry) return std::nullopt;
    return bundleOf(*entry);
}

// What the desktop's menus show: entries neither hidden nor kept from this
// desktop (NoDisplay, Hidden, OnlyShowIn, NotShowIn), the user's own
// entries in place of the system's of the same id. The list is asked for
// when a chooser opens, seldom enough to read the folders afresh.
std::vector<InstalledApplication> LinuxWorkspace::installedApplications() {
    std::vector<InstalledApplication> applications;
    // A fresh reader scans the folders on each call instead of reusing the one behind
    // desktopEntries_, so newly installed entries appear.
    XdgApplicationEntries installed;
    for (const XdgApplicationEntries::Entry& entry : installed.all()) {
        // Entries whose shown flag is false are left out.
        if (entry.shown) applications.push_back({entry.filename, bundleOf(entry)});
    }
    return applications;
}

}  // namespace glidra::linux_platform
