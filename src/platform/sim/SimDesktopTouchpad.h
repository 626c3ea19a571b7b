#pragma once

#include "platform/DesktopTouchpad.h"

namespace glidra {

// Tap settings a test sets; nothing is said until it does.
class SimDesktopTouchpad final : public DesktopTouchpad {
public:
    using DesktopTouchpad::DesktopTouchpad;

    TouchpadTapSettings tapSettings() const override { return settings_; }
    void refresh() override { ++refreshes_; }

    void set(const TouchpadTapSettings& settings) {
        if (settings == settings_) return;
        settings_ = settings;
        Q_EMIT changed();
    }
    int refreshes() const { return refreshes_; }

private:
    TouchpadTapSettings settings_;
    int refreshes_ = 0;
};

}  // namespace glidra
