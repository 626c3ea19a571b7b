// The windows' view of the engine: an engine started anew after one went is
// told again what the windows are doing, so that nothing the user set up
// there is lost with the engine.

#include "channel/EngineStatus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace glidra::channel {
namespace {

TEST(EngineStatusTest, AnEngineStartedAnewIsToldWhatTheWindowsAreDoing) {
    std::vector<WindowsMessage> asked;
    EngineStatus status([&asked](const WindowsMessage& m) { return asked.push_back(m), true; });
    const auto told = [&asked](const WindowsMessage& message) {
        return std::count(asked.begin(), asked.end(), message);
    };

    status.setActivity(asked::Activity::recordingShortcut, true);
    status.watchPressure(true);
    status.setPracticeMode(true);
    shown::Status practising;
    practising.practiceMode = true;
    status.apply(practising);

    asked.clear();
    status.engineGone();
    EXPECT_FALSE(status.practiceMode()) << "nothing of a gone engine shows";
    status.tellAgain();
    EXPECT_EQ(told(asked::SettingsActivity{asked::Activity::recordingShortcut, true}), 1);
    EXPECT_EQ(told(asked::WatchPressure{true}), 1);
    EXPECT_EQ(told(asked::PracticeMode{true}), 1);

    // Practice the engine itself ended, or the user switched off, is not
    // switched on again by the next start.
    asked.clear();
    status.apply(shown::Status{});
    status.engineGone();
    status.tellAgain();
    EXPECT_EQ(told(asked::PracticeMode{true}), 0);
}

}  // namespace
}  // namespace glidra::channel
