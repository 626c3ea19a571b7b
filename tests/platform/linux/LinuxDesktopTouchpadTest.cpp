// The desktop's tap settings where each desktop keeps them: GNOME's schema
// (compiled into a folder of the test's own, the settings in memory) and
// KWin's input devices on a bus of the test's own. KWin on a virtual output
// has no touchpad to describe, so its devices are the test's.

#include "platform/CompiledSchemas.h"
#include "platform/linux/gui/LinuxDesktopTouchpad.h"

#include "support/PrivateDbusDaemon.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <QTest>

#include <gio/gio.h>

#include <map>

namespace glidra::linux_platform {
namespace {

using Map = TouchpadTapSettings::ButtonMap;

// Only the two touchpad keys the reader uses are declared. tap-button-map is stored by nick, so
// the later writes of "lmr" and "lrm" pick enum entries by those names.
constexpr const char* kGnomeTouchpad = R"(<schemalist>
  <enum id="org.gnome.desktop.GDesktopTouchpadTapButtonMap">
    <value nick="default" value="0"/>
    <value nick="lrm" value="1"/>
    <value nick="lmr" value="2"/>
  </enum>
  <schema id="org.gnome.desktop.peripherals.touchpad" path="/org/gnome/desktop/peripherals/touchpad/">
    <key name="tap-to-click" type="b"><default>false</default></key>
    <key name="tap-button-map" enum="org.gnome.desktop.GDesktopTouchpadTapButtonMap"><default>'default'</default></key>
  </schema>
</schemalist>
)";

TEST(LinuxDesktopTouchpadTest, GnomeSaysWhatItsTouchpadSchemaHoldsAndEachChange) {
    test::CompiledSchemas schemas{kGnomeTouchpad};
    if (schemas.compilerMissing()) GTEST_SKIP() << "glib-compile-schemas is not installed";
    ASSERT_TRUE(schemas.isReady());
    // The bus connection is empty because GNOME's settings come through GSettings. The schema
    // source and backend make the reader use the test's compiled schema and its in-memory
    // settings.
    LinuxDesktopTouchpad touchpad(SystemGestureDesktop::gnome, QDBusConnection(QString()), schemas.source(),
                                  schemas.backend());
    // The untouched defaults read as tap off and the 'default' map as leftRightMiddle.
    EXPECT_EQ(touchpad.tapSettings(), (TouchpadTapSettings{false, Map::leftRightMiddle}));

    // The user changes them in GNOME's settings.
    GSettingsSchema* schema = g_settings_schema_source_lookup(schemas.source(), LinuxDesktopTouchpad::kSchema, TRUE);
    // A second GSettings object on the same backend plays the user. Its writes reach the reader as
    // change notifications.
    GSettings* user = g_settings_new_full(schema, schemas.backend(), nullptr);
    g_settings_schema_unref(schema);
    // The spy is created before the writes so that it counts the changes they cause.
    QSignalSpy changed(&touchpad, &DesktopTouchpad::changed);
    g_settings_set_boolean(user, "tap-to-click", TRUE);
    g_settings_set_string(user, "tap-button-map", "lmr");
    // qWaitFor runs the event loop, which the GSettings notifications need in order to reach the
    // reader. The two writes may arrive as one change or as two, so only at least one is required.
    EXPECT_TRUE(QTest::qWaitFor([&] { return touchpad.tapSettings() == TouchpadTapSettings{true, Map::leftMiddleRight}; },
                                5'000));
    EXPECT_GE(changed.count(), 1);
    // Switching back checks that the reader follows later changes, not only the first one.
    g_settings_set_string(user, "tap-button-map", "lrm");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return touchpad.tapSettings() == TouchpadTapSettings{true, Map::leftRightMiddle}; }, 5'000));
    g_object_unref(user);
}

TEST(LinuxDesktopTouchpadTest, GnomeWithoutTheSchemaAndOtherDesktopsSayNothing) {
    test::CompiledSchemas other{R"(<schemalist>
  <schema id="org.example.touchpad" path="/org/example/touchpad/">
    <key name="tap-to-click" type="b"><default>true</default></key>
  </schema>
</schemalist>
)"};
    if (other.compilerMissing()) GTEST_SKIP() << "glib-compile-schemas is not installed";
    ASSERT_TRUE(other.isReady());
    // A schema source without the GNOME touchpad schema yields the default-constructed settings
    // rather than an error.
    LinuxDesktopTouchpad gnome(SystemGestureDesktop::gnome, QDBusConnection(QString()), other.source(), other.backend());
    EXPECT_EQ(gnome.tapSettings(), TouchpadTapSettings());
    test::CompiledSchemas schemas{kGnomeTouchpad};
    ASSERT_TRUE(schemas.isReady());
    // An X11 session of a desktop without gestures reads nothing, GNOME's
    // schema installed or not.
    LinuxDesktopTouchpad quiet(SystemGestureDesktop::withoutGestures, QDBusConnection(QString()), schemas.source(),
                               schemas.backend());
    EXPECT_EQ(quiet.tapSettings(), TouchpadTapSettings());
}

// KWin's input devices: the manager's list and each device's properties,
// as KWin exports them (org.kde.KWin.InputDevice, properties only).
class FakeKWinDevices final : public QDBusVirtualObject {
public:
    // Keyed by the device's system name, which is also the last segment of its object path.
    // std::map keeps the names sorted, so event3 is listed before event5.
    std::map<QString, QVariantMap> devices;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        QDBusConnection replying = connection;
        const QString path = message.path();
        // Only the property name is checked; the interface argument of Get is ignored.
        if (message.member() == QLatin1String("Get") && path == QLatin1String("/org/kde/KWin/InputDevice") &&
            message.arguments().value(1).toString() == QLatin1String("devicesSysNames")) {
            QStringList names;
            for (const auto& [name, properties] : devices) names << name;
            replying.send(message.createReply(QVariant::fromValue(QDBusVariant(names))));
            return true;
        }
        // A device path is looked up by its last segment, so /org/kde/KWin/InputDevice/event5
        // finds "event5".
        const auto found = devices.find(path.section(QLatin1Char('/'), -1));
        if (message.member() == QLatin1String("GetAll") && found != devices.end() &&
            message.arguments().value(0).toString() == QLatin1String("org.kde.KWin.InputDevice")) {
            replying.send(message.createReply(QVariant::fromValue(found->second)));
            return true;
        }
        // Any other call gets UnknownObject. Returning true stops Qt from sending a reply of its
        // own as well.
        replying.send(message.createErrorReply(QDBusError::UnknownObject, path));
        return true;
    }
};

TEST(LinuxDesktopTouchpadTest, KWinSaysWhatItsFirstTouchpadDoesWhenAsked) {
    test::PrivateDbusDaemon daemon;
    if (!daemon.isRunning()) GTEST_SKIP() << "no private dbus-daemon: " << daemon.failure().toStdString();
    QDBusConnection kwin = QDBusConnection::connectToBus(daemon.address(), QStringLiteral("fake-kwin"));
    FakeKWinDevices fake;
    // event3 taps to click but is not a touchpad, so the reader must pass over it to event5.
    // event5's lmrTapButtonMap of false gives leftRightMiddle.
    fake.devices[QStringLiteral("event3")] = {{QStringLiteral("touchpad"), false}, {QStringLiteral("tapToClick"), true}};
    fake.devices[QStringLiteral("event5")] = {{QStringLiteral("touchpad"), true},
                                              {QStringLiteral("enabled"), true},
                                              {QStringLiteral("tapToClick"), true},
                                              {QStringLiteral("lmrTapButtonMap"), false}};
    // SubPath lets this one object answer both the manager path and every device path below it.
    ASSERT_TRUE(kwin.registerVirtualObject(QStringLiteral("/org/kde/KWin/InputDevice"), &fake,
                                           QDBusConnection::SubPath));
    ASSERT_TRUE(kwin.registerService(QStringLiteral("org.kde.KWin")));
    // The reader has its own connection, so its calls go through the daemon to the fake like any
    // other client's.
    QDBusConnection bus = QDBusConnection::connectToBus(daemon.address(), QStringLiteral("touchpad-reader"));

    LinuxDesktopTouchpad touchpad(SystemGestureDesktop::plasmaWayland, bus);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return touchpad.tapSettings() == TouchpadTapSettings{true, Map::leftRightMiddle}; }, 5'000));

    // The user switches the map in System Settings; KWin announces nothing,
    // the next reading finds it.
    fake.devices[QStringLiteral("event5")][QStringLiteral("lmrTapButtonMap")] = true;
    QSignalSpy changed(&touchpad, &DesktopTouchpad::changed);
    // Nothing is pushed by the fake, so only refresh makes the reader ask again. The new map must
    // emit changed exactly once.
    touchpad.refresh();
    EXPECT_TRUE(QTest::qWaitFor([&] { return changed.count() == 1; }, 5'000));
    EXPECT_EQ(touchpad.tapSettings(), (TouchpadTapSettings{true, Map::leftMiddleRight}));

    // A touchpad switched off speaks for nothing.
    fake.devices[QStringLiteral("event5")][QStringLiteral("enabled")] = false;
    touchpad.refresh();
    // A fixed wait gives the refresh reply time to arrive, after which no further change may have
    // been emitted.
    QTest::qWait(300);
    EXPECT_EQ(changed.count(), 1);

    QDBusConnection::disconnectFromBus(QStringLiteral("touchpad-reader"));
    // The fake is a stack object that the connection points to, so it is unregistered before it
    // goes out of scope.
    kwin.unregisterObject(QStringLiteral("/org/kde/KWin/InputDevice"), QDBusConnection::UnregisterTree);
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-kwin"));
}

}  // namespace
}  // namespace glidra::linux_platform
