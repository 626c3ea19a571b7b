#include "platform/evdev/OwnVirtualDevice.h"

#include <linux/input.h>

namespace glidra::evdev {

bool isKeyboardKeyCode(std::uint16_t code) {
    return code < BTN_MISC || (code >= KEY_OK && code < BTN_DPAD_UP) ||
           (code >= KEY_ALS_TOGGLE && code < BTN_TRIGGER_HAPPY);
}

namespace {

// The kernel keys the program posts, in ranges of codes.
struct KeyRange {
    unsigned first;
    unsigned last;
};

constexpr KeyRange kDeclaredKeys[] = {
    // Escape to the keypad's dot: letters, digits, punctuation, modifiers,
    // F1 to F10, Num Lock, Scroll Lock and the keypad.
    {KEY_ESC, KEY_KPDOT},
    {KEY_ZENKAKUHANKAKU, KEY_KPSLASH},  // Japanese keys, F11, F12, keypad enter, right Ctrl, keypad slash
    // KEY_SYSRQ (99) is left out: Print goes as KEY_PRINT.
    {KEY_RIGHTALT, KEY_DELETE},  // right Alt, navigation
    {KEY_MUTE, KEY_VOLUMEUP},
    {KEY_KPEQUAL, KEY_KPPLUSMINUS},
    {KEY_PAUSE, KEY_PAUSE},
    {KEY_KPCOMMA, KEY_COMPOSE},  // Hangeul, Hanja, Yen, the Super keys, Menu
    {KEY_HELP, KEY_HELP},
    {KEY_NEXTSONG, KEY_PREVIOUSSONG},
    {KEY_REWIND, KEY_REWIND},
    {KEY_F13, KEY_F20},
    {KEY_FASTFORWARD, KEY_FASTFORWARD},
    {KEY_PRINT, KEY_PRINT},
    {KEY_BRIGHTNESSDOWN, KEY_BRIGHTNESSUP},
    {KEY_KBDILLUMDOWN, KEY_KBDILLUMUP},
    // The mouse buttons.
    {BTN_LEFT, BTN_TASK},
};

}  // namespace

DeviceDescription ownVirtualDeviceDescription() {
    DeviceDescription device;
    device.name = kOwnVirtualDeviceName;
    device.bustype = BUS_VIRTUAL;
    const auto declare = [&device](std::uint16_t type, unsigned code) {
        auto& bits = device.eventBits[type];
        if (bits.size() <= code / 8) bits.resize(code / 8 + 1, 0);
        bits[code / 8] |= std::uint8_t(1u << (code % 8));
    };
    declare(EV_SYN, EV_KEY);
    for (const KeyRange& range : kDeclaredKeys) {
        for (unsigned code = range.first; code <= range.last; ++code) declare(EV_KEY, code);
    }
    declare(EV_SYN, EV_REL);
    for (unsigned axis : {REL_X, REL_Y, REL_WHEEL, REL_HWHEEL, REL_WHEEL_HI_RES, REL_HWHEEL_HI_RES}) {
        declare(EV_REL, axis);
    }
    return device;
}

}  // namespace glidra::evdev
