// The program on the real GNOME Shell of the machine, headless, with its
// extension installed from the build and switched on as the Extensions
// application does: what the program sees of a native Wayland window (GNOME
// Calculator), what its window rules do to it, and who may use the
// extension. The shell's own state is read through Eval.

#include "live/LiveGlidra.h"
#include "platform/ApplicationId.h"
#include "platform/linux/GnomeShellWindowBridge.h"
#include "platform/linux/LinuxDesktopIntegration.h"
#include "support/DesktopSession.h"
#include "support/HeadlessGnomeShell.h"
#include "support/PrivatePulseAudio.h"
#include "support/ServiceLoop.h"
#include "support/TrayMenu.h"

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <sys/wait.h>

#include <algorithm>

#include <iostream>

namespace glidra::test {
namespace {

using linux_platform::GnomeShellWindowBridge;
using K = GestureDescriptor::Kind;

const QString kUuid = QStringLiteral("glidra@glidra.github.io");
const QString kCalculator = QStringLiteral("org.gnome.Calculator.desktop");
constexpr int kCalculatorStartMs = 60'000;

// The window with the focus, as the shell has it.
const QString kFocused = QStringLiteral(R"((() => {
    const w = global.display.focus_window;
    if (!w) return null;
    const app = Shell.WindowTracker.get_default().get_window_app(w);
    const r = w.get_frame_rect();
    return {app: app ? app.get_id() : '', x: r.x, y: r.y, width: r.width, height: r.height};
})())");

// GNOME Calculator's window, wherever the focus is.
const QString kCalculatorWindow = QStringLiteral(R"((() => {
    const w = global.get_window_actors().map(a => a.meta_window)
        .find(w => Shell.WindowTracker.get_default().get_window_app(w)?.get_id() === 'org.gnome.Calculator.desktop');
    if (!w) return null;
    const r = w.get_frame_rect();
    return {x: r.x, y: r.y, width: r.width, height: r.height, minimized: w.minimized};
})())");

const QString kActivateCalculator = QStringLiteral(R"(global.get_window_actors().map(a => a.meta_window)
    .filter(w => Shell.WindowTracker.get_default().get_window_app(w)?.get_id() === 'org.gnome.Calculator.desktop')
    .forEach(w => { if (w.minimized) w.unminimize(); w.activate(global.get_current_time()); }))");

// The touchpad part of every swipe tracker the shell has, and of one made
// now: whether each is kept off.
const QString kSwipes = QStringLiteral(R"((() => {
    const controls = Main.overview._overview._controls;
    const app = controls._appDisplay;
    const trackers = [Main.overview._swipeTracker, Main.wm._workspaceAnimation._swipeTracker,
        controls._workspacesDisplay._swipeTracker, app._swipeTracker,
        ...app._folderIcons.map(icon => icon.view._swipeTracker)];
    // Made as the shell makes them, through the class of its own: GNOME
    // 45 and later have no imports.ui for a script such as this.
    const made = new Main.overview._swipeTracker.constructor(global.stage, 0, Shell.ActionMode.ALL,
        {allowDrag: false, allowScroll: false});
    // Each tracker switched on for a moment: its touchpad part follows it
    // unless it is kept off.
    const state = trackers.concat([made]).map(t => {
        const was = t.enabled;
        t.enabled = true;
        const on = t._touchpadGesture.enabled;
        t.enabled = was;
        return on ? 'on' : 'off';
    });
    made.destroy();
    return {folders: app._folderIcons.length, state};
})())");

// Counts the signals a connection receives.
class SignalCounter final : public QObject {
    Q_OBJECT

public:
    int received = 0;

public Q_SLOTS:
    void receive(const QDBusMessage&) { ++received; }
};

const QString kAddFolder = QStringLiteral(R"((() => {
    const later = new Gio.Settings({schema_id: 'org.gnome.desktop.app-folders.folder',
        path: '/org/gnome/desktop/app-folders/folders/GlidraLater/'});
    later.set_string('name', 'Later');
    later.set_strv('apps', ['glidra-test-b.desktop']);
    const folders = new Gio.Settings({schema_id: 'org.gnome.desktop.app-folders'});
    folders.set_strv('folder-children', [...folders.get_strv('folder-children'), 'GlidraLater']);
    return true;
})())");

class GnomeShellLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!session.isReady()) GTEST_SKIP() << session.failure().toStdString();
        if (QStandardPaths::findExecutable(QStringLiteral("gnome-shell")).isEmpty()) {
            GTEST_SKIP() << "gnome-shell is not installed (scripts/test installs it)";
        }
        glidra = std::make_unique<LiveGlidra>(session, virtualInput);
        if (!glidra->failure().isEmpty()) GTEST_SKIP() << glidra->failure().toStdString();
        // The build for the shell here: GNOME 45 and later load modules.
        const bool modules = (shellMajorVersion() >= 45) == fittingBuild;
        ASSERT_TRUE(HeadlessGnomeShell::installExtension(
            session, QStringLiteral(GLIDRA_ADDONS_DIR "/gnome-shell/%1/").arg(modules ? "modules" : "legacy") + kUuid,
            kUuid));
        // Two applications of the user's, one of them in a folder of the
        // application grid, which builds its own swipe tracker.
        for (const char* application : {"glidra-test-a", "glidra-test-b"}) {
            ASSERT_TRUE(session.writeFile(
                session.home() + QStringLiteral("/.local/share/applications/%1.desktop").arg(application),
                QByteArray("[Desktop Entry]\nType=Application\nName=") + application + "\nExec=true\n"));
        }
        // The AppIndicator extension too, as on a desktop with a tray.
        // A build for another GNOME is never switched on.
        shell = std::make_unique<HeadlessGnomeShell>(
            session, QStringList{fittingBuild ? kUuid : QString(), HeadlessGnomeShell::appIndicatorUuid()},
            "[org/gnome/desktop/app-folders]\nfolder-children=['GlidraFirst']\n"
            "[org/gnome/desktop/app-folders/folders/GlidraFirst]\nname='First'\napps=['glidra-test-a.desktop']\n");
        ASSERT_TRUE(shell->isRunning()) << shell->failure().toStdString();
        client = session.connect(QStringLiteral("another-program"));
    }

    void TearDown() override {
        if (HasFailure() && glidra) std::cerr << "glidra's output:\n" << glidra->log().toStdString();
        if (HasFailure() && shell) std::cerr << "the shell's output:\n" << shell->log().right(6000).toStdString();
        if (HasFailure() && calculator.pid() > 0)
            std::cerr << "GNOME Calculator's output:\n" << calculator.log().toStdString();
    }

    // "48.7", as the shell says it.
    static QString shellVersion() {
        const auto version = runToEnd("gnome-shell", {"--version"});
        if (!version) return {};
        return QString::fromUtf8(version->output.trimmed().split(' ').back());
    }
    static int shellMajorVersion() { return shellVersion().section(QLatin1Char('.'), 0, 0).toInt(); }

    QJsonObject evalObject(const QString& script) { return shell->eval(script).value_or(QJsonValue()).toObject(); }

    template <typename Condition>
    bool waitFor(Condition condition, int milliseconds = LiveGlidra::kEffectMs) {
        return serveUntil(condition, milliseconds);
    }

    // The program's name has an owner, and the extension knows it.
    bool glidraServed() {
        const QString owner = session.connect(QStringLiteral("owner-check"))
                                  .interface()
                                  ->serviceOwner(QString::fromLatin1(GnomeShellWindowBridge::kClientService))
                                  .value();
        // The bridge is the extension's state object in the build for GNOME
        // 43 and 44, and a member of it in the build for 45 and later.
        const auto known = shell->eval(
            QStringLiteral("(s => (s._bridge ?? s)._client)(Main.extensionManager.lookup('%1').stateObj)").arg(kUuid));
        return !owner.isEmpty() && known && known->toString() == owner;
    }

    // The calculator has the focus, and the program heard so last: the
    // program's notices are windows of their own, which take the focus when
    // they show on a Wayland desktop, and on a busy machine the next gesture
    // may come before the focus went back. The user then clicks the window,
    // and the focus stays there a moment.
    bool calculatorInFront() {
        const QByteArray mark = "GNOME Shell reports the focused window: ";
        const auto heardLast = [&](qsizetype from) {
            const QByteArray log = glidra->log();
            const qsizetype at = log.lastIndexOf(mark);
            return at >= from && log.mid(at + mark.size()).startsWith("org.gnome.Calculator\n");
        };
        qsizetype from = 0;
        return waitFor([&] {
            if (evalObject(kFocused).value(QStringLiteral("app")).toString() != kCalculator) {
                // The report of this click comes after every earlier one.
                from = glidra->log().size();
                shell->eval(kActivateCalculator);
                return false;
            }
            if (!heardLast(from)) return false;
            serveUntil([] { return false; }, 300);
            return evalObject(kFocused).value(QStringLiteral("app")).toString() == kCalculator && heardLast(from);
        });
    }

    bool startCalculator() {
        QList<QByteArray> environment = shell->desktopEnvironment();
        environment.append("GTK_A11Y=none");
        // Launched without the shell's activation token, the window opens
        // behind the focus; the user clicks it. Its first start in a fresh
        // home builds the font and icon caches, slow on a busy machine.
        const bool front = session.start(calculator, "gnome-calculator", {}, environment) &&
                           waitFor(
                               [&] {
                                   shell->eval(kActivateCalculator);
                                   return evalObject(kFocused).value(QStringLiteral("app")).toString() == kCalculator;
                               },
                               kCalculatorStartMs);
        if (!front) {
            std::cerr << "windows: "
                      << QJsonDocument(shell
                                           ->eval(QStringLiteral(
                                               "global.get_window_actors().map(a => [a.meta_window.get_title(), "
                                               "a.meta_window.get_wm_class(), a.meta_window.has_focus()])"))
                                           .value_or(QJsonValue())
                                           .toArray())
                             .toJson()
                             .toStdString()
                      << " focus: " << QJsonDocument(evalObject(kFocused)).toJson().toStdString();
        }
        return front;
    }

    // Shows the application grid until it holds `count` folders. On a busy
    // machine the shell takes its time to build the grid.
    bool showsFolders(int count) {
        return waitFor(
            [&] {
                if (evalObject(kSwipes).value(QStringLiteral("folders")).toInt() == count) return true;
                if (shell->eval(QStringLiteral("Main.overview.visible")) != QJsonValue(true)) {
                    shell->eval(QStringLiteral("Main.overview.showApps()"));
                }
                return false;
            },
            60'000);
    }

    bool shellFinishedStarting() {
        return waitFor([&] {
            return shell->eval(QStringLiteral("Main.layoutManager._startingUp")) == QJsonValue(false);
        });
    }

    QStringList swipeStates() {
        const QJsonArray states = evalObject(kSwipes).value(QStringLiteral("state")).toArray();
        QStringList found;
        for (const QJsonValue& value : states) found.append(value.toString());
        return found;
    }
    // Every tracker: the shell's four and one made now, and the folders'
    // once the grid was built (a busy machine may not have built it yet).
    bool swipesAre(const QString& wanted) {
        const QStringList states = swipeStates();
        return states.size() >= 5 && states.count(wanted) == states.size();
    }

    // The program's item, as AppIndicator's watcher lists it ("NAME@PATH"):
    // the bus name of the program's process; empty while it is not listed.
    // `listed` gets the whole list.
    QString listedTrayItem(QStringList& listed) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get.setArguments(
            {QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("RegisteredStatusNotifierItems")});
        const QDBusMessage reply = client->call(get);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        listed = reply.arguments().constFirst().value<QDBusVariant>().variant().toStringList();
        for (const QString& entry : listed) {
            const QString name = entry.section(QLatin1Char('@'), 0, 0);
            if (client->interface()->servicePid(name).value() == uint(glidra->pid())) return name;
        }
        return {};
    }

    // A call of the extension's interface from a program other than Glidra.
    QDBusMessage callAsAnotherProgram(const QString& method, const QList<QVariant>& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QString::fromLatin1(GnomeShellWindowBridge::kService), QString::fromLatin1(GnomeShellWindowBridge::kPath),
            QString::fromLatin1(GnomeShellWindowBridge::kInterface), method);
        message.setArguments(arguments);
        return client->call(message, QDBus::Block, 5000);
    }

    // Whether the extension installed is the build for the shell here.
    bool fittingBuild = true;
    // Whether the program has the input access to type and click.
    bool virtualInput = true;
    DesktopSession session;
    std::unique_ptr<LiveGlidra> glidra;
    std::unique_ptr<HeadlessGnomeShell> shell;
    std::optional<QDBusConnection> client;
    SpawnedProcess calculator;
};

TEST_F(GnomeShellLiveTest, WindowRulesLayOutMinimiseAndCloseTheFocusedNativeWindow) {
    ASSERT_TRUE(startCalculator()) << "GNOME Calculator did not come to the front";
    // The rule that moves the window names the application: it fires only if
    // the program sees which one is in front.
    ASSERT_TRUE(glidra->writeSettings({LiveGlidra::rule(K::tap, 2, GestureAction::windowLeftHalf, kCalculator),
                                       LiveGlidra::rule(K::tap, 3, GestureAction::maximizeWindow),
                                       LiveGlidra::rule(K::click, 2, GestureAction::minimizeWindow),
                                       LiveGlidra::rule(K::click, 3, GestureAction::closeWindow)}));
    ASSERT_TRUE(glidra->start(shell->desktopEnvironment())) << "glidra did not read the touchpad";
    ASSERT_TRUE(waitFor([&] { return glidraServed(); })) << "the extension does not know the program";
    // The extension knowing the program is not the program knowing it: on a
    // busy machine the first tap came before the program heard which
    // application is in front, and found no rule.
    ASSERT_TRUE(waitFor([&] { return glidra->log().contains("GNOME Shell extension answers"); }))
        << "the program does not hear the extension";

    const QJsonObject before = evalObject(kCalculatorWindow);
    ASSERT_GT(before.value(QStringLiteral("width")).toInt(), 0);
    ASSERT_TRUE(calculatorInFront());
    ASSERT_TRUE(glidra->play("CyPS2_Cypress_Trackpad.two_finger_tap"));
    EXPECT_TRUE(waitFor([&] {
        const QJsonObject now = evalObject(kCalculatorWindow);
        return now.value(QStringLiteral("x")).toInt() == 0 && now.value(QStringLiteral("width")).toInt() == 683;
    })) << "the left half: "
        << QJsonDocument(evalObject(kCalculatorWindow)).toJson().toStdString();

    ASSERT_TRUE(calculatorInFront());
    ASSERT_TRUE(glidra->play("CyPS2_Cypress_Trackpad.three_finger_tap"));
    EXPECT_TRUE(waitFor([&] { return evalObject(kCalculatorWindow).value(QStringLiteral("width")).toInt() == 1366; }))
        << "the whole screen: " << QJsonDocument(evalObject(kCalculatorWindow)).toJson().toStdString();

    ASSERT_TRUE(calculatorInFront());
    ASSERT_TRUE(glidra->play("CyPS2_Cypress_Trackpad.two_finger_press"));
    EXPECT_TRUE(waitFor([&] { return evalObject(kCalculatorWindow).value(QStringLiteral("minimized")).toBool(); }))
        << "minimised";

    // The user brings it back, and closes it with the gesture.
    ASSERT_TRUE(calculatorInFront());
    ASSERT_TRUE(glidra->play("CyPS2_Cypress_Trackpad.three_finger_press"));
    EXPECT_TRUE(waitFor([&] { return !calculator.isRunning(); })) << "GNOME Calculator was closed";
    EXPECT_TRUE(glidra->isRunning());
}

TEST_F(GnomeShellLiveTest, OnlyGlidraSwitchesTheSwipesOffAndTheyComeBackHoweverItEnds) {
    // The application grid is built when it is first shown, and builds a
    // tracker for each folder; the extension, switched off and on again,
    // finds the folder's there.
    ASSERT_TRUE(showsFolders(1));
    shell->eval(QStringLiteral("Main.overview.hide()"));
    ASSERT_TRUE(shell->setExtensionEnabled(kUuid, false));
    ASSERT_TRUE(waitFor([&] { return shell->extensionState(kUuid) == 2; }));
    ASSERT_TRUE(shell->setExtensionEnabled(kUuid, true));
    ASSERT_TRUE(waitFor([&] { return shell->extensionState(kUuid) == 1; }));
    ASSERT_TRUE(swipesAre(QStringLiteral("on"))) << swipeStates().join(u' ').toStdString();
    ASSERT_TRUE(glidra->writeSettings(
        {}, {{QString::fromLatin1(linux_platform::LinuxDesktopIntegration::kSwipesOffKey), true}}));
    ASSERT_TRUE(glidra->start(shell->desktopEnvironment()));
    EXPECT_TRUE(waitFor([&] { return swipesAre(QStringLiteral("off")); }))
        << "every tracker, a new one too: " << swipeStates().join(u' ').toStdString();
    // The user makes another folder: the grid, shown again, builds a tracker
    // for it.
    shell->eval(kAddFolder);
    ASSERT_TRUE(showsFolders(2));
    shell->eval(QStringLiteral("Main.overview.hide()"));
    EXPECT_TRUE(swipesAre(QStringLiteral("off"))) << swipeStates().join(u' ').toStdString();

    // Another program can neither switch them on nor read the focused
    // window, and hears nothing of the focus.
    SignalCounter overheard;
    ASSERT_TRUE(client->connect(QStringLiteral("org.gnome.Shell"), QString::fromLatin1(GnomeShellWindowBridge::kPath),
                                QString::fromLatin1(GnomeShellWindowBridge::kInterface),
                                QStringLiteral("FocusedWindowChanged"), &overheard, SLOT(receive(QDBusMessage))));
    for (const auto& [method, arguments] :
         std::vector<std::pair<QString, QList<QVariant>>>{{QStringLiteral("SetSwipeGesturesDisabled"), {false}},
                                                          {QStringLiteral("GetState"), {}},
                                                          {QStringLiteral("GetWindow"), {qulonglong(1)}}}) {
        const QDBusMessage answer = callAsAnotherProgram(method, arguments);
        EXPECT_EQ(answer.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"))
            << method.toStdString();
    }
    EXPECT_TRUE(swipesAre(QStringLiteral("off")));
    ASSERT_TRUE(startCalculator());
    serveUntil([] { return false; }, 500);
    EXPECT_EQ(overheard.received, 0) << "the focus went to the calculator, and only Glidra was told";

    // A logout ends the program: the swipes are back.
    const std::optional<int> status = glidra->stop();
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_TRUE(waitFor([&] { return swipesAre(QStringLiteral("on")); })) << swipeStates().join(u' ').toStdString();

    // A crash too.
    ASSERT_TRUE(glidra->start(shell->desktopEnvironment()));
    ASSERT_TRUE(waitFor([&] { return swipesAre(QStringLiteral("off")); }));
    glidra->kill();
    EXPECT_TRUE(waitFor([&] { return swipesAre(QStringLiteral("on")); })) << swipeStates().join(u' ').toStdString();
}

// Paused from the tray, the user has GNOME's swipes back, and resumed, the
// program has them off again: never neither the program's gestures nor the
// desktop's.
TEST_F(GnomeShellLiveTest, WhileControlIsPausedFromTheTrayTheShellHasItsSwipes) {
    ASSERT_TRUE(glidra->writeSettings(
        {}, {{QString::fromLatin1(linux_platform::LinuxDesktopIntegration::kSwipesOffKey), true}}));
    ASSERT_TRUE(glidra->start(shell->desktopEnvironment()));
    ASSERT_TRUE(waitFor([&] { return swipesAre(QStringLiteral("off")); })) << swipeStates().join(u' ').toStdString();

    QString item;
    QStringList listed;
    ASSERT_TRUE(waitFor([&] { return !(item = listedTrayItem(listed)).isEmpty(); }))
        << "the program's tray item is not listed: " << listed.join(u' ').toStdString();

    ASSERT_TRUE(chooseInTrayMenu(*client, item, QStringLiteral("暂停控制")));
    EXPECT_TRUE(waitFor([&] { return swipesAre(QStringLiteral("on")); })) << swipeStates().join(u' ').toStdString();
    ASSERT_TRUE(chooseInTrayMenu(*client, item, QStringLiteral("连接触控板")));
    EXPECT_TRUE(waitFor([&] { return swipesAre(QStringLiteral("off")); })) << swipeStates().join(u' ').toStdString();
    EXPECT_TRUE(glidra->isRunning());
}

// The tray icons AppIndicator shows in the top bar, with what their
// items say of themselves.
// AppIndicator makes no icon until the shell has finished starting, which a
// headless GNOME Shell 51 now and then never does; a user's desktop has.
constexpr const char* kShellStillStarting =
    "GNOME Shell did not finish starting (Main.layoutManager._startingUp stays true), and AppIndicator shows no "
    "icon before it has";

const QString kTrayIcons = QStringLiteral(R"((() => Object.entries(Main.panel.statusArea)
    .filter(([key, icon]) => key.startsWith('appindicator-') && icon && icon._indicator)
    .map(([key, icon]) => ({id: icon._indicator.id, title: icon._indicator.title, visible: icon.visible})))())");

TEST_F(GnomeShellLiveTest, TheTrayIconAppearsWhenTheUserSwitchesOnAppIndicatorAfterTheProgramStarted) {
    if (!shellFinishedStarting()) GTEST_SKIP() << kShellStillStarting;
    const QString indicator = HeadlessGnomeShell::appIndicatorUuid();
    ASSERT_TRUE(shell->setExtensionEnabled(indicator, false));
    ASSERT_TRUE(waitFor([&] { return shell->extensionState(indicator) == 2; }));
    ASSERT_TRUE(glidra->writeSettings({}));
    ASSERT_TRUE(glidra->start(shell->desktopEnvironment()));
    ASSERT_TRUE(waitFor([&] { return glidraServed(); })) << "the extension does not know the program";

    const auto glidraIcon = [&] {
        const QJsonArray icons = shell->eval(kTrayIcons).value_or(QJsonValue()).toArray();
        return std::any_of(icons.begin(), icons.end(), [](const QJsonValue& icon) {
            return icon[QStringLiteral("id")].toString() == applicationId() && icon[QStringLiteral("visible")].toBool();
        });
    };
    ASSERT_FALSE(glidraIcon()) << "no tray yet";
    ASSERT_TRUE(shell->setExtensionEnabled(indicator, true));
    ASSERT_TRUE(waitFor([&] { return shell->extensionState(indicator) == 1; }));
    // The program hears of the tray and registers its item; AppIndicator
    // then reads the item and shows its icon once it has the item's id and
    // menu. Each step waits for the one before it.
    QStringList listed;
    ASSERT_TRUE(waitFor([&] { return !listedTrayItem(listed).isEmpty(); }))
        << "the program's tray item is not listed: " << listed.join(u' ').toStdString();
    EXPECT_TRUE(waitFor(glidraIcon))
        << "the top bar's tray icons: "
        << QJsonDocument(shell->eval(kTrayIcons).value_or(QJsonValue()).toArray()).toJson().toStdString();
    EXPECT_TRUE(glidra->isRunning());
}

// The shell's screen keyboard setting as the shell reads it, and whether the
// shell made its keyboard, which it does once the setting is on.
const QString kScreenKeyboard = QStringLiteral(R"((() => ({
    setting: new Gio.Settings({schema_id: 'org.gnome.desktop.a11y.applications'})
        .get_boolean('screen-keyboard-enabled'),
    made: Main.keyboard._keyboard != null,
}))())");

TEST_F(GnomeShellLiveTest, TheOnScreenKeyboardActionSwitchesOnTheShellsKeyboard) {
    ASSERT_EQ(evalObject(kScreenKeyboard), (QJsonObject{{"setting", false}, {"made", false}}));
    ASSERT_TRUE(glidra->writeSettings({LiveGlidra::rule(K::tap, 2, GestureAction::openAccessibilityKeyboard)}));
    // The user's settings where the shell here reads them.
    QList<QByteArray> environment = shell->desktopEnvironment();
    environment.append("GSETTINGS_BACKEND=keyfile");
    ASSERT_TRUE(glidra->start(environment)) << "glidra did not read the touchpad";
    ASSERT_TRUE(glidra->play("CyPS2_Cypress_Trackpad.two_finger_tap"));
    EXPECT_TRUE(waitFor([&] { return evalObject(kScreenKeyboard) == QJsonObject{{"setting", true}, {"made", true}}; }))
        << "the shell's screen keyboard: " << QJsonDocument(evalObject(kScreenKeyboard)).toJson().toStdString();
    EXPECT_FALSE(glidra->log().contains("openAccessibilityKeyboard failed")) << glidra->log().toStdString();
    EXPECT_TRUE(glidra->isRunning());
}

// The entries of the program's tray menu as AppIndicator's own menu in the
// top bar has them: the label of each, and whether it is shown.
const QString kTrayMenu = QStringLiteral(R"((() => {
    const icon = Object.entries(Main.panel.statusArea)
        .find(([key, icon]) => key.startsWith('appindicator-') && icon?._indicator?.id === '%1')?.[1];
    if (!icon) return null;
    icon.menu.open(false);
    icon.menu.close(false);
    return icon.menu._getMenuItems().filter(item => item.label)
        .map(item => ({label: item.label.text, visible: item.visible}));
})())");

// Chooses an entry of that menu as a click in the top bar does: through the
// entry's own D-Bus item in AppIndicator (a click's Clutter event cannot be
// made from a script).
const QString kChooseTrayEntry = QStringLiteral(R"((() => {
    const icon = Object.entries(Main.panel.statusArea)
        .find(([key, icon]) => key.startsWith('appindicator-') && icon?._indicator?.id === '%1')?.[1];
    const item = icon?.menu._getMenuItems().find(item => item.label?.text === '%2' && item.visible);
    if (!item) return false;
    item._dbusItem.handleEvent('clicked', null, global.get_current_time());
    return true;
})())");

// AppIndicator started after the program reads the program's menu once and
// then follows what it is told of each entry: a pause, a muted microphone.
TEST_F(GnomeShellLiveTest, TheTrayMenuFollowsTheProgramWhenAppIndicatorComesAfterIt) {
    if (!shellFinishedStarting()) GTEST_SKIP() << kShellStillStarting;
    if (const QString missing = PrivatePulseAudio::missing(SoundServer::pipewire); !missing.isEmpty()) {
        GTEST_SKIP() << "PipeWire skipped: " << missing.toStdString();
    }
    PrivatePulseAudio sound(ServiceAccess::everyUser, QString(), SoundServer::pipewire);
    ASSERT_TRUE(sound.isRunning()) << sound.error().toStdString();
    ASSERT_TRUE(sound.pactl({QStringLiteral("set-source-mute"), QStringLiteral("glidra_in"), QStringLiteral("0")}));
    const QString indicator = HeadlessGnomeShell::appIndicatorUuid();
    ASSERT_TRUE(shell->setExtensionEnabled(indicator, false));
    ASSERT_TRUE(waitFor([&] { return shell->extensionState(indicator) == 2; }));
    ASSERT_TRUE(glidra->writeSettings({LiveGlidra::rule(K::tap, 2, GestureAction::toggleMicrophoneMute)}));
    QList<QByteArray> desktop = shell->desktopEnvironment();
    desktop.append("PULSE_SERVER=" + sound.server().toUtf8());
    ASSERT_TRUE(glidra->start(desktop));
    ASSERT_TRUE(shell->setExtensionEnabled(indicator, true));
    ASSERT_TRUE(waitFor([&] { return shell->extensionState(indicator) == 1; }));

    const auto shown = [&](const QString& label) {
        const QJsonArray entries = shell->eval(kTrayMenu.arg(applicationId())).value_or(QJsonValue()).toArray();
        return std::any_of(entries.begin(), entries.end(), [&](const QJsonValue& entry) {
            return entry[QStringLiteral("label")].toString() == label && entry[QStringLiteral("visible")].toBool();
        });
    };
    const auto entries = [&] {
        return QJsonDocument(shell->eval(kTrayMenu.arg(applicationId())).value_or(QJsonValue()).toArray())
            .toJson(QJsonDocument::Compact)
            .toStdString();
    };
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("暂停控制")); })) << entries();
    EXPECT_FALSE(shown(QStringLiteral("恢复麦克风"))) << entries();

    ASSERT_TRUE(glidra->play("CyPS2_Cypress_Trackpad.two_finger_tap"));
    ASSERT_TRUE(waitFor([&] { return sound.muted("source", "glidra_in") == true; })) << "the gesture muted nothing";
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("恢复麦克风")); })) << entries();

    ASSERT_EQ(shell->eval(kChooseTrayEntry.arg(applicationId(), QStringLiteral("暂停控制"))), QJsonValue(true));
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("连接触控板")) && !shown(QStringLiteral("暂停控制")); }))
        << entries();
}

// A program that reads the touchpad but may not type or click for the user
// (no access to /dev/uinput) still lays out and closes windows: the
// extension does it.
class GnomeShellWithoutInputAccessTest : public GnomeShellLiveTest {
protected:
    void SetUp() override {
        virtualInput = false;
        GnomeShellLiveTest::SetUp();
    }
};

TEST_F(GnomeShellWithoutInputAccessTest, TheExtensionLaysOutAndClosesTheWindow) {
    ASSERT_TRUE(startCalculator()) << "GNOME Calculator did not come to the front";
    ASSERT_TRUE(glidra->writeSettings({LiveGlidra::rule(K::tap, 3, GestureAction::maximizeWindow),
                                       LiveGlidra::rule(K::click, 3, GestureAction::closeWindow)}));
    ASSERT_TRUE(glidra->start(shell->desktopEnvironment())) << "glidra did not read the touchpad";
    ASSERT_TRUE(waitFor([&] { return glidra->log().contains("GNOME Shell extension answers"); }))
        << "the program does not hear the extension";

    ASSERT_TRUE(calculatorInFront());
    ASSERT_TRUE(glidra->play("CyPS2_Cypress_Trackpad.three_finger_tap"));
    EXPECT_TRUE(waitFor([&] { return evalObject(kCalculatorWindow).value(QStringLiteral("width")).toInt() == 1366; }))
        << "the whole screen: " << QJsonDocument(evalObject(kCalculatorWindow)).toJson().toStdString();
    ASSERT_TRUE(calculatorInFront());
    ASSERT_TRUE(glidra->play("CyPS2_Cypress_Trackpad.three_finger_press"));
    EXPECT_TRUE(waitFor([&] { return !calculator.isRunning(); })) << "GNOME Calculator was closed";
}

// The build for GNOME 43 and 44 under GNOME 45 and later, or the other way
// round, as a package built for one Debian and installed on the other has it.
class GnomeShellUnfitExtensionTest : public GnomeShellLiveTest {
protected:
    void SetUp() override {
        fittingBuild = false;
        GnomeShellLiveTest::SetUp();
    }
};

TEST_F(GnomeShellUnfitExtensionTest, TheProgramSaysTheShellFoundTheExtensionBuiltForAnotherGnome) {
    ASSERT_TRUE(waitFor([&] { return shell->extensionState(kUuid) == 4; }))
        << "the shell's state for the extension: " << shell->extensionState(kUuid).value_or(-1);
    ASSERT_TRUE(glidra->writeSettings({}));
    ASSERT_TRUE(glidra->start(shell->desktopEnvironment()));
    const QString version = shellVersion();
    EXPECT_TRUE(waitFor([&] {
        return glidra->log().contains(
            QStringLiteral("GNOME Shell %1 does not load the installed extension glidra@glidra.github.io")
                .arg(version)
                .toUtf8());
    })) << "GNOME Shell "
        << version.toStdString();
    EXPECT_TRUE(glidra->isRunning());
}

}  // namespace
}  // namespace glidra::test

#include "GnomeShellLiveTest.moc"
