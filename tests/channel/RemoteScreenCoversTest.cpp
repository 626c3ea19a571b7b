// The cleaning mode's covers, asked for by the engine and put up by the
// windows over a real channel; and taken down when the engine goes, so no
// screen stays black without the engine that would lift it.

#include "channel/ChannelSocket.h"
#include "channel/EngineChannel.h"
#include "channel/RemoteScreenCovers.h"
#include "channel/WindowsChannel.h"
#include "platform/sim/SimScreenCovers.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace glidra::channel {
namespace {

// Both ends wired in one test; covers is declared before the handler that applies states to it,
// and engine is a unique_ptr so it can be destroyed to stand for the engine dying.
TEST(RemoteScreenCoversTest, TheWindowsPutUpWhatTheEngineAsksAndTellTheirScreens) {
    const auto [engineEnd, windowsEnd] = ChannelSocket::pair();
    ASSERT_GE(engineEnd, 0);
    std::unique_ptr<RemoteScreenCovers> covers;
    int states = 0;
    EngineChannel::Handlers handlers;
    handlers.coverState = [&](const asked::CoverState& state) {
        ++states;
        covers->apply(state);
    };
    auto engine = std::make_unique<EngineChannel>(engineEnd, handlers);
    covers = std::make_unique<RemoteScreenCovers>([&](const EngineMessage& m) { return engine && engine->show(m); });
    QSignalSpy screensChanged(covers.get(), &ScreenCovers::screensChanged);
    QSignalSpy becameActive(covers.get(), &ScreenCovers::didBecomeActive);

    sim::SimScreenCovers desktop;
    desktop.setScreens(2);
    int shown = 0;
    std::unique_ptr<ScreenCoversPresenter> presenter;
    WindowsChannel windows(
        windowsEnd,
        [&](const EngineMessage& message) {
            ++shown;
            presenter->present(message);
        },
        [&] { presenter->closeAll(); });
    // Made after windows, since it asks through them; the windows handler dereferences it for
    // every message.
    presenter = std::make_unique<ScreenCoversPresenter>(desktop,
                                                        [&windows](const WindowsMessage& m) { return windows.ask(m); });

    // The first state reports the two screens and fires screensChanged once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return states == 1; }, 10'000));
    EXPECT_EQ(covers->screenCount(), 2);
    EXPECT_EQ(screensChanged.size(), 1);

    // Four messages go out: two opens with distinct identifiers, pointer hiding, and removing the
    // only hint, which leaves hintCount at zero.
    const auto first = covers->openCover(0, QStringLiteral("清洁模式"));
    const auto second = covers->openCover(1, std::nullopt);
    EXPECT_NE(first, second);
    ASSERT_TRUE(covers->hidePointerInBackground());
    covers->removeHint(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown == 4; }, 10'000));
    ASSERT_EQ(desktop.openCovers().size(), 2u);
    EXPECT_EQ(desktop.hintCount(), 0);
    EXPECT_TRUE(desktop.isPointerHidden());

    // Becoming active and gaining a screen each send a state, taking states to 3.
    desktop.becomeActive();
    desktop.setScreens(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return states == 3; }, 10'000));
    EXPECT_TRUE(covers->isActiveApplication());
    EXPECT_EQ(becameActive.size(), 1);
    EXPECT_EQ(covers->screenCount(), 3);

    // Two more messages, and one more state reporting that the windows gave up the front to the
    // activated application.
    covers->activate(QStringLiteral("org.gnome.Nautilus"));
    covers->closeCover(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown == 6 && states == 4; }, 10'000));
    EXPECT_EQ(desktop.activations(), std::vector{QStringLiteral("org.gnome.Nautilus")});
    EXPECT_FALSE(covers->isActiveApplication()) << "the front was given back";
    EXPECT_EQ(covers->frontmostApplication(), QStringLiteral("org.gnome.Nautilus"));
    EXPECT_EQ(desktop.openCovers().size(), 1u);

    // The engine dies in the middle of the cleaning mode.
    engine.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.openCovers().empty(); }, 10'000));
    EXPECT_FALSE(desktop.isPointerHidden());
}

}  // namespace
}  // namespace glidra::channel
