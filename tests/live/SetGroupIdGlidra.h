#pragma once

#include "support/SpawnedProcess.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

namespace glidra::test {

// The build's glidra installed as the package installs it: the engine
// (/usr/libexec/glidra/glidra-engine) owned by root, set-group-ID to a client
// group (here a group of the test's own that no file of the machine's has and
// nobody is in), the windows (/usr/bin/glidra) a plain program beside it that
// starts it from there, and the input service of the build admitting the
// engine. Needs root.
class SetGroupIdGlidra {
public:
    SetGroupIdGlidra();

    // Why it cannot be installed; empty when it is.
    const QString& failure() const { return failure_; }
    // Where it is installed: its folder, the program the service admits (the
    // engine) and the windows, which the user starts.
    QString folder() const { return folder_.path(); }
    const QByteArray& program() const { return program_; }
    const QByteArray& windows() const { return windows_; }
    gid_t clientGroup() const { return group_; }

    // Installs the build's engine and windows again, as new files: an
    // upgrade.
    bool install();
    // Starts the service on `socket`, admitting the installed engine for
    // the user `seatFile` says is at the seat; `environment` as the service
    // gets it.
    bool startService(SpawnedProcess& service, const QString& socket, const QString& seatFile,
                      const QList<QByteArray>& environment = {}) const;

private:
    QTemporaryDir folder_;
    gid_t group_;
    QByteArray program_;
    QByteArray windows_;
    QString failure_;
};

}  // namespace glidra::test
