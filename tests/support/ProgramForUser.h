#pragma once

#include <QByteArray>

namespace glidra::test {

// The path under which another user (nobody, whom the root-run tests start
// the program as) can execute `program`. That is `program` itself where every
// folder above it lets others through; a build under a home of mode 0700 (as
// Debian 13 makes homes) does not, and then the program is linked, or copied
// where it lies on another file system, into a folder of this test process's
// own that others may enter. The same path comes back for the same program
// for the rest of the process, so that a service told which executable to
// admit names the one the test starts.
QByteArray programForUser(const QByteArray& program);

}  // namespace glidra::test
