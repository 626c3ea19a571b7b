#pragma once

#include "channel/TryGate.h"
#include "platform/KeyEventMonitor.h"
#include "platform/MouseButtonMonitor.h"

#include <vector>

namespace glidra::channel {

// Tells the gate of the user's presses (buttons and keys, read from the
// devices) while one of the windows has the focus: a try is asked from a
// focused window, and the devices stay unwatched the rest of the time.
class TryPresses {
public:
    TryPresses(TryGate& gate, MouseButtonMonitor& buttons, KeyEventMonitor& keys)
        : gate_(gate), buttons_(buttons), keys_(keys) {}
    ~TryPresses() { setWatching(false); }
    TryPresses(const TryPresses&) = delete;
    TryPresses& operator=(const TryPresses&) = delete;

    void setWatching(bool watching);
    bool isWatching() const { return !buttonTokens_.empty(); }

private:
    TryGate& gate_;
    MouseButtonMonitor& buttons_;
    KeyEventMonitor& keys_;
    std::vector<MouseButtonMonitor::Token> buttonTokens_;
    std::vector<KeyEventMonitor::Token> keyTokens_;
};

}  // namespace glidra::channel
