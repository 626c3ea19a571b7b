/*
 * Builds a throwaway desktop session in a temporary folder, with home and runtime folders, a
 * private session bus and an environment naming them, and starts programs in it. As root,
 * everything is handed to the nobody user and programs run through setpriv under its ids;
 * otherwise they run directly as the current user. The constructor stops at the first failing
 * step, recording why in failure_.
 */
#include "support/DesktopSession.h"
#include "support/ProgramForUser.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glidra::test {

namespace {

// The program refuses root: as root the session is nobody's.
constexpr uid_t kNobody = 65534;

// Keeps the '=' so that a change such as HOME=/x removes HOME but not a variable such as HOMEDIR
// that merely starts with the same letters.
QByteArray nameOf(const QByteArray& variable) { return variable.left(variable.indexOf('=') + 1); }

}  // namespace

DesktopSession::DesktopSession()
    : asRoot_(::geteuid() == 0), user_(asRoot_ ? kNobody : ::geteuid()), group_(asRoot_ ? kNobody : ::getegid()) {
    const passwd* entry = ::getpwuid(user_);
    userName_ = entry ? QByteArray(entry->pw_name) : QByteArray("nobody");
    if (!folder_.isValid()) {
        failure_ = QStringLiteral("no temporary folder");
        return;
    }
    ::chmod(QFile::encodeName(folder_.path()).constData(), 0755);
    home_ = folder_.filePath(QStringLiteral("home"));
    runtime_ = folder_.filePath(QStringLiteral("run"));
    if (!QDir().mkpath(home_) || !QDir().mkpath(runtime_)) {
        failure_ = QStringLiteral("cannot make the session's folders");
        return;
    }
    ::chmod(QFile::encodeName(runtime_).constData(), 0700);
    // The bus accepts every user, since the session's user may not be the one that started it.
    bus_ = std::make_unique<PrivateSessionBus>(ServiceAccess::everyUser);
    if (!bus_->isRunning()) {
        failure_ = bus_->failure();
        return;
    }
    if (!handOver()) failure_ = QStringLiteral("cannot hand the session's folders to the user");
}

DesktopSession::~DesktopSession() = default;

bool DesktopSession::handOver() {
    if (!asRoot_) return true;
    for (const QString& path : {home_, runtime_}) {
        // The folder itself is changed first, then every entry below it, hidden ones included;
        // lchown changes a link rather than what it points to, and the first failure ends the
        // walk.
        if (::chown(QFile::encodeName(path).constData(), user_, group_) != 0) return false;
        QDirIterator entries(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            if (::lchown(QFile::encodeName(entries.next()).constData(), user_, group_) != 0) return false;
        }
    }
    return true;
}

bool DesktopSession::writeFile(const QString& path, const QByteArray& content, bool executable) {
    if (!QDir().mkpath(QFileInfo(path).path())) return false;
    QFile file(path);
    // A short write counts as failure; the file is handed over to the session's user only after it
    // is written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()) return false;
    file.close();
    if (executable && !file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeOther)) return false;
    return handOver();
}

bool DesktopSession::copyFolder(const QString& source, const QString& target) {
    // Only files are copied, hidden ones included; folders are made by mkpath as their files need
    // them, so an empty folder is not copied.
    QDirIterator entries(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString from = entries.next();
        const QString to = target + QLatin1Char('/') + QDir(source).relativeFilePath(from);
        if (!QDir().mkpath(QFileInfo(to).path())) return false;
        // The old copy is removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(to);
        if (!QFile::copy(from, to)) return false;
    }
    return handOver();
}

QList<QByteArray> DesktopSession::environment(const QList<QByteArray>& changes) const {
    const QByteArray home = QFile::encodeName(home_);
    QList<QByteArray> variables{
        "HOME=" + home,
        "USER=" + userName_,
        "LOGNAME=" + userName_,
        "PATH=/usr/local/bin:/usr/bin:/bin",
        "LANG=C.UTF-8",
        "XDG_CONFIG_HOME=" + home + "/.config",
        "XDG_DATA_HOME=" + home + "/.local/share",
        "XDG_STATE_HOME=" + home + "/.local/state",
        "XDG_CACHE_HOME=" + home + "/.cache",
        "XDG_DATA_DIRS=/usr/local/share:/usr/share",
        "XDG_RUNTIME_DIR=" + QFile::encodeName(runtime_),
        "DBUS_SESSION_BUS_ADDRESS=" + bus_->address().toUtf8(),
        // Nothing of the machine's: no system bus unless the desktop brings
        // one of its own.
        "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + QFile::encodeName(runtime_) + "/no-system-bus",
        "GIO_USE_VFS=local",
        "NO_AT_BRIDGE=1",
    };
    // A sanitizer build keeps its options (suppressions, leak checking).
    for (const char* variable : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"}) {
        if (qEnvironmentVariableIsSet(variable)) variables.append(variable + ("=" + qgetenv(variable)));
    }
    // Each change replaces any variable of the same name, sanitizer ones included, and is then
    // appended: PATH=/opt/bin drops the fixed PATH and leaves the rest.
    for (const QByteArray& change : changes) {
        const QByteArray name = nameOf(change);
        variables.removeIf([&](const QByteArray& variable) { return variable.startsWith(name); });
        variables.append(change);
    }
    return variables;
}

QList<QByteArray> DesktopSession::command(const QByteArray& program, const QList<QByteArray>& arguments) const {
    QList<QByteArray> argv;
    // As root the list is setpriv's arguments: switch to the session's ids, drop supplementary
    // groups, then the program after --.
    if (asRoot_) {
        argv = {"--reuid=" + QByteArray::number(user_), "--regid=" + QByteArray::number(group_), "--clear-groups",
                "--"};
    }
    argv.append(program);
    argv += arguments;
    return argv;
}

bool DesktopSession::start(SpawnedProcess& process, const QByteArray& program, const QList<QByteArray>& arguments,
                           const QList<QByteArray>& changes) {
    // Without root the program starts directly with the session environment; as root setpriv runs
    // it, with the program passed through programForUser.
    if (!asRoot_) return process.start(program, arguments, environment(changes));
    return process.start("setpriv", command(programForUser(program), arguments), environment(changes));
}

std::optional<QByteArray> DesktopSession::startAndReadLine(SpawnedProcess& process, const QByteArray& program,
                                                           const QList<QByteArray>& arguments,
                                                           const QList<QByteArray>& changes, int milliseconds) {
    if (!asRoot_) return process.startAndReadLine(program, arguments, environment(changes), milliseconds);
    return process.startAndReadLine("setpriv", command(programForUser(program), arguments), environment(changes),
                                    milliseconds);
}

}  // namespace glidra::test
