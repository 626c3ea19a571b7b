/*
 * Picks the running desktop's desktop-icons key, opens it through openBooleanKey and serves it as
 * DesktopPreferences. setShowDesktopIcons only stages a value, and synchronize is what writes it
 * or resets the key. onChange connects the GSettings signals once, to announce, which forwards to
 * the stored callback. The destructor disconnects those handlers before releasing the settings.
 */
#include "platform/linux/gui/GSettingsDesktopPreferences.h"

#include "platform/linux/gui/GSettingsBooleanKey.h"

#include <gio/gio.h>

namespace glidra::linux_platform {

std::optional<GSettingsDesktopPreferences::Switch> GSettingsDesktopPreferences::switchFor(
    const QString& currentDesktop) {
    if (namesDesktop(currentDesktop, u"MATE")) return Switch{"org.mate.background", "show-desktop-icons"};
    // Cinnamon's switch sits in Nemo's schema, whichever of the two names the desktop list uses.
    if (namesDesktop(currentDesktop, u"X-Cinnamon") || namesDesktop(currentDesktop, u"Cinnamon")) {
        return Switch{"org.nemo.desktop", "show-desktop-icons"};
    }
    return std::nullopt;
}

GSettingsDesktopPreferences::GSettingsDesktopPreferences(const std::optional<Switch>& desktopSwitch,
                                                         GSettingsSchemaSource* source, GSettingsBackend* backend) {
    // With no switch, settings_ stays null, so every query answers "no switch" and every write
    // fails.
    if (!desktopSwitch) return;
    settings_ = openBooleanKey(source, desktopSwitch->schema.constData(), desktopSwitch->key.constData(), backend);
    // key_ is only filled once the settings opened, so an empty key_ always goes with null
    // settings_.
    if (settings_) key_ = desktopSwitch->key;
}

GSettingsDesktopPreferences::~GSettingsDesktopPreferences() {
    if (!settings_) return;
    g_signal_handlers_disconnect_by_data(settings_, this);
    g_object_unref(settings_);
}

bool GSettingsDesktopPreferences::isWritable() const {
    return settings_ && g_settings_is_writable(settings_, key_.constData());
}

void GSettingsDesktopPreferences::onChange(std::function<void()> changed) {
    if (!settings_) return;
    const bool connected = bool(changed_);
    changed_ = std::move(changed);
    // Once a callback is held, a later call only replaces it and connects nothing more.
    if (connected) return;
    g_signal_connect(settings_, "changed", G_CALLBACK(&GSettingsDesktopPreferences::announce), this);
    g_signal_connect(settings_, "writable-changed", G_CALLBACK(&GSettingsDesktopPreferences::announce), this);
    // GSettings announces a key only once it has been read.
    (void)showDesktopIcons();
}

void GSettingsDesktopPreferences::announce(GSettings*, const char* key, void* self) {
    auto* preferences = static_cast<GSettingsDesktopPreferences*>(self);
    // A null key counts as touching the switch; any other key of the same schema is ignored.
    if (key && preferences->key_ != key) return;
    if (preferences->changed_) preferences->changed_();
}

std::optional<DefaultsValue> GSettingsDesktopPreferences::showDesktopIcons() const {
    if (!settings_) return std::nullopt;
    return DefaultsValue(bool(g_settings_get_boolean(settings_, key_.constData())));
}

// The write goes to the settings store in the background; waiting for it
// could stall on a store that does not answer.
bool GSettingsDesktopPreferences::synchronize() {
    if (!settings_) return false;
    // Nothing staged means "no choice of the user's", so the key is reset to the schema's default.
    // Writability is checked first because g_settings_reset reports nothing.
    if (!staged_) {
        if (!g_settings_is_writable(settings_, key_.constData())) return false;
        g_settings_reset(settings_, key_.constData());
        return true;
    }
    // A staged value that is not a Boolean is refused without writing.
    if (!std::holds_alternative<bool>(*staged_)) return false;
    // g_settings_set_boolean answers FALSE when the key is locked.
    return g_settings_set_boolean(settings_, key_.constData(), std::get<bool>(*staged_));
}

}  // namespace glidra::linux_platform
