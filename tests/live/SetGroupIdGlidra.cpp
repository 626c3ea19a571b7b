/*
 * Installs the build's engine and windows as root into a temporary folder, then starts the input
 * service that admits that engine. The constructor picks a group, opens the folder to other users
 * and installs both programs, recording in failure_ the first step that fails. install() can run
 * again later to replace the files. startService() uses the installed engine's path and group, so
 * it needs a construction with an empty failure().
 */
#include "live/SetGroupIdGlidra.h"

#include "support/ServiceLoop.h"

#include <QFile>
#include <QFileInfo>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glidra::test {

namespace {

gid_t unusedGroup() {
    // Counts up from here to the first group ID the group database does not list.
    gid_t gid = 47301;
    while (::getgrgid(gid) != nullptr) ++gid;
    return gid;
}

}  // namespace

SetGroupIdGlidra::SetGroupIdGlidra() : group_(unusedGroup()) {
    if (::geteuid() != 0) {
        failure_ = QStringLiteral("installing glidra set-group-ID needs root");
        return;
    }
    // QTemporaryDir makes its folder 0700, so the user running the windows could not reach the
    // programs without this.
    if (!folder_.isValid() || ::chmod(QFile::encodeName(folder_.path()).constData(), 0755) != 0) {
        failure_ = QStringLiteral("no folder for the installed program");
        return;
    }
    program_ = QFile::encodeName(folder_.filePath(QStringLiteral("glidra-engine")));
    windows_ = QFile::encodeName(folder_.filePath(QStringLiteral("glidra")));
    if (!install()) failure_ = QStringLiteral("cannot install glidra's engine set-group-ID");
}

bool SetGroupIdGlidra::install() {
    // Each file is replaced whole, as a package manager does: a running
    // program keeps its old file, and the next start runs the new one.
    const auto place = [](const QString& built, const QByteArray& installed, gid_t group, mode_t mode) {
        const QString next = QFile::decodeName(installed) + QStringLiteral(".new");
        QFile::remove(next);
        // chmod comes after chown because changing a file's owner can clear its set-group-ID bit.
        return QFile::copy(built, next) && ::chown(QFile::encodeName(next).constData(), 0, group) == 0 &&
               ::chmod(QFile::encodeName(next).constData(), mode) == 0 &&
               ::rename(QFile::encodeName(next).constData(), installed.constData()) == 0;
    };
    return place(QStringLiteral(GLIDRA_ENGINE_APPLICATION), program_, group_, 02755) &&
           place(QStringLiteral(GLIDRA_APPLICATION), windows_, 0, 0755);
}

bool SetGroupIdGlidra::startService(SpawnedProcess& service, const QString& socket, const QString& seatFile,
                                    const QList<QByteArray>& environment) const {
    // The service's socket appearing marks it ready; false if it never appears within 10 seconds.
    return service.start(GLIDRA_INPUTD,
                         {"--socket", QFile::encodeName(socket), "--client", program_, "--client-group",
                          QByteArray::number(group_), "--seat-file", QFile::encodeName(seatFile)},
                         environment) &&
           serveUntil([&] { return QFileInfo::exists(socket); }, 10'000);
}

}  // namespace glidra::test
