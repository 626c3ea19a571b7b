#pragma once

#include "platform/ScreenKeyboardSetting.h"
#include "platform/linux/CurrentDesktop.h"

#include <functional>
#include <memory>

using GSettings = struct _GSettings;
using GSettingsSchemaSource = struct _GSettingsSchemaSource;
using GSettingsBackend = struct _GSettingsBackend;

namespace glidra::linux_platform {

// GNOME's screen keyboard, switched by the desktop's own setting
// (screen-keyboard-enabled of org.gnome.desktop.a11y.applications), which the
// shell follows at once; nothing takes the focus. It exists only on GNOME
// with the schema installed: another desktop with GNOME's schema installed
// does not follow the setting.
class GnomeScreenKeyboardSetting final : public ScreenKeyboardSetting {
public:
    static constexpr const char* kSchema = "org.gnome.desktop.a11y.applications";
    static constexpr const char* kKey = "screen-keyboard-enabled";

    // Whether the desktops that XDG_CURRENT_DESKTOP names follow the setting.
    static bool followsSetting(const QString& currentDesktop);

    // On the desktops `currentDesktop` names, looks the schema up in `source`
    // (the installed schemas when null) and stores through `backend` (the
    // user's settings when null).
    explicit GnomeScreenKeyboardSetting(const QString& currentDesktop = linux_platform::currentDesktop(),
                                        GSettingsSchemaSource* source = nullptr, GSettingsBackend* backend = nullptr);
    ~GnomeScreenKeyboardSetting() override;
    GnomeScreenKeyboardSetting(const GnomeScreenKeyboardSetting&) = delete;
    GnomeScreenKeyboardSetting& operator=(const GnomeScreenKeyboardSetting&) = delete;

    bool exists() const override { return settings_ != nullptr; }
    bool isOn() const override;
    bool switchOn() override;

    // Whether the administrator left the setting for the user to change.
    bool isWritable() const;
    // Calls `changed` whenever the setting or its writability changed, by
    // whatever program; the settings store announces it.
    void onChange(std::function<void()> changed);

private:
    static void announce(GSettings* settings, const char* key, void* self);

    std::shared_ptr<GSettings> settings_;
    std::function<void()> changed_;
};

}  // namespace glidra::linux_platform
