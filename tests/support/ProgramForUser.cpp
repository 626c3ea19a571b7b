/*
 * Finds or makes a path that a user with no rights on the build's folders can execute. A path is
 * returned unchanged when every folder above it has the others-execute bit. Otherwise the program
 * is hard-linked, or copied across file systems, into a numbered subfolder of one temporary folder
 * that lives as long as the process. Each result is cached under a mutex, and any failure returns
 * the original path.
 */
#include "support/ProgramForUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace glidra::test {

namespace {

// Whether a user who is neither the owner nor in the group of any folder
// above `path` can reach it.
bool othersCanReach(const QString& path) {
    // Walks up to the root and fails at the first folder that cannot be stat'ed or lacks the
    // others-execute bit.
    QDir folder = QFileInfo(path).absoluteDir();
    while (true) {
        struct stat status {};
        if (::stat(QFile::encodeName(folder.absolutePath()).constData(), &status) != 0) return false;
        if ((status.st_mode & S_IXOTH) == 0) return false;
        if (folder.isRoot()) return true;
        if (!folder.cdUp()) return false;
    }
}

}  // namespace

QByteArray programForUser(const QByteArray& program) {
    static QMutex lock;
    static std::unique_ptr<QTemporaryDir> folder;
    static QHash<QByteArray, QByteArray> reachable;

    const QString path = QFile::decodeName(program);
    if (othersCanReach(path)) return program;

    QMutexLocker locked(&lock);
    // The cached answer keeps a program at one path for the rest of the process.
    if (const auto known = reachable.constFind(program); known != reachable.cend()) return *known;
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/glidra-programs-XXXXXX"));
        if (folder->isValid()) ::chmod(QFile::encodeName(folder->path()).constData(), 0755);
    }
    // If even the temporary folder is closed to others, a link there would not help, so the
    // original path comes back.
    if (!folder->isValid() || !othersCanReach(folder->filePath(QStringLiteral("x")))) return program;
    // A folder per program keeps its file name, which /proc/<pid>/comm and
    // argv[0] show.
    const QString own = folder->filePath(QString::number(reachable.size()));
    // Subfolders are numbered by the cache size, e.g. the third program goes into "2".
    if (!QDir().mkpath(own)) return program;
    ::chmod(QFile::encodeName(own).constData(), 0755);
    const QByteArray target = QFile::encodeName(own + QLatin1Char('/') + QFileInfo(path).fileName());
    // A hard link fails with EXDEV across file systems; only then is the file copied, and the copy
    // is made executable for all.
    if (::link(program.constData(), target.constData()) != 0) {
        if (errno != EXDEV || !QFile::copy(path, QFile::decodeName(target))) return program;
        ::chmod(target.constData(), 0755);
    }
    reachable.insert(program, target);
    return target;
}

}  // namespace glidra::test
