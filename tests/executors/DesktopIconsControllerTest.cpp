/*
 * Tests the controller that hides and shows desktop icons by writing a desktop preference and
 * asking the desktop to reload. It uses a simulated preference store that counts synchronizations
 * and reloads and can fail at each stage. The controller reads the stored value and whether the
 * switch exists when it is constructed, and again on readSwitch. It emits its change signals only
 * when those readings actually change.
 */
#include "executors/DesktopIconsController.h"
#include "platform/sim/SimDesktopPreferences.h"
#include "support/NoticePrinter.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace glidra {
namespace {

using Kind = HUDNotice::Kind;

// The three notices share one symbol and differ only in text and kind.
const HUDNotice kShown = test::notice("桌面图标已显示", "desktopcomputer", Kind::success);
const HUDNotice kHidden = test::notice("桌面图标已隐藏", "desktopcomputer", Kind::success);
const HUDNotice kFailed = test::notice("无法切换桌面图标", "desktopcomputer", Kind::error);

TEST(DesktopIconsControllerTest, TheFirstToggleHidesAndTheSecondShows) {
    // A missing value, the string "no", the integer 0 and true all start as shown. Among these,
    // only a stored boolean false counts as hidden, as the next test confirms.
    for (const std::optional<DefaultsValue>& stored :
         {std::optional<DefaultsValue>(), std::optional<DefaultsValue>(QStringLiteral("no")),
          std::optional<DefaultsValue>(std::int64_t(0)), std::optional<DefaultsValue>(true)}) {
        // The trace shows which variant alternative is stored, or 99 when nothing is stored.
        SCOPED_TRACE(stored ? stored->index() : 99);
        sim::SimDesktopPreferences preferences;
        preferences.store(stored);
        DesktopIconsController icons(preferences);
        EXPECT_FALSE(icons.isHidden());
        QSignalSpy changed(&icons, &DesktopIconsController::isHiddenChanged);

        // Each toggle writes a boolean, reloads the desktop once and emits isHiddenChanged once,
        // so the pair gives two of each.
        EXPECT_EQ(icons.toggle(), kHidden);
        EXPECT_EQ(preferences.showDesktopIcons(), DefaultsValue(false));
        EXPECT_TRUE(icons.isHidden());
        EXPECT_EQ(icons.toggle(), kShown);
        EXPECT_EQ(preferences.showDesktopIcons(), DefaultsValue(true));
        EXPECT_FALSE(icons.isHidden());
        EXPECT_EQ(preferences.reloads(), 2);
        EXPECT_EQ(changed.count(), 2);
    }
}

TEST(DesktopIconsControllerTest, TheStateIsReadOnceAtConstruction) {
    sim::SimDesktopPreferences preferences;
    preferences.store(false);
    DesktopIconsController icons(preferences);
    EXPECT_TRUE(icons.isHidden());
    preferences.store(true);
    EXPECT_TRUE(icons.isHidden()) << "another program's change is not seen";
    // isHidden still reports hidden, yet the toggle hides. The toggle flips the value stored at
    // the moment of toggling, not the value read at construction.
    EXPECT_EQ(icons.toggle(), kHidden) << "the toggle flips what is stored now";
}

// The engine hears the desktop's switch from the windows some time after it
// started: reading it again follows both the value and the switch itself.
TEST(DesktopIconsControllerTest, ReadingTheSwitchAgainFollowsWhatIsStoredNow) {
    sim::SimDesktopPreferences preferences;
    preferences.setHasSwitch(false);
    DesktopIconsController icons(preferences);
    QSignalSpy hidden(&icons, &DesktopIconsController::isHiddenChanged);
    QSignalSpy available(&icons, &DesktopIconsController::isAvailableChanged);

    // readSwitch re-reads both whether the switch exists and its value, and emits each signal
    // once. A second read with nothing changed emits neither.
    preferences.setHasSwitch(true);
    preferences.store(false);
    icons.readSwitch();
    EXPECT_TRUE(icons.isAvailable());
    EXPECT_TRUE(icons.isHidden());
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_EQ(available.count(), 1);

    icons.readSwitch();
    EXPECT_EQ(hidden.count(), 1) << "nothing changed, nothing told";
    EXPECT_EQ(available.count(), 1);
}

TEST(DesktopIconsControllerTest, AFailedToggleLeavesThePreferenceAsItWasFound) {
    struct Case {
        const char* name;
        void (*arrange)(sim::SimDesktopPreferences&);
    };
    // A failure in writing, in finding a running desktop or in reloading must each restore the
    // stored value exactly, including an absent value or an odd string.
    const Case cases[] = {
        {"writing fails", [](sim::SimDesktopPreferences& p) { p.setSynchronizeFails(true); }},
        {"no desktop running", [](sim::SimDesktopPreferences& p) { p.setDesktopRunning(false); }},
        {"the desktop does not reload", [](sim::SimDesktopPreferences& p) { p.setReloadFails(true); }},
    };
    for (const Case& c : cases) {
        for (const std::optional<DefaultsValue>& stored :
             {std::optional<DefaultsValue>(), std::optional<DefaultsValue>(QStringLiteral("odd"))}) {
            SCOPED_TRACE(c.name);
            sim::SimDesktopPreferences preferences;
            preferences.store(stored);
            c.arrange(preferences);
            DesktopIconsController icons(preferences);
            EXPECT_EQ(icons.toggle(), kFailed);
            EXPECT_EQ(preferences.showDesktopIcons(), stored);
            EXPECT_FALSE(icons.isHidden());
        }
    }
}

TEST(DesktopIconsControllerTest, ADesktopWithoutASwitchSaysItHasNone) {
    sim::SimDesktopPreferences preferences;
    preferences.setHasSwitch(false);
    DesktopIconsController icons(preferences);
    EXPECT_EQ(icons.toggle(), test::notice("此桌面不支持切换桌面图标", "desktopcomputer", Kind::information));
    // Without a switch the controller returns an information notice and writes nothing.
    EXPECT_EQ(preferences.synchronizations(), 0) << "nothing written";
    EXPECT_FALSE(icons.isHidden());
}

}  // namespace
}  // namespace glidra
