// The windows' composition root: the settings window, the tray, the HUD and
// the screen covers, in an ordinary process of the user with no input
// access. The engine (glidra-engine) is started from here, with the
// windows' end of the channel; everything of the engine's the windows show
// or ask goes over that channel.

#include "app/ApplicationShell.h"
#include "app/CommandLine.h"
#include "app/QtTranslations.h"
#include "app/SettingsRelay.h"
#include "app/SingleInstance.h"
#include "app/UiContext.h"
#include "app/UpdateController.h"
#include "app/UpdateSettingsView.h"
#include "channel/EngineProcess.h"
#include "channel/EngineStatus.h"
#include "channel/RemoteClipboard.h"
#include "channel/RemoteDesktopSettings.h"
#include "channel/RemoteLauncher.h"
#include "channel/RemoteScreenCovers.h"
#include "channel/Tries.h"
#include "channel/WindowsChannel.h"
#include "common/QuitSignals.h"
#include "dispatch/ActionDispatcher.h"
#include "executors/ShortcutActionService.h"
#include "hud/DesktopHUDScreens.h"
#include "hud/FloatingAdjustmentHUD.h"
#include "hud/RemoteHUDPresenter.h"
#include "platform/ApplicationId.h"
#include "platform/BundleInfo.h"
#include "platform/LogCategories.h"
#include "platform/linux/BluezBluetoothDevices.h"
#include "platform/linux/CurrentDesktop.h"
#include "platform/linux/GraphicalSession.h"
#include "platform/linux/JsonFileUserDefaults.h"
#include "platform/linux/LinuxDesktopIntegration.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/QProcessRunner.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/UnavailableUpdater.h"
#include "platform/linux/X11DesktopCompositing.h"
#include "platform/linux/X11Root.h"
#include "platform/linux/XcbConnection.h"
#include "platform/linux/XdgAutostartLoginItems.h"
#include "platform/linux/XkbKeyboardLayout.h"
#include "platform/linux/gui/GSettingsDesktopPreferences.h"
#include "platform/linux/gui/GioLauncher.h"
#include "platform/linux/gui/GnomeScreenKeyboardSetting.h"
#include "platform/linux/gui/LinuxDesktopTouchpad.h"
#include "platform/linux/gui/QtClipboard.h"
#include "platform/linux/gui/QtFileDialogs.h"
#include "platform/linux/gui/QtScenePhase.h"
#include "platform/linux/gui/QtScreenCovers.h"
#include "platform/linux/gui/QtScreens.h"
#include "platform/linux/gui/QtSystemTray.h"
#include "settings/ControlSettings.h"
#include "trackpad/PairedTrackpadConnector.h"
#include "views/kit/TextStyle.h"
#include "views/pages/ControlSettingsView.h"
#include "views/pages/GestureBindingsView.h"
#include "views/pages/PracticeView.h"
#include "views/rules/FreeformRulesView.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QStandardPaths>
#include <QStyleHints>
#include <QWindow>

#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <optional>

namespace glidra {
namespace {

using namespace linux_platform;

// What the build knows of itself; the update feed and key stay empty until
// releases are published with a feed.
BundleInfo bundleInfo() {
    return BundleInfo{
        QStringLiteral(GLIDRA_VERSION),         QStringLiteral(GLIDRA_BUILD_NUMBER),
        QStringLiteral(GLIDRA_UPDATE_FEED_URL), QStringLiteral(GLIDRA_UPDATE_PUBLIC_KEY),
        QStringLiteral(GLIDRA_SUPPORT_ADDRESS),
    };
}

// One object built on first use and kept: the shared instances of start-up.
template <typename T>
class Lazy {
public:
    explicit Lazy(std::function<std::unique_ptr<T>()> make) : make_(std::move(make)) {}
    T& operator()() {
        if (!value_) value_ = make_();
        return *value_;
    }

private:
    std::function<std::unique_ptr<T>()> make_;
    std::unique_ptr<T> value_;
};

// How long quitting waits for the engine to hand back what actions left on
// (it gives the system a second) before it is ended.
constexpr double kEngineEndSeconds = 3.0;

// Where the engine is: beside the windows in a build folder, or where the
// package puts it (relative to the windows, for a prefix install too).
// GLIDRA_ENGINE names another one, for tests and development: the windows
// are an ordinary process of the user, so it grants nothing.
QString enginePath() {
    if (const QString chosen = qEnvironmentVariable("GLIDRA_ENGINE"); !chosen.isEmpty()) return chosen;
    const QString folder = QCoreApplication::applicationDirPath();
    const QString beside = folder + QStringLiteral("/glidra-engine");
    if (QFileInfo(beside).isExecutable()) return beside;
    return QDir::cleanPath(folder + QStringLiteral("/../libexec/glidra/glidra-engine"));
}

// The windows' own adapters: no input device, no input service, nothing of
// the engine's.
struct WindowsPlatform {
    SystemClock clock;
    QtScheduler scheduler;
    JsonFileUserDefaults userDefaults{JsonFileUserDefaults::standardPath()};
    // The windows start applications for the engine too: with the user's
    // whole environment, through the desktop's own library.
    GioLauncher launcher;
    LinuxWorkspace workspace{&launcher};
    XdgAutostartLoginItems loginItems{QCoreApplication::applicationFilePath()};
    BluezBluetoothDevices bluetoothDevices{QDBusConnection::systemBus()};
    std::unique_ptr<XcbConnection> display =
        qEnvironmentVariableIsEmpty("DISPLAY") ? nullptr : std::make_unique<XcbConnection>(qgetenv("DISPLAY"));
    X11DesktopCompositing compositing{X11Root::of(display.get()), LinuxWorkspace::isWaylandSession()};
    QtScreenCovers screenCovers;
    QtScenePhase scenePhase;
    QtFileDialogs fileDialogs;
    QtSystemTray tray{QDBusConnection::sessionBus()};
    DesktopHUDScreens screens;
    LinuxDesktopTouchpad touchpad{
        LinuxDesktopIntegration::gestureDesktopOf(currentDesktop(), LinuxWorkspace::isWaylandSession()),
        QDBusConnection::sessionBus()};
    QProcessRunner processes;
    QtClipboard clipboard;
    // The desktop's switches that the engine's actions turn, through the
    // desktop's settings store.
    GnomeScreenKeyboardSetting screenKeyboard;
    GSettingsDesktopPreferences desktopPreferences;
    // Qt's platform is known only once the GUI application exists.
    XkbKeyboardLayout keyboardLayout{{},
                                     XkbKeyboardLayout::platformReportsXkbKeyCodes(QGuiApplication::platformName())};
};

// The desktop's switches as the engine's actions see them, read and written
// in the desktop's settings store.
channel::DesktopSettingsPresenter::Switches desktopSwitches(WindowsPlatform& platform) {
    GnomeScreenKeyboardSetting& keyboard = platform.screenKeyboard;
    GSettingsDesktopPreferences& icons = platform.desktopPreferences;
    return {
        [&keyboard, &icons] {
            const auto icon = icons.showDesktopIcons();
            return channel::asked::DesktopSettings{
                {keyboard.exists(), keyboard.isWritable(), keyboard.isOn()},
                {icons.hasDesktopIconsSwitch(), icons.isWritable(),
                 icon && std::holds_alternative<bool>(*icon) && std::get<bool>(*icon)}};
        },
        [&keyboard, &icons](const channel::shown::WriteDesktopSetting& write) {
            if (write.setting == channel::shown::DesktopSetting::screenKeyboard) {
                // The engine only ever switches the keyboard on.
                return write.value == true && keyboard.switchOn();
            }
            icons.setShowDesktopIcons(write.value ? std::optional<DefaultsValue>(*write.value) : std::nullopt);
            return icons.synchronize();
        },
    };
}

// What only the windows know, told to an engine at its start and again at
// every change: the displays, whether one of the windows has the focus, the
// desktop's double-click interval.
void tellWhatOnlyTheWindowsKnow(const std::function<bool(const channel::WindowsMessage&)>& ask) {
    ask(channel::asked::Screens{QtScreens().screens()});
    ask(channel::asked::WindowFocus{QGuiApplication::focusWindow() != nullptr});
    ask(channel::asked::DoubleClickInterval{QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0});
}

void followWhatOnlyTheWindowsKnow(QApplication& app, const std::function<bool(const channel::WindowsMessage&)>& ask) {
    const auto tell = [ask] { tellWhatOnlyTheWindowsKnow(ask); };
    const auto followScreen = [&app, tell](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, &app, tell);
        QObject::connect(screen, &QScreen::availableGeometryChanged, &app, tell);
    };
    for (QScreen* screen : QGuiApplication::screens()) followScreen(screen);
    QObject::connect(&app, &QGuiApplication::screenAdded, &app, [followScreen, tell](QScreen* screen) {
        followScreen(screen);
        tell();
    });
    QObject::connect(&app, &QGuiApplication::screenRemoved, &app, tell);
    QObject::connect(&app, &QGuiApplication::primaryScreenChanged, &app, tell);
    QObject::connect(&app, &QGuiApplication::focusWindowChanged, &app, tell);
    QObject::connect(QGuiApplication::styleHints(), &QStyleHints::mouseDoubleClickIntervalChanged, &app, tell);
}

int run(QApplication& app, const QuitSignals& quitSignals) {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    SingleInstance instance(runtime);
    switch (instance.start()) {
        case SingleInstance::Start::primary:
            break;
        case SingleInstance::Start::handedOver:
            return 0;
        case SingleInstance::Start::failed:
            std::fputs(qPrintable(instance.failure() + QLatin1Char('\n')), stderr);
            return 1;
    }

    const BundleInfo bundle = bundleInfo();
    WindowsPlatform platform;

    // The engine (input, gestures, actions) is a process of its own, which
    // the windows start with their end of the channel and start again when
    // it dies. The tray icon's place is known once the shell exists, for
    // HUD notices shown below it.
    ApplicationShell* shell = nullptr;
    const AdjustmentHUDFactory makeWindowsHUD = FloatingAdjustmentHUD::factory(FloatingAdjustmentHUD::Environment{
        platform.clock, platform.scheduler, platform.screens,
        [&shell]() -> std::optional<QRect> { return shell ? shell->trayIconGeometry() : std::nullopt; },
        &platform.compositing});
    RemoteHUDPresenter hudPresenter(makeWindowsHUD);
    std::unique_ptr<channel::WindowsChannel> windowsChannel;
    const auto askEngine = [&windowsChannel](const channel::WindowsMessage& message) {
        return windowsChannel && windowsChannel->ask(message);
    };
    channel::EngineStatus engineStatus(askEngine);
    channel::RemoteTries remoteTries(askEngine);
    channel::ScreenCoversPresenter coversPresenter(platform.screenCovers, askEngine);
    channel::ClipboardPresenter clipboardPresenter(platform.clipboard, askEngine);
    QObject::connect(&platform.clipboard, &QtClipboard::changed, &app,
                     [&clipboardPresenter] { clipboardPresenter.tellState(); });
    channel::LaunchPresenter launchPresenter(platform.launcher, askEngine);
    channel::DesktopSettingsPresenter desktopSettingsPresenter(desktopSwitches(platform), askEngine);
    platform.screenKeyboard.onChange([&desktopSettingsPresenter] { desktopSettingsPresenter.tellState(); });
    platform.desktopPreferences.onChange([&desktopSettingsPresenter] { desktopSettingsPresenter.tellState(); });
    followWhatOnlyTheWindowsKnow(app, askEngine);
    const auto heard = [&](const channel::EngineMessage& message) {
        hudPresenter.present(message);
        coversPresenter.present(message);
        clipboardPresenter.present(message);
        launchPresenter.present(message);
        desktopSettingsPresenter.present(message);
        if (const auto* answer = std::get_if<channel::shown::TryAnswered>(&message)) remoteTries.answered(*answer);
        if (const auto* status = std::get_if<channel::shown::Status>(&message)) engineStatus.apply(*status);
        if (const auto* touches = std::get_if<channel::shown::Touches>(&message)) engineStatus.apply(*touches);
        if (const auto* answer = std::get_if<channel::shown::LearningAnswered>(&message)) engineStatus.apply(*answer);
    };
    // Nothing the gone engine showed stays: no HUD, no black screen.
    const auto gone = [&] {
        hudPresenter.hideAll();
        remoteTries.engineGone();
        coversPresenter.closeAll();
        engineStatus.engineGone();
    };
    channel::EngineProcess engine(
        // A new engine after one ended may come while the input service
        // restarts (an upgrade): it waits for the service's socket.
        channel::EngineProcess::Options{enginePath(), {}, 1.0, 5, QStringList{QStringLiteral("--again")}},
        platform.clock, platform.scheduler, [&](int descriptor) {
            windowsChannel = std::make_unique<channel::WindowsChannel>(descriptor, heard, gone);
            tellWhatOnlyTheWindowsKnow(askEngine);
            coversPresenter.tellState();
            clipboardPresenter.tellState();
            desktopSettingsPresenter.tellState();
            engineStatus.tellAgain();
        });

    // The settings as the pages edit them: this copy loads first, tells the
    // user what the load could not use and rewrites an earlier version's
    // file, so the engine reads the file as the windows left it.
    ControlSettings settings(platform.userDefaults);
    SettingsRelay settingsRelay(settings, askEngine);
    if (!engine.start()) {
        qCWarning(lcServices).noquote() << "without its engine" << enginePath()
                                        << "Glidra shows its windows but recognises no gesture";
    }
    // From then on, an engine that ended with the input service (the package
    // is being removed), or that is no longer there to start, ends Glidra.
    const auto endWithTheEngine = [&shell] {
        qCInfo(lcServices) << "the engine is gone for good: Glidra ends";
        if (shell) {
            shell->quit();
        } else {
            QCoreApplication::exit(0);
        }
    };
    QObject::connect(&engine, &channel::EngineProcess::exited, &app, [endWithTheEngine](int status) {
        if (status == channel::EngineProcess::kServiceGoneStatus) endWithTheEngine();
    });
    QObject::connect(&engine, &channel::EngineProcess::startFailed, &app, [endWithTheEngine] {
        if (!QFileInfo::exists(enginePath())) endWithTheEngine();
    });

    Lazy<UpdateController> updates(
        [&] { return std::make_unique<UpdateController>(bundle, UnavailableUpdater::factory()); });
    updates().start();

    // The shortcut picker lists the user's shortcuts itself; running one is
    // the engine's.
    ShortcutActionService windowsShortcuts(
        platform.processes, platform.scheduler, makeWindowsHUD,
        AdjustmentHUDSettings{[&settings] { return settings.showOperationHints(); },
                              [&settings] { return settings.operationHintPosition(); }});
    // The windows know input access and the desktop's add-on as the engine
    // tells them.
    channel::ReportedInputAccess windowsInputAccess(engineStatus);
    channel::ReportedDesktopIntegration windowsDesktop(engineStatus);
    ViewContext views{
        settings,
        engineStatus,
        platform.workspace,
        windowsInputAccess,
        platform.loginItems,
        platform.clock,
        platform.scheduler,
        platform.fileDialogs,
        bundle,
        platform.scenePhase,
        platform.keyboardLayout,
        windowsShortcuts,
        // A preview runs in the engine as a gesture would; a test open is
        // the windows' own. The view cancels nothing it started.
        [&platform, &remoteTries](GestureBinding binding) {
            if (binding.action != GestureAction::openApplication) return remoteTries.perform(std::move(binding));
            Workspace& workspace = platform.workspace;
            return ActionDispatcher::openApplication(
                workspace, [&workspace](QString path) { return workspace.openApplication(std::move(path)); },
                std::move(binding.applicationTarget));
        },
        windowsDesktop,
        [&] { return new UpdateSettingsView(updates(), bundle); },
        &platform.touchpad,
    };
    // The windows look for a paired touchpad themselves.
    PairedTrackpadConnector windowsTrackpads(platform.bluetoothDevices);
    UiContext context{views, updates(), windowsTrackpads};

    // The settings pages.
    PageFactories pages;
    pages[SettingsPage::gestures] = [](UiContext& shared) -> QWidget* { return new FreeformRulesView(shared); };
    pages[SettingsPage::edges] = [](UiContext& shared) -> QWidget* { return new GestureBindingsView(shared); };
    // Practice has no sidebar row; the page is there for whoever selects it.
    pages[SettingsPage::practice] = [](UiContext& shared) -> QWidget* { return new PracticeView(shared); };
    pages[SettingsPage::general] = [](UiContext& shared) -> QWidget* { return new ControlSettingsView(shared); };

    // Quitting: the channel closed is the engine's cue to hand back what
    // actions left on and end; one that does not end in time is ended.
    int engineEnd = 0;
    const auto windDown = [&](std::function<void()> done) {
        windowsChannel.reset();
        engineEnd = engine.stop(kEngineEndSeconds);
        done();
    };
    // Logout during start-up: nothing is shown, and the engine winds down as
    // quitting has it.
    if (quitSignals.pending()) {
        windDown([] {});
        return engineEnd != 0 ? 1 : 0;
    }
    ApplicationShell application(ApplicationShell::Environment{
        context,
        std::move(pages),
        platform.tray,
        windDown,
        [] { QCoreApplication::quit(); },
    });
    shell = &application;
    QObject::connect(&instance, &SingleInstance::openWindowRequested, &application, &ApplicationShell::openSettings);
    // Logout and Ctrl+C end the program the way the menu's quit does.
    QObject::connect(&quitSignals, &QuitSignals::received, &application, &ApplicationShell::quit);
    application.start();

    const int status = app.exec();
    shell = nullptr;
    windowsChannel.reset();
    if (engine.isRunning()) engineEnd = engine.stop(kEngineEndSeconds);
    // An engine that ended badly at the quit (killed for not ending, or a
    // sanitizer's report) makes the program's end a failure too.
    if (engineEnd != 0) qCWarning(lcServices) << "the engine ended with status" << engineEnd;
    return status != 0 ? status : engineEnd != 0 ? 1 : 0;
}

}  // namespace
}  // namespace glidra

int main(int argc, char** argv) {
    // A signal that ends the session waits from here until the handler takes
    // it, so that start-up ends as an orderly quit however early it comes.
    glidra::QuitSignals::holdBack({SIGTERM, SIGINT, SIGHUP});
    if (const auto status = glidra::handleCommandLine(argc, argv, QStringLiteral(GLIDRA_VERSION))) return *status;
    glidra::useLogFormat();
    // The user's settings and session are the desktop user's business; as
    // root the program would write root's settings and reach no session.
    if (::geteuid() == 0) {
        std::fputs(
            "Glidra runs as the desktop user, not as root: start it from the desktop's menu, or as your own "
            "user.\n",
            stderr);
        return 1;
    }
    if (const auto missing = glidra::linux_platform::missingGraphicalSession()) {
        std::fputs(qPrintable(*missing + QLatin1Char('\n')), stderr);
        return 1;
    }
    // The HUD places its panel itself, which Wayland does not allow a client:
    // run through XWayland when an X display is there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QApplication app(argc, argv);
    // From here on a signal that ends the session is an orderly quit, also
    // during start-up.
    glidra::QuitSignals quitSignals({SIGTERM, SIGINT, SIGHUP});
    glidra::installQtTranslations(app);
    QCoreApplication::setApplicationName(QStringLiteral("Glidra"));
    QCoreApplication::setApplicationVersion(QStringLiteral(GLIDRA_VERSION));
    QGuiApplication::setDesktopFileName(glidra::applicationId());
    // The shell decides when closing the window ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    glidra::kit::useApplicationFont();
    return glidra::run(app, quitSignals);
}
