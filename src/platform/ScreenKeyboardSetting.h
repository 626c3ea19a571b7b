#pragma once

namespace glidra {

// The desktop's setting that shows its on-screen keyboard, which the desktop
// follows at once. Only some desktops have one that another program may
// write (GNOME Shell's screen-keyboard-enabled); elsewhere it is missing.
class ScreenKeyboardSetting {
public:
    virtual ~ScreenKeyboardSetting() = default;

    // Whether this desktop has the setting; without it nothing here reads
    // as on and nothing is written.
    virtual bool exists() const = 0;
    // The keyboard is on, as stored now.
    virtual bool isOn() const = 0;
    // Stores it on; false when the setting is missing or was not written.
    virtual bool switchOn() = 0;
};

}  // namespace glidra
