#pragma once

#include "platform/AudioDevices.h"

#include <QString>

namespace glidra {

// A microphone the program silenced and still owes a restore: the device by
// the name the sound system keeps for it, the control the program set and
// the value that control had before. Kept in the settings the moment it is
// silenced, so that a start after a crash can give it back.
struct HeldMicrophone {
    QString device;
    AudioControl control = AudioControl::mute;
    float previous = 0;

    friend bool operator==(const HeldMicrophone&, const HeldMicrophone&) = default;
};

}  // namespace glidra
