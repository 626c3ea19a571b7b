#include "inputd/PostedEvents.h"

#include "platform/evdev/OwnVirtualDevice.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <string>

namespace glidra::inputd {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// A line is written whole or not at all: one byte out of the form, one event
// the device does not declare, refuses every event of it.
TEST(PostedEvents, AnyMalformedByteOrUndeclaredEventRefusesTheWholeLine) {
    const struct {
        std::string words;
        bool accepted;
    } cases[] = {
        {"1:29:1 0:0:0 1:46:1 0:0:0 1:46:0 1:29:0 0:0:0", true},
        {"1:272:1 0:0:0 1:272:0 0:0:0", true},
        {"1:30:2 0:0:0", true},
        {"2:12:-120 2:6:-1 0:0:0", true},
        {"2:8:1200 2:8:-1200 0:0:0", true},
        {"1:210:1 0:0:0", true},  // Print, as KEY_PRINT
        // A NUL anywhere: nothing after it may be dropped unseen.
        {"1:30:1\0"s + " 1:116:1", false},
        {"1:30:1 0:0:0\0"s, false},
        {"1:3\0"s + "0:1", false},
        // Separators and signs out of the form.
        {"1:30:1  0:0:0", false},
        {" 1:30:1", false},
        {"1:30:1 ", false},
        {"1:30:1\t0:0:0", false},
        {"1:30:1,0:0:0", false},
        {"1;30;1", false},
        {"1:30:1:", false},
        {"1::30:1", false},
        {"1:30", false},
        {"1:30:", false},
        {"+1:30:1", false},
        {"1:+30:1", false},
        {"1:30:+1", false},
        {"-1:30:1", false},
        {"1:-30:1", false},
        {"1:30:-", false},
        {"1:x:1", false},
        {"1:30:1\n", false},
        {"01:30:1", true},  // leading zeros are still the number
        {"", false},
        // The report that ends a packet carries 0 and nothing else.
        {"0:0:1", false},
        {"0:0:-1", false},
        {"0:1:0", false},
        {"0:3:0", false},
        // A key goes up (0), down (1) or repeats (2).
        {"1:30:3", false},
        {"1:30:-1", false},
        // Relative values within ten wheel detents.
        {"2:8:1201", false},
        {"2:8:-1201", false},
        {"2:0:2147483647", false},
        {"2:1:-2147483648", false},
        {"2:8:99999999999", false},
        // Types the device has none of: absolute axes, switches, LEDs.
        {"3:0:100", false},
        {"5:0:1", false},
        {"17:0:1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        EXPECT_EQ(parsePostedEvents(c.words).has_value(), c.accepted);
    }
}

// Keys that power, suspend, wake or lock the machine, or reach the kernel's
// SysRq, are neither declared nor posted; the keys the program posts are.
TEST(PostedEvents, TheDeviceHoldsNoKeyThatPowersLocksOrReachesSysRq) {
    const evdev::DeviceDescription device = evdev::ownVirtualDeviceDescription();
    for (const std::uint16_t key : {KEY_POWER, KEY_POWER2, KEY_SLEEP, KEY_SUSPEND, KEY_WAKEUP, KEY_SYSRQ,
                                    KEY_SCREENLOCK, KEY_BATTERY, KEY_RFKILL, KEY_WLAN, KEY_BLUETOOTH, KEY_UWB,
                                    KEY_WWAN, KEY_DISPLAYTOGGLE, KEY_SWITCHVIDEOMODE, KEY_MACRO, KEY_SCALE,
                                    KEY_PROG1, KEY_TOUCHPAD_TOGGLE, KEY_KBD_LCD_MENU1, KEY_MAX, BTN_TOUCH,
                                    BTN_TOOL_FINGER, BTN_STYLUS}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(device.hasEventCode(EV_KEY, key));
        EXPECT_FALSE(parsePostedEvents("1:" + std::to_string(key) + ":1 0:0:0").has_value());
    }
    for (const std::uint16_t key : {KEY_A, KEY_ESC, KEY_LEFTMETA, KEY_RIGHTMETA, KEY_F12, KEY_F13, KEY_F20, KEY_PRINT,
                                    KEY_PAUSE, KEY_HELP, KEY_MUTE, KEY_VOLUMEUP, KEY_PLAYPAUSE, KEY_BRIGHTNESSUP,
                                    KEY_KBDILLUMDOWN, KEY_HANGEUL, KEY_YEN, BTN_LEFT, BTN_TASK}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(device.hasEventCode(EV_KEY, key));
    }
    // A keyboard to udev and the desktop: Escape to the keypad's dot.
    for (std::uint16_t key = KEY_ESC; key <= KEY_KPDOT; ++key) EXPECT_TRUE(device.hasEventCode(EV_KEY, key)) << key;
}

// A burst of a second's posts, then the rate; releases pass beyond it so
// that no key is left down.
TEST(PostedEvents, PostsAreCappedAtARateNoGestureComesNear) {
    const std::vector<PostedEvent> press{{EV_KEY, KEY_A, 1}, {EV_SYN, SYN_REPORT, 0}};
    const std::vector<PostedEvent> release{{EV_KEY, KEY_A, 0}, {EV_SYN, SYN_REPORT, 0}};
    const std::vector<PostedEvent> scroll{{EV_REL, REL_WHEEL, 1}, {EV_SYN, SYN_REPORT, 0}};
    PostRate rate;
    const auto start = PostRate::Clock::time_point{} + 1h;
    for (int i = 0; i < PostRate::kBurst; ++i) ASSERT_TRUE(rate.take(i % 2 ? press : scroll, start)) << i;
    EXPECT_FALSE(rate.take(press, start));
    EXPECT_FALSE(rate.take(scroll, start));
    EXPECT_TRUE(rate.take(release, start));
    // 50 ms later: a twentieth of a second's posts, and not one more.
    const auto later = start + 50ms;
    const int refilled = PostRate::kPacketsPerSecond / 20;
    for (int i = 0; i < refilled; ++i) ASSERT_TRUE(rate.take(press, later)) << i;
    EXPECT_FALSE(rate.take(press, later));
    // A quiet while gives the burst back, no more.
    const auto quiet = later + 1h;
    for (int i = 0; i < PostRate::kBurst; ++i) ASSERT_TRUE(rate.take(press, quiet)) << i;
    EXPECT_FALSE(rate.take(press, quiet));
}

}  // namespace
}  // namespace glidra::inputd
