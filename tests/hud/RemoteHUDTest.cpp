// The engine's HUD drawn by the windows: the engine's settings decide whether
// and where, the message crosses a real channel, and the desktop's panel
// shows it.

#include "channel/ChannelSocket.h"
#include "channel/EngineChannel.h"
#include "channel/RemoteAdjustmentHUD.h"
#include "channel/WindowsChannel.h"
#include "hud/HUDTestSupport.h"
#include "hud/RemoteHUDPresenter.h"

#include <QApplication>
#include <QTest>

namespace glidra::test {
namespace {

// The fixture joins a real socket pair. The engine end feeds an EngineChannel, and the other end
// feeds a WindowsChannel whose handler counts each message and hands it to the presenter. A HUD
// made by makeHUD therefore crosses the channel before any panel appears.
class RemoteHUDTest : public HUDTest {
protected:
    std::pair<int, int> ends = channel::ChannelSocket::pair();
    std::unique_ptr<channel::EngineChannel> engine =
        std::make_unique<channel::EngineChannel>(ends.first, channel::EngineChannel::Handlers{});
    RemoteHUDPresenter presenter{FloatingAdjustmentHUD::factory(
        {time.clock, time.scheduler, screens, [this] { return trayIcon; }, &compositing})};
    int messages = 0;
    channel::WindowsChannel windows{ends.second,
                                    [this](const channel::EngineMessage& message) {
                                        // Counting comes before presenting, so delivered() can
                                        // wait on the count alone.
                                        ++messages;
                                        presenter.present(message);
                                    },
                                    [this] { presenter.hideAll(); }};
    // The lambda reads engine on every call, so once engine.reset() has run, show returns false
    // instead of using a destroyed channel.
    AdjustmentHUDFactory makeHUD = channel::RemoteAdjustmentHUD::factory(
        [this](const channel::EngineMessage& m) { return engine && engine->show(m); });

    // Only visible top-level HUDPanel widgets are collected, so hidden panels do not count toward
    // what the test sees on screen.
    std::vector<HUDPanel*> shownPanels() const {
        std::vector<HUDPanel*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* panel = qobject_cast<HUDPanel*>(widget); panel && panel->isVisible()) found.push_back(panel);
        }
        return found;
    }
    // Waits until the windows have read everything sent so far.
    void delivered(int count) {
        // After ten seconds the wait fails the test through ASSERT instead of hanging.
        ASSERT_TRUE(QTest::qWaitFor([&] { return messages >= count; }, 10'000));
    }
};

TEST_F(RemoteHUDTest, TheEnginesSettingsDecideWhetherAndWhere) {
    ASSERT_GE(ends.first, 0);
    // The getters read showsHints and position at each show, so changing those fields later
    // changes what later messages carry.
    const auto hud = makeHUD({[this] { return showsHints; }, [this] { return position; }});
    hud->show(HUDNotice{QStringLiteral("已复制"), QString(), HUDNotice::Kind::success});
    delivered(1);
    ASSERT_EQ(shownPanels().size(), 1u);
    const QRect bottom = shownPanels()[0]->geometry();
    // The bottom placement is checked only as the panel's top lying below the centre of the left
    // screen's available area.
    EXPECT_GT(bottom.top(), leftScreen.availableGeometry.center().y()) << "at the bottom, as the engine's setting says";

    position = HUDPosition::top;
    hud->showAdjustment(EdgeGesture::Side::volume, 2.0f);
    delivered(2);
    // The adjustment comes from the same owner, so its panel is reused and there is still only
    // one.
    ASSERT_EQ(shownPanels().size(), 1u) << "one panel for one HUD of the engine";
    EXPECT_LT(shownPanels()[0]->geometry().bottom(), leftScreen.availableGeometry.center().y());

    // A second owner gets a panel of its own.
    const auto other = makeHUD({[] { return true; }, [] { return HUDPosition::middle; }});
    other->show(HUDNotice{QStringLiteral("已粘贴"), QString(), HUDNotice::Kind::success});
    delivered(3);
    EXPECT_EQ(shownPanels().size(), 2u);

    showsHints = false;
    hud->show(HUDNotice{QStringLiteral("已复制"), QString(), HUDNotice::Kind::success});
    delivered(4);
    // With hints off, hud's next show hides its panel, which leaves only the second owner's panel.
    EXPECT_EQ(shownPanels().size(), 1u) << "switched off, the HUD hides";

    // The engine ends: nothing of it stays on screen.
    engine.reset();
    // The test waits up to ten seconds for both panels to disappear after the engine side is
    // destroyed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownPanels().empty(); }, 10'000));
}

}  // namespace
}  // namespace glidra::test
