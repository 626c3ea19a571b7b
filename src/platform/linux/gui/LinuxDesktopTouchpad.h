#pragma once

#include "platform/DesktopIntegration.h"
#include "platform/DesktopTouchpad.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>

#include <memory>

using GSettings = struct _GSettings;
using GSettingsSchemaSource = struct _GSettingsSchemaSource;
using GSettingsBackend = struct _GSettingsBackend;

namespace glidra::linux_platform {

// The tap settings of the running desktop, where it keeps them: GNOME's
// touchpad schema (read through GSettings, which announces its changes) or
// KWin's input devices on the session bus (read again on refresh(); KWin
// announces nothing). Any other desktop says nothing. Nothing blocks.
class LinuxDesktopTouchpad final : public DesktopTouchpad {
    Q_OBJECT

public:
    static constexpr const char* kSchema = "org.gnome.desktop.peripherals.touchpad";

    // `source` and `backend`: GNOME's schemas and settings, the installed
    // ones and the user's when null.
    LinuxDesktopTouchpad(SystemGestureDesktop desktop, QDBusConnection bus, GSettingsSchemaSource* source = nullptr,
                         GSettingsBackend* backend = nullptr, QObject* parent = nullptr);
    ~LinuxDesktopTouchpad() override;

    TouchpadTapSettings tapSettings() const override { return settings_; }
    void refresh() override;

private:
    void readGnome();
    QCoro::Task<void> readKWin();
    void take(const TouchpadTapSettings& settings);

    SystemGestureDesktop desktop_;
    QDBusConnection bus_;
    std::shared_ptr<GSettings> gnome_;
    bool gnomeButtonMap_ = false;
    TouchpadTapSettings settings_;
    // Counts the readings of KWin's devices, so that only the last one
    // asked is taken.
    quint64 readings_ = 0;
};

}  // namespace glidra::linux_platform
