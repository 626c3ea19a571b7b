#pragma once

#include "platform/linux/BluezBluetoothDevices.h"
#include "platform/linux/CurrentDesktop.h"
#include "platform/linux/DesktopWindowBridge.h"
#include "platform/linux/EvdevInputHub.h"
#include "platform/linux/EvdevInputInterceptor.h"
#include "platform/linux/EvdevKeyEventMonitor.h"
#include "platform/linux/EvdevKeyboardState.h"
#include "platform/linux/EvdevMouseButtonMonitor.h"
#include "platform/linux/EvdevMultitouchFramework.h"
#include "platform/linux/EvdevPointerControl.h"
#include "platform/linux/GnomeShellExtensionState.h"
#include "platform/linux/InputAccessTrust.h"
#include "platform/linux/InputServiceClient.h"
#include "platform/linux/JsonFileUserDefaults.h"
#include "platform/linux/LinuxDesktopIntegration.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/LogindDisplayBrightness.h"
#include "platform/linux/LogindSystemEvents.h"
#include "platform/linux/OwnWindowFocus.h"
#include "platform/linux/PulseAudioDevices.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/RealtimeKitThreadPriority.h"
#include "platform/linux/ScreenSaverPowerAssertions.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/TouchpadActivityPosition.h"
#include "platform/linux/UPowerKeyboardBacklight.h"
#include "platform/linux/UdevMultitouchDeviceRegistry.h"
#include "platform/linux/UinputDevice.h"
#include "platform/linux/UinputEventPoster.h"
#include "platform/linux/X11DesktopCompositing.h"
#include "platform/linux/X11DesktopViews.h"
#include "platform/linux/X11Pointer.h"
#include "platform/linux/X11Root.h"
#include "platform/linux/XRandrScreens.h"
#include "platform/linux/XcbConnection.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <memory>
#include <optional>
#include <string>

namespace glidra::linux_platform {

// Every real Linux adapter of the program, built in dependency order (each
// member may use the ones above it) and owned here: what the composition root
// hands to the program where tests hand the sim ports. Nothing starts
// listening or watching until the program asks; the input devices are found
// at construction and watched for arrivals. An adapter is added with one
// member line. The adapters of the windowing system (screens, file dialogs,
// the application's own state) need the GUI application and live beside it.
//
// While the session is inactive or locked the input devices are closed: they
// belong to whoever is at the seat then.
class LinuxPlatform {
public:
    struct Options {
        QDBusConnection systemBus = QDBusConnection::systemBus();
        QDBusConnection sessionBus = QDBusConnection::sessionBus();
        // The sound server; empty for the session's own.
        QString audioServer;
        // The desktop (as XDG_CURRENT_DESKTOP lists it) and its session type.
        QString currentDesktop = linux_platform::currentDesktop();
        bool waylandSession = LinuxWorkspace::isWaylandSession();
        // The X display the window manager publishes on (XWayland on
        // Wayland); empty for none.
        QByteArray xDisplay = qgetenv("DISPLAY");
        QString backlightRoot = QStringLiteral("/sys/class/backlight");
        QString settingsPath = JsonFileUserDefaults::standardPath();
        // What starts applications and opens URLs for the workspace; it
        // outlives the platform. Nothing opens without one.
        Launcher* launcher = nullptr;
        EvdevInputHub::Options input;
        // The input service's socket; empty to open the nodes directly.
        std::string inputServiceSocket = InputServiceClient::defaultSocketPath();
        // The connections made to it first thing in main (see
        // InputServiceAdmission); without them the program connects here.
        std::optional<InputServiceAdmission::Connections> inputServiceConnections;
        // Asks RealtimeKit to raise the touchpad's reader thread and the
        // main thread at construction (on the main thread).
        bool raiseInputThreads = true;
    };

    LinuxPlatform();
    explicit LinuxPlatform(Options options);
    ~LinuxPlatform();

    LinuxPlatform(const LinuxPlatform&) = delete;
    LinuxPlatform& operator=(const LinuxPlatform&) = delete;

    Options options;

    // Time, storage and the desktop.
    SystemClock clock;
    QtScheduler scheduler;
    JsonFileUserDefaults userDefaults{options.settingsPath};
    // The desktop's add-on for native Wayland windows, where there is one.
    std::unique_ptr<DesktopWindowBridge> windowBridge = LinuxDesktopIntegration::makeBridge(
        LinuxDesktopIntegration::companionOf(options.currentDesktop, options.waylandSession), options.sessionBus);
    std::unique_ptr<GnomeShellExtensionState> extensionState = LinuxDesktopIntegration::makeExtensionState(
        LinuxDesktopIntegration::companionOf(options.currentDesktop, options.waylandSession), options.sessionBus);
    LinuxDesktopIntegration desktopIntegration{
        LinuxDesktopIntegration::gestureDesktopOf(options.currentDesktop, options.waylandSession),
        LinuxDesktopIntegration::companionOf(options.currentDesktop, options.waylandSession), windowBridge.get(),
        userDefaults, extensionState.get()};
    LinuxWorkspace workspace{options.launcher, windowBridge.get()};
    // The workspace follows the active window; the controller and the
    // dispatcher ask it for the front application too.
    FrontmostApplication& frontmostApplication = workspace;
    BluezBluetoothDevices bluetoothDevices{options.systemBus};
    LogindSystemEvents systemEvents{options.systemBus};
    LogindDisplayBrightness displayBrightness{options.backlightRoot, options.systemBus};
    UPowerKeyboardBacklight keyboardBacklight{options.systemBus};
    ScreenSaverPowerAssertions powerAssertions{options.sessionBus};
    PulseAudioDevices audioDevices{options.audioServer};
    // One connection for the plain requests on the display's root and
    // pointer; the adapters that follow events hold their own.
    std::unique_ptr<XcbConnection> display =
        options.xDisplay.isEmpty() ? nullptr : std::make_unique<XcbConnection>(options.xDisplay);
    X11Pointer x11Pointer{display.get()};
    XRandrScreens screens{display.get()};
    X11DesktopViews desktopViews{X11Root::of(display.get()), options.sessionBus};
    X11DesktopCompositing compositing{X11Root::of(display.get()), LinuxWorkspace::isWaylandSession()};

    // The input devices: one reader, one virtual device, both through the
    // input service where it is installed and takes us.
    std::unique_ptr<InputServiceClient> inputService =
        options.inputServiceConnections ? InputServiceClient::adopt(std::move(*options.inputServiceConnections))
                                        : InputServiceClient::connect(options.inputServiceSocket);
    EvdevInputHub input{withService(options.input, inputService.get())};
    InputAccessTrust inputAccess{input, "/dev/uinput", udevRulesFolders(), inputService.get(),
                                 QByteArray::fromStdString(options.inputServiceSocket)};
    EvdevMultitouchFramework multitouchFramework{input};
    UdevMultitouchDeviceRegistry multitouchDevices{input};
    TouchpadActivityPosition pointerPosition{input};
    EvdevPointerControl pointerControl{input, &x11Pointer};
    EvdevKeyboardState keyboardState{input};
    // Events go to the local monitors while the windows say one of theirs
    // has the focus.
    OwnWindowFocus windowFocus;
    EvdevKeyEventMonitor keyEvents{input, &windowFocus};
    EvdevMouseButtonMonitor mouseButtons{input, &windowFocus};
    UinputDevice virtualInput{inputService.get()};
    UinputEventPoster eventPoster{virtualInput, keyboardState, pointerControl};
    EvdevInputInterceptor inputInterceptor{input, eventPoster};
    RealtimeKitThreadPriority threadPriority{options.systemBus};

private:
    static EvdevInputHub::Options withService(EvdevInputHub::Options input, InputServiceClient* service) {
        input.service = service;
        return input;
    }
};

}  // namespace glidra::linux_platform
