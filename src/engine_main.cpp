// The engine's composition root: the program the input service admits. It
// reads the touchpads, recognises gestures and runs their actions; what the
// user sees is the windows' (glidra), which start it with their end of the
// channel as descriptor 3 and which it tells and hears over that channel
// alone. It loads Qt Core and Qt D-Bus, no GUI toolkit: nothing that the
// user's configuration can name runs beside the input it holds.

#include "bridge/MultitouchBridge.h"
#include "channel/EngineChannel.h"
#include "channel/EngineProcess.h"
#include "channel/RemoteAdjustmentHUD.h"
#include "channel/RemoteClipboard.h"
#include "channel/RemoteDesktopSettings.h"
#include "channel/RemoteLauncher.h"
#include "channel/RemoteScreenCovers.h"
#include "channel/ReportedScreens.h"
#include "channel/Tries.h"
#include "channel/TryPresses.h"
#include "common/QuitSignals.h"
#include "dispatch/ActionDispatcher.h"
#include "engine/SettingsReactions.h"
#include "engine/StatusReporter.h"
#include "engine/WindDown.h"
#include "executors/ActionExecutors.h"
#include "executors/BrowserVideoBridge.h"
#include "executors/BrowserVideoScrubber.h"
#include "platform/ApplicationId.h"
#include "platform/Cancellation.h"
#include "platform/LogCategories.h"
#include "platform/linux/AtspiBrowserPageSource.h"
#include "platform/linux/DesktopWindowControl.h"
#include "platform/linux/EwmhWindowControl.h"
#include "platform/linux/InputServiceAdmission.h"
#include "platform/linux/LinuxFileBookmarks.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/LogindSystemPower.h"
#include "platform/linux/MprisBrowserVideoChannel.h"
#include "platform/linux/PortalInteractiveScreenshot.h"
#include "platform/linux/QProcessRunner.h"
#include "platform/linux/UnavailableTranslationPresenter.h"
#include "platform/linux/UnreadTextSelection.h"
#include "platform/linux/XkbKeyboardLayout.h"
#include "settings/ControlSettings.h"
#include "trackpad/PairedTrackpadConnector.h"
#include "trackpad/TrackpadController.h"
#include "trackpad/TrackpadListenerRecovery.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <malloc.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <string_view>

namespace glidra {
namespace {

using namespace linux_platform;

// Where the windows hand the engine its end of the channel.
constexpr int kChannelDescriptor = 3;

// Whether descriptor 3 is a channel end: a socket of the channel's kind. A
// start from a terminal has none, and would otherwise read whatever file
// happens to be open there.
bool holdsChannel() {
    struct stat status {};
    if (::fstat(kChannelDescriptor, &status) != 0 || !S_ISSOCK(status.st_mode)) return false;
    int type = 0;
    socklen_t length = sizeof type;
    if (::getsockopt(kChannelDescriptor, SOL_SOCKET, SO_TYPE, &type, &length) != 0) return false;
    // Nothing the engine starts (a shortcut, an application) inherits it.
    ::fcntl(kChannelDescriptor, F_SETFD, FD_CLOEXEC);
    return type == SOCK_SEQPACKET;
}

LinuxPlatform::Options platformOptions(const InputServiceAdmission::Connections& connections, Launcher& launcher) {
    LinuxPlatform::Options options;
    options.inputServiceSocket = connections.socketPath;
    options.inputServiceConnections = connections;
    options.launcher = &launcher;
    return options;
}

// The engine's adapters beyond the input side's, none of which needs a GUI.
struct EngineAdapters {
    explicit EngineAdapters(LinuxPlatform& system) : system(system) {}

    LinuxPlatform& system;
    DesktopWindowControl windows{system.windowBridge.get(), std::make_unique<EwmhWindowControl>()};
    LogindSystemPower systemPower;
    LinuxFileBookmarks bookmarks;
    QProcessRunner processes;
    AtspiBrowserPageSource browserPages{QDBusConnection::sessionBus()};
    MprisBrowserVideoChannel videoChannel{QDBusConnection::sessionBus()};
    BrowserVideoBridge videoBridge{videoChannel};
    UnreadTextSelection textSelection;
    UnavailableTranslationPresenter translation;
    // Titles shortcuts in notices; the windows' key events are not the
    // engine's, so no scan code is ever read here.
    XkbKeyboardLayout keyboardLayout;
};

int run(QCoreApplication& app, const QuitSignals& quitSignals, const InputServiceAdmission::Connections& connections) {
    // Applications and URLs are opened by the windows, with the user's whole
    // environment (the engine keeps a safe part of it); the workspace opens
    // through them once the channel is there.
    channel::EngineChannel* windowsEnd = nullptr;
    QtScheduler answerLimits;
    channel::RemoteLauncher launcher(
        [&windowsEnd](const channel::EngineMessage& message) { return windowsEnd && windowsEnd->show(message); },
        answerLimits);
    LinuxPlatform system(platformOptions(connections, launcher));
    EngineAdapters adapters(system);

    // What the windows may ask; there once the objects that answer are.
    engine::StatusReporter* reporter = nullptr;
    channel::RemoteScreenCovers* covers = nullptr;
    channel::RemoteClipboard* clipboard = nullptr;
    channel::EngineTries* tries = nullptr;
    ControlSettings* engineSettings = nullptr;
    channel::RemoteDesktopSettings* desktopSettings = nullptr;
    std::function<void()> hungUp;
    channel::ReportedScreens screens(&system.screens);
    std::unique_ptr<channel::TryPresses> tryPresses;

    channel::EngineChannel::Handlers requests;
    const auto toReporter = [&reporter](auto call) {
        return [&reporter, call](auto&&... arguments) {
            if (reporter) call(*reporter, arguments...);
        };
    };
    requests.pause = toReporter([](engine::StatusReporter& r) { r.pause(); });
    requests.resume = toReporter([](engine::StatusReporter& r) { r.resume(); });
    requests.reconnect = toReporter([](engine::StatusReporter& r) { r.reconnect(); });
    requests.undoEffect = toReporter([](engine::StatusReporter& r, channel::asked::Undo effect) { r.undo(effect); });
    requests.dismissIssue = toReporter(
        [](engine::StatusReporter& r, const channel::asked::DismissIssue& dismissed) { r.dismissIssue(dismissed); });
    requests.settingsActivity =
        toReporter([](engine::StatusReporter& r, const channel::asked::SettingsActivity& activity) {
            r.settingsActivity(activity);
        });
    requests.recheckInputAccess = toReporter([](engine::StatusReporter& r) { r.recheckInputAccess(); });
    requests.systemSwipesOff = toReporter([](engine::StatusReporter& r, bool off) { r.systemSwipesOff(off); });
    requests.watchPressure = toReporter([](engine::StatusReporter& r, bool on) { r.watchPressure(on); });
    requests.practiceMode = toReporter([](engine::StatusReporter& r, bool on) { r.practiceMode(on); });
    requests.learnGesture =
        toReporter([](engine::StatusReporter& r, const channel::asked::LearnGesture& asked) { r.learnGesture(asked); });
    requests.reloadSettings = [&engineSettings] {
        if (engineSettings) engineSettings->reload();
    };
    // A try is asked from a focused window: the presses it may ride on are
    // watched only then.
    requests.windowFocus = [&system, &tryPresses](bool focused) {
        system.windowFocus.setFocused(focused);
        if (tryPresses) tryPresses->setWatching(focused);
    };
    requests.tryAction = [&tries](const channel::asked::TryAction& tried) {
        if (tries) tries->request(tried);
    };
    requests.doubleClickInterval = [&system](double seconds) { system.eventPoster.setDoubleClickInterval(seconds); };
    requests.screens = [&screens](const channel::asked::Screens& reported) { screens.apply(reported.screens); };
    requests.coverState = [&covers](const channel::asked::CoverState& state) {
        if (covers) covers->apply(state);
    };
    requests.clipboardState = [&clipboard](const channel::asked::ClipboardState& state) {
        if (clipboard) clipboard->apply(state);
    };
    requests.clipboardWritten = [&clipboard](const channel::asked::ClipboardWritten& answer) {
        if (clipboard) clipboard->answered(answer);
    };
    requests.opened = [&launcher](const channel::asked::Opened& answer) { launcher.answered(answer); };
    requests.desktopSettings = [&desktopSettings](const channel::asked::DesktopSettings& settings) {
        if (desktopSettings) desktopSettings->apply(settings);
    };
    requests.hungUp = [&hungUp, &clipboard, &launcher] {
        if (clipboard) clipboard->windowsGone();
        launcher.windowsGone();
        if (hungUp) hungUp();
    };
    channel::EngineChannel engineChannel(kChannelDescriptor, std::move(requests));
    windowsEnd = &engineChannel;
    const channel::RemoteAdjustmentHUD::Send toWindows = [&engineChannel](const channel::EngineMessage& message) {
        return engineChannel.show(message);
    };
    channel::RemoteScreenCovers remoteCovers(toWindows);
    covers = &remoteCovers;
    channel::RemoteClipboard remoteClipboard(toWindows, system.scheduler);
    clipboard = &remoteClipboard;
    PortalInteractiveScreenshot screenshots(QDBusConnection::sessionBus(), remoteClipboard);
    channel::RemoteDesktopSettings remoteDesktopSettings(toWindows);
    desktopSettings = &remoteDesktopSettings;
    const AdjustmentHUDFactory makeHUD = channel::RemoteAdjustmentHUD::factory(toWindows);

    // The windows' copy loaded the file first and told the user what it
    // could not use; this one reads it as they left it.
    ControlSettings settings(system.userDefaults);
    engineSettings = &settings;
    // A load, above all an earlier version's file rewritten once, needs
    // several times the file's size for a moment; the allocator keeps what
    // it freed.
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
        remoteDesktopSettings,
        remoteCovers,
        remoteClipboard,
        screenshots,
        adapters.browserPages,
        adapters.textSelection,
        adapters.translation,
        settings,
        makeHUD,
        system.workspace,
        remoteDesktopSettings,
        adapters.windows,
        screens,
        adapters.systemPower,
        adapters.bookmarks,
        adapters.processes,
        // The desktop-file id the program's own windows are known by.
        ownDesktopFileId(),
    });
    ActionDispatcher dispatcher(
        ActionDispatcher::Ports{system.eventPoster, system.keyboardState, system.frontmostApplication,
                                system.inputAccess, system.workspace, &adapters.keyboardLayout},
        ActionDispatcher::Executors{executors, executors, executors, executors});
    // The settings window's tries come over the channel and run as a gesture
    // would, once the user's own press opens the gate.
    channel::EngineTries engineTries(
        tryGate,
        [&dispatcher](GestureBinding binding) {
            return dispatcher.performGestureAction(std::move(binding), CancellationToken());
        },
        toWindows);
    tries = &engineTries;

    TrackpadController controller(TrackpadController::Environment{
        settings,
        system.clock,
        system.scheduler,
        system.keyboardState,
        system.frontmostApplication,
        executors,
        dispatcher,
        makeHUD,
        system.pointerControl,
        std::make_unique<BrowserVideoScrubber>(
            adapters.videoBridge, [&system] { return system.frontmostApplication.bundleIdentifier(); },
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
    controller.attachBridge(bridge);
    executors.attachController(controller);
    QObject::connect(&remoteDesktopSettings, &channel::RemoteDesktopSettings::changed, &executors.desktopIcons(),
                     &DesktopIconsController::readSwitch);
    controller.restoreIfNeeded();
    // The desktop's own swipes are off only while gesture control is on:
    // paused, the user has them back.
    const auto followControl = [&system, &controller] {
        system.desktopIntegration.setGestureControlOn(controller.isEnabled());
    };
    followControl();
    QObject::connect(&controller, &TrackpadController::isEnabledChanged, &system.desktopIntegration, followControl);
    engine::StatusReporter statusReporter(controller,
                                          engine::LastingEffects{executors.keyboardLock(), executors.keepAwake(),
                                                                 executors.microphone(), executors.desktopIcons()},
                                          system.inputAccess, system.desktopIntegration, toWindows);
    reporter = &statusReporter;
    engine::SettingsReactions settingsReactions(settings, controller);

    // The end: the windows hung up (they quit, or died), the session ends,
    // or the input service went and only a new start is admitted. Whatever
    // the user was given by an action is handed back first.
    bool windingDown = false;
    const auto windDown = [&] {
        if (std::exchange(windingDown, true)) return;
        reporter = nullptr;
        tries = nullptr;
        tryPresses.reset();
        engine::windDown(
            engine::WindDownParts{executors.microphone(), executors.keyboardLock(), executors.keepAwake(), controller,
                                  system.desktopIntegration, system.scheduler, [&bridge] { bridge.stop(); }},
            [] { QCoreApplication::exit(0); });
    };
    hungUp = windDown;
    QObject::connect(&quitSignals, &QuitSignals::received, &app, windDown);
    if (InputServiceClient* service = system.inputService.get(); service && service->admittedAsInstalled()) {
        service->setLostHandler([&windDown] {
            qCInfo(lcInput) << "the input service went away: the engine ends, and the windows start it again to "
                               "be admitted anew";
            windDown();
        });
    }
    if (quitSignals.pending() || !engineChannel.isOpen()) windDown();

    const int status = app.exec();
    reporter = nullptr;
    tries = nullptr;
    covers = nullptr;
    clipboard = nullptr;
    desktopSettings = nullptr;
    windowsEnd = nullptr;
    engineSettings = nullptr;
    hungUp = nullptr;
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
    // it, so that start-up ends as an orderly wind-down however early it
    // comes.
    glidra::QuitSignals::holdBack({SIGTERM, SIGINT, SIGHUP});
    // Before any library reads the environment or starts a thread: the
    // input service's connections, and the group the installed engine is
    // started with given up for good.
    if (glidra::linux_platform::InputServiceAdmission::startedSecurely()) {
        glidra::linux_platform::InputServiceAdmission::keepSafeEnvironment();
    }
    // The windows start the engine again after one ended: the input service
    // may be restarting then (an upgrade), and its socket is waited for.
    const bool again = argc == 2 && std::string_view(argv[1]) == "--again";
    if ((argc > 1 && !again) || !glidra::holdsChannel()) {
        std::fputs("glidra-engine is started by Glidra's windows: run glidra.\n", stderr);
        return 2;
    }
    const auto admission = glidra::linux_platform::InputServiceAdmission::begin(
        glidra::linux_platform::InputServiceClient::defaultSocketPath(), again);
    glidra::useLogFormat();
    // An installed engine that lost its service and finds the socket gone
    // after waiting for it: the package is being removed, or the service
    // was stopped for good. Glidra ends rather than run on without it.
    if (again && admission.setGroupIdStart && admission.connectError == ENOENT) {
        qCInfo(glidra::lcInput) << "the input service's socket is gone (the package is being removed, or the "
                                   "service was stopped): Glidra ends";
        return glidra::channel::EngineProcess::kServiceGoneStatus;
    }
    // Reading the user's input devices and settings is the desktop user's
    // business; as root the engine would write root's settings and reach no
    // session.
    if (::geteuid() == 0) {
        std::fputs("Glidra runs as the desktop user, not as root.\n", stderr);
        return 1;
    }
    QCoreApplication app(argc, argv);
    // From here on a signal that ends the session is an orderly wind-down.
    glidra::QuitSignals quitSignals({SIGTERM, SIGINT, SIGHUP});
    QCoreApplication::setApplicationName(QStringLiteral("Glidra"));
    QCoreApplication::setApplicationVersion(QStringLiteral(GLIDRA_VERSION));
    return glidra::run(app, quitSignals, admission);
}
