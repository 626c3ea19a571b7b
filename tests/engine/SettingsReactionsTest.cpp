// What the engine does when a setting changes, whoever changed it: the
// settings window in the same process, or the file it wrote, read again.

#include "engine/SettingsReactions.h"
#include "settings/SettingsKeys.h"
#include "support/ControllerHarness.h"
#include "trackpad/TypingActivityMonitor.h"

#include <gtest/gtest.h>

#include <functional>

namespace glidra::test {
namespace {

namespace key = settings_key;

class SettingsReactionsTest : public ::testing::Test {
protected:
    ControllerHarness h;
    // Each reaction object follows one harness: this one is wired to the fixture's settings and
    // controller, so the tests that use h see its reactions.
    engine::SettingsReactions reactions{h.settings, *h.controller};
};

// Every row changes one setting that recognition depends on, and the controller's action epoch
// must rise by exactly one for it.
TEST_F(SettingsReactionsTest, EachChangeRecognitionDependsOnStopsGesturesOnce) {
    const struct {
        const char* name;
        std::function<void(ControlSettings&)> change;
    } rows[] = {
        {"recognition level", [](ControlSettings& s) { s.setRecognitionLevel(GestureRecognitionLevel::deliberate); }},
        {"sensitivity", [](ControlSettings& s) { s.setSensitivity(2.2); }},
        {"typing protection", [](ControlSettings& s) { s.setTypingProtectionEnabled(false); }},
        {"paused applications",
         [](ControlSettings& s) {
             s.setDisabledApplications({DisabledApplication{QStringLiteral("code.desktop"), QStringLiteral("Code")}});
         }},
        {"edge width", [](ControlSettings& s) { s.setEdgeWidth(0.12); }},
        {"pointer lock", [](ControlSettings& s) { s.setLocksPointerDuringEdgeAdjustments(true); }},
        {"bindings",
         [](ControlSettings& s) {
             auto bindings = GestureBinding::defaultBindings();
             // Flipping the last binding's action makes the list differ from the defaults whatever
             // that action was: playPause becomes nextTrack, anything else becomes playPause.
             bindings.back().action = bindings.back().action == GestureAction::playPause ? GestureAction::nextTrack
                                                                                         : GestureAction::playPause;
             s.setBindings(bindings);
         }},
        {"rules", [rule = GestureRule{}](ControlSettings& s) { s.setRules({rule}); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh harness per row keeps one row's change out of the next row's starting values, so
        // every change is measured from the same defaults.
        ControllerHarness fresh;
        // Declared after fresh, so it is destroyed before the harness it refers to.
        engine::SettingsReactions following(fresh.settings, *fresh.controller);
        // The epoch is compared as a difference from this reading, not as an absolute count.
        const quint64 before = fresh.controller->actionEpoch();
        row.change(fresh.settings);
        EXPECT_EQ(fresh.controller->actionEpoch() - before, 1U);
        // The same value again is no change.
        row.change(fresh.settings);
        EXPECT_EQ(fresh.controller->actionEpoch() - before, 1U);
    }
}

TEST_F(SettingsReactionsTest, TypingProtectionStartsOverAndTheHintsFollowTheirSwitch) {
    // A blocked device gives the monitor a non-default policy, so the reset below can be seen.
    h.controller->typingMonitor().blockDevice(3);
    h.settings.setTypingProtectionEnabled(!h.settings.typingProtectionEnabled());
    EXPECT_EQ(h.controller->typingMonitor().policy(), TypingProtectionPolicy{});

    // Clearing the log leaves only the calls made by the next change to compare.
    h.log.calls.clear();
    h.settings.setOperationHintPosition(HUDPosition::top);
    // With hints shown, moving them hides the hint and shows it again in its new place.
    EXPECT_EQ(h.log.calls, (QStringList{QStringLiteral("hud.hide"), QStringLiteral("hud.show(提示位置)")}));

    h.log.calls.clear();
    h.settings.setShowOperationHints(false);
    EXPECT_EQ(h.log.calls, QStringList{QStringLiteral("hud.hide")});
    // Moved while off: nothing shows.
    h.log.calls.clear();
    // The position changes while hints are off, so only the switch back on could show anything,
    // and it shows nothing.
    h.settings.setOperationHintPosition(HUDPosition::bottom);
    h.settings.setShowOperationHints(true);
    EXPECT_TRUE(h.log.calls.isEmpty()) << h.log.calls.join(QLatin1Char(' ')).toStdString();
}

// The file the settings window wrote, read again: the engine reacts as to
// its own change, once.
TEST_F(SettingsReactionsTest, AReloadOfWhatTheWindowWroteStopsGesturesOnce) {
    const quint64 before = h.controller->actionEpoch();
    // Written behind the settings object's back, so nothing reacts until the reload reads it.
    h.defaults.writeElsewhere(key::sensitivity, 2.5);
    h.defaults.writeElsewhere(key::edgeWidth, 0.2);
    ASSERT_TRUE(h.settings.reload());
    EXPECT_EQ(h.settings.sensitivity(), 2.5);
    // One reset for each property changed; none for a reload of nothing new.
    EXPECT_EQ(h.controller->actionEpoch() - before, 2U);
    ASSERT_TRUE(h.settings.reload());
    EXPECT_EQ(h.controller->actionEpoch() - before, 2U);
}

}  // namespace
}  // namespace glidra::test
