/*
 * Wraps GNOME's screen-keyboard key in ScreenKeyboardSetting, and only opens it when the current
 * desktop names GNOME. The GSettings object is shared with a g_object_unref deleter. onChange
 * connects both signals once, to announce, which filters on kKey and forwards to the stored
 * callback. The destructor disconnects these handlers.
 */
#include "platform/linux/gui/GnomeScreenKeyboardSetting.h"

#include "platform/linux/gui/GSettingsBooleanKey.h"

#include <gio/gio.h>

#include <cstring>

namespace glidra::linux_platform {

bool GnomeScreenKeyboardSetting::followsSetting(const QString& currentDesktop) {
    return namesDesktop(currentDesktop, u"GNOME");
}

GnomeScreenKeyboardSetting::GnomeScreenKeyboardSetting(const QString& currentDesktop, GSettingsSchemaSource* source,
                                                       GSettingsBackend* backend) {
    if (!followsSetting(currentDesktop)) return;
    // On any other desktop, or without the schema, settings_ stays empty and exists() answers
    // false.
    if (GSettings* settings = openBooleanKey(source, kSchema, kKey, backend)) settings_.reset(settings, g_object_unref);
}

GnomeScreenKeyboardSetting::~GnomeScreenKeyboardSetting() {
    // Runs before settings_ releases its reference, so no signal can still reach this object
    // afterwards.
    if (settings_) g_signal_handlers_disconnect_by_data(settings_.get(), this);
}

bool GnomeScreenKeyboardSetting::isWritable() const {
    return settings_ && g_settings_is_writable(settings_.get(), kKey);
}

void GnomeScreenKeyboardSetting::onChange(std::function<void()> changed) {
    if (!settings_) return;
    const bool connected = bool(changed_);
    changed_ = std::move(changed);
    // Once a callback is held, a later call only replaces it and connects nothing more.
    if (connected) return;
    g_signal_connect(settings_.get(), "changed", G_CALLBACK(&GnomeScreenKeyboardSetting::announce), this);
    g_signal_connect(settings_.get(), "writable-changed", G_CALLBACK(&GnomeScreenKeyboardSetting::announce), this);
    // GSettings announces a key only once it has been read.
    (void)isOn();
}

void GnomeScreenKeyboardSetting::announce(GSettings*, const char* key, void* self) {
    auto* setting = static_cast<GnomeScreenKeyboardSetting*>(self);
    // A null key counts as this setting; other keys of the schema are ignored.
    if (key && std::strcmp(key, kKey) != 0) return;
    if (setting->changed_) setting->changed_();
}

// Without settings, the keyboard counts as off.
bool GnomeScreenKeyboardSetting::isOn() const { return settings_ && g_settings_get_boolean(settings_.get(), kKey); }

bool GnomeScreenKeyboardSetting::switchOn() {
    // A key the administrator locked is not written.
    if (!settings_ || !g_settings_is_writable(settings_.get(), kKey)) return false;
    return g_settings_set_boolean(settings_.get(), kKey, TRUE);
}

}  // namespace glidra::linux_platform
