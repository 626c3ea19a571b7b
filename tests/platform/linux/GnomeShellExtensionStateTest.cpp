// What the program believes of GNOME Shell's word on its extension, on a bus
// of the test's own with shells of the test's: who may speak for the shell,
// which shell's answer counts, the questions a busy shell gets again, the
// one log line per unfit extension, and the build that fits each version.
// The real shell runs in tests/live; these are the moments it cannot be
// made to reach on time (a late answer from a shell already replaced, a
// shell that does not say its version at first).

#include "platform/LogCategories.h"
#include "platform/linux/GnomeShellExtensionState.h"

#include "support/LogCapture.h"
#include "support/PrivateDbusDaemon.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace glidra::linux_platform {
namespace {

using test::LogCapture;
using test::PrivateDbusDaemon;

const QString kShell = QStringLiteral("org.gnome.Shell");
const QString kShellPath = QStringLiteral("/org/gnome/Shell");
const QString kExtensions = QStringLiteral("org.gnome.Shell.Extensions");
const QString kUuid = QString::fromLatin1(GnomeShellExtensionState::kUuid);

// The part of GNOME Shell the program asks: GetExtensionInfo and the
// ShellVersion property, each answered at once or held until the test lets
// it go; its version may be refused a number of times first.
class FakeShell final : public QDBusVirtualObject {
public:
    FakeShell(const QString& address, const QString& name, int state, QString version)
        : connection_(QDBusConnection::connectToBus(address, name)), name_(name), state_(state),
          version_(std::move(version)) {
        connection_.registerVirtualObject(kShellPath, this);
    }
    ~FakeShell() override {
        connection_.unregisterObject(kShellPath);
        QDBusConnection::disconnectFromBus(name_);
    }

    bool own() { return connection_.registerService(kShell); }
    void leave() { connection_.unregisterService(kShell); }

    void holdAnswers() { holding_ = true; }
    // Answers what was held with the state of now.
    void release() {
        holding_ = false;
        for (const QDBusMessage& call : held_) connection_.send(call.createReply(QVariant::fromValue(info())));
        held_.clear();
    }
    int heldQuestions() const { return int(held_.size()); }
    void refuseVersion(int times) { versionRefusals_ = times; }
    int versionQuestions() const { return versionQuestions_; }

    void announceState(int state) {
        state_ = state;
        connection_.send(stateSignal(QDBusMessage::createSignal(kShellPath, kExtensions,
                                                                QStringLiteral("ExtensionStateChanged"))));
    }
    // The same, sent to one connection alone.
    void announceStateTo(const QString& destination, int state) {
        state_ = state;
        connection_.send(stateSignal(QDBusMessage::createTargetedSignal(
            destination, kShellPath, kExtensions, QStringLiteral("ExtensionStateChanged"))));
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        QDBusConnection replying = connection;
        if (message.interface() == kExtensions && message.member() == QLatin1String("GetExtensionInfo")) {
            if (message.arguments().value(0).toString() != kUuid) {
                replying.send(message.createReply(QVariant::fromValue(QVariantMap())));
            } else if (holding_) {
                held_.append(message);
            } else {
                replying.send(message.createReply(QVariant::fromValue(info())));
            }
            return true;
        }
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") &&
            message.member() == QLatin1String("Get")) {
            ++versionQuestions_;
            const bool version = message.arguments().value(0).toString() == kShell &&
                                 message.arguments().value(1).toString() == QLatin1String("ShellVersion");
            if (!version || versionRefusals_-- > 0) {
                replying.send(message.createErrorReply(QDBusError::Failed, QStringLiteral("not now")));
            } else {
                replying.send(message.createReply(QVariant::fromValue(QDBusVariant(version_))));
            }
            return true;
        }
        return false;
    }

private:
    QVariantMap info() const { return {{QStringLiteral("uuid"), kUuid}, {QStringLiteral("state"), double(state_)}}; }
    QDBusMessage stateSignal(QDBusMessage signal) const {
        signal << kUuid << QVariant::fromValue(info());
        return signal;
    }

    QDBusConnection connection_;
    QString name_;
    int state_;
    QString version_;
    bool holding_ = false;
    QList<QDBusMessage> held_;
    int versionRefusals_ = 0;
    int versionQuestions_ = 0;
};

class GnomeShellExtensionStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!daemon.isRunning()) GTEST_SKIP() << "no private dbus-daemon: " << daemon.failure().toStdString();
        bus = QDBusConnection::connectToBus(daemon.address(), QStringLiteral("extension-state-test"));
        ASSERT_TRUE(bus.isConnected());
    }
    void TearDown() override { QDBusConnection::disconnectFromBus(QStringLiteral("extension-state-test")); }

    std::unique_ptr<FakeShell> shell(const char* name, int state, const QString& version) {
        return std::make_unique<FakeShell>(daemon.address(), QString::fromLatin1(name), state, version);
    }

    // Lets the bus carry what is under way: every call and signal between
    // the shells and the program in this process.
    static void settle(int milliseconds = 300) { QTest::qWait(milliseconds); }

    int unfitWarnings() const {
        return int(log.texts("glidra.services").filter(QStringLiteral("does not load the installed extension")).size());
    }

    PrivateDbusDaemon daemon;
    QDBusConnection bus{QString()};
    LogCapture log;
};

TEST_F(GnomeShellExtensionStateTest, OnlyTheConnectionThatOwnsTheShellsNameSpeaksForIt) {
    auto real = shell("real-shell", 1, QStringLiteral("48.7"));
    ASSERT_TRUE(real->own());
    GnomeShellExtensionState state(bus);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.shellVersion() == QStringLiteral("48.7"); }, 5'000));
    ASSERT_FALSE(state.isOutOfDate());

    // Another program on the bus says the extension is out of date, as a
    // broadcast and sent to the program's connection alone.
    auto other = shell("another-program", 4, QStringLiteral("48.7"));
    other->announceState(4);
    other->announceStateTo(bus.baseService(), 4);
    settle();
    EXPECT_FALSE(state.isOutOfDate());
    EXPECT_EQ(unfitWarnings(), 0);

    // The shell itself does.
    real->announceState(4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return state.isOutOfDate(); }, 5'000));
}

TEST_F(GnomeShellExtensionStateTest, AnAnswerOfAShellThatWasReplacedMeanwhileIsDropped) {
    // The first shell is slow to answer; before it does, it is replaced
    // (the user restarted GNOME Shell) by one that loads the extension.
    auto first = shell("first-shell", 4, QStringLiteral("48.7"));
    first->holdAnswers();
    ASSERT_TRUE(first->own());
    GnomeShellExtensionState state(bus);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->heldQuestions() == 1; }, 5'000));

    first->leave();
    auto second = shell("second-shell", 1, QStringLiteral("49.1"));
    ASSERT_TRUE(second->own());
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.shellVersion() == QStringLiteral("49.1"); }, 5'000));

    first->release();
    settle();
    EXPECT_FALSE(state.isOutOfDate()) << "the replaced shell's answer was taken";
    EXPECT_EQ(state.shellVersion(), QStringLiteral("49.1"));
    EXPECT_EQ(unfitWarnings(), 0);
}

TEST_F(GnomeShellExtensionStateTest, AShellThatDoesNotSayItsVersionAtFirstIsAskedAgain) {
    auto busy = shell("busy-shell", 4, QStringLiteral("51.0"));
    busy->refuseVersion(1);
    ASSERT_TRUE(busy->own());
    GnomeShellExtensionState state(bus);
    // Out of date at once; the log waits for the version, which names the
    // build that fits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.isOutOfDate(); }, 5'000));
    EXPECT_EQ(unfitWarnings(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return state.shellVersion() == QStringLiteral("51.0"); },
                                GnomeShellExtensionState::kQuestionIntervalMs * 3));
    EXPECT_EQ(busy->versionQuestions(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return unfitWarnings() == 1; }, 1'000));
    EXPECT_TRUE(log.anyContains(QStringLiteral("GNOME Shell 51.0 does not load the installed extension")));
}

TEST_F(GnomeShellExtensionStateTest, EachTimeTheExtensionBecomesUnfitTheLogSaysSoOnce) {
    auto first = shell("first-shell", 4, QStringLiteral("48.7"));
    ASSERT_TRUE(first->own());
    GnomeShellExtensionState state(bus);
    ASSERT_TRUE(QTest::qWaitFor([&] { return unfitWarnings() == 1; }, 5'000));
    settle();
    EXPECT_EQ(unfitWarnings(), 1) << "said once";

    // The user installs the fitting build and the shell loads it; then the
    // unfit one again.
    first->announceState(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.isOutOfDate(); }, 5'000));
    first->announceState(4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return unfitWarnings() == 2; }, 5'000));

    // A new shell that finds it unfit too.
    first->leave();
    auto second = shell("second-shell", 4, QStringLiteral("48.7"));
    ASSERT_TRUE(second->own());
    EXPECT_TRUE(QTest::qWaitFor([&] { return unfitWarnings() == 3; }, 5'000));
    settle();
    EXPECT_EQ(unfitWarnings(), 3);
}

TEST(GnomeShellExtensionFittingBuildTest, GnomeFortyFiveAndLaterTakeTheModuleBuild) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    for (const char* build : {"43", "45"}) {
        ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("glidra/gnome-shell/%1/").arg(build) + kUuid));
    }
    const QByteArray savedHome = qgetenv("XDG_DATA_HOME");
    const QByteArray savedDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_HOME", data.filePath(QStringLiteral("nowhere")).toUtf8());
    qputenv("XDG_DATA_DIRS", data.path().toUtf8());
    const QString legacy = data.filePath(QStringLiteral("glidra/gnome-shell/43/") + kUuid);
    const QString modules = data.filePath(QStringLiteral("glidra/gnome-shell/45/") + kUuid);
    const std::pair<const char*, QString> cases[] = {
        {"43.9", legacy}, {"44.10", legacy}, {"45.0", modules}, {"45.rc", modules},
        {"51.0", modules}, {"", QString()},  {"GNOME", QString()},
    };
    for (const auto& [version, folder] : cases) {
        EXPECT_EQ(QDir::cleanPath(GnomeShellExtensionState::fittingBuild(QString::fromLatin1(version))),
                  QDir::cleanPath(folder))
            << version;
    }
    for (const auto& [name, saved] : {std::pair{"XDG_DATA_HOME", savedHome}, std::pair{"XDG_DATA_DIRS", savedDirs}}) {
        if (saved.isEmpty()) {
            qunsetenv(name);
        } else {
            qputenv(name, saved);
        }
    }
}

}  // namespace
}  // namespace glidra::linux_platform
