/*
 * Builds the executors that run gesture actions from the ports the engine hands in, and wires them
 * to one another: synthetic input asks the system application switcher whether it is open, the
 * backlight stepper posts its media keys through synthetic input, the target opener starts
 * shortcuts through the shortcut service, and the system actions hold the lock, icons, keep-awake,
 * volume, microphone, switcher and power executors. The trackpad controller comes later, through
 * attachController; until then the callbacks that need it do nothing.
 */
#include "executors/ActionExecutors.h"

#include "executors/BrowserPageInfoReader.h"
#include "settings/ControlSettings.h"
#include "trackpad/TrackpadController.h"

namespace glidra {

namespace {

// Each callable reads the settings when it is called, so a changed hint choice shows on the next
// HUD without rebuilding anything; the captured pointer means the settings must outlive every
// call.
AdjustmentHUDSettings hudSettings(ControlSettings& settings) {
    ControlSettings* store = &settings;
    return AdjustmentHUDSettings{
        [store] { return store->showOperationHints(); },
        [store] { return store->operationHintPosition(); },
    };
}

}  // namespace

// Several members take callables that hold raw pointers to other members or to this object, so
// those must stay alive for as long as the executors run.
ActionExecutors::ActionExecutors(Ports ports)
    : workspace_(ports.workspace),
      systemApplicationSwitcher_(std::make_unique<SystemApplicationSwitcher>(SystemApplicationSwitcher::Ports{
          ports.poster, ports.taps, ports.inputAccess, ports.scheduler, ports.systemEvents})),
      mouseDrag_(std::make_unique<MouseDragController>(
          MouseDragController::Ports{ports.poster, ports.taps, ports.keyboard, ports.clock, ports.scheduler,
                                     ports.systemEvents},
          ports.makeHUD(hudSettings(ports.settings)))),
      syntheticInput_(SyntheticInput::Ports{ports.poster, ports.keyboard, ports.frontmostApplication, ports.clock},
                      [switcher = systemApplicationSwitcher_.get()] { return switcher->isOpen(); }),
      desktopViewLauncher_(ports.desktopViews),
      keyboardLock_(std::make_unique<KeyboardLockController>(KeyboardLockController::Environment{
          ports.taps, ports.scheduler, ports.systemEvents, ports.screenCovers, ports.keyboardBacklight})),
      keepAwake_(std::make_unique<KeepAwakeController>(ports.power)),
      microphone_(std::make_unique<MicrophoneMuteController>(ports.audio, ports.scheduler, &ports.settings)),
      desktopIcons_(std::make_unique<DesktopIconsController>(ports.desktopPreferences)),
      volume_(ports.audio),
      keyboardBacklightStepper_(
          ports.inputAccess, ports.clock,
          [this](ShortcutMediaKey key, const QString& label) { return syntheticInput_.postMediaKey(0, label, key); }),
      applicationSwitcher_(std::make_unique<ApplicationSwitcher>(ports.workspace, ports.ownBundleIdentifier)),
      shortcuts_(std::make_unique<ShortcutActionService>(ports.processes, ports.scheduler, ports.makeHUD,
                                                         hudSettings(ports.settings))),
      actionTargetOpener_(
          ports.workspace, ports.bookmarks,
          [shortcuts = shortcuts_.get()](ShortcutTarget target) { return shortcuts->start(std::move(target)); }),
      systemPowerAction_(ports.systemPower),
      systemPanel_(ports.poster),
      windowLayout_(ports.windows, ports.screens, windowFrameHistory_),
      windowAction_(ports.windows),
      screenKeyboard_(ports.screenKeyboard),
      systemActions_(SystemActionExecutor::Executors{desktopViewLauncher_, *keyboardLock_, *desktopIcons_, *keepAwake_,
                                                     volume_, *microphone_, *applicationSwitcher_, systemPowerAction_,
                                                     ports.workspace}),
      clipboard_(std::make_unique<ClipboardActionExecutor>(
          std::make_unique<BrowserPageInfoReader>(ports.browserPages),
          ClipboardActionExecutor::platform(ports.frontmostApplication, ports.clipboard))),
      translation_(ports.textSelection, ports.translation) {
    // The selection's flag and reports are the controller's, once attached.
    WindowScreenshotService::Platform screenshot{
        [this](bool selecting) {
            // Before attachController, a selection's start or end leaves no flag on the
            // controller.
            if (controller_) controller_->setSelectingScreenshot(selecting);
        },
        [this](const HUDNotice& notice) {
            // A notice given before attachment is dropped, not queued.
            if (controller_) controller_->presentNotice(notice);
        },
        {},
        {},
    };
    // Runs before the move below, while the platform is still this local value.
    WindowScreenshotService::readClipboardFrom(screenshot, ports.clipboard);
    windowScreenshot_ = std::make_unique<WindowScreenshotService>(ports.screenshots, std::move(screenshot));
}

ActionExecutors::~ActionExecutors() = default;

QCoro::Task<bool> ActionExecutors::openApplication(QString path) { return workspace_.openApplication(std::move(path)); }

// The cancellation token is not used: opening the system monitor is not cancelled.
QCoro::Task<HUDNotice> ActionExecutors::openForceQuitWindow(CancellationToken) {
    return systemActions_.openSystemMonitor();
}

QCoro::Task<HUDNotice> ActionExecutors::toggleAccessibilityKeyboard(CancellationToken) {
    co_return screenKeyboard_.show();
}

// The panel is picked by the desktop named in XDG_CURRENT_DESKTOP; when that is unset, an empty
// name is passed.
QCoro::Task<HUDNotice> ActionExecutors::openSystemPanel(GestureAction action) {
    co_return systemPanel_.openPanel(action, qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
}

// The screenshot callbacks reach the controller through the raw pointer, while the switcher's host
// goes through a QPointer that turns to null once the controller is destroyed.
void ActionExecutors::attachController(TrackpadController& controller) {
    controller_ = &controller;
    QPointer<TrackpadController> target(&controller);
    systemApplicationSwitcher_->setHost(SystemApplicationSwitcher::Host{
        [target](bool showing) {
            // With the controller gone, a showing or hiding switcher changes nothing.
            if (target) target->setShowingApplicationSwitcher(showing);
        },
        [target](const HUDNotice& notice) {
            if (target) target->presentNotice(notice);
        },
    });
}

}  // namespace glidra
