#include "platform/linux/gui/QtSystemTray.h"

#include "platform/linux/gui/DBusMenuExporter.h"
#include "platform/linux/gui/StatusNotifierItem.h"
#include "support/LogCapture.h"
#include "support/PrivateSessionBus.h"
#include "support/SpawnedProcess.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <chrono>
#include <future>
#include <optional>
#include <utility>

namespace glidra::linux_platform {
namespace {

using namespace std::chrono_literals;

// What Qt would answer, as the test sets it, and how often it was asked.
struct Probe {
    bool tray = false;
    int asked = 0;
    QtSystemTray::Probe function() {
        return [this] {
            ++asked;
            return tray;
        };
    }
};

TEST(QtSystemTrayTest, ATrayThereAtStartNeedsNoWatching) {
    Probe probe;
    probe.tray = true;
    QtSystemTray tray(QDBusConnection(QStringLiteral("none")), probe.function());
    EXPECT_TRUE(tray.isAvailable());
    EXPECT_FALSE(tray.isPolling());
    EXPECT_EQ(probe.asked, 1);
}

// An xembed tray gives no sign: asking Qt again finds it, for a while.
TEST(QtSystemTrayTest, AskingAgainFindsALateTrayAndStopsAfterTheWatchPeriod) {
    Probe probe;
    QtSystemTray found(QDBusConnection(QStringLiteral("none")), probe.function(), TrayWatch{10ms, 10min});
    QSignalSpy came(&found, &SystemTray::becameAvailable);
    EXPECT_FALSE(found.isAvailable());
    EXPECT_TRUE(found.isPolling());
    probe.tray = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return came.count() == 1; }, 10000));
    EXPECT_TRUE(found.isAvailable());
    EXPECT_FALSE(found.isPolling());

    // Five asks in the period (50 ms at 10 ms), after the two at start.
    Probe never;
    QtSystemTray none(QDBusConnection(QStringLiteral("none")), never.function(), TrayWatch{10ms, 50ms});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !none.isPolling(); }, 10000));
    EXPECT_EQ(never.asked, 2 + 5);
    EXPECT_FALSE(none.isAvailable());
}

// The panel's side of the StatusNotifier protocol, read with GLib's own
// D-Bus client (gdbus), as the panels of GNOME and others read it. The item
// answers from this process's event loop, which runs while gdbus waits.
class Panel {
public:
    explicit Panel(const test::PrivateSessionBus& bus) : address_(bus.address().toUtf8()) {}

    // A call's answer as GLib prints it; nothing when the call failed.
    std::optional<QString> call(const QString& service, const QString& path, const QString& method,
                                const QStringList& arguments = {}) const {
        QList<QByteArray> argv{"call",          "--address",   address_,   "--dest",       service.toUtf8(),
                               "--object-path", path.toUtf8(), "--method", method.toUtf8()};
        for (const QString& argument : arguments) argv.append(argument.toUtf8());
        auto running = std::async(std::launch::async, [argv] { return test::runToEnd("gdbus", argv, {}, 10000); });
        // runToEnd ends gdbus within its own bound.
        if (!QTest::qWaitFor([&] { return running.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                             15000)) {
            return std::nullopt;
        }
        const auto finished = running.get();
        if (!finished || finished->exitCode != 0) {
            lastError = method + QStringLiteral(": ") +
                        (finished ? QString::fromUtf8(finished->log) : QStringLiteral("no answer"));
            return std::nullopt;
        }
        return QString::fromUtf8(finished->output).trimmed();
    }
    std::optional<QString> property(const QString& service, const QString& path, const QString& interface,
                                    const QString& name) const {
        return call(service, path, QStringLiteral("org.freedesktop.DBus.Properties.Get"), {interface, name});
    }
    std::optional<QString> watcherItems() const {
        return property(QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
                        QStringLiteral("org.kde.StatusNotifierWatcher"),
                        QStringLiteral("RegisteredStatusNotifierItems"));
    }

    // Why the last call that failed did.
    mutable QString lastError;

private:
    QByteArray address_;
};

// A StatusNotifier watcher of the test's own: the standalone one Debian
// ships, as a panel starts it.
struct Watcher {
    explicit Watcher(const test::PrivateSessionBus& bus) : bus_(bus) {}
    bool start() {
        return process.start("status-notifier-watcher", {},
                             test::testEnvironment({"DBUS_SESSION_BUS_ADDRESS=" + bus_.address().toUtf8()}));
    }
    test::SpawnedProcess process;
    const test::PrivateSessionBus& bus_;
};

// The menu's signals as a panel's host receives them.
class MenuSignals final : public QObject {
    Q_OBJECT

public:
    QList<QDBusMessage> received;

public Q_SLOTS:
    void receive(const QDBusMessage& message) { received.append(message); }
};

// Qt decides about StatusNotifier hosts once per process; a panel's watcher
// and host that come after the program get the program's own item.
TEST(QtSystemTrayTest, AWatcherAndHostThatComeLaterGetTheProgramsOwnItemWithItsMenu) {
    for (const char* program : {"status-notifier-watcher", "gdbus"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
            GTEST_SKIP() << program
                         << " is not installed (Debian packages haskell-status-notifier-item-utils, "
                            "libglib2.0-bin; scripts/test installs them)";
        }
    }
    test::PrivateSessionBus bus;
    if (!bus.isRunning()) GTEST_SKIP() << "no private session bus: " << bus.failure().toStdString();
    Probe probe;
    QtSystemTray tray(bus.connect(QStringLiteral("glidra-tray")), probe.function(), TrayWatch{1h, 1h});
    QSignalSpy came(&tray, &SystemTray::becameAvailable);
    ASSERT_FALSE(tray.isAvailable());

    Watcher watcher(bus);
    ASSERT_TRUE(watcher.start());
    const Panel panel(bus);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.watcherItems().has_value(); }, 10000)) << "no watcher";
    // A watcher without a host shows nothing: no tray yet.
    QDBusConnection host = bus.connect(QStringLiteral("glidra-panel-host"));
    ASSERT_TRUE(host.registerService(QStringLiteral("org.kde.StatusNotifierHost-4242")));
    EXPECT_TRUE(panel.call(QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
                           QStringLiteral("org.kde.StatusNotifierWatcher.RegisterStatusNotifierHost"),
                           {QStringLiteral("org.kde.StatusNotifierHost-4242")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return came.count() == 1; }, 10000));
    EXPECT_TRUE(tray.isAvailable());

    QMenu menu;
    QAction* open = menu.addAction(QStringLiteral("打开设置"));
    QAction* hidden = menu.addAction(QStringLiteral("解锁键盘"));
    hidden->setVisible(false);
    menu.addSeparator();
    QAction* quit = menu.addAction(QStringLiteral("退出 Glidra"));
    QSignalSpy quitChosen(quit, &QAction::triggered);
    QImage image(22, 18, QImage::Format_ARGB32);
    image.fill(QColor(255, 59, 48));
    tray.showIcon(QIcon(QPixmap::fromImage(image)), QStringLiteral("Glidra"), &menu);
    ASSERT_TRUE(tray.isShowingIcon());
    const StatusNotifierItem* item = tray.statusNotifierItem();
    ASSERT_NE(item, nullptr);
    const QString service = item->serviceName();
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.watcherItems().value_or(QString()).contains(service); }, 10000))
        << panel.watcherItems().value_or(QStringLiteral("(none)")).toStdString();

    const QString itemPath = QStringLiteral("/StatusNotifierItem");
    const QString sni = QStringLiteral("org.kde.StatusNotifierItem");
    EXPECT_EQ(panel.property(service, itemPath, sni, QStringLiteral("ItemIsMenu")), QStringLiteral("(<true>,)"));
    EXPECT_EQ(panel.property(service, itemPath, sni, QStringLiteral("Menu")),
              QStringLiteral("(<objectpath '/MenuBar'>,)"));
    EXPECT_EQ(panel.property(service, itemPath, sni, QStringLiteral("Status")), QStringLiteral("(<'Active'>,)"));
    EXPECT_EQ(panel.property(service, itemPath, sni, QStringLiteral("Title")), QStringLiteral("(<'Glidra'>,)"));
    const QString pixmaps = panel.property(service, itemPath, sni, QStringLiteral("IconPixmap")).value_or(QString());
    // The 22 by 18 image at its own size among them, red in ARGB order.
    EXPECT_TRUE(pixmaps.contains(QStringLiteral("(22, 18, [0xff, 0xff, 0x3b, 0x30,")))
        << pixmaps.left(200).toStdString();

    const std::optional<QString> layout =
        panel.call(service, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu.GetLayout"),
                   {QStringLiteral("0"), QStringLiteral("int32 -1"), QStringLiteral("@as []")});
    ASSERT_TRUE(layout.has_value()) << panel.lastError.toStdString();
    const DBusMenuExporter& exporter = item->menuExporter();
    for (const auto& [action, expected] :
         {std::pair{open, QStringLiteral("{'label': <'打开设置'>}")},
          std::pair{hidden, QStringLiteral("{'enabled': <false>, 'label': <'解锁键盘'>, 'visible': <false>}")},
          std::pair{quit, QStringLiteral("{'label': <'退出 Glidra'>}")}}) {
        EXPECT_TRUE(layout->contains(QStringLiteral("(%1, %2, @av [])").arg(exporter.idOf(action)).arg(expected)))
            << expected.toStdString() << " in " << layout->toStdString();
    }
    EXPECT_TRUE(layout->contains(QStringLiteral("'type': <'separator'>"))) << layout->toStdString();

    // A changed entry is told as its changed properties (a host keeps the
    // entries it has), a property back at its default as removed; only a
    // change of the menu's shape is a new layout to fetch.
    MenuSignals told;
    for (const char* signal : {"ItemsPropertiesUpdated", "LayoutUpdated"}) {
        ASSERT_TRUE(host.connect(service, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"),
                                 QString::fromLatin1(signal), &told, SLOT(receive(QDBusMessage))));
    }
    const uint revision = exporter.revision();
    hidden->setVisible(true);
    open->setText(QStringLiteral("打开 Glidra 设置"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.received.isEmpty(); }, 10000));
    QTest::qWait(200);
    ASSERT_EQ(told.received.size(), 1);
    EXPECT_EQ(told.received[0].member(), QStringLiteral("ItemsPropertiesUpdated"));
    const auto updated = qdbus_cast<DBusMenuItems>(told.received[0].arguments().value(0));
    const auto removed = qdbus_cast<DBusMenuItemKeysList>(told.received[0].arguments().value(1));
    ASSERT_EQ(updated.size(), 1);
    EXPECT_EQ(updated[0].id, exporter.idOf(open));
    EXPECT_EQ(updated[0].properties, (QVariantMap{{QStringLiteral("label"), QStringLiteral("打开 Glidra 设置")}}));
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0].id, exporter.idOf(hidden));
    EXPECT_EQ(removed[0].properties, (QStringList{QStringLiteral("enabled"), QStringLiteral("visible")}));
    EXPECT_EQ(exporter.revision(), revision);
    told.received.clear();
    hidden->setVisible(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.received.isEmpty(); }, 10000));
    EXPECT_EQ(qdbus_cast<DBusMenuItems>(told.received[0].arguments().value(0)).value(0).properties,
              (QVariantMap{{QStringLiteral("enabled"), false}, {QStringLiteral("visible"), false}}));
    told.received.clear();
    auto* restore = new QAction(QStringLiteral("恢复麦克风"), &menu);
    restore->setEnabled(false);
    menu.insertAction(quit, restore);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.received.isEmpty(); }, 10000));
    EXPECT_EQ(told.received[0].member(), QStringLiteral("LayoutUpdated"));
    EXPECT_EQ(exporter.revision(), revision + 1);

    // A host that read only some properties of the new entry, among them
    // one away from its default, is told when that one comes back to it.
    ASSERT_TRUE(panel.call(service, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu.GetLayout"),
                           {QStringLiteral("0"), QStringLiteral("int32 -1"), QStringLiteral("['label']")}))
        << panel.lastError.toStdString();
    const int restoreId = exporter.idOf(restore);
    ASSERT_GT(restoreId, 0);
    EXPECT_EQ(
        panel.call(service, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu.GetGroupProperties"),
                   {QStringLiteral("[%1]").arg(restoreId), QStringLiteral("['enabled']")}),
        QStringLiteral("([(%1, {'enabled': <false>})],)").arg(restoreId))
        << panel.lastError.toStdString();
    told.received.clear();
    restore->setEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.received.isEmpty(); }, 10000));
    ASSERT_EQ(told.received[0].member(), QStringLiteral("ItemsPropertiesUpdated"));
    const auto restored = qdbus_cast<DBusMenuItemKeysList>(told.received[0].arguments().value(1));
    ASSERT_EQ(restored.size(), 1);
    EXPECT_EQ(restored[0].id, restoreId);
    EXPECT_TRUE(restored[0].properties.contains(QStringLiteral("enabled")))
        << restored[0].properties.join(u' ').toStdString();

    // The panel's click runs the entry.
    EXPECT_TRUE(panel.call(
        service, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu.Event"),
        {QString::number(exporter.idOf(quit)), QStringLiteral("clicked"), QStringLiteral("<0>"), QStringLiteral("0")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return quitChosen.count() == 1; }, 10000));

    // A panel that restarts brings a new watcher: the item registers again.
    ASSERT_TRUE(watcher.process.stop());
    Watcher again(bus);
    ASSERT_TRUE(again.start());
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.watcherItems().value_or(QString()).contains(service); }, 10000))
        << panel.watcherItems().value_or(QStringLiteral("(none)")).toStdString();

    tray.hideIcon();
    EXPECT_FALSE(tray.isShowingIcon());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.watcherItems().value_or(service).contains(service); }, 10000))
        << "the watcher drops an item whose name went";
}

// A watcher that drops an item it took, as GNOME's AppIndicator does when its
// first reading of the item's properties fails.
class DroppingWatcher final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")

public:
    int registrations = 0;

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString&) { ++registrations; }

Q_SIGNALS:
    void StatusNotifierItemUnregistered(const QString& item);
};

TEST(StatusNotifierItemTest, AnItemTheWatcherDropsWhileTheProgramRunsIsRegisteredAgain) {
    test::PrivateSessionBus bus;
    if (!bus.isRunning()) GTEST_SKIP() << "no private session bus: " << bus.failure().toStdString();
    QDBusConnection panel = bus.connect(QStringLiteral("glidra-dropping-watcher"));
    DroppingWatcher watcher;
    ASSERT_TRUE(panel.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                     QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    ASSERT_TRUE(panel.registerService(QString::fromLatin1(StatusNotifierItem::kWatcherService)));

    QMenu menu;
    StatusNotifierItem item(bus.connect(QStringLiteral("glidra-tray")), QStringLiteral("glidra"),
                            QStringLiteral("Glidra"), &menu, nullptr);
    ASSERT_TRUE(item.start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.registrations == 1 && item.isRegistered(); }, 5000));

    // Another program's item going changes nothing.
    Q_EMIT watcher.StatusNotifierItemUnregistered(QStringLiteral("org.kde.StatusNotifierItem-1-1"));
    QTest::qWait(500);
    EXPECT_EQ(watcher.registrations, 1);

    // Ours, by its name or by its name and path, as watchers name it.
    for (const QString& named : {item.serviceName(), item.serviceName() + QStringLiteral("/StatusNotifierItem")}) {
        const int before = watcher.registrations;
        Q_EMIT watcher.StatusNotifierItemUnregistered(named);
        EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.registrations == before + 1 && item.isRegistered(); }, 5000))
            << named.toStdString();
    }
}

// A watcher that has its name but is not ready yet: it refuses the first
// registrations, then takes the item.
class StartingWatcher final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")

public:
    explicit StartingWatcher(int refusals) : refusals_(refusals) {}
    int registrations = 0;

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString&) {
        if (++registrations <= refusals_) sendErrorReply(QDBusError::UnknownObject, QStringLiteral("not ready"));
    }

private:
    int refusals_;
};

// A panel that restarts: the watcher that kept dropping the item, until the
// item stopped registering, goes; the next one is tried as often as the
// first was.
TEST(StatusNotifierItemTest, ANewWatcherIsTriedAsOftenAsTheFirst) {
    test::PrivateSessionBus bus;
    if (!bus.isRunning()) GTEST_SKIP() << "no private session bus: " << bus.failure().toStdString();
    const QString watcherService = QString::fromLatin1(StatusNotifierItem::kWatcherService);
    QDBusConnection panel = bus.connect(QStringLiteral("glidra-dropping-watcher"));
    DroppingWatcher dropping;
    ASSERT_TRUE(panel.registerObject(QStringLiteral("/StatusNotifierWatcher"), &dropping,
                                     QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    ASSERT_TRUE(panel.registerService(watcherService));
    test::LogCapture log;
    QMenu menu;
    StatusNotifierItem item(bus.connect(QStringLiteral("glidra-tray")), QStringLiteral("glidra"),
                            QStringLiteral("Glidra"), &menu, nullptr);
    ASSERT_TRUE(item.start());
    const auto gaveUp = [&] {
        return log.texts("glidra.services").filter(QStringLiteral("keeps dropping the tray item")).size() == 1;
    };
    while (!gaveUp()) {
        const int before = dropping.registrations;
        ASSERT_TRUE(QTest::qWaitFor([&] { return dropping.registrations == before + 1 || gaveUp(); }, 5000));
        if (!gaveUp()) Q_EMIT dropping.StatusNotifierItemUnregistered(item.serviceName());
        QTest::qWait(10);
    }
    ASSERT_TRUE(panel.unregisterService(watcherService));

    QDBusConnection restarted = bus.connect(QStringLiteral("glidra-restarted-watcher"));
    StartingWatcher starting(3);
    ASSERT_TRUE(restarted.registerObject(QStringLiteral("/StatusNotifierWatcher"), &starting,
                                         QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    ASSERT_TRUE(restarted.registerService(watcherService));
    EXPECT_TRUE(QTest::qWaitFor([&] { return item.isRegistered(); }, 10000))
        << "the new watcher was asked " << starting.registrations << " times";
    EXPECT_EQ(starting.registrations, 4);
}

// No watcher at all: nothing to ask again until one comes, which is asked.
TEST(StatusNotifierItemTest, WithoutAWatcherTheItemWaitsForOne) {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-monitor")).isEmpty()) {
        GTEST_SKIP() << "dbus-monitor is not installed (Debian package dbus-bin)";
    }
    test::PrivateSessionBus bus;
    if (!bus.isRunning()) GTEST_SKIP() << "no private session bus: " << bus.failure().toStdString();
    // What the item asks of the bus, and a call of the test's that marks
    // where the item's asking had ended.
    test::SpawnedProcess monitor;
    ASSERT_TRUE(
        monitor.start("dbus-monitor",
                      {"--address", bus.address().toUtf8(), "type='method_call',member='RegisterStatusNotifierItem'",
                       "type='method_call',member='GetId'"},
                      test::testEnvironment()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return monitor.log().contains("NameLost"); }, 10000)) << monitor.log().data();
    const auto asked = [&] { return monitor.log().count("member=RegisterStatusNotifierItem"); };

    test::LogCapture log;
    QMenu menu;
    StatusNotifierItem item(bus.connect(QStringLiteral("glidra-tray")), QStringLiteral("glidra"),
                            QStringLiteral("Glidra"), &menu, nullptr);
    ASSERT_TRUE(item.start());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !log.texts("glidra.services").filter(QStringLiteral("did not take the tray item")).isEmpty(); },
        10000));
    QDBusConnection test = bus.connect(QStringLiteral("glidra-test"));
    test.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                             QStringLiteral("/org/freedesktop/DBus"),
                                             QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return monitor.log().contains("member=GetId"); }, 10000));
    EXPECT_EQ(asked(), 1) << "asked a watcher that is not there again";

    QDBusConnection panel = bus.connect(QStringLiteral("glidra-watcher"));
    StartingWatcher watcher(0);
    ASSERT_TRUE(panel.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                     QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    ASSERT_TRUE(panel.registerService(QString::fromLatin1(StatusNotifierItem::kWatcherService)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return item.isRegistered(); }, 10000));
    EXPECT_EQ(watcher.registrations, 1);
}

}  // namespace
}  // namespace glidra::linux_platform

#include "QtSystemTrayTest.moc"
