// The real input service and the real glidra, each a process of its own, over
// a mocked keyboard: glidra's engine, installed set-group-ID as the package
// installs it and started by the windows beside it, is admitted, learns the
// keyboards only from the service's summary without ever opening a keyboard,
// and loses everything when it ends; a program of the same user that tries
// to pass for it, the ways that once worked, is refused; an upgrade of the
// program and the service keeps it served. The service's client group is a
// group of the test's own.
//
// A set-group-ID start loads no preloaded library: the engine here sees the
// machine's own udev (no mocked device), and the keyboards come to it from
// the service alone, which runs with the mock.
#include "live/SetGroupIdGlidra.h"
#include "support/DesktopSession.h"
#include "support/ProcessTree.h"
#include "support/ProgramForUser.h"
#include "support/ServiceLoop.h"
#include "support/SpawnedProcess.h"
#include "support/UmockdevInput.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <linux/input.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>

namespace glidra::test {
namespace {

class InputServiceLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "installing glidra set-group-ID needs root";
        if (!session.isReady()) GTEST_SKIP() << session.failure().toStdString();
        if (!qgetenv("LD_PRELOAD").contains("libumockdev-preload")) {
            GTEST_SKIP() << "umockdev's preload library is not loaded";
        }
        devices = std::make_unique<UmockdevInput>();
        keyboard = devices->addDevice(
            UmockdevInput::keyboard("Mock Keyboard"),
            {QStringLiteral("ID_INPUT=1"), QStringLiteral("ID_INPUT_KEY=1"), QStringLiteral("ID_INPUT_KEYBOARD=1")});
        ASSERT_FALSE(keyboard.isEmpty());
        // Opened by the service alone: the user has no access to it.
        ASSERT_TRUE(devices->setNodeMode(keyboard, 0600));
        devices->shareWithEveryUser();
        socket = session.runtime() + QStringLiteral("/glidra-inputd.sock");
        seat = session.runtime() + QStringLiteral("/seat0");
        ASSERT_TRUE(
            session.writeFile(seat, QStringLiteral("ACTIVE=c1\nACTIVE_UID=%1\n").arg(session.userId()).toUtf8()));
        ASSERT_TRUE(installed.failure().isEmpty()) << installed.failure().toStdString();
        program = installed.program();
        windows = installed.windows();
        ASSERT_TRUE(startService(service, socket));
    }

    void TearDown() override {
        if (HasFailure()) {
            std::cerr << "glidra's output:\n" << glidra.log().right(8000).toStdString();
            std::cerr << "the service's output:\n" << service.log().right(4000).toStdString();
        }
        if (glidra.pid() > 0 && glidra.isRunning()) glidra.stop();
        if (service.pid() > 0 && service.isRunning()) service.stop();
    }

    bool install() { return installed.install(); }

    bool startService(SpawnedProcess& process, const QString& at) {
        return installed.startService(
            process, at, seat,
            {"LD_PRELOAD=" + qgetenv("LD_PRELOAD"), "UMOCKDEV_DIR=" + QFile::encodeName(devices->rootDirectory())});
    }

    bool startGlidra(SpawnedProcess& process, const QByteArray& executable, const QList<QByteArray>& wrapper = {}) {
        QList<QByteArray> arguments = wrapper;
        arguments.append(executable);
        const QByteArray first = arguments.takeFirst();
        return session.start(process, first, arguments,
                             {"QT_QPA_PLATFORM=offscreen", "GLIDRA_INPUTD_SOCKET=" + QFile::encodeName(socket),
                              "QT_LOGGING_RULES=glidra.input.debug=true"});
    }

    // The engine the windows of `process` run now; 0 while there is none.
    static pid_t engineOf(const SpawnedProcess& process) { return childNamed(process.pid(), "glidra-engine"); }

    // Whether the process holds the mocked node open (the pseudo-terminal
    // behind it).
    bool holdsOpen(pid_t pid, const QByteArray& devnode) const {
        const QString terminal = QFileInfo(devices->rootDirectory() + QFile::decodeName(devnode)).canonicalFilePath();
        QDirIterator descriptors(QStringLiteral("/proc/%1/fd").arg(pid), QDir::System | QDir::Files);
        while (descriptors.hasNext()) {
            if (QFileInfo(descriptors.next()).symLinkTarget() == terminal) return true;
        }
        return false;
    }

    DesktopSession session;
    std::unique_ptr<UmockdevInput> devices;
    QByteArray keyboard;
    QString socket;
    QString seat;
    SetGroupIdGlidra installed;
    // The installed engine, which the service admits, and the windows
    // beside it, which the user starts.
    QByteArray program;
    QByteArray windows;
    SpawnedProcess service;
    SpawnedProcess glidra;
};

TEST_F(InputServiceLiveTest, TheInstalledProgramLearnsTheKeyboardsFromTheServiceAndLosesThemWhenItEnds) {
    ASSERT_TRUE(startGlidra(glidra, windows));
    ASSERT_TRUE(serveUntil([&] { return service.log().contains("accepted a client"); }, 20'000));
    // What the service admitted is the engine the windows started, not the
    // windows.
    const pid_t engine = engineOf(glidra);
    ASSERT_GT(engine, 0) << "the windows run no engine";
    EXPECT_TRUE(service.log().contains("accepted a client: process " + QByteArray::number(engine) + " of user"))
        << service.log().toStdString();
    // The keyboard state and the typing monitor ask for the summary at start.
    ASSERT_TRUE(serveUntil([&] { return glidra.log().contains("the input service says: modifiers 0"); }, 20'000));

    ASSERT_TRUE(devices->write(keyboard, {{0, EV_KEY, KEY_LEFTCTRL, 1},
                                          {0, EV_SYN, SYN_REPORT, 0},
                                          {0, EV_KEY, KEY_Q, 1},
                                          {0, EV_SYN, SYN_REPORT, 0},
                                          {0, EV_KEY, KEY_Q, 0},
                                          {0, EV_KEY, KEY_LEFTCTRL, 0},
                                          {0, EV_SYN, SYN_REPORT, 0}}));
    EXPECT_TRUE(serveUntil([&] { return glidra.log().contains("the input service says: modifiers 2"); }, 10'000));
    EXPECT_TRUE(serveUntil([&] { return glidra.log().contains("the input service says: press\n"); }, 10'000));
    EXPECT_FALSE(holdsOpen(engine, keyboard)) << "the engine opened the keyboard itself";
    EXPECT_TRUE(holdsOpen(service.pid(), keyboard));

    // Admitted, it runs as an ordinary process of the user, which no other
    // process of the user may attach to.
    QFile status(QStringLiteral("/proc/%1/status").arg(engine));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    const QByteArray groups = status.readAll();
    EXPECT_TRUE(groups.contains(QByteArray("\nGid:\t") + QByteArray::number(65534) + '\t' + QByteArray::number(65534) +
                                '\t' + QByteArray::number(65534)))
        << "kept the client group: " << groups.toStdString();
    SpawnedProcess tracer;
    ASSERT_TRUE(session.start(tracer, programForUser(GLIDRA_INPUTD_PROBE), {"--attach", QByteArray::number(engine)}));
    ASSERT_TRUE(tracer.waitForExit(10'000).has_value());
    EXPECT_TRUE(tracer.log().contains("cannot attach: Operation not permitted")) << tracer.log().toStdString();

    // A second start of the installed engine, which any program of the
    // user's can make with a channel of its own, would be another process
    // the service vouches for: the first keeps the service, and the second
    // is refused.
    SpawnedProcess second;
    ASSERT_TRUE(startGlidra(second, program, {GLIDRA_INPUTD_PROBE, "--channel"}));
    EXPECT_TRUE(serveUntil(
        [&] {
            return service.log().contains("is served already: process " + QByteArray::number(engine) +
                                          " runs the program for them");
        },
        20'000))
        << service.log().toStdString();
    if (second.isRunning()) second.stop();
    EXPECT_TRUE(glidra.isRunning());
    EXPECT_EQ(engineOf(glidra), engine) << "the first engine ended";

    // A crash of the whole program: the engine, then the windows, which
    // would otherwise start it again.
    ASSERT_GT(glidra.pid(), 0);
    ::kill(engine, SIGKILL);
    ::kill(glidra.pid(), SIGKILL);
    glidra.waitForExit(5'000);
    EXPECT_TRUE(serveUntil(
        [&] {
            return service.log().contains("took the devices back from process " + QByteArray::number(engine) + ": ");
        },
        10'000));
    // With no client left, the service closes the keyboards too.
    EXPECT_TRUE(serveUntil([&] { return !holdsOpen(service.pid(), keyboard); }, 10'000));
}

// Each way a program of the user once passed for Glidra, or had a process
// that was admitted do its bidding: refused, and told why. The engine runs
// only with a channel at descriptor 3, so the attacks that run the real one
// give it one, as the windows do.
TEST_F(InputServiceLiveTest, AProgramOfTheUserCannotPassForTheInstalledProgram) {
    // The attacks need what a user of a desktop has: user namespaces with a
    // mount namespace of their own. A chroot does not give them.
    SpawnedProcess namespaces;
    ASSERT_TRUE(session.start(namespaces, "unshare", {"-Urm", "true"}));
    const std::optional<int> made = namespaces.waitForExit(10'000);
    if (!made || !WIFEXITED(*made) || WEXITSTATUS(*made) != 0) {
        GTEST_SKIP() << "the user cannot make a user namespace with a mount namespace here (unshare -Urm: "
                     << namespaces.log().trimmed().toStdString()
                     << "), as in a chroot; scripts/test-in-root gives them";
    }
    const QByteArray probe = programForUser(GLIDRA_INPUTD_PROBE);
    const QByteArray socketPath = QFile::encodeName(socket);
    // A copy of the probe where an overlay puts it over the installed name.
    const QString upper = session.home() + QStringLiteral("/up");
    QFile probeFile(QString::fromUtf8(probe));
    ASSERT_TRUE(probeFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(session.writeFile(upper + QLatin1Char('/') + QFileInfo(QFile::decodeName(program)).fileName(),
                                  probeFile.readAll(), true));
    ASSERT_TRUE(session.writeFile(session.home() + QStringLiteral("/work/.keep"), {}));
    const QByteArray folder = QFile::encodeName(installed.folder());
    const QByteArray overlay = "mount -t overlay overlay -o lowerdir=" + folder +
                               ",upperdir=" + QFile::encodeName(upper) +
                               ",workdir=" + QFile::encodeName(session.home()) + "/work " + folder + " && exec " +
                               program + " " + socketPath + " 'keyboards watch'";
    struct Attack {
        const char* what;
        QByteArray program;
        QList<QByteArray> arguments;
        QByteArray refusal;  // in the service's log
        // The attack starts the real engine as such, which is admitted
        // for itself and gives the attack nothing.
        bool startsTheRealProgram = false;
    };
    const Attack attacks[] = {
        {"a probe over the installed engine in a mount namespace of its own",
         "unshare",
         {"-Urm", "sh", "-c", overlay},
         "connected with group 65534"},
        {"a process that connects, keeps the connection in a child and becomes the real engine",
         probe,
         {"--channel", probe, socketPath, "--hold-and-exec", program, "keyboards watch", "touchpads"},
         "connected with group 65534",
         true},
        {"credentials forged by the root of its own user and PID namespaces",
         "unshare",
         {"-Urp", "--fork", "sh", "-c", "sleep 30 & exec " + probe + " " + socketPath + " --credentials $! touchpads"},
         "connected with group 65534"},
        {"the real engine under a tracer of the user's",
         probe,
         {"--channel", probe, "--trace", program},
         "connected with group 65534"},
        {"the real engine under no_new_privs",
         probe,
         {"--channel", "setpriv", "--no-new-privs", program},
         "connected with group 65534"},
    };
    for (const Attack& attack : attacks) {
        SCOPED_TRACE(attack.what);
        const qsizetype before = service.log().size();
        SpawnedProcess attacker;
        ASSERT_TRUE(session.start(attacker, attack.program, attack.arguments,
                                  {"GLIDRA_INPUTD_SOCKET=" + socketPath, "QT_QPA_PLATFORM=offscreen"}));
        const auto refused = [&] { return service.log().mid(before).contains("refused a client: "); };
        ASSERT_TRUE(serveUntil(refused, 20'000)) << attacker.log().toStdString();
        const QByteArray said = service.log().mid(before);
        EXPECT_TRUE(said.contains(attack.refusal)) << said.toStdString();
        // Whatever engine the attack started was refused too; nothing was
        // admitted but what the attack did not touch.
        serveUntil(
            [&] {
                return !attacker.isRunning() || attacker.log().contains("(done)") ||
                       attacker.log().contains("did not take us");
            },
            10'000);
        // The real engine the attack became, admitted for itself: it must
        // have gone before the next attack looks at what the service
        // admitted, and it goes with the channel the attack holds.
        pid_t realEngine = 0;
        if (attack.startsTheRealProgram) {
            EXPECT_TRUE(serveUntil(
                [&] {
                    realEngine = childNamed(attacker.pid(), "glidra-engine");
                    return realEngine > 0 && service.log().mid(before).contains("accepted a client: process " +
                                                                                QByteArray::number(realEngine) + " ");
                },
                20'000))
                << service.log().mid(before).toStdString();
        } else {
            EXPECT_FALSE(service.log().mid(before).contains("accepted a client"))
                << service.log().mid(before).toStdString();
        }
        EXPECT_FALSE(attacker.log().contains("\nok")) << attacker.log().toStdString();
        attacker.stop();
        serveUntil([&] { return !attacker.isRunning(); }, 5'000);
        if (realEngine > 0) {
            EXPECT_TRUE(serveUntil(
                [&] {
                    return service.log().contains("took the devices back from process " +
                                                  QByteArray::number(realEngine) + ": ");
                },
                20'000));
        }
    }
}

// An upgrade replaces the program and restarts the service: the engine,
// which the old service admitted, ends, and the windows start the new file,
// which the new service admits. A service that does not come back leaves the
// engine started then running on without, started again once only.
TEST_F(InputServiceLiveTest, AnUpgradeKeepsTheProgramServed) {
    ASSERT_TRUE(startGlidra(glidra, windows));
    ASSERT_TRUE(serveUntil([&] { return glidra.log().contains("the input service says: modifiers 0"); }, 20'000));
    const pid_t first = engineOf(glidra);
    ASSERT_GT(first, 0) << "the windows run no engine";

    ASSERT_TRUE(install());
    // The new service takes the socket over as systemd's socket does: there
    // is always one to connect to.
    SpawnedProcess upgraded;
    const QString next = socket + QStringLiteral(".new");
    ASSERT_TRUE(startService(upgraded, next));
    ASSERT_EQ(::rename(QFile::encodeName(next).constData(), QFile::encodeName(socket).constData()), 0);
    const qsizetype before = glidra.log().size();
    service.stop();
    ASSERT_TRUE(serveUntil([&] { return upgraded.log().contains("accepted a client"); }, 30'000))
        << upgraded.log().toStdString();
    // The engine the windows start after `before` ended; 0 when none came.
    const auto nextEngine = [&](pid_t before) {
        pid_t next = 0;
        serveUntil(
            [&] {
                next = engineOf(glidra);
                return next > 0 && next != before;
            },
            30'000);
        return next != before ? next : 0;
    };
    const pid_t renewed = nextEngine(first);
    ASSERT_GT(renewed, 0) << "the windows did not start the engine again";
    EXPECT_TRUE(upgraded.log().contains("accepted a client: process " + QByteArray::number(renewed) + " of user"))
        << "another process than the engine the windows started anew: " << upgraded.log().toStdString();
    const QByteArray endsForService = "the engine ends, and the windows start it again to be admitted anew";
    EXPECT_TRUE(glidra.log().mid(before).contains(endsForService));
    EXPECT_TRUE(
        serveUntil([&] { return glidra.log().mid(before).contains("the input service says: modifiers 0"); }, 30'000));

    upgraded.stop();
    QFile::remove(socket);
    const auto restarts = [&] { return glidra.log().count(endsForService); };
    ASSERT_TRUE(serveUntil([&] { return restarts() == 2; }, 30'000));
    ASSERT_GT(nextEngine(renewed), 0) << "the windows did not start the engine again";
    // The service went for good (the package is being removed): the engine
    // started anew waits for its socket a while, finds none, and Glidra
    // ends, windows and all, rather than run on without it.
    EXPECT_TRUE(serveUntil([&] { return !glidra.isRunning(); }, 30'000)) << "Glidra ran on without its service";
    EXPECT_TRUE(glidra.log().contains("the input service's socket is gone")) << glidra.log().toStdString();
    EXPECT_EQ(restarts(), 2) << "an engine that never had the service ended as if it lost it";
}

}  // namespace
}  // namespace glidra::test
