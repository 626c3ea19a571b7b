/*
 * Reads tap-to-click and the tap button map from wherever the running desktop keeps them, and
 * emits changed only when they differ from the last reading. On GNOME, a GSettings "changed"
 * signal calls refresh, which reads synchronously. On Plasma Wayland, refresh starts a coroutine
 * that walks KWin's input devices over D-Bus. A counter and a QPointer keep a late or orphaned
 * answer from being taken. take() is the single place where settings_ changes.
 */
#include "platform/linux/gui/LinuxDesktopTouchpad.h"

#include "platform/linux/DBusCall.h"
#include "platform/linux/gui/GSettingsBooleanKey.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QPointer>

#include <gio/gio.h>

namespace glidra::linux_platform {

namespace {

constexpr const char* kTapToClick = "tap-to-click";
constexpr const char* kTapButtonMap = "tap-button-map";

const QString kKWin = QStringLiteral("org.kde.KWin");
const QString kDevices = QStringLiteral("/org/kde/KWin/InputDevice");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kDevice = QStringLiteral("org.kde.KWin.InputDevice");

// User data is the touchpad itself. Any key change re-reads both values.
void gnomeChanged(GSettings*, const char*, gpointer touchpad) { static_cast<DesktopTouchpad*>(touchpad)->refresh(); }

}  // namespace

LinuxDesktopTouchpad::LinuxDesktopTouchpad(SystemGestureDesktop desktop, QDBusConnection bus,
                                           GSettingsSchemaSource* source, GSettingsBackend* backend, QObject* parent)
    : DesktopTouchpad(parent), desktop_(desktop), bus_(std::move(bus)) {
    if (desktop_ == SystemGestureDesktop::gnome) {
        if (GSettings* settings = openBooleanKey(source, kSchema, kTapToClick, backend)) {
            gnome_.reset(settings, g_object_unref);
            GSettingsSchema* schema = nullptr;
            // The property returns a new schema reference, hence the unref below.
            g_object_get(settings, "settings-schema", &schema, nullptr);
            // The button map is read only when the schema has that key; otherwise buttonMap keeps
            // its default.
            gnomeButtonMap_ = schema && g_settings_schema_has_key(schema, kTapButtonMap);
            if (schema) g_settings_schema_unref(schema);
            // Every key of the touchpad schema triggers a refresh, not only the two read; take()
            // drops readings that are unchanged.
            g_signal_connect(settings, "changed", G_CALLBACK(gnomeChanged), this);
        }
    }
    // On GNOME this reads at once; on Plasma Wayland it only starts the asynchronous reading.
    refresh();
}

LinuxDesktopTouchpad::~LinuxDesktopTouchpad() {
    if (gnome_) g_signal_handlers_disconnect_by_data(gnome_.get(), this);
}

void LinuxDesktopTouchpad::refresh() {
    if (desktop_ == SystemGestureDesktop::gnome) {
        readGnome();
    } else if (desktop_ == SystemGestureDesktop::plasmaWayland && bus_.isConnected()) {
        // The reading is not awaited; its result arrives later through take().
        auto reading = readKWin();
        Q_UNUSED(reading);
    }
}

void LinuxDesktopTouchpad::readGnome() {
    if (!gnome_) return;
    TouchpadTapSettings read;
    read.tapToClick = g_settings_get_boolean(gnome_.get(), kTapToClick) != FALSE;
    if (gnomeButtonMap_) {
        gchar* map = g_settings_get_string(gnome_.get(), kTapButtonMap);
        // "default" is libinput's: left, right, middle.
        read.buttonMap = g_strcmp0(map, "lmr") == 0 ? TouchpadTapSettings::ButtonMap::leftMiddleRight
                                                    : TouchpadTapSettings::ButtonMap::leftRightMiddle;
        g_free(map);
    }
    take(read);
}

// The first enabled touchpad among KWin's input devices speaks for all.
QCoro::Task<void> LinuxDesktopTouchpad::readKWin() {
    // Lets the coroutine see that the object was destroyed while it waited on D-Bus.
    const QPointer<LinuxDesktopTouchpad> self(this);
    // Example: two refreshes number their readings 1 and 2. When reading 1 resumes, readings_ is
    // already 2, so it gives up and only reading 2 is taken.
    const quint64 reading = ++readings_;
    auto listing = callDBus(bus_, {kKWin, kDevices, kProperties, QStringLiteral("Get")},
                            {QStringLiteral("org.kde.KWin.InputDeviceManager"), QStringLiteral("devicesSysNames")});
    const auto names = co_await listing;
    if (!self || reading != readings_ || !names || names->isEmpty()) co_return;
    // Properties.Get answers with a variant that wraps the list of device names.
    const QStringList devices = names->constFirst().value<QDBusVariant>().variant().toStringList();
    for (const QString& device : devices) {
        auto asking = callDBus(
            bus_, {kKWin, kDevices + QLatin1Char('/') + device, kProperties, QStringLiteral("GetAll")}, {kDevice});
        const auto answer = co_await asking;
        if (!self || reading != readings_) co_return;
        if (!answer || answer->isEmpty()) continue;
        const QVariantMap properties = qdbus_cast<QVariantMap>(answer->constFirst());
        if (!properties.value(QStringLiteral("touchpad")).toBool() ||
            !properties.value(QStringLiteral("enabled"), true).toBool()) {
            continue;
        }
        TouchpadTapSettings read;
        // Properties KWin leaves out keep the defaults of TouchpadTapSettings.
        if (properties.contains(QStringLiteral("tapToClick"))) {
            read.tapToClick = properties.value(QStringLiteral("tapToClick")).toBool();
        }
        if (properties.contains(QStringLiteral("lmrTapButtonMap"))) {
            read.buttonMap = properties.value(QStringLiteral("lmrTapButtonMap")).toBool()
                                 ? TouchpadTapSettings::ButtonMap::leftMiddleRight
                                 : TouchpadTapSettings::ButtonMap::leftRightMiddle;
        }
        // Only the first enabled touchpad is taken; when none is found, the last settings stay.
        take(read);
        co_return;
    }
}

void LinuxDesktopTouchpad::take(const TouchpadTapSettings& settings) {
    // Unchanged settings emit nothing, so repeated refreshes cost no signals.
    if (settings == settings_) return;
    settings_ = settings;
    Q_EMIT changed();
}

}  // namespace glidra::linux_platform
