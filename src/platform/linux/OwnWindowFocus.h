#pragma once

namespace glidra::linux_platform {

// Whether one of the program's windows has the keyboard focus, as the
// windows tell it: the kernel's events say nothing of windows, and the input
// adapters have none of their own to ask. Main thread only.
class OwnWindowFocus {
public:
    bool focused() const { return focused_; }
    void setFocused(bool focused) { focused_ = focused; }

private:
    bool focused_ = false;
};

}  // namespace glidra::linux_platform
