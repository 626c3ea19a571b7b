#pragma once

#include "notices/HUDNotice.h"
#include "platform/ScreenKeyboardSetting.h"

namespace glidra {

// Shows the desktop's on-screen keyboard by switching on the desktop's own
// setting for it, which the desktop follows at once. It never switches the
// keyboard off, and opens no window, so the focus stays where it is.
class ScreenKeyboardToggle {
public:
    explicit ScreenKeyboardToggle(ScreenKeyboardSetting& setting) : setting_(setting) {}

    // A success when the keyboard is on, already or now; on a desktop without
    // the setting, that the desktop has no keyboard to open (trying again
    // cannot help); an error when the setting did not take.
    HUDNotice show();

private:
    ScreenKeyboardSetting& setting_;
};

}  // namespace glidra
