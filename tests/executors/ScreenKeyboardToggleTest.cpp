// The on-screen keyboard action switches the desktop's setting on, never
// off, says it is shown only when the keyboard is on afterwards, and on a
// desktop without the setting that the desktop has none to open.

#include "executors/ScreenKeyboardToggle.h"
#include "platform/sim/SimScreenKeyboardSetting.h"
#include "support/NoticePrinter.h"

#include <gtest/gtest.h>

namespace glidra {
namespace {

using test::notice;
using Kind = HUDNotice::Kind;

const HUDNotice kShown = notice("已显示悬浮键盘", "keyboard", Kind::success);
const HUDNotice kFailed = notice("无法打开悬浮键盘", "keyboard", Kind::error);

TEST(ScreenKeyboardToggleTest, SwitchesTheKeyboardOnAndLeavesItOn) {
    sim::SimScreenKeyboardSetting setting;
    setting.setExists(true);
    ScreenKeyboardToggle keyboard(setting);
    EXPECT_EQ(keyboard.show(), kShown);
    EXPECT_TRUE(setting.isOn());
    EXPECT_EQ(setting.writes(), 1);

    EXPECT_EQ(keyboard.show(), kShown) << "on already: it stays on";
    EXPECT_TRUE(setting.isOn());
    EXPECT_EQ(setting.writes(), 1) << "nothing written when it is on";
}

TEST(ScreenKeyboardToggleTest, FailsWhereTheSettingIsMissingRefusedOrDoesNotTake) {
    sim::SimScreenKeyboardSetting missing;
    // Trying again cannot help there.
    EXPECT_EQ(ScreenKeyboardToggle(missing).show(), notice("此桌面不支持打开悬浮键盘", "keyboard", Kind::information));
    EXPECT_EQ(missing.writes(), 0) << "a desktop without the setting is not written to";

    sim::SimScreenKeyboardSetting locked;
    locked.setExists(true);
    locked.setRefusesWrites(true);
    EXPECT_EQ(ScreenKeyboardToggle(locked).show(), kFailed);

    sim::SimScreenKeyboardSetting ignored;
    ignored.setExists(true);
    ignored.setIgnoresWrites(true);
    EXPECT_EQ(ScreenKeyboardToggle(ignored).show(), kFailed) << "written, but the keyboard is still off";
    EXPECT_EQ(ignored.writes(), 1);
}

}  // namespace
}  // namespace glidra
