#include "app/UpdateController.h"
#include "platform/sim/SimUpdater.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace glidra {
namespace {

const QString kFeed = QStringLiteral("https://updates.glidra.example/appcast.xml");
// 32 bytes, and 31 and 33 bytes, in padded base64.
const QString kKey = QString::fromLatin1(QByteArray(32, '\x2a').toBase64());
const QString kShortKey = QString::fromLatin1(QByteArray(31, '\x2a').toBase64());
const QString kLongKey = QString::fromLatin1(QByteArray(33, '\x2a').toBase64());

const QString kNotOpen = QStringLiteral("自动更新尚未开放");
const QString kUnavailable = QStringLiteral("更新服务暂不可用，请稍后重启 Glidra。");
const QString kRunning = QStringLiteral("发现新版本后提醒，安装前由你确认。");

TEST(UpdateControllerTest, OnlyAnHttpsFeedWithAStrict32ByteKeyIsSound) {
    struct Case {
        const char* name;
        QString feed;
        QString key;
        bool valid;
    };
    const Case cases[] = {
        {"sound", kFeed, kKey, true},
        {"http", QStringLiteral("http://updates.glidra.example/appcast.xml"), kKey, false},
        {"scheme in capitals", QStringLiteral("HTTPS://updates.glidra.example/appcast.xml"), kKey, false},
        {"user", QStringLiteral("https://me@updates.glidra.example/appcast.xml"), kKey, false},
        {"user and password", QStringLiteral("https://me:secret@updates.glidra.example/a.xml"), kKey, false},
        {"empty user", QStringLiteral("https://@updates.glidra.example/a.xml"), kKey, false},
        {"no host", QStringLiteral("https:///appcast.xml"), kKey, false},
        {"not a URL", QStringLiteral("https://exa mple.com/a.xml"), kKey, false},
        {"empty feed", QString(), kKey, false},
        {"31-byte key", kFeed, kShortKey, false},
        {"33-byte key", kFeed, kLongKey, false},
        {"empty key", kFeed, QString(), false},
        // Qt's lenient decoder would skip these and find 32 bytes.
        {"key with a stray character", kFeed, kKey.left(20) + QLatin1Char('!') + kKey.mid(20), false},
        {"key with a line break", kFeed, kKey.left(20) + QLatin1Char('\n') + kKey.mid(20), false},
        {"key without padding", kFeed, kKey.chopped(1), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpdateController::isValidConfiguration(c.feed, c.key), c.valid) << c.name;
    }
}

struct UpdateRig {
    BundleInfo bundle{QStringLiteral("1.2"), QStringLiteral("34"), kFeed, kKey, {}};
    sim::SimUpdaters updaters;
    UpdateController updates{bundle, updaters.factory()};

    sim::SimUpdater& started() {
        updates.start();
        EXPECT_EQ(updaters.made().size(), 1u);
        return *updaters.last();
    }
};

TEST(UpdateControllerTest, AnUnsoundConfigurationCreatesNoUpdater) {
    for (const auto& [feed, key] : {std::pair{std::optional<QString>(), std::optional(kKey)},
                                    std::pair{std::optional(QStringLiteral("http://x.example/a")), std::optional(kKey)},
                                    std::pair{std::optional(kFeed), std::optional(kShortKey)}}) {
        UpdateRig rig;
        rig.bundle.feedURL = feed;
        rig.bundle.publicEDKey = key;
        rig.updates.start();
        EXPECT_TRUE(rig.updaters.made().empty());
        EXPECT_FALSE(rig.updates.isReady());
        EXPECT_EQ(rig.updates.status(), kNotOpen);
    }
}

TEST(UpdateControllerTest, StartsOneUpdaterWithTheDecodedKeyAndMirrorsIt) {
    UpdateRig rig;
    rig.updates.start();
    rig.updates.start();
    ASSERT_EQ(rig.updaters.made().size(), 1u);
    sim::SimUpdater& updater = *rig.updaters.last();
    EXPECT_EQ(updater.startCount(), 1);
    EXPECT_EQ(updater.configuration().feed, QUrl(kFeed));
    EXPECT_EQ(updater.configuration().publicKey, QByteArray(32, '\x2a'));
    EXPECT_TRUE(updater.configuration().gentleReminders);

    EXPECT_TRUE(rig.updates.isReady());
    EXPECT_EQ(rig.updates.status(), kRunning);
    // Copied at start, not written back.
    EXPECT_TRUE(rig.updates.automaticallyChecksForUpdates());
    EXPECT_TRUE(updater.automaticCheckWrites().empty());
    // The can-check state arrives with the first delivery.
    EXPECT_FALSE(rig.updates.canCheckForUpdates());
    updater.deliver();
    EXPECT_TRUE(rig.updates.canCheckForUpdates());
}

TEST(UpdateControllerTest, AFailedStartSaysSoAndIsNotTriedAgain) {
    UpdateRig rig;
    rig.updaters.failStarts(QStringLiteral("no framework"));
    rig.updates.start();
    rig.updates.start();
    ASSERT_EQ(rig.updaters.made().size(), 1u);
    EXPECT_EQ(rig.updaters.last()->startCount(), 1);
    EXPECT_FALSE(rig.updates.isReady());
    EXPECT_EQ(rig.updates.status(), kUnavailable);
}

TEST(UpdateControllerTest, TheSwitchWritesOnceAndTheEchoIsNotWrittenBack) {
    UpdateRig rig;
    sim::SimUpdater& updater = rig.started();
    updater.deliver();

    rig.updates.setAutomaticallyChecksForUpdates(false);
    EXPECT_EQ(updater.automaticCheckWrites(), std::vector<bool>{false});
    updater.deliver();  // the framework's echo
    EXPECT_EQ(updater.automaticCheckWrites(), std::vector<bool>{false});
    EXPECT_FALSE(rig.updates.automaticallyChecksForUpdates());

    // Off then on before the echo of "off" arrives: the late echo is mirrored
    // but not sent back, and the echo of "on" settles it.
    rig.updates.setAutomaticallyChecksForUpdates(true);
    rig.updates.setAutomaticallyChecksForUpdates(false);
    rig.updates.setAutomaticallyChecksForUpdates(true);
    EXPECT_EQ(updater.automaticCheckWrites(), (std::vector<bool>{false, true, false, true}));
    updater.deliver();
    EXPECT_EQ(updater.automaticCheckWrites(), (std::vector<bool>{false, true, false, true}));
    EXPECT_TRUE(rig.updates.automaticallyChecksForUpdates());
    EXPECT_EQ(updater.queuedCount(), 0u) << "no echo answered with a write";

    // The framework's own change is mirrored, never written.
    updater.setAutomaticChecksByFramework(false);
    updater.deliver();
    EXPECT_FALSE(rig.updates.automaticallyChecksForUpdates());
    EXPECT_EQ(updater.automaticCheckWrites().size(), 4u);
}

TEST(UpdateControllerTest, AManualCheckNeedsARunningUpdaterThatCanCheck) {
    UpdateRig rig;
    rig.updates.checkForUpdates();  // nothing started
    sim::SimUpdater& updater = rig.started();
    rig.updates.checkForUpdates();  // can-check not yet heard
    EXPECT_EQ(updater.checkCount(), 0);
    updater.deliver();
    rig.updates.checkForUpdates();
    EXPECT_EQ(updater.checkCount(), 1);
    updater.setCanCheck(false);  // a check under way
    updater.deliver();
    rig.updates.checkForUpdates();
    EXPECT_EQ(updater.checkCount(), 1);
}

TEST(UpdateControllerTest, TheReminderFollowsFoundSkippedAndAbsentVersions) {
    UpdateRig rig;
    sim::SimUpdater& updater = rig.started();
    EXPECT_EQ(rig.updates.checkButtonTitle(), QStringLiteral("检查更新…"));

    updater.findUpdate();
    updater.deliver();
    EXPECT_TRUE(rig.updates.reminder().hasUpdate());
    EXPECT_EQ(rig.updates.checkButtonTitle(), QStringLiteral("发现新版本…"));

    for (const auto choice : {Updater::Choice::dismiss, Updater::Choice::install}) {
        updater.userChooses(choice);
        updater.deliver();
        EXPECT_TRUE(rig.updates.reminder().hasUpdate());
    }
    updater.userChooses(Updater::Choice::skip);
    updater.deliver();
    EXPECT_FALSE(rig.updates.reminder().hasUpdate());

    updater.findUpdate();
    updater.findNoUpdate();
    updater.deliver();
    EXPECT_FALSE(rig.updates.reminder().hasUpdate());
}

}  // namespace
}  // namespace glidra
