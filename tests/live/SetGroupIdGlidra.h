#pragma once

#include "support/SpawnedProcess.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

namespace glidra::test {

// The build's glidra installed as the package installs /usr/bin/glidra:
// owned by root, set-group-ID to a client group (here a group of the test's
// own that no file of the machine's has and nobody is in), and the input
// service of the build admitting it. Needs root.
class SetGroupIdGlidra {
public:
    SetGroupIdGlidra();

    // Why it cannot be installed; empty when it is.
    const QString& failure() const { return failure_; }
    // Where it is installed: its folder, and the program.
    QString folder() const { return folder_.path(); }
    const QByteArray& program() const { return program_; }
    gid_t clientGroup() const { return group_; }

    // Installs the build's glidra again, as a new file: an upgrade.
    bool install();
    // Starts the service on `socket`, admitting the installed program for
    // the user `seatFile` says is at the seat; `environment` as the service
    // gets it.
    bool startService(SpawnedProcess& service, const QString& socket, const QString& seatFile,
                      const QList<QByteArray>& environment = {}) const;

private:
    QTemporaryDir folder_;
    gid_t group_;
    QByteArray program_;
    QString failure_;
};

}  // namespace glidra::test
