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
    if (!folder_.isValid() || ::chmod(QFile::encodeName(folder_.path()).constData(), 0755) != 0) {
        failure_ = QStringLiteral("no folder for the installed program");
        return;
    }
    program_ = QFile::encodeName(folder_.filePath(QStringLiteral("glidra")));
    if (!install()) failure_ = QStringLiteral("cannot install glidra set-group-ID");
}

bool SetGroupIdGlidra::install() {
    const QString next = QString::fromUtf8(program_) + QStringLiteral(".new");
    QFile::remove(next);
    return QFile::copy(QStringLiteral(GLIDRA_APPLICATION), next) &&
           ::chown(QFile::encodeName(next).constData(), 0, group_) == 0 &&
           ::chmod(QFile::encodeName(next).constData(), 02755) == 0 &&
           ::rename(QFile::encodeName(next).constData(), program_.constData()) == 0;
}

bool SetGroupIdGlidra::startService(SpawnedProcess& service, const QString& socket, const QString& seatFile,
                                    const QList<QByteArray>& environment) const {
    return service.start(GLIDRA_INPUTD,
                         {"--socket", QFile::encodeName(socket), "--client", program_, "--client-group",
                          QByteArray::number(group_), "--seat-file", QFile::encodeName(seatFile)},
                         environment) &&
           serveUntil([&] { return QFileInfo::exists(socket); }, 10'000);
}

}  // namespace glidra::test
