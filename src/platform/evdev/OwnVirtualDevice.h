#pragma once

#include "platform/evdev/DeviceDescription.h"

#include <cstdint>

namespace glidra::evdev {

// The name our own virtual device (uinput) carries. It is never one of the
// user's devices: what it holds and types is ours.
inline constexpr char kOwnVirtualDeviceName[] = "Glidra virtual input";

// Whether an EV_KEY code is a keyboard key (not a button of a mouse, pad or
// joystick).
bool isKeyboardKeyCode(std::uint16_t code);

// What the virtual device declares: the keys a user can record and the
// program posts for them (a PC keyboard's keys, F13 to F20, the keypad, the
// Japanese and Korean keys), the media keys its actions name, the mouse
// buttons, motion and both wheels; never a key that powers, suspends, wakes
// or locks the machine, nor SysRq (the kernel's own commands). The program
// and the input service create the same, so whoever holds the service's
// connection can post no more than the program's actions do.
DeviceDescription ownVirtualDeviceDescription();

// The largest relative value a posted event may carry: the program scrolls
// one wheel detent (120 high-resolution units) at a time and moves nothing.
inline constexpr std::int32_t kMaxRelativeValue = 10 * 120;

}  // namespace glidra::evdev
