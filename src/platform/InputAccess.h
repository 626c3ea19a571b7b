#pragma once

#include "platform/InputGrant.h"

namespace glidra {

// Whether the program may read the input devices and synthesise input: on
// Linux, the access to the touchpads, keyboards and /dev/uinput that the
// input service or the program's udev rules give (the Linux adapter,
// InputAccessTrust, says how). The actions that synthesise input and the
// watching of other applications' keys need it.
class InputAccess {
public:
    virtual ~InputAccess() = default;

    // Asked afresh on each call: the user can grant or revoke it at any time.
    virtual bool isProcessTrusted() const = 0;

    // Whether one grant of input access is there, asked afresh on each call.
    // Where the system has one trust for everything, every grant follows it.
    virtual bool hasInputGrant(InputGrant) const { return isProcessTrusted(); }

    // Whether the input access comes from the system's input service.
    virtual InputService inputService() const { return InputService::notInstalled; }
};

}  // namespace glidra
