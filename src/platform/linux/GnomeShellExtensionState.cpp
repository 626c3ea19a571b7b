#include "platform/linux/GnomeShellExtensionState.h"

#include "platform/LogCategories.h"
#include "platform/linux/DBusCall.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QLoggingCategory>
#include <QPointer>
#include <QStandardPaths>

namespace glidra::linux_platform {

namespace {

const QString kShell = QStringLiteral("org.gnome.Shell");
const QString kShellPath = QStringLiteral("/org/gnome/Shell");
const QString kExtensions = QStringLiteral("org.gnome.Shell.Extensions");

int stateIn(const QVariantMap& info) {
    // The shell writes the state as a double.
    bool ok = false;
    const int state = int(info.value(QStringLiteral("state")).toDouble(&ok));
    return ok ? state : 0;
}

}  // namespace

GnomeShellExtensionState::GnomeShellExtensionState(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
    if (!bus_.isConnected()) return;
    bus_.connect(kShell, kShellPath, kExtensions, QStringLiteral("ExtensionStateChanged"), this,
                 SLOT(extensionStateChanged(QString, QVariantMap)));
    watcher_.setConnection(bus_);
    watcher_.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    watcher_.addWatchedService(kShell);
    connect(&watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) {
                ++shells_;
                shellOwner_ = owner;
                take(0, QString());
                if (!owner.isEmpty()) {
                    auto asking = ask();
                    Q_UNUSED(asking);
                }
            });
    auto asking = ask();
    Q_UNUSED(asking);
}

QCoro::Task<void> GnomeShellExtensionState::ask() {
    const QPointer<GnomeShellExtensionState> self(this);
    const quint64 shell = shells_;
    auto askingVersion =
        callDBus(bus_, {kShell, kShellPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get")},
                 {kShell, QStringLiteral("ShellVersion")});
    const auto version = co_await askingVersion;
    if (!self || shell != shells_) co_return;
    auto askingInfo = callDBus(bus_, {kShell, kShellPath, kExtensions, QStringLiteral("GetExtensionInfo")},
                               {QString::fromLatin1(kUuid)});
    const auto info = co_await askingInfo;
    if (!self || shell != shells_) co_return;
    const QString shellVersion =
        version && !version->isEmpty() ? version->constFirst().value<QDBusVariant>().variant().toString() : QString();
    const int state = info && !info->isEmpty() ? stateIn(qdbus_cast<QVariantMap>(info->constFirst())) : 0;
    take(state, shellVersion);
}

void GnomeShellExtensionState::extensionStateChanged(const QString& uuid, const QVariantMap& info) {
    if (uuid != QLatin1String(kUuid)) return;
    // Only the shell speaks for its extensions.
    if (shellOwner_.isEmpty() || message().service() != shellOwner_) return;
    take(stateIn(info), shellVersion_);
}

void GnomeShellExtensionState::take(int state, const QString& version) {
    const bool wasOutOfDate = isOutOfDate();
    if (state == state_ && version == shellVersion_) return;
    state_ = state;
    shellVersion_ = version;
    if (isOutOfDate() && !wasOutOfDate) {
        const QString fitting = fittingBuild(shellVersion_);
        qCWarning(lcServices).noquote() << "GNOME Shell" << shellVersion_ << "does not load the installed extension"
                                        << kUuid << ": it was built for another version of GNOME Shell"
                                        << (fitting.isEmpty()
                                                ? QString()
                                                : QStringLiteral("(the build for this one: %1)").arg(fitting));
    }
    Q_EMIT changed();
}

QString GnomeShellExtensionState::fittingBuild(const QString& shellVersion) {
    bool ok = false;
    const int major = shellVersion.section(QLatin1Char('.'), 0, 0).toInt(&ok);
    if (!ok || major <= 0) return {};
    // GNOME 45 loads extensions as modules, which 43 and 44 cannot.
    const QString folder = QStringLiteral("glidra/gnome-shell/%1/%2")
                               .arg(major >= 45 ? QStringLiteral("45") : QStringLiteral("43"), QLatin1String(kUuid));
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, folder, QStandardPaths::LocateDirectory);
}

}  // namespace glidra::linux_platform
