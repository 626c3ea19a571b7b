// The engine starts nothing itself: applications and URLs go over a real
// channel to the windows, which start them and answer how it went; the
// desktop's switches are read and written there too.

#include "channel/ChannelSocket.h"
#include "channel/EngineChannel.h"
#include "channel/RemoteDesktopSettings.h"
#include "channel/RemoteLauncher.h"
#include "channel/WindowsChannel.h"
#include "support/SimTime.h"
#include "support/TaskResult.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace glidra::channel {
namespace {

using test::resultOf;
using test::waitFor;

// The windows' launcher: records what it was asked and says whether the
// start was made.
struct RecordingLauncher final : Launcher {
    // Record each request in order; starts is the single answer both openers give.
    QList<QUrl> urls;
    QStringList applications;
    bool starts = true;

    QCoro::Task<bool> openUrl(QUrl url) override {
        urls.append(url);
        // The coroutine finishes at once, so the answer goes back in the same turn as the request.
        co_return starts;
    }
    QCoro::Task<bool> openApplication(QString path) override {
        applications.append(path);
        co_return starts;
    }
};

// The desktop's two switches as the windows' settings store holds them.
struct StoredSwitches {
    // Each switch is three flags, one of them on; as stored, the screen keyboard reads off and the
    // desktop icons read on.
    asked::DesktopSettings stored{{true, true, false}, {true, true, true}};
    std::vector<shown::WriteDesktopSetting> writes;

    // Returns a reader of stored and a writer that records each write and sets on, always
    // reporting success.
    DesktopSettingsPresenter::Switches switches() {
        return {[this] { return stored; },
                [this](const shown::WriteDesktopSetting& write) {
                    writes.push_back(write);
                    // Any setting other than screenKeyboard goes to desktopIcons.
                    auto& target = write.setting == shown::DesktopSetting::screenKeyboard ? stored.screenKeyboard
                                                                                          : stored.desktopIcons;
                    // A write with no value sets on to true, the value this store treats as the
                    // desktop's default.
                    target.on = write.value.value_or(true);
                    return true;
                }};
    }
};

// Both ends in one process again; one send function serves RemoteLauncher and
// RemoteDesktopSettings, and the windows end gives every message to both presenters.
struct OverChannel : ::testing::Test {
    test::SimTime time;
    RecordingLauncher windowsLauncher;
    StoredSwitches store;
    std::unique_ptr<EngineChannel> engine;
    std::unique_ptr<RemoteLauncher> launcher;
    std::unique_ptr<RemoteDesktopSettings> settings;
    std::unique_ptr<WindowsChannel> windows;
    std::unique_ptr<LaunchPresenter> launchPresenter;
    std::unique_ptr<DesktopSettingsPresenter> settingsPresenter;
    // Counts DesktopSettings messages that reached the engine; the first comes without any call
    // from the test.
    int told = 0;

    void SetUp() override {
        const auto [engineEnd, windowsEnd] = ChannelSocket::pair();
        ASSERT_GE(engineEnd, 0);
        EngineChannel::Handlers handlers;
        handlers.opened = [this](const asked::Opened& answer) { launcher->answered(answer); };
        // The parameter's name hides the member, hence this->told.
        handlers.desktopSettings = [this](const asked::DesktopSettings& told) {
            ++this->told;
            settings->apply(told);
        };
        // A hang-up reaches only the launcher; the settings keep the last state they were told.
        handlers.hungUp = [this] { launcher->windowsGone(); };
        engine = std::make_unique<EngineChannel>(engineEnd, handlers);
        const auto send = [this](const EngineMessage& m) { return engine && engine->show(m); };
        launcher = std::make_unique<RemoteLauncher>(send, time.scheduler);
        settings = std::make_unique<RemoteDesktopSettings>(send);
        windows = std::make_unique<WindowsChannel>(
            windowsEnd,
            [this](const EngineMessage& message) {
                // Each presenter is checked for null so that one can be destroyed mid-test while
                // messages still flow to the other.
                if (launchPresenter) launchPresenter->present(message);
                if (settingsPresenter) settingsPresenter->present(message);
            },
            [] {});
        const auto ask = [this](const WindowsMessage& m) { return windows->ask(m); };
        launchPresenter = std::make_unique<LaunchPresenter>(windowsLauncher, ask);
        settingsPresenter = std::make_unique<DesktopSettingsPresenter>(store.switches(), ask);
        ASSERT_TRUE(QTest::qWaitFor([this] { return told == 1; }, 10'000));
    }

    // Returns false if no answer comes within 10 seconds, after recording a failure.
    bool answerOf(QCoro::Task<bool> task) {
        auto result = resultOf(std::move(task));
        EXPECT_TRUE(waitFor(result, 10'000)) << "no answer";
        return result->value_or(false);
    }
};

TEST_F(OverChannel, TheWindowsStartWhatTheEngineOpensAndSayHowItWent) {
    const QString entry = QStringLiteral("/usr/share/applications/org.gnome.Settings.desktop");
    EXPECT_TRUE(answerOf(launcher->openApplication(entry)));
    // Non-ASCII host and path, a percent-encoded query and a fragment; QUrl equality below shows
    // that none of them changed on the way.
    const QUrl page(QStringLiteral("https://例子.example/路径?q=%E4%BD%A0&x=1#片段"));
    EXPECT_TRUE(answerOf(launcher->openUrl(page)));
    EXPECT_EQ(windowsLauncher.applications, QStringList{entry});
    ASSERT_EQ(windowsLauncher.urls.size(), 1);
    EXPECT_EQ(windowsLauncher.urls.front(), page) << "the address arrives as it left, not re-encoded";

    // The windows still get the request (applications grows to 2); only their answer is false.
    windowsLauncher.starts = false;
    EXPECT_FALSE(answerOf(launcher->openApplication(entry)));

    // What the channel cannot carry whole is refused here, never cut.
    windowsLauncher.starts = true;
    // A path one over kMaximumPathLength, a URL whose query alone is kMaximumUrlLength characters,
    // and an empty URL are each refused before sending, so the recorded counts stay at 2 and 1.
    EXPECT_FALSE(answerOf(launcher->openApplication(QString(kMaximumPathLength + 1, QLatin1Char('a')))));
    EXPECT_FALSE(answerOf(launcher->openUrl(
        QUrl(QStringLiteral("https://example.com/?q=") + QString(kMaximumUrlLength, QLatin1Char('a'))))));
    EXPECT_FALSE(answerOf(launcher->openUrl(QUrl())));
    EXPECT_EQ(windowsLauncher.applications.size(), 2);
    EXPECT_EQ(windowsLauncher.urls.size(), 1);

    // Windows that go while a start is asked leave it failed, not waiting.
    launchPresenter.reset();
    // With no launch presenter this request reaches the windows but gets no answer; destroying the
    // windows end then lets the engine's hung-up handler call windowsGone, which ends it false.
    auto pending = resultOf(launcher->openApplication(entry));
    windows.reset();
    ASSERT_TRUE(waitFor(pending, 10'000));
    EXPECT_FALSE(pending->value());
}

TEST_F(OverChannel, TheEngineTurnsTheDesktopsSwitchesAsTheWindowsReadThem) {
    // These values come from the store's first state, received in SetUp.
    EXPECT_TRUE(settings->exists());
    EXPECT_FALSE(settings->isOn());
    EXPECT_TRUE(settings->hasDesktopIconsSwitch());
    EXPECT_EQ(settings->showDesktopIcons(), DefaultsValue(true));

    // A write shows at once, and reaches the store.
    EXPECT_TRUE(settings->switchOn());
    EXPECT_TRUE(settings->isOn());
    settings->setShowDesktopIcons(DefaultsValue(false));
    EXPECT_TRUE(settings->synchronize());
    EXPECT_EQ(settings->showDesktopIcons(), DefaultsValue(false));
    // Writes reach the store in the order they were made: the keyboard first, then the icons.
    ASSERT_TRUE(QTest::qWaitFor([this] { return store.writes.size() == 2; }, 10'000));
    EXPECT_EQ(store.writes[0], (shown::WriteDesktopSetting{shown::DesktopSetting::screenKeyboard, true}));
    EXPECT_EQ(store.writes[1], (shown::WriteDesktopSetting{shown::DesktopSetting::desktopIcons, false}));
    // No value sends a write whose value is nullopt, which the store turns back into on.
    settings->setShowDesktopIcons(std::nullopt);
    EXPECT_TRUE(settings->synchronize());
    ASSERT_TRUE(QTest::qWaitFor([this] { return store.writes.size() == 3; }, 10'000));
    EXPECT_EQ(store.writes[2].value, std::nullopt) << "no value puts the desktop's default back";

    // Another program's change reaches the engine; a locked switch is not
    // written, and a value of another kind is refused.
    QSignalSpy changed(settings.get(), &RemoteDesktopSettings::changed);
    // A store change reaches the engine only through tellState, which also fires changed; the new
    // flags make the keyboard off and no longer switchable.
    store.stored.screenKeyboard = {true, false, false};
    settingsPresenter->tellState();
    ASSERT_TRUE(changed.wait(10'000));
    EXPECT_FALSE(settings->isOn());
    EXPECT_FALSE(settings->switchOn());
    settings->setShowDesktopIcons(DefaultsValue(QStringLiteral("yes")));
    // A string value is refused on the engine side; the short wait shows that no fourth write
    // reaches the store.
    EXPECT_FALSE(settings->synchronize());
    QTest::qWait(50);
    EXPECT_EQ(store.writes.size(), 3u);
}

TEST(RemoteDesktopSettingsTest, UntilTheWindowsTellThemTheDesktopHasNoSwitch) {
    std::vector<EngineMessage> sent;
    // With no channel and no state told, every question answers no and nothing is sent.
    RemoteDesktopSettings settings([&sent](const EngineMessage& m) { return sent.push_back(m), true; });
    EXPECT_FALSE(settings.exists());
    EXPECT_FALSE(settings.switchOn());
    EXPECT_FALSE(settings.hasDesktopIconsSwitch());
    EXPECT_EQ(settings.showDesktopIcons(), std::nullopt);
    settings.setShowDesktopIcons(DefaultsValue(true));
    EXPECT_FALSE(settings.synchronize());
    EXPECT_TRUE(sent.empty());
}

}  // namespace
}  // namespace glidra::channel
