// The on-screen keyboard action switches the desktop's setting on, never
// off, and is true only when the keyboard is on afterwards.

#include "executors/ScreenKeyboardToggle.h"
#include "platform/sim/SimScreenKeyboardSetting.h"

#include <gtest/gtest.h>

namespace glidra {
namespace {

TEST(ScreenKeyboardToggleTest, SwitchesTheKeyboardOnAndLeavesItOn) {
    sim::SimScreenKeyboardSetting setting;
    setting.setExists(true);
    ScreenKeyboardToggle keyboard(setting);
    EXPECT_TRUE(keyboard.show());
    EXPECT_TRUE(setting.isOn());
    EXPECT_EQ(setting.writes(), 1);

    EXPECT_TRUE(keyboard.show()) << "on already: it stays on";
    EXPECT_TRUE(setting.isOn());
    EXPECT_EQ(setting.writes(), 1) << "nothing written when it is on";
}

TEST(ScreenKeyboardToggleTest, FailsWhereTheSettingIsMissingRefusedOrDoesNotTake) {
    sim::SimScreenKeyboardSetting missing;
    EXPECT_FALSE(ScreenKeyboardToggle(missing).show());
    EXPECT_EQ(missing.writes(), 0) << "a desktop without the setting is not written to";

    sim::SimScreenKeyboardSetting locked;
    locked.setExists(true);
    locked.setRefusesWrites(true);
    EXPECT_FALSE(ScreenKeyboardToggle(locked).show());

    sim::SimScreenKeyboardSetting ignored;
    ignored.setExists(true);
    ignored.setIgnoresWrites(true);
    EXPECT_FALSE(ScreenKeyboardToggle(ignored).show()) << "written, but the keyboard is still off";
    EXPECT_EQ(ignored.writes(), 1);
}

}  // namespace
}  // namespace glidra
