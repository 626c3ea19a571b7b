// The on-screen keyboard action through GNOME's setting, with the desktop
// schema compiled into a folder of the test's own and the settings kept in
// memory, so neither the machine's schemas nor the user's settings count.

#include "actions/GestureAction.h"
#include "executors/ScreenKeyboardToggle.h"
#include "platform/CompiledSchemas.h"
#include "platform/linux/gui/GnomeScreenKeyboardSetting.h"

#include <gtest/gtest.h>

namespace glidra {
namespace {

using linux_platform::GnomeScreenKeyboardSetting;

class GnomeScreenKeyboardSettingTest : public ::testing::Test {
protected:
    test::CompiledSchemas schemas{R"(<schemalist>
  <schema id="org.gnome.desktop.a11y.applications" path="/org/gnome/desktop/a11y/applications/">
    <key name="screen-keyboard-enabled" type="b"><default>false</default></key>
    <key name="screen-reader-enabled" type="b"><default>false</default></key>
  </schema>
</schemalist>
)"};

    void SetUp() override {
        if (schemas.compilerMissing()) GTEST_SKIP() << "glib-compile-schemas is not installed";
        ASSERT_TRUE(schemas.isReady());
    }

    bool stored(const char* key) const { return schemas.storedBoolean(GnomeScreenKeyboardSetting::kSchema, key); }
};

TEST_F(GnomeScreenKeyboardSettingTest, SwitchesTheScreenKeyboardOnAndNeverOff) {
    GnomeScreenKeyboardSetting setting(QStringLiteral("GNOME"), schemas.source(), schemas.backend());
    ASSERT_TRUE(setting.exists());
    EXPECT_FALSE(setting.isOn());
    ScreenKeyboardToggle keyboard(setting);
    EXPECT_EQ(keyboard.show().kind, HUDNotice::Kind::success);
    EXPECT_TRUE(stored(GnomeScreenKeyboardSetting::kKey));
    EXPECT_FALSE(stored("screen-reader-enabled"));

    EXPECT_EQ(keyboard.show().kind, HUDNotice::Kind::success) << "on already: it stays on";
    EXPECT_TRUE(stored(GnomeScreenKeyboardSetting::kKey));
}

TEST_F(GnomeScreenKeyboardSettingTest, WithoutTheDesktopsSchemaTheSettingIsMissing) {
    // Another desktop's schema only, and GNOME's without the key's kind.
    test::CompiledSchemas other(R"(<schemalist>
  <schema id="org.example.a11y" path="/org/example/a11y/">
    <key name="screen-keyboard-enabled" type="b"><default>false</default></key>
  </schema>
</schemalist>
)");
    test::CompiledSchemas texty(R"(<schemalist>
  <schema id="org.gnome.desktop.a11y.applications" path="/org/gnome/desktop/a11y/applications/">
    <key name="screen-keyboard-enabled" type="s"><default>'no'</default></key>
  </schema>
</schemalist>
)");
    for (const test::CompiledSchemas* elsewhere : {&other, &texty}) {
        ASSERT_TRUE(elsewhere->isReady());
        GnomeScreenKeyboardSetting setting(QStringLiteral("GNOME"), elsewhere->source(), elsewhere->backend());
        EXPECT_FALSE(setting.exists());
        EXPECT_FALSE(setting.switchOn());
        EXPECT_EQ(ScreenKeyboardToggle(setting).show().kind, HUDNotice::Kind::information);
    }
}

// GNOME's schema is installed on many desktops, but only GNOME's shell
// follows it: elsewhere the keyboard would be reported as shown while none
// appears.
TEST_F(GnomeScreenKeyboardSettingTest, OnAnotherDesktopTheSettingIsNotWritten) {
    for (const char* running : {"KDE", "XFCE", "X-Cinnamon", ""}) {
        SCOPED_TRACE(running);
        GnomeScreenKeyboardSetting setting(QString::fromLatin1(running), schemas.source(), schemas.backend());
        EXPECT_FALSE(setting.exists());
        EXPECT_EQ(ScreenKeyboardToggle(setting).show().kind, HUDNotice::Kind::information);
        EXPECT_FALSE(stored(GnomeScreenKeyboardSetting::kKey));
    }
}

// The action library offers the on-screen keyboard exactly where the setting
// is followed.
TEST(GnomeScreenKeyboardChoiceTest, OnlyGnomeFollowsTheSetting) {
    const std::pair<const char*, bool> cases[] = {
        {"GNOME", true}, {"ubuntu:GNOME", true}, {"GNOME-Flashback:GNOME", true},
        {"gnome", true}, {"Budgie:GNOME", true}, {"KDE", false},
        {"XFCE", false}, {"X-Cinnamon", false},  {"GNOME-Classic", false},
        {"", false},
    };
    for (const auto& [running, follows] : cases) {
        EXPECT_EQ(GnomeScreenKeyboardSetting::followsSetting(QString::fromLatin1(running)), follows) << running;
        EXPECT_EQ(unavailabilityOnDesktop(GestureAction::openAccessibilityKeyboard,
                                          DesktopAbilities{QString::fromLatin1(running)})
                      .has_value(),
                  !follows)
            << running;
    }
}

}  // namespace
}  // namespace glidra
