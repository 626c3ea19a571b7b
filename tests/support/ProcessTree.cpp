#include "support/ProcessTree.h"

#include <QDir>
#include <QFile>

namespace glidra::test {

namespace {

QByteArray readProc(pid_t pid, const char* file) {
    QFile text(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    return text.open(QIODevice::ReadOnly) ? text.readAll() : QByteArray();
}

// The parent's id out of /proc/<pid>/stat: the fourth field, after the
// name in parentheses, which may itself hold blanks and parentheses.
pid_t parentOf(pid_t pid) {
    const QByteArray stat = readProc(pid, "stat");
    const qsizetype end = stat.lastIndexOf(')');
    if (end < 0) return 0;
    const QList<QByteArray> fields = stat.mid(end + 2).split(' ');
    return fields.size() > 1 ? pid_t(fields[1].toInt()) : 0;
}

}  // namespace

pid_t childNamed(pid_t parent, const std::string& name) {
    if (parent <= 0) return 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number || parentOf(pid) != parent) continue;
        if (readProc(pid, "comm").trimmed() == QByteArray::fromStdString(name)) return pid;
    }
    return 0;
}

}  // namespace glidra::test
