// Real recordings of hands that rest a thumb on the pad while a finger clicks
// or two fingers scroll above it (tests/data/recordings-thumbs).

#include "platform/evdev/EvemuReader.h"
#include "replay/Replay.h"
#include "tools/SyntheticPads.h"

#include <gtest/gtest.h>

#include <string>

namespace glidra::replay {
namespace {

std::string replayedFile(const std::string& name) {
    const auto read = evdev::EvemuReader::readFile(GLIDRA_TEST_DATA_DIR "/recordings-thumbs/" + name + ".evemu");
    return read.ok() ? synthetic::replayed(read.recording()) : "unreadable";
}

TEST(ThumbRecordingTest, AThumbRestingWhileAFingerClicksOrTwoFingersScrollIsNoFinger) {
    struct Case {
        const char* name;
        const char* expected;
    };
    const std::string fiveClicks = "click 1; click 1; click 1; click 1; click 1";
    const Case cases[] = {
        // Beside a thumb lower than the fingers or level with them, far away.
        {"lumpy.user_20120426_071316.palm-thumb_click.right", fiveClicks.c_str()},
        {"link.user_20120508_060722.palm-thumb_click.left", fiveClicks.c_str()},
        // A thumb high on the pad, set aside once the fingers have scrolled
        // past it: the scroll begins again with two.
        {"link.user_20120508_034842.palm-thumb_scroll.left.down", "swipe 2 down"},
        // A thumb that slid down before it rested.
        {"lumpy.user_20120426_071316.palm-thumb_scroll.right.up", "swipe 2 up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(replayedFile(c.name), c.expected);
    }
}

}  // namespace
}  // namespace glidra::replay
