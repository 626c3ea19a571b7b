// The GNOME Shell extension of the build on the real headless GNOME Shell,
// the real input service and glidra installed as the package installs them
// (its engine set-group-ID): the extension serves the owner of Glidra's bus
// name, which the engine takes, only once the service vouched for it, so a
// program that holds the name before Glidra starts, or inherits it when
// Glidra quits, gets nothing; Glidra says that another program holds its
// name, and takes it when it is free.

#include "live/SetGroupIdGlidra.h"
#include "platform/linux/GnomeShellWindowBridge.h"
#include "support/DesktopSession.h"
#include "support/HeadlessGnomeShell.h"
#include "support/ProcessTree.h"
#include "support/ServiceLoop.h"

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <iostream>

namespace glidra::test {
namespace {

using linux_platform::GnomeShellWindowBridge;

const QString kUuid = QStringLiteral("glidra@glidra.github.io");
constexpr int kWaitMs = 30'000;

class AddOnBusNameLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!installed.failure().isEmpty()) GTEST_SKIP() << installed.failure().toStdString();
        if (!session.isReady()) GTEST_SKIP() << session.failure().toStdString();
        if (QStandardPaths::findExecutable(QStringLiteral("gnome-shell")).isEmpty()) {
            GTEST_SKIP() << "gnome-shell is not installed (scripts/test installs it)";
        }
        socket = session.runtime() + QStringLiteral("/glidra-inputd.sock");
        const QString seat = session.runtime() + QStringLiteral("/seat0");
        ASSERT_TRUE(session.writeFile(seat, QStringLiteral("ACTIVE_UID=%1\n").arg(session.userId()).toUtf8()));
        ASSERT_TRUE(installed.startService(service, socket, seat));

        // The build of the extension for the shell here, told where the
        // test's service listens (the package's says /run/glidra-inputd.sock).
        const auto version = runToEnd("gnome-shell", {"--version"});
        ASSERT_TRUE(version.has_value());
        const bool modules = version->output.trimmed().split(' ').back().split('.').front().toInt() >= 45;
        ASSERT_TRUE(HeadlessGnomeShell::installExtension(
            session, QStringLiteral(GLIDRA_ADDONS_DIR "/gnome-shell/%1/").arg(modules ? "modules" : "legacy") + kUuid,
            kUuid));
        const QString metadata = session.home() + QStringLiteral("/.local/share/gnome-shell/extensions/") + kUuid +
                                 QStringLiteral("/metadata.json");
        QFile file(metadata);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject fields = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        fields.insert(QStringLiteral("glidra-inputd-socket"), socket);
        ASSERT_TRUE(session.writeFile(metadata, QJsonDocument(fields).toJson()));

        shell = std::make_unique<HeadlessGnomeShell>(session, QStringList{kUuid});
        ASSERT_TRUE(shell->isRunning()) << shell->failure().toStdString();
        ASSERT_TRUE(serveUntil([&] { return shell->extensionState(kUuid) == 1; }, kWaitMs));
    }

    void TearDown() override {
        if (HasFailure()) {
            std::cerr << "glidra's output:\n" << glidra.log().right(6000).toStdString();
            std::cerr << "the service's output:\n" << service.log().right(3000).toStdString();
            if (shell) std::cerr << "the shell's output:\n" << shell->log().right(4000).toStdString();
        }
        if (glidra.pid() > 0 && glidra.isRunning()) glidra.stop();
        if (service.pid() > 0 && service.isRunning()) service.stop();
    }

    bool startGlidra() {
        QList<QByteArray> environment = shell->desktopEnvironment();
        environment << "QT_QPA_PLATFORM=offscreen"
                    << "GLIDRA_INPUTD_SOCKET=" + QFile::encodeName(socket)
                    << "QT_LOGGING_RULES=glidra.services.debug=true";
        return session.start(glidra, installed.windows(), {}, environment);
    }

    // The unique name the extension serves; empty for none.
    QString served() {
        return shell
            ->eval(QStringLiteral("(s => (s._bridge ?? s)._client)(Main.extensionManager.lookup('%1').stateObj)")
                       .arg(kUuid))
            .value_or(QJsonValue())
            .toString();
    }

    // A call of the extension's from `caller`: the error's name, or empty
    // when it answered.
    static QString callExtension(QDBusConnection caller, const QString& method, const QList<QVariant>& arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Shell"), QString::fromLatin1(GnomeShellWindowBridge::kPath),
            QString::fromLatin1(GnomeShellWindowBridge::kInterface), method);
        call.setArguments(arguments);
        QDBusPendingCall pending = caller.asyncCall(call, 10'000);
        serveUntil([&] { return pending.isFinished(); }, 15'000);
        return pending.reply().type() == QDBusMessage::ErrorMessage ? pending.reply().errorName() : QString();
    }

    SetGroupIdGlidra installed;
    DesktopSession session;
    QString socket;
    SpawnedProcess service;
    std::unique_ptr<HeadlessGnomeShell> shell;
    SpawnedProcess glidra;
};

TEST_F(AddOnBusNameLiveTest, AProgramThatHoldsOrInheritsGlidrasNameGetsNothingFromTheExtension) {
    const QString name = QString::fromLatin1(GnomeShellWindowBridge::kClientService);
    const QString denied = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
    // A program holds the name before Glidra starts.
    QDBusConnection squatter = session.connect(QStringLiteral("squatter"));
    ASSERT_TRUE(squatter.registerService(name));
    ASSERT_TRUE(startGlidra());
    ASSERT_TRUE(
        serveUntil([&] { return glidra.log().contains("holds the bus name io.github.glidra.Glidra"); }, kWaitMs));
    // The extension asked the service about the holder's process, which is
    // not the Glidra it serves; it asks again by itself, as Glidra may take
    // its name before the service admitted it, and the holder, refused, has
    // no reason to call.
    const auto refusedProofs = [&](const QDBusConnection& holder) {
        return shell->log().count(holder.baseService().toLatin1() +
                                  " holds io.github.glidra.Glidra, but the input "
                                  "service does not vouch for it");
    };
    ASSERT_TRUE(serveUntil([&] { return refusedProofs(squatter) >= 2; }, kWaitMs));
    EXPECT_EQ(served(), QString());
    EXPECT_EQ(callExtension(squatter, QStringLiteral("GetState"), {}), denied);
    EXPECT_EQ(callExtension(squatter, QStringLiteral("SetSwipeGesturesDisabled"), {true}), denied);

    // Once the holder lets go, Glidra has its name and is served.
    squatter.unregisterService(name);
    const auto glidraOwner = [&] {
        return session.connect(QStringLiteral("owner-check")).interface()->serviceOwner(name).value();
    };
    ASSERT_TRUE(serveUntil([&] { return !glidraOwner().isEmpty() && served() == glidraOwner(); }, kWaitMs))
        << served().toStdString();
    // The owner is the engine, the process the service admitted, not the
    // windows that started it.
    EXPECT_EQ(session.connect(QStringLiteral("owner-check")).interface()->servicePid(name).value(),
              uint(childNamed(glidra.pid(), "glidra-engine")));
    EXPECT_TRUE(serveUntil([&] { return glidra.log().contains("GNOME Shell extension answers"); }, kWaitMs));

    // A program queued for the name inherits it when Glidra quits: served
    // nothing.
    QDBusConnection heir = session.connect(QStringLiteral("heir"));
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> queued = heir.interface()->registerService(
        name, QDBusConnectionInterface::QueueService, QDBusConnectionInterface::DontAllowReplacement);
    ASSERT_TRUE(queued.isValid());
    EXPECT_EQ(queued.value(), QDBusConnectionInterface::ServiceQueued);
    glidra.stop();
    ASSERT_TRUE(serveUntil([&] { return glidraOwner() == heir.baseService(); }, kWaitMs));
    ASSERT_TRUE(serveUntil([&] { return refusedProofs(heir) >= 1; }, kWaitMs));
    EXPECT_EQ(served(), QString());
    EXPECT_EQ(callExtension(heir, QStringLiteral("GetState"), {}), denied);
    EXPECT_EQ(callExtension(heir, QStringLiteral("SetSwipeGesturesDisabled"), {true}), denied);
}

}  // namespace
}  // namespace glidra::test
