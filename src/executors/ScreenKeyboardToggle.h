#pragma once

#include "platform/ScreenKeyboardSetting.h"

namespace glidra {

// Shows the desktop's on-screen keyboard by switching on the desktop's own
// setting for it, which the desktop follows at once. It never switches the
// keyboard off, and opens no window, so the focus stays where it is.
class ScreenKeyboardToggle {
public:
    explicit ScreenKeyboardToggle(ScreenKeyboardSetting& setting) : setting_(setting) {}

    // True when the keyboard is on, already or now; false on a desktop
    // without the setting, or when it did not take.
    bool show();

private:
    ScreenKeyboardSetting& setting_;
};

}  // namespace glidra
