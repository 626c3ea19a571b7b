#pragma once

#include <QObject>

#include <optional>

namespace glidra {

// What the desktop itself makes of taps on the touchpad, beside the
// program's rules: both read the same touchpad. Each field is empty where the
// desktop does not say.
struct TouchpadTapSettings {
    // Which buttons a tap of one, two and three fingers clicks.
    enum class ButtonMap {
        // left, right, middle: libinput's default
        leftRightMiddle,
        // left, middle, right
        leftMiddleRight,
    };
    std::optional<bool> tapToClick;
    std::optional<ButtonMap> buttonMap;

    bool operator==(const TouchpadTapSettings&) const = default;
};

// The desktop's touchpad settings, read where the desktop keeps them. Read
// by the settings window only: nothing of the gesture engine depends on
// them. Signals arrive on the main thread.
class DesktopTouchpad : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~DesktopTouchpad() override = default;

    // As last read; empty fields until the desktop answered.
    virtual TouchpadTapSettings tapSettings() const = 0;
    // Reads them again, for a desktop that does not announce its changes;
    // `changed` follows when they differ.
    virtual void refresh() = 0;

Q_SIGNALS:
    void changed();
};

}  // namespace glidra
