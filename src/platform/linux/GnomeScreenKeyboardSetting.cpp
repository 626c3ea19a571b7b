#include "platform/linux/GnomeScreenKeyboardSetting.h"

#include "platform/linux/GSettingsBooleanKey.h"

#include <gio/gio.h>

namespace glidra::linux_platform {

bool GnomeScreenKeyboardSetting::followsSetting(const QString& currentDesktop) {
    return namesDesktop(currentDesktop, u"GNOME");
}

GnomeScreenKeyboardSetting::GnomeScreenKeyboardSetting(const QString& currentDesktop, GSettingsSchemaSource* source,
                                                       GSettingsBackend* backend) {
    if (!followsSetting(currentDesktop)) return;
    if (GSettings* settings = openBooleanKey(source, kSchema, kKey, backend)) settings_.reset(settings, g_object_unref);
}

GnomeScreenKeyboardSetting::~GnomeScreenKeyboardSetting() = default;

bool GnomeScreenKeyboardSetting::isOn() const { return settings_ && g_settings_get_boolean(settings_.get(), kKey); }

bool GnomeScreenKeyboardSetting::switchOn() {
    // A key the administrator locked is not written.
    if (!settings_ || !g_settings_is_writable(settings_.get(), kKey)) return false;
    return g_settings_set_boolean(settings_.get(), kKey, TRUE);
}

}  // namespace glidra::linux_platform
