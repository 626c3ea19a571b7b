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
#include <QTimer>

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
    // Named by the shell's bus name, the signal is taken from the connection
    // that owns it alone, whichever that is now: QtDBus follows the owner
    // and drops the same signal from any other sender.
    bus_.connect(kShell, kShellPath, kExtensions, QStringLiteral("ExtensionStateChanged"), this,
                 SLOT(extensionStateChanged(QString, QVariantMap)));
    watcher_.setConnection(bus_);
    watcher_.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    watcher_.addWatchedService(kShell);
    connect(&watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) {
                ++shells_;
                versionQuestions_ = 0;
                // Nothing known of the new shell yet; what it says is told anew.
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
    auto askingInfo = callDBus(bus_, {kShell, kShellPath, kExtensions, QStringLiteral("GetExtensionInfo")},
                               {QString::fromLatin1(kUuid)});
    const auto info = co_await askingInfo;
    if (!self || shell != shells_) co_return;
    QString version = shellVersion_;
    if (version.isEmpty()) {
        ++versionQuestions_;
        auto askingVersion = callDBus(
            bus_, {kShell, kShellPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get")},
            {kShell, QStringLiteral("ShellVersion")});
        const auto answer = co_await askingVersion;
        if (!self || shell != shells_) co_return;
        if (answer && !answer->isEmpty()) version = answer->constFirst().value<QDBusVariant>().variant().toString();
    }
    const int state = info && !info->isEmpty() ? stateIn(qdbus_cast<QVariantMap>(info->constFirst())) : state_;
    take(state, version);
    // A shell busy starting up may not answer in time: the version names
    // the build that fits, so it is asked again a few times.
    if ((version.isEmpty() || !info) && versionQuestions_ < kQuestions) {
        QTimer::singleShot(kQuestionIntervalMs, this, [this, shell] {
            if (shell != shells_) return;
            auto asking = ask();
            Q_UNUSED(asking);
        });
    }
}

void GnomeShellExtensionState::extensionStateChanged(const QString& uuid, const QVariantMap& info) {
    if (uuid != QLatin1String(kUuid)) return;
    take(stateIn(info), shellVersion_);
}

void GnomeShellExtensionState::take(int state, const QString& version) {
    if (state == state_ && version == shellVersion_) return;
    state_ = state;
    shellVersion_ = version;
    if (!isOutOfDate()) told_ = false;
    // Said once the shell said which version it is, or will not.
    if (isOutOfDate() && !told_ && (!shellVersion_.isEmpty() || versionQuestions_ >= kQuestions)) {
        told_ = true;
        const QString fitting = fittingBuild(shellVersion_);
        qCWarning(lcServices).noquote()
            << QStringLiteral(
                   "GNOME Shell %1 does not load the installed extension %2: it was built for another "
                   "version of GNOME Shell%3")
                   .arg(shellVersion_.isEmpty() ? QStringLiteral("(of a version it does not say)") : shellVersion_,
                        QLatin1String(kUuid),
                        fitting.isEmpty() ? QString() : QStringLiteral(" (the build for this one: %1)").arg(fitting));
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
