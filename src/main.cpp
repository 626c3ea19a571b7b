// The composition root: picks the adapters, builds the shared objects in
// start-up order and hands them to the shell.

#include "app/ApplicationShell.h"
#include "app/CommandLine.h"
#include "app/QtTranslations.h"
#include "app/QuitSignals.h"
#include "app/SettingsRelay.h"
#include "app/SingleInstance.h"
#include "app/StartUp.h"
#include "app/UiContext.h"
#include "app/UpdateController.h"
#include "app/UpdateSettingsView.h"
#include "bridge/MultitouchBridge.h"
#include "channel/ChannelSocket.h"
#include "channel/EngineChannel.h"
#include "channel/EngineStatus.h"
#include "channel/RemoteAdjustmentHUD.h"
#include "channel/RemoteClipboard.h"
#include "channel/RemoteScreenCovers.h"
#include "channel/ReportedScreens.h"
#include "channel/Tries.h"
#include "channel/TryPresses.h"
#include "channel/WindowsChannel.h"
#include "dispatch/ActionDispatcher.h"
#include "engine/SettingsReactions.h"
#include "engine/StatusReporter.h"
#include "engine/WindDown.h"
#include "executors/ActionExecutors.h"
#include "executors/BrowserVideoBridge.h"
#include "executors/BrowserVideoScrubber.h"
#include "executors/ShortcutActionService.h"
#include "hud/DesktopHUDScreens.h"
#include "hud/FloatingAdjustmentHUD.h"
#include "hud/RemoteHUDPresenter.h"
#include "platform/ApplicationId.h"
#include "platform/BundleInfo.h"
#include "platform/Cancellation.h"
#include "platform/LogCategories.h"
#include "platform/linux/AtspiBrowserPageSource.h"
#include "platform/linux/DesktopWindowControl.h"
#include "platform/linux/EwmhWindowControl.h"
#include "platform/linux/GnomeScreenKeyboardSetting.h"
#include "platform/linux/GraphicalSession.h"
#include "platform/linux/InputServiceAdmission.h"
#include "platform/linux/InputServiceRestart.h"
#include "platform/linux/LinuxDesktopTouchpad.h"
#include "platform/linux/LinuxFileBookmarks.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/LogindSystemPower.h"
#include "platform/linux/MprisBrowserVideoChannel.h"
#include "platform/linux/PortalInteractiveScreenshot.h"
#include "platform/linux/QProcessRunner.h"
#include "platform/linux/UnavailableTranslationPresenter.h"
#include "platform/linux/UnavailableUpdater.h"
#include "platform/linux/UnreadTextSelection.h"
#include "platform/linux/XkbKeyboardLayout.h"
#include "platform/linux/gui/QtClipboard.h"
#include "platform/linux/gui/QtFileDialogs.h"
#include "platform/linux/gui/QtScenePhase.h"
#include "platform/linux/gui/QtScreenCovers.h"
#include "platform/linux/gui/QtScreens.h"
#include "platform/linux/gui/QtSystemTray.h"
#include "settings/ControlSettings.h"
#include "settings/LoginItemController.h"
#include "trackpad/PairedTrackpadConnector.h"
#include "trackpad/TrackpadController.h"
#include "trackpad/TrackpadListenerRecovery.h"
#include "views/kit/TextStyle.h"
#include "views/pages/ControlSettingsView.h"
#include "views/pages/GestureBindingsView.h"
#include "views/pages/PracticeView.h"
#include "views/rules/FreeformRulesView.h"

#include <QApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QStyleHints>
#include <QWindow>

#include <malloc.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <cmath>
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

// The input service's connections come from the start of main (a service
// of one's own, on another socket, through GLIDRA_INPUTD_SOCKET).
LinuxPlatform::Options platformOptions(const InputServiceAdmission::Connections& connections) {
    LinuxPlatform::Options options;
    options.inputServiceSocket = connections.socketPath;
    options.inputServiceConnections = connections;
    return options;
}

// The system behind the ports: every Linux adapter, and those of Qt's
// windowing, which need the GUI application.
struct Platform {
    explicit Platform(const InputServiceAdmission::Connections& connections) : system(platformOptions(connections)) {}

    LinuxPlatform system;
    QtScreenCovers screenCovers;
    QtScenePhase scenePhase;
    QtFileDialogs fileDialogs;
    QtSystemTray tray{QDBusConnection::sessionBus()};
    DesktopHUDScreens screens;
    DesktopWindowControl windows{system.windowBridge.get(), std::make_unique<EwmhWindowControl>()};
    GnomeScreenKeyboardSetting screenKeyboard;
    LinuxDesktopTouchpad touchpad{system.desktopIntegration.gestureDesktop(), QDBusConnection::sessionBus()};
    LogindSystemPower systemPower;
    LinuxFileBookmarks bookmarks;
    QProcessRunner processes;
    QtClipboard clipboard;
    AtspiBrowserPageSource browserPages{QDBusConnection::sessionBus()};
    MprisBrowserVideoChannel videoChannel{QDBusConnection::sessionBus()};
    BrowserVideoBridge videoBridge{videoChannel};
    UnreadTextSelection textSelection;
    UnavailableTranslationPresenter translation;
    // Qt's platform is known only once the GUI application exists.
    XkbKeyboardLayout keyboardLayout{{},
                                     XkbKeyboardLayout::platformReportsXkbKeyCodes(QGuiApplication::platformName())};
};

// `restart` is set when the program is to start itself again once it has
// quit: the input service went, and only a new start is admitted.
int run(QApplication& app, const QuitSignals& quitSignals, const InputServiceAdmission::Connections& connections,
        std::optional<InputServiceRestart::Plan>& restart) {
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
    Platform platform(connections);
    LinuxPlatform& system = platform.system;

    // The engine's half (input, gestures, actions) and the windows' half
    // (HUD, covers, what only windows know) speak over the channel, as they
    // will from two processes. The engine's half outlives every HUD and
    // cover of its users.
    const auto [engineEnd, windowsEnd] = channel::ChannelSocket::pair();
    if (engineEnd < 0) {
        std::fputs("Glidra cannot make the socket between its parts.\n", stderr);
        return 1;
    }
    channel::RemoteScreenCovers* engineCovers = nullptr;
    // What the windows see of control and the lasting effects, and what they
    // may ask of them; there once the controller is.
    engine::StatusReporter* reporter = nullptr;
    channel::EngineChannel::Handlers requests;
    requests.pause = [&reporter] {
        if (reporter) reporter->pause();
    };
    requests.resume = [&reporter] {
        if (reporter) reporter->resume();
    };
    requests.reconnect = [&reporter] {
        if (reporter) reporter->reconnect();
    };
    requests.undoEffect = [&reporter](channel::asked::Undo effect) {
        if (reporter) reporter->undo(effect);
    };
    requests.dismissIssue = [&reporter](const channel::asked::DismissIssue& dismissed) {
        if (reporter) reporter->dismissIssue(dismissed);
    };
    requests.settingsActivity = [&reporter](const channel::asked::SettingsActivity& activity) {
        if (reporter) reporter->settingsActivity(activity);
    };
    requests.recheckInputAccess = [&reporter] {
        if (reporter) reporter->recheckInputAccess();
    };
    requests.systemSwipesOff = [&reporter](bool off) {
        if (reporter) reporter->systemSwipesOff(off);
    };
    requests.watchPressure = [&reporter](bool on) {
        if (reporter) reporter->watchPressure(on);
    };
    requests.practiceMode = [&reporter](bool on) {
        if (reporter) reporter->practiceMode(on);
    };
    requests.learnGesture = [&reporter](const channel::asked::LearnGesture& asked) {
        if (reporter) reporter->learnGesture(asked);
    };
    // The engine's own copy of the settings, read again from the file the
    // settings window wrote.
    ControlSettings* engineSettings = nullptr;
    requests.reloadSettings = [&engineSettings] {
        if (engineSettings) engineSettings->reload();
    };
    // A try is asked from a focused window: the presses it may ride on are
    // watched only then.
    std::unique_ptr<channel::TryPresses> tryPresses;
    channel::EngineTries* tries = nullptr;
    requests.windowFocus = [&system, &tryPresses](bool focused) {
        system.windowFocus.setFocused(focused);
        if (tryPresses) tryPresses->setWatching(focused);
    };
    requests.tryAction = [&tries](const channel::asked::TryAction& tried) {
        if (tries) tries->request(tried);
    };
    requests.doubleClickInterval = [&system](double seconds) { system.eventPoster.setDoubleClickInterval(seconds); };
    channel::ReportedScreens engineScreens(&system.screens);
    requests.screens = [&engineScreens](const channel::asked::Screens& reported) {
        engineScreens.apply(reported.screens);
    };
    requests.coverState = [&engineCovers](const channel::asked::CoverState& state) {
        if (engineCovers) engineCovers->apply(state);
    };
    channel::RemoteClipboard* engineClipboard = nullptr;
    requests.clipboardState = [&engineClipboard](const channel::asked::ClipboardState& state) {
        if (engineClipboard) engineClipboard->apply(state);
    };
    requests.clipboardWritten = [&engineClipboard](const channel::asked::ClipboardWritten& answer) {
        if (engineClipboard) engineClipboard->answered(answer);
    };
    requests.hungUp = [&engineClipboard] {
        if (engineClipboard) engineClipboard->windowsGone();
    };
    channel::EngineChannel engineChannel(engineEnd, std::move(requests));
    const channel::RemoteAdjustmentHUD::Send toWindows = [&engineChannel](const channel::EngineMessage& message) {
        return engineChannel.show(message);
    };
    channel::RemoteScreenCovers remoteCovers(toWindows);
    engineCovers = &remoteCovers;
    channel::RemoteClipboard remoteClipboard(toWindows, system.scheduler);
    engineClipboard = &remoteClipboard;
    PortalInteractiveScreenshot screenshots(QDBusConnection::sessionBus(), remoteClipboard);
    const AdjustmentHUDFactory makeHUD = channel::RemoteAdjustmentHUD::factory(toWindows);

    // The tray icon's place, for HUD notices shown below it; known once the
    // shell exists.
    ApplicationShell* shell = nullptr;
    const AdjustmentHUDFactory makeWindowsHUD = FloatingAdjustmentHUD::factory(FloatingAdjustmentHUD::Environment{
        system.clock, system.scheduler, platform.screens,
        [&shell]() -> std::optional<QRect> { return shell ? shell->trayIconGeometry() : std::nullopt; },
        &system.compositing});
    RemoteHUDPresenter hudPresenter(makeWindowsHUD);
    std::unique_ptr<channel::ScreenCoversPresenter> coversPresenter;
    std::unique_ptr<channel::ClipboardPresenter> clipboardPresenter;
    std::unique_ptr<channel::RemoteTries> remoteTries;
    std::unique_ptr<channel::EngineStatus> engineStatus;
    channel::WindowsChannel windowsChannel(
        windowsEnd,
        [&](const channel::EngineMessage& message) {
            hudPresenter.present(message);
            if (coversPresenter) coversPresenter->present(message);
            if (clipboardPresenter) clipboardPresenter->present(message);
            if (const auto* answer = std::get_if<channel::shown::TryAnswered>(&message); answer && remoteTries) {
                remoteTries->answered(*answer);
            }
            if (!engineStatus) return;
            if (const auto* status = std::get_if<channel::shown::Status>(&message)) engineStatus->apply(*status);
            if (const auto* touches = std::get_if<channel::shown::Touches>(&message)) engineStatus->apply(*touches);
            if (const auto* answer = std::get_if<channel::shown::LearningAnswered>(&message)) {
                engineStatus->apply(*answer);
            }
        },
        [&] {
            hudPresenter.hideAll();
            if (remoteTries) remoteTries->engineGone();
            if (coversPresenter) coversPresenter->closeAll();
            if (engineStatus) engineStatus->engineGone();
        });
    const auto askEngine = [&windowsChannel](const channel::WindowsMessage& message) {
        return windowsChannel.ask(message);
    };
    engineStatus = std::make_unique<channel::EngineStatus>(askEngine);
    coversPresenter = std::make_unique<channel::ScreenCoversPresenter>(platform.screenCovers, askEngine);
    clipboardPresenter = std::make_unique<channel::ClipboardPresenter>(platform.clipboard, askEngine);
    QObject::connect(&platform.clipboard, &QtClipboard::changed, &app,
                     [&clipboardPresenter] { clipboardPresenter->tellState(); });
    remoteTries = std::make_unique<channel::RemoteTries>(askEngine);
    // The displays as the toolkit knows them, told anew at every change.
    const auto tellScreens = [askEngine] { askEngine(channel::asked::Screens{QtScreens().screens()}); };
    const auto followScreen = [&app, tellScreens](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, &app, tellScreens);
        QObject::connect(screen, &QScreen::availableGeometryChanged, &app, tellScreens);
    };
    for (QScreen* screen : QGuiApplication::screens()) followScreen(screen);
    QObject::connect(&app, &QGuiApplication::screenAdded, &app, [followScreen, tellScreens](QScreen* screen) {
        followScreen(screen);
        tellScreens();
    });
    QObject::connect(&app, &QGuiApplication::screenRemoved, &app, tellScreens);
    QObject::connect(&app, &QGuiApplication::primaryScreenChanged, &app, tellScreens);
    tellScreens();
    const auto tellFocus = [askEngine](QWindow* focused) {
        askEngine(channel::asked::WindowFocus{focused != nullptr});
    };
    tellFocus(QGuiApplication::focusWindow());
    QObject::connect(&app, &QGuiApplication::focusWindowChanged, &app, tellFocus);
    const auto tellDoubleClick = [askEngine](int milliseconds) {
        askEngine(channel::asked::DoubleClickInterval{milliseconds / 1000.0});
    };
    tellDoubleClick(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    QObject::connect(QGuiApplication::styleHints(), &QStyleHints::mouseDoubleClickIntervalChanged, &app,
                     tellDoubleClick);

    // The settings window's copy loads first: it tells the user what the
    // load could not use and rewrites an earlier version's file, so the
    // engine's copy reads the file as the window left it, as an engine
    // started by the windows does.
    ControlSettings settings(system.userDefaults);
    SettingsRelay settingsRelay(settings, askEngine);
    linux_platform::JsonFileUserDefaults engineDefaults(system.options.settingsPath);
    ControlSettings engineOwnSettings(engineDefaults);
    engineSettings = &engineOwnSettings;
    // A load, above all an earlier version's file rewritten once, needs
    // several times the file's size for a moment; the allocator keeps what
    // it freed, and the windows' start would come on top of it for good.
    ::malloc_trim(0);
    MultitouchBridge bridge(system.multitouchFramework, system.displayBrightness, system.clock, system.input.inbox());
    // A finger on the pad is the user's hand too: a tap the desktop makes a
    // click reaches no button of ours.
    channel::TryGate tryGate(system.clock, [&bridge, &system]() -> std::optional<double> {
        const double since = bridge.secondsSinceLastFrame();
        if (!std::isfinite(since)) return std::nullopt;
        return system.clock.uptime() - since;
    });
    tryPresses = std::make_unique<channel::TryPresses>(tryGate, system.mouseButtons, system.keyEvents);

    if (InputServiceClient* service = system.inputService.get(); service && service->admittedAsInstalled()) {
        service->setLostHandler([service, &restart, &shell] {
            restart = InputServiceRestart::after(InputServiceRestart::previousAttempts(), service->servedFor());
            if (!restart) {
                qCWarning(lcInput) << "the input service keeps going away soon after it admits Glidra: Glidra runs "
                                      "on without it until it is started again";
                return;
            }
            qCInfo(lcInput) << "the input service went away: Glidra quits and starts again to be admitted anew";
            if (shell) {
                shell->quit();
            } else {
                QCoreApplication::exit(0);
            }
        });
    }

    ActionExecutors executors(ActionExecutors::Ports{
        system.eventPoster,
        system.inputInterceptor,
        system.keyboardState,
        system.frontmostApplication,
        system.inputAccess,
        system.desktopViews,
        system.clock,
        system.scheduler,
        system.systemEvents,
        system.audioDevices,
        system.powerAssertions,
        system.keyboardBacklight,
        system.desktopPreferences,
        remoteCovers,
        remoteClipboard,
        screenshots,
        platform.browserPages,
        platform.textSelection,
        platform.translation,
        engineOwnSettings,
        makeHUD,
        system.workspace,
        platform.screenKeyboard,
        platform.windows,
        engineScreens,
        platform.systemPower,
        platform.bookmarks,
        platform.processes,
        // The desktop-file id the program's own windows would be known by.
        ownDesktopFileId(),
    });
    ActionDispatcher dispatcher(
        ActionDispatcher::Ports{system.eventPoster, system.keyboardState, system.frontmostApplication,
                                system.inputAccess, system.workspace, &platform.keyboardLayout},
        ActionDispatcher::Executors{executors, executors, executors, executors});
    // The settings window's tries of the engine's actions come over the
    // channel and run as a gesture would, once the user's own press opens
    // the gate.
    channel::EngineTries engineTries(
        tryGate,
        [&dispatcher](GestureBinding binding) {
            return dispatcher.performGestureAction(std::move(binding), CancellationToken());
        },
        toWindows);
    tries = &engineTries;

    Lazy<UpdateController> updates(
        [&] { return std::make_unique<UpdateController>(bundle, UnavailableUpdater::factory()); });
    Lazy<TrackpadController> controller([&] {
        auto made = std::make_unique<TrackpadController>(TrackpadController::Environment{
            engineOwnSettings,
            system.clock,
            system.scheduler,
            system.keyboardState,
            system.frontmostApplication,
            executors,
            dispatcher,
            makeHUD,
            system.pointerControl,
            std::make_unique<BrowserVideoScrubber>(
                platform.videoBridge, [&system] { return system.frontmostApplication.bundleIdentifier(); },
                system.scheduler),
            std::make_unique<PairedTrackpadConnector>(system.bluetoothDevices),
            [&system, &bridge](TrackpadController& built) -> std::unique_ptr<ListenerRecoveryService> {
                return TrackpadListenerRecovery::forController(
                    built, TrackpadListenerRecovery::Services{system.clock, system.scheduler, system.systemEvents,
                                                              system.mouseButtons, system.pointerPosition,
                                                              system.multitouchDevices, bridge});
            },
            system.keyEvents,
            system.mouseButtons,
            system.inputAccess,
        });
        made->attachBridge(bridge);
        executors.attachController(*made);
        return made;
    });

    startUp(SharedObjects{
        [&]() -> UpdateController& { return updates(); }, {}, [&]() -> TrackpadController& { return controller(); }});
    // The desktop's own swipes are off only while gesture control is on:
    // paused, the user has them back.
    const auto followControl = [&system, &controller] {
        system.desktopIntegration.setGestureControlOn(controller().isEnabled());
    };
    followControl();
    QObject::connect(&controller(), &TrackpadController::isEnabledChanged, &system.desktopIntegration, followControl);
    engine::StatusReporter statusReporter(controller(),
                                          engine::LastingEffects{executors.keyboardLock(), executors.keepAwake(),
                                                                 executors.microphone(), executors.desktopIcons()},
                                          system.inputAccess, system.desktopIntegration, toWindows);
    reporter = &statusReporter;
    engine::SettingsReactions settingsReactions(engineOwnSettings, controller());

    // The shortcut picker lists the user's shortcuts itself; running one is
    // the engine's.
    ShortcutActionService windowsShortcuts(
        platform.processes, system.scheduler, makeWindowsHUD,
        AdjustmentHUDSettings{[&settings] { return settings.showOperationHints(); },
                              [&settings] { return settings.operationHintPosition(); }});
    // The windows know input access and the desktop's add-on as the engine
    // tells them.
    channel::ReportedInputAccess windowsInputAccess(*engineStatus);
    channel::ReportedDesktopIntegration windowsDesktop(*engineStatus);
    ViewContext views{
        settings,
        *engineStatus,
        system.workspace,
        windowsInputAccess,
        system.loginItems,
        system.clock,
        system.scheduler,
        platform.fileDialogs,
        bundle,
        platform.scenePhase,
        platform.keyboardLayout,
        windowsShortcuts,
        // A preview runs in the engine as a gesture would; a test open is
        // the windows' own. The view cancels nothing it started.
        [&system, &remoteTries](GestureBinding binding) {
            if (binding.action != GestureAction::openApplication) return remoteTries->perform(std::move(binding));
            Workspace& workspace = system.workspace;
            return ActionDispatcher::openApplication(
                workspace,
                [&workspace](QString path) -> QCoro::Task<bool> { co_return workspace.openApplication(path); },
                std::move(binding.applicationTarget));
        },
        windowsDesktop,
        [&] { return new UpdateSettingsView(updates(), bundle); },
        &platform.touchpad,
    };
    // The windows look for a paired touchpad themselves.
    PairedTrackpadConnector windowsTrackpads(system.bluetoothDevices);
    UiContext context{views, updates(), windowsTrackpads};

    // The settings pages.
    PageFactories pages;
    pages[SettingsPage::gestures] = [](UiContext& shared) -> QWidget* { return new FreeformRulesView(shared); };
    pages[SettingsPage::edges] = [](UiContext& shared) -> QWidget* { return new GestureBindingsView(shared); };
    // Practice has no sidebar row; the page is there for whoever selects it.
    pages[SettingsPage::practice] = [](UiContext& shared) -> QWidget* { return new PracticeView(shared); };
    pages[SettingsPage::general] = [](UiContext& shared) -> QWidget* { return new ControlSettingsView(shared); };

    // The pointers into what goes go before it.
    const auto forgetShell = [&shell, &tries, &tryPresses, &reporter] {
        shell = nullptr;
        reporter = nullptr;
        tries = nullptr;
        tryPresses.reset();
    };
    // Logout during start-up: nothing is shown, and what started is undone
    // as quitting does; the loop runs only until the system has confirmed it.
    const auto windDown = [&](std::function<void()> done) {
        engine::windDown(
            engine::WindDownParts{executors.microphone(), executors.keyboardLock(), executors.keepAwake(), controller(),
                                  system.desktopIntegration, system.scheduler, [&bridge] { bridge.stop(); }},
            std::move(done));
    };
    if (quitSignals.pending()) {
        windDown([] { QCoreApplication::exit(0); });
        const int status = app.exec();
        forgetShell();
        return status;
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
    forgetShell();
    return status;
}

}  // namespace
}  // namespace glidra

int main(int argc, char** argv) {
    // Before anything reads input: a program of the same user may then not
    // attach to this process nor read its memory, where keys and the input
    // service's descriptors pass. (A set-group-ID start is so already.)
    ::prctl(PR_SET_DUMPABLE, 0);
    // A signal that ends the session waits from here until the handler takes
    // it, so that start-up ends as an orderly quit however early it comes.
    glidra::QuitSignals::holdBack({SIGTERM, SIGINT, SIGHUP});
    // Before any library reads the environment or starts a thread: the
    // input service's connections, and the group the installed program is
    // started with given up for good.
    const bool admissible = glidra::linux_platform::InputServiceAdmission::startedSecurely();
    if (admissible) glidra::linux_platform::InputServiceAdmission::keepSafeEnvironment();
    if (const auto status = glidra::handleCommandLine(argc, argv, QStringLiteral(GLIDRA_VERSION))) return *status;
    const auto admission = glidra::linux_platform::InputServiceAdmission::begin(
        glidra::linux_platform::InputServiceClient::defaultSocketPath(),
        glidra::linux_platform::InputServiceRestart::previousAttempts() > 0);
    glidra::useLogFormat();
    if (glidra::linux_platform::InputServiceRestart::cameBackToNoService(
            glidra::linux_platform::InputServiceRestart::previousAttempts(), admission.setGroupIdStart,
            admission.connectError)) {
        qCInfo(glidra::lcInput) << "Glidra started itself again to be admitted anew, but the input service's socket "
                                   "is gone (the package is being removed, or the service was stopped): it ends";
        return 0;
    }
    // Reading the user's input devices and settings is the desktop user's
    // business; as root the program would write root's settings and reach
    // no session.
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
    // The theme plugin a GTK desktop's name leads Qt to starts GTK, which
    // loads every module the user's GTK settings name: code of any program
    // of the user's choosing, in the process that holds the input service's
    // connections. Qt's own theme then, with the desktop's look where it
    // comes without GTK.
    if (admissible && !glidra::linux_platform::InputServiceAdmission::mayFollowDesktopTheme(
                          qEnvironmentVariable("XDG_CURRENT_DESKTOP").toStdString())) {
        QGuiApplication::setDesktopSettingsAware(false);
    }
    std::optional<glidra::linux_platform::InputServiceRestart::Plan> restart;
    int status = 0;
    {
        QApplication app(argc, argv);
        // From here on a signal that ends the session is an orderly quit,
        // also during start-up.
        glidra::QuitSignals quitSignals({SIGTERM, SIGINT, SIGHUP});
        glidra::installQtTranslations(app);
        QCoreApplication::setApplicationName(QStringLiteral("Glidra"));
        QCoreApplication::setApplicationVersion(QStringLiteral(GLIDRA_VERSION));
        QGuiApplication::setDesktopFileName(glidra::applicationId());
        // The shell decides when closing the window ends the program.
        QApplication::setQuitOnLastWindowClosed(false);
        glidra::kit::useApplicationFont();
        status = glidra::run(app, quitSignals, admission, restart);
    }
    if (restart && !admission.executable.empty()) {
        glidra::linux_platform::InputServiceRestart::execute(*restart, admission.executable, argv);
    }
    return status;
}
