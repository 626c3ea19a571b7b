// "试一下" across the channel: a try of one of the engine's actions runs
// through the engine's dispatcher only on the user's own press, whatever a
// program holding the windows' end sends; the windows hear every answer,
// also when the engine is gone.

#include "channel/ChannelSocket.h"
#include "channel/EngineChannel.h"
#include "channel/Tries.h"
#include "channel/TryPresses.h"
#include "channel/WindowsChannel.h"
#include "platform/sim/ManualClock.h"
#include "platform/sim/SimKeyEventMonitor.h"
#include "platform/sim/SimMouseButtonMonitor.h"
#include "support/TaskResult.h"

#include <gtest/gtest.h>

#include <QTest>

#include <memory>

namespace glidra::channel {
namespace {

GestureBinding tryOf(GestureAction action) {
    GestureBinding binding;
    binding.action = action;
    return binding;
}

class TriesTest : public ::testing::Test {
protected:
    sim::ManualClock clock{100};
    std::optional<double> lastTouch;
    TryGate gate{clock, [this] { return lastTouch; }};
    std::vector<GestureAction> performed;
    std::pair<int, int> ends = ChannelSocket::pair();
    std::unique_ptr<EngineTries> engineTries;
    std::unique_ptr<EngineChannel> engine;
    std::unique_ptr<RemoteTries> remote;
    std::unique_ptr<WindowsChannel> windows;

    static QCoro::Task<HUDNotice> perform(std::vector<GestureAction>* performed, GestureBinding binding) {
        performed->push_back(binding.action);
        co_return HUDNotice{QStringLiteral("已打开"), QString(), HUDNotice::Kind::success};
    }

    void SetUp() override {
        engineTries = std::make_unique<EngineTries>(
            gate, [this](GestureBinding binding) { return perform(&performed, std::move(binding)); },
            [this](const EngineMessage& m) { return engine && engine->show(m); });
        EngineChannel::Handlers handlers;
        handlers.tryAction = [this](const asked::TryAction& tried) { engineTries->request(tried); };
        engine = std::make_unique<EngineChannel>(ends.first, handlers);
        remote = std::make_unique<RemoteTries>([this](const WindowsMessage& m) { return windows->ask(m); });
        windows = std::make_unique<WindowsChannel>(
            ends.second,
            [this](const EngineMessage& m) {
                if (const auto* answer = std::get_if<shown::TryAnswered>(&m)) remote->answered(*answer);
            },
            [this] { remote->engineGone(); });
    }

    HUDNotice tryNow(GestureAction action) { return test::awaited(remote->perform(tryOf(action))); }
};

TEST_F(TriesTest, OnlyTheUsersOwnPressLetsATryRun) {
    const QString notByHand = QStringLiteral("只有亲手点按“试一下”才能试用此操作");
    EXPECT_EQ(tryNow(GestureAction::openControlCenter).text, notByHand);
    EXPECT_TRUE(performed.empty());

    // The stray request shut the gate; five seconds on, a click opens it.
    sim::SimMouseButtonMonitor buttons;
    sim::SimKeyEventMonitor keys;
    TryPresses presses(gate, buttons, keys);
    presses.setWatching(true);
    clock.set(105.5);
    buttons.click(sim::SimMouseButtonMonitor::userButton(InputEvent::Type::leftMouseDown),
                  sim::SimMouseButtonMonitor::Target::ownWindow);
    clock.set(105.7);
    const HUDNotice ran = tryNow(GestureAction::missionControl);
    EXPECT_EQ(ran.kind, HUDNotice::Kind::success);
    EXPECT_EQ(performed, std::vector{GestureAction::missionControl});
    EXPECT_EQ(tryNow(GestureAction::missionControl).text, notByHand) << "one try a press";

    // A tap on the touchpad is a press too, though no button went down.
    clock.set(120);
    lastTouch = 119.8;
    EXPECT_EQ(tryNow(GestureAction::openNotificationCenter).kind, HUDNotice::Kind::success);

    // Unwatched, clicks count for nothing.
    presses.setWatching(false);
    EXPECT_EQ(buttons.localMonitors() + buttons.globalMonitors() + keys.localMonitors() + keys.globalMonitors(), 0);
    clock.set(130);
    buttons.click(sim::SimMouseButtonMonitor::userButton(InputEvent::Type::leftMouseDown));
    EXPECT_EQ(tryNow(GestureAction::openApplicationSwitcher).kind, HUDNotice::Kind::error);
    EXPECT_EQ(performed.size(), 2u);
}

TEST_F(TriesTest, ActionsTheEngineDoesNotTryNeverRun) {
    // A fresh press before each, so only the action decides.
    for (const GestureAction action :
         {GestureAction::customShortcut, GestureAction::openApplication, GestureAction::sleepComputer}) {
        clock.set(clock.uptime() + 10);
        gate.notePress();
        EXPECT_EQ(tryNow(action).kind, HUDNotice::Kind::error) << enumRaw(action).toStdString();
    }
    // Nor does a try whose action is no stored action at all; the channel
    // keeps order, so a try after it shows it was dealt with.
    gate.notePress();
    ASSERT_TRUE(windows->ask(asked::TryAction{77, QJsonObject{{"action", "postKey"}, {"key", 116}}}));
    EXPECT_EQ(tryNow(GestureAction::customShortcut).kind, HUDNotice::Kind::error);
    EXPECT_TRUE(performed.empty());
}

TEST_F(TriesTest, AGoneEngineAnswersEveryWaitingTry) {
    gate.notePress();
    auto waiting = remote->perform(tryOf(GestureAction::openControlCenter));
    engineTries.reset();
    engine.reset();
    const HUDNotice answer = test::awaited(std::move(waiting));
    EXPECT_EQ(answer.kind, HUDNotice::Kind::error);
    EXPECT_TRUE(performed.empty());
}

}  // namespace
}  // namespace glidra::channel
