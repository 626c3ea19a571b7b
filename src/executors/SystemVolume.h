#pragma once

#include "notices/HUDNotice.h"
#include "platform/AudioDevices.h"

#include <optional>

namespace glidra {

// Volume and mute of the default sink. Main thread only.
class SystemVolume {
public:
    enum class MuteToggle { unmuted = 0, muted = 1, failed = 2 };

    explicit SystemVolume(AudioDevices& devices) : devices_(devices) {}

    // Moves the volume by `step` (positive is louder), clamped to 0...1, and
    // unmutes a muted sink when the result is above 0. The new level;
    // nothing when there is no sink whose volume can be read and set.
    std::optional<float> adjustOutput(float step);
    // Mutes a playing sink, unmutes a muted one.
    MuteToggle toggleOutputMute();

    // What the mute action tells the user about a toggle.
    static HUDNotice muteNotice(MuteToggle result);

private:
    std::optional<AudioDeviceId> defaultSink();

    AudioDevices& devices_;
};

}  // namespace glidra
