// The settings window's word to the engine that the settings file changed.

#include "app/SettingsRelay.h"
#include "platform/sim/ManualClock.h"
#include "platform/sim/SimUserDefaults.h"
#include "settings/ControlSettings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

namespace glidra {
namespace {

// Each request the relay sends must be a ReloadSettings message; the sender counts it and takes it
// by returning true, so the relay never has cause to send it again.
TEST(SettingsRelayTest, AllTheChangesOfOneTurnAreOneRequestAndATakenRequestIsNotRepeated) {
    sim::SimUserDefaults defaults;
    ControlSettings settings(defaults);
    int asked = 0;
    SettingsRelay relay(settings, [&](const channel::WindowsMessage& message) {
        EXPECT_TRUE(std::holds_alternative<channel::asked::ReloadSettings>(message));
        ++asked;
        return true;
    });

    // An import assigns a dozen properties at once.
    ControlSettings other(defaults);
    other.setSensitivity(2.5);
    other.setEdgeWidth(0.2);
    other.setShowOperationHints(false);
    const ConfigurationArchive archive = other.makeArchive(sim::ManualClock());
    ASSERT_TRUE(settings.importConfiguration(archive, sim::ManualClock()));
    EXPECT_EQ(asked, 0) << "asked before the turn ends";
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 1);

    // Nothing changed, nothing to read again.
    settings.setSensitivity(2.5);
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 1);
}

// The sender refuses the first two requests by returning false and takes the third, so the relay
// has to keep asking until one request is taken.
TEST(SettingsRelayTest, ARequestTheChannelDidNotTakeIsAskedAgain) {
    sim::SimUserDefaults defaults;
    ControlSettings settings(defaults);
    int refused = 2;
    int taken = 0;
    SettingsRelay relay(settings, [&](const channel::WindowsMessage&) {
        if (refused > 0) {
            --refused;
            return false;
        }
        ++taken;
        return true;
    });
    settings.setRecognitionLevel(GestureRecognitionLevel::relaxed);
    // Up to ten seconds of event processing leave room for the two refusals and the request that
    // is finally taken.
    EXPECT_TRUE(QTest::qWaitFor([&] { return taken == 1; }, 10'000));
    EXPECT_EQ(refused, 0);
    // After the taken request, 300 ms more of events must bring no further request.
    QTest::qWait(300);
    EXPECT_EQ(taken, 1);
}

}  // namespace
}  // namespace glidra
