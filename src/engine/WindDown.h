#pragma once

#include <functional>

namespace glidra {

class DesktopIntegration;
class KeepAwakeController;
class KeyboardLockController;
class MicrophoneMuteController;
class Scheduler;
class TrackpadController;

namespace engine {

// What the engine hands back to the user and the system when the program
// ends.
struct WindDownParts {
    MicrophoneMuteController& microphone;
    KeyboardLockController& keyboardLock;
    KeepAwakeController& keepAwake;
    TrackpadController& controller;
    DesktopIntegration& desktop;
    Scheduler& scheduler;
    // Unregisters the frame callback and stops every multitouch device.
    std::function<void()> stopBridge;
};

// The longest the end waits for the system's word on what it undid.
inline constexpr double kWindDownSeconds = 1.0;

// Gives the microphone back, unlocks the keyboard, lets the system sleep
// again, ends listening (which lets go of the pointer lock, a held drag and
// an open application switcher), stops the bridge and gives the desktop its
// own swipes back. Control's remembered state is left as it is, so the next
// launch resumes it. Most of that takes effect later: `done` runs from the
// event loop once the system has confirmed all of it, or kWindDownSeconds
// after the start with a log line naming what it had not.
void windDown(const WindDownParts& parts, std::function<void()> done);

}  // namespace engine
}  // namespace glidra
