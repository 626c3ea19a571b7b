/*
 * Tests that the desktop-icons preference reads and writes only the running desktop's own
 * GSettings switch, using schemas compiled for the test. A boolean MATE switch and a string key of
 * the same name cover three cases: a working switch, a schema that is not there, and a key of the
 * wrong type. All of the tests drive the preference through DesktopIconsController.
 */
#include "executors/DesktopIconsController.h"
#include "platform/CompiledSchemas.h"
#include "platform/linux/gui/GSettingsDesktopPreferences.h"
#include "support/NoticePrinter.h"

#include <gtest/gtest.h>

namespace glidra {
namespace {

using linux_platform::GSettingsDesktopPreferences;

struct GSettingsDesktopPreferencesTest : ::testing::Test {
    test::CompiledSchemas schemas{R"(<schemalist>
  <schema id="org.mate.background" path="/org/mate/desktop/background/">
    <key name="show-desktop-icons" type="b"><default>true</default></key>
  </schema>
  <schema id="org.example.texty" path="/org/example/texty/">
    <key name="show-desktop-icons" type="s"><default>'yes'</default></key>
  </schema>
</schemalist>
)"};
    // These initialisers read from schemas, which works because members are initialised in
    // declaration order and schemas is declared first.
    GSettingsSchemaSource* source = schemas.source();
    GSettingsBackend* backend = schemas.backend();

    void SetUp() override {
        // Without the schema compiler nothing can be compiled, so the test is skipped rather than
        // failed.
        if (schemas.compilerMissing()) GTEST_SKIP() << "glib-compile-schemas is not installed";
        ASSERT_TRUE(schemas.isReady());
    }

    bool stored() const { return schemas.storedBoolean("org.mate.background", "show-desktop-icons"); }
};

using Switch = GSettingsDesktopPreferences::Switch;

const HUDNotice kNoSwitchHere{QStringLiteral("此桌面不支持切换桌面图标"), QStringLiteral("desktopcomputer"),
                              HUDNotice::Kind::information};

TEST_F(GSettingsDesktopPreferencesTest, TogglesTheMateDesktopSwitch) {
    GSettingsDesktopPreferences preferences(GSettingsDesktopPreferences::switchFor(QStringLiteral("MATE")), source,
                                            backend);
    ASSERT_TRUE(preferences.hasDesktopIconsSwitch());
    DesktopIconsController icons(preferences);
    // The schema's default is true, so the icons start out shown.
    EXPECT_FALSE(icons.isHidden());

    EXPECT_EQ(icons.toggle().kind, HUDNotice::Kind::success);
    EXPECT_TRUE(icons.isHidden());
    EXPECT_FALSE(stored());
    EXPECT_EQ(icons.toggle().kind, HUDNotice::Kind::success);
    EXPECT_TRUE(stored());

    // Passing nullopt removes the stored value; once synchronized, the key reads back its schema
    // default, true.
    preferences.setShowDesktopIcons(std::nullopt);
    EXPECT_TRUE(preferences.synchronize()) << "removing goes back to the desktop's default";
    EXPECT_TRUE(stored());
}

TEST_F(GSettingsDesktopPreferencesTest, WithoutASwitchTheToggleSaysSoAndNothingAborts) {
    // Covers three ways to lack a usable switch: none chosen, a schema that is not compiled here,
    // and a key that holds a string.
    const std::optional<Switch> cases[] = {
        std::nullopt, Switch{"org.nemo.desktop", "show-desktop-icons"},  // not installed here
        Switch{"org.example.texty", "show-desktop-icons"},               // a key of another kind
    };
    for (const auto& desktopSwitch : cases) {
        SCOPED_TRACE(desktopSwitch ? desktopSwitch->schema.toStdString() : "none");
        GSettingsDesktopPreferences preferences(desktopSwitch, source, backend);
        EXPECT_FALSE(preferences.hasDesktopIconsSwitch());
        DesktopIconsController icons(preferences);
        EXPECT_EQ(icons.toggle(), kNoSwitchHere);
        EXPECT_FALSE(icons.isHidden());
    }
}

// MATE's schema installed on another desktop: that desktop shows its own
// icons whatever MATE's switch says, so the switch is not touched and the
// toggle says the desktop has none.
TEST_F(GSettingsDesktopPreferencesTest, AnotherDesktopsSwitchIsNeverWritten) {
    // The MATE schema is present in every case, yet only the MATE desktop may use it. The empty
    // string stands for no desktop named at all.
    for (const char* running : {"GNOME", "ubuntu:GNOME", "KDE", ""}) {
        SCOPED_TRACE(running);
        GSettingsDesktopPreferences preferences(GSettingsDesktopPreferences::switchFor(QString::fromLatin1(running)),
                                                source, backend);
        EXPECT_FALSE(preferences.hasDesktopIconsSwitch());
        DesktopIconsController icons(preferences);
        EXPECT_EQ(icons.toggle(), kNoSwitchHere);
        EXPECT_TRUE(stored()) << "MATE's switch as it was";
    }
}

TEST(GSettingsDesktopPreferencesChoiceTest, EachDesktopGetsOnlyItsOwnSwitch) {
    const Switch mate{"org.mate.background", "show-desktop-icons"};
    const Switch nemo{"org.nemo.desktop", "show-desktop-icons"};
    // Matching ignores case, as "mate" shows, but must be exact, so "MATEY" gets nothing. Both
    // Cinnamon names map to the org.nemo.desktop switch.
    const std::pair<const char*, std::optional<Switch>> cases[] = {
        {"MATE", mate},          {"mate", mate},          {"X-Cinnamon", nemo},
        {"Cinnamon", nemo},      {"GNOME", std::nullopt}, {"ubuntu:GNOME", std::nullopt},
        {"KDE", std::nullopt},   {"XFCE", std::nullopt},  {"", std::nullopt},
        {"MATEY", std::nullopt},
    };
    for (const auto& [running, expected] : cases) {
        EXPECT_EQ(GSettingsDesktopPreferences::switchFor(QString::fromLatin1(running)), expected) << running;
    }
}

}  // namespace
}  // namespace glidra
