// The desktop's panels open on the desktop's own keys where it has them;
// elsewhere the action says it is not available there.

#include "executors/SystemPanelExecutor.h"
#include "platform/sim/SimEventPoster.h"
#include "support/NoticePrinter.h"

#include <gtest/gtest.h>

namespace glidra {
namespace {

using Kind = HUDNotice::Kind;
using test::notice;

TEST(SystemPanelExecutorTest, OnGnomeEachPanelIsOneStrokeOfItsKeyWithSuper) {
    const struct {
        GestureAction action;
        const char* desktop;
        std::uint16_t keyCode;
    } cases[] = {
        {GestureAction::openControlCenter, "GNOME", 1},              // S
        {GestureAction::openNotificationCenter, "ubuntu:GNOME", 9},  // V
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop);
        sim::SimEventPoster poster;
        SystemPanelExecutor panels(poster);
        EXPECT_EQ(panels.openPanel(c.action, QString::fromLatin1(c.desktop)),
                  (HUDNotice{title(c.action), symbolName(c.action), Kind::success}));
        ASSERT_EQ(poster.posted().size(), 2u);
        EXPECT_EQ(poster.posted()[0].type, InputEvent::Type::keyDown);
        EXPECT_EQ(poster.posted()[1].type, InputEvent::Type::keyUp);
        EXPECT_EQ(poster.posted()[0].keyCode, c.keyCode);
        EXPECT_EQ(poster.posted()[1].keyCode, c.keyCode);
        EXPECT_EQ(poster.posted()[0].flags & 0x100000, 0x100000u) << "Super held";
    }
}

// Nothing another program can do opens them there: the notice says so and
// never asks the user to try again.
TEST(SystemPanelExecutorTest, ElsewhereNothingIsSentAndTheActionIsNotAvailable) {
    for (const char* desktop : {"KDE", "XFCE", "X-Cinnamon", "GNOME-Classic", ""}) {
        SCOPED_TRACE(desktop);
        sim::SimEventPoster poster;
        SystemPanelExecutor panels(poster);
        for (GestureAction action : {GestureAction::openControlCenter, GestureAction::openNotificationCenter}) {
            EXPECT_EQ(panels.openPanel(action, QString::fromLatin1(desktop)),
                      (HUDNotice{QStringLiteral("此桌面不支持打开系统面板"), symbolName(action), Kind::information}));
            // The library marks the action on the same desktops.
            EXPECT_TRUE(unavailabilityOnDesktop(action, DesktopAbilities{QString::fromLatin1(desktop)}));
        }
        EXPECT_TRUE(poster.posted().empty());
    }
}

TEST(SystemPanelExecutorTest, WithoutKeyEventsNothingIsSentAndTheNoticeSaysWhy) {
    sim::SimEventPoster poster;
    SystemPanelExecutor panels(poster);
    // The key-up cannot be made after the key-down was: no half stroke.
    poster.failEventCreation(1);
    EXPECT_EQ(panels.openPanel(GestureAction::openNotificationCenter, QStringLiteral("GNOME")),
              notice("系统面板按键暂不可用", "bell", Kind::error));
    EXPECT_TRUE(poster.posted().empty());
}

}  // namespace
}  // namespace glidra
