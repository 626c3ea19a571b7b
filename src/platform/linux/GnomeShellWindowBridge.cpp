/*
 * Follows GNOME Shell and the program's extension over D-Bus and turns their reports into the
 * focused window and the swipe state. The constructor subscribes to the extension's signals,
 * watches three bus names, queues for the program's own name and starts followOwners to learn the
 * current owners. ownersChanged starts ask only once the extension's name and org.gnome.Shell
 * share one unique owner. ask fetches GetState, fills the focused window and swipe flags, and
 * marks the bridge connected. The counters extensionOwnerChanges_, shellOwnerChanges_ and asking_
 * drop answers that a newer event has overtaken. Window actions go through call, which sends only
 * to shellOwner_ while connected, and through succeeded, which reads the first reply value as a
 * bool.
 */
#include "platform/linux/GnomeShellWindowBridge.h"

#include "platform/LogCategories.h"
#include "platform/linux/DBusCall.h"

#include <QCoro/QCoroDBus>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QLoggingCategory>
#include <QPointer>

namespace glidra::linux_platform {

namespace {

// Nested dictionaries in a reply may arrive as a QDBusArgument rather than a QVariantMap;
// qdbus_cast turns either into a map, so callers need not care which.
QVariantMap mapFrom(const QVariant& value) { return qdbus_cast<QVariantMap>(value); }

// The unique name that owns `name`; empty when none does. A name without an
// owner is no failure here: the extension is often not switched on yet.
QCoro::Task<QString> ownerOf(QDBusConnection bus, QString name) {
    QDBusMessage asking =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    asking.setArguments({name});
    // Asked asynchronously, so the caller is resumed by the event loop rather than waiting here.
    QDBusPendingCall pending = bus.asyncCall(asking, kDBusTimeoutMs);
    const QDBusMessage reply = co_await pending;
    // An error reply, such as the one for a name nobody owns, and a reply without arguments both
    // give an empty string, which ownersChanged reads as "not there yet".
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) co_return QString();
    co_return reply.arguments().constFirst().toString();
}

}  // namespace

GnomeShellWindowBridge::GnomeShellWindowBridge(QDBusConnection bus, QObject* parent)
    : DesktopWindowBridge(parent), bus_(std::move(bus)) {
    // Without a connection nothing is subscribed or watched; connected_ stays false, so every
    // window call answers nothing.
    if (!bus_.isConnected()) return;
    // Signals count only when they come from the shell itself.
    const QString shell = QString::fromLatin1(kShellService);
    const QString path = QString::fromLatin1(kPath);
    const QString interface = QString::fromLatin1(kInterface);
    // Naming org.gnome.Shell as the sender means a signal from any other connection, even one
    // holding kService, never reaches these slots.
    bus_.connect(shell, path, interface, QStringLiteral("FocusedWindowChanged"), this,
                 SLOT(focusedWindowReported(QVariantMap)));
    bus_.connect(shell, path, interface, QStringLiteral("StateChanged"), this, SLOT(stateReported(QVariantMap)));
    watcher_.setConnection(bus_);
    // One signal covers a name being taken, released or handed over; newOwner is empty on release.
    watcher_.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    watcher_.addWatchedService(QString::fromLatin1(kService));
    watcher_.addWatchedService(QString::fromLatin1(kShellService));
    watcher_.addWatchedService(QString::fromLatin1(kClientService));
    connect(&watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString& service, const QString&, const QString& newOwner) {
                // The program's own name does not decide which shell is believed, so it returns
                // before the connection is reset.
                if (service == QLatin1String(kClientService)) {
                    clientNameOwnerChanged(newOwner);
                    return;
                }
                if (service == QLatin1String(kService)) {
                    ++extensionOwnerChanges_;
                    extensionOwner_ = newOwner;
                } else {
                    ++shellOwnerChanges_;
                    shellOwner_ = newOwner;
                }
                // The shell restarted, or the extension was switched off or
                // on: a new one has nothing of ours set yet.
                setConnected(false);
                // The new owners are asked again only once both are known and equal.
                ownersChanged();
            });
    // The extension answers the owner of this name only. Another program
    // may hold it: then the bus hands it over once that program lets go.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> taken =
        bus_.interface()->registerService(QString::fromLatin1(kClientService), QDBusConnectionInterface::QueueService,
                                          QDBusConnectionInterface::DontAllowReplacement);
    // A failed request is only logged; the owner read next still tells whether another program
    // holds the name.
    if (!taken.isValid()) {
        qCWarning(lcServices).noquote() << "cannot ask for the bus name" << kClientService << taken.error().message();
    }
    // Read synchronously so isNameHeldByAnother is right from the start. If another program holds
    // the name, its unique name differs from bus_.baseService() and the warning is logged.
    clientNameOwnerChanged(bus_.interface()->serviceOwner(QString::fromLatin1(kClientService)).value());
    // Not awaited; it resumes through the event loop, and followOwners checks its QPointer after
    // each wait in case the bridge is gone.
    auto following = followOwners();
    Q_UNUSED(following);
}

GnomeShellWindowBridge::~GnomeShellWindowBridge() {
    // The extension gives the swipes back once the name is free.
    if (!bus_.isConnected()) return;
    // Releasing the name lets the bus hand it to the next connection waiting in its queue.
    bus_.unregisterService(QString::fromLatin1(kClientService));
}

void GnomeShellWindowBridge::clientNameOwnerChanged(const QString& owner) {
    const bool heldBefore = isNameHeldByAnother();
    clientNameOwner_ = owner;
    // Only a flip is logged and signalled: going from no owner to this connection's own name keeps
    // the answer false, so nothing is emitted.
    if (isNameHeldByAnother() == heldBefore) return;
    if (isNameHeldByAnother()) {
        qCWarning(lcServices).noquote() << "another program (" << owner << ") holds the bus name" << kClientService
                                        << ": the GNOME Shell extension will not answer Glidra until it lets go";
    } else {
        qCInfo(lcServices).noquote() << "Glidra holds its bus name" << kClientService << "again";
    }
    Q_EMIT connectionChanged();
}

// Who owns the two names now; the watcher reports every change from here on.
QCoro::Task<void> GnomeShellWindowBridge::followOwners() {
    const QPointer<GnomeShellWindowBridge> self(this);
    // Snapshots taken before the waits, to tell afterwards whether the watcher reported something
    // newer.
    const quint64 extensionChanges = extensionOwnerChanges_;
    const quint64 shellChanges = shellOwnerChanges_;
    auto askingExtension = ownerOf(bus_, QString::fromLatin1(kService));
    const QString extension = co_await askingExtension;
    // The bridge may have been destroyed while the call was pending; its members must not be
    // touched then.
    if (!self) co_return;
    auto askingShell = ownerOf(bus_, QString::fromLatin1(kShellService));
    const QString shell = co_await askingShell;
    if (!self) co_return;
    // A change the watcher saw meanwhile is newer than the answer.
    if (extensionChanges == extensionOwnerChanges_) extensionOwner_ = extension;
    if (shellChanges == shellOwnerChanges_) shellOwner_ = shell;
    ownersChanged();
}

void GnomeShellWindowBridge::ownersChanged() {
    // Without both owners there is nothing to ask; the watcher has already reset the connection,
    // or it was never set.
    if (extensionOwner_.isEmpty() || shellOwner_.isEmpty()) return;
    if (extensionOwner_ != shellOwner_) {
        // Warns once for each stretch of foreign ownership; the flag is cleared below as soon as
        // the owners agree again.
        if (!std::exchange(warnedForeignOwner_, true)) {
            qCWarning(lcServices).noquote() << kService << "is held by" << extensionOwner_ << "and not by GNOME Shell ("
                                            << shellOwner_ << "): not used";
        }
        return;
    }
    warnedForeignOwner_ = false;
    auto asking = ask();
    Q_UNUSED(asking);
}

std::optional<DesktopWindow> GnomeShellWindowBridge::windowFrom(const QVariantMap& report) {
    const qulonglong id = report.value(QStringLiteral("id")).toULongLong();
    // A missing id also converts to 0, so a report without a window handle gives nothing.
    if (id == 0) return std::nullopt;
    DesktopWindow window;
    window.id = id;
    window.desktopEntry = report.value(QStringLiteral("app-id")).toString();
    window.resourceClass = report.value(QStringLiteral("resource-class")).toString();
    bool hasPid = false;
    // A missing or non-numeric pid leaves hasPid false; zero and negative pids are left unset as
    // well.
    const int pid = report.value(QStringLiteral("pid")).toInt(&hasPid);
    if (hasPid && pid > 0) window.processIdentifier = pid;
    window.title = report.value(QStringLiteral("title")).toString();
    // Missing coordinates convert to 0, so an incomplete report yields a frame at the origin
    // rather than failing.
    window.frame =
        QRectF(report.value(QStringLiteral("x")).toInt(), report.value(QStringLiteral("y")).toInt(),
               report.value(QStringLiteral("width")).toInt(), report.value(QStringLiteral("height")).toInt());
    window.fullScreen = report.value(QStringLiteral("fullscreen")).toBool();
    return window;
}

// Asks the shell for the focused window and what the extension can do; the
// extension may have come up in a shell that is still busy.
QCoro::Task<void> GnomeShellWindowBridge::ask() {
    const QPointer<GnomeShellWindowBridge> self(this);
    // Each question bumps the counter, so only the latest question's answer is used.
    const quint64 question = ++asking_;
    const QString shell = shellOwner_;
    if (shell.isEmpty() || extensionOwner_ != shell) co_return;
    auto asking = callDBus(
        bus_,
        DBusMethod{shell, QString::fromLatin1(kPath), QString::fromLatin1(kInterface), QStringLiteral("GetState")}, {},
        kRequestTimeoutMs);
    const auto reply = co_await asking;
    // The answer is dropped if the bridge is gone, a newer question was asked, or the shell's
    // owner changed meanwhile.
    if (!self || question != asking_ || shell != shellOwner_) co_return;
    // A failed or empty answer marks the extension gone, which also clears the focused window.
    if (!reply || reply->isEmpty()) {
        setConnected(false);
        co_return;
    }
    const QVariantMap state = mapFrom(reply->constFirst());
    focused_ = windowFrom(mapFrom(state.value(QStringLiteral("focused-window"))));
    logFocus();
    // Taken while connected_ may still be false, so the first answer emits no swipesChanged;
    // listeners learn the new state through connectionChanged.
    takeState(state);
    setConnected(true);
    Q_EMIT focusedWindowChanged();
}

void GnomeShellWindowBridge::takeState(const QVariantMap& state) {
    const bool supported = state.value(QStringLiteral("swipes-supported")).toBool();
    const bool off = state.value(QStringLiteral("swipes-disabled")).toBool();
    if (supported == swipesSupported_ && off == swipesOff_) return;
    swipesSupported_ = supported;
    swipesOff_ = off;
    if (connected_) Q_EMIT swipesChanged();
}

void GnomeShellWindowBridge::setConnected(bool connected) {
    // Focus is cleared on every disconnect, even when the bridge was already disconnected.
    if (!connected) focused_.reset();
    if (connected == connected_) return;
    connected_ = connected;
    qCInfo(lcServices) << (connected ? "GNOME Shell extension answers" : "GNOME Shell extension gone");
    Q_EMIT connectionChanged();
    if (!connected) Q_EMIT focusedWindowChanged();
}

void GnomeShellWindowBridge::focusedWindowReported(const QVariantMap& report) {
    // The report has already been filtered by sender, but its content is not used; the full state
    // is asked for instead.
    if (!connected_) {
        // A report is an answer too; what else the extension can do is
        // asked again.
        ownersChanged();
        return;
    }
    auto window = windowFrom(report);
    // An identical report emits nothing.
    if (window == focused_) return;
    focused_ = std::move(window);
    logFocus();
    Q_EMIT focusedWindowChanged();
}

void GnomeShellWindowBridge::logFocus() const {
    qCDebug(lcServices).noquote() << "GNOME Shell reports the focused window:"
                                  << (focused_ ? focused_->resourceClass : QStringLiteral("none"));
}

void GnomeShellWindowBridge::stateReported(const QVariantMap& state) {
    if (!connected_) {
        ownersChanged();
        return;
    }
    takeState(state);
}

QCoro::Task<std::optional<QList<QVariant>>> GnomeShellWindowBridge::call(QString method, QList<QVariant> arguments) {
    // Refused while not connected, so shellOwner_ is always the owner that was last believed.
    if (!connected_) co_return std::nullopt;
    auto calling = callDBus(
        bus_, DBusMethod{shellOwner_, QString::fromLatin1(kPath), QString::fromLatin1(kInterface), std::move(method)},
        std::move(arguments), kRequestTimeoutMs);
    co_return co_await calling;
}

QCoro::Task<bool> GnomeShellWindowBridge::succeeded(QString method, QList<QVariant> arguments) {
    auto calling = call(std::move(method), std::move(arguments));
    const auto reply = co_await calling;
    // Success needs the first reply value to convert to true; a failed call or an empty reply
    // counts as false.
    co_return reply && !reply->isEmpty() && reply->constFirst().toBool();
}

QCoro::Task<std::optional<QRectF>> GnomeShellWindowBridge::frame(std::uint64_t window) {
    auto calling = call(QStringLiteral("GetWindow"), {QVariant::fromValue(qulonglong(window))});
    const auto reply = co_await calling;
    if (!reply || reply->isEmpty()) co_return std::nullopt;
    // The reply is parsed like a focus report, so an id of 0 gives nothing.
    const auto described = windowFrom(mapFrom(reply->constFirst()));
    if (!described) co_return std::nullopt;
    co_return described->frame;
}

QCoro::Task<bool> GnomeShellWindowBridge::moveResize(std::uint64_t window, QRect frame) {
    // Sent as the window handle as an unsigned 64-bit value, then x, y, width and height as ints.
    auto moving = succeeded(QStringLiteral("MoveResize"), {QVariant::fromValue(qulonglong(window)), frame.x(),
                                                           frame.y(), frame.width(), frame.height()});
    co_return co_await moving;
}

QCoro::Task<bool> GnomeShellWindowBridge::maximize(std::uint64_t window) {
    auto maximizing = succeeded(QStringLiteral("Maximize"), {QVariant::fromValue(qulonglong(window))});
    co_return co_await maximizing;
}

QCoro::Task<bool> GnomeShellWindowBridge::minimize(std::uint64_t window) {
    auto minimizing = succeeded(QStringLiteral("Minimize"), {QVariant::fromValue(qulonglong(window))});
    co_return co_await minimizing;
}

QCoro::Task<bool> GnomeShellWindowBridge::close(std::uint64_t window) {
    auto closing = succeeded(QStringLiteral("Close"), {QVariant::fromValue(qulonglong(window))});
    co_return co_await closing;
}

QCoro::Task<bool> GnomeShellWindowBridge::activateProcess(std::int32_t processIdentifier) {
    auto activating = succeeded(QStringLiteral("ActivateProcess"), {processIdentifier});
    co_return co_await activating;
}

QCoro::Task<bool> GnomeShellWindowBridge::minimizeProcess(std::int32_t processIdentifier) {
    auto minimizing = succeeded(QStringLiteral("MinimizeProcess"), {processIdentifier});
    co_return co_await minimizing;
}

QCoro::Task<bool> GnomeShellWindowBridge::setSwipesOff(bool off) {
    const QPointer<GnomeShellWindowBridge> self(this);
    auto switching = succeeded(QStringLiteral("SetSwipeGesturesDisabled"), {off});
    const bool done = co_await switching;
    // If the bridge was destroyed while waiting, the result is returned without touching its
    // members.
    if (!self) co_return done;
    // The state is updated at once, so areSwipesOff is right before any StateChanged arrives; the
    // signal is emitted only on an actual change.
    if (done && swipesOff_ != off) {
        swipesOff_ = off;
        Q_EMIT swipesChanged();
    }
    co_return done;
}

}  // namespace glidra::linux_platform
