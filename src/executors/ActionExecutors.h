/*
 * Gathers the executors that carry out gesture actions into one object, which the dispatcher and
 * the trackpad controller reach through five narrow interfaces. Each interface override forwards
 * one call to a single member executor, so the interfaces add no state of their own. Construction
 * takes a Ports bundle of references to platform services. The bundle and workspace_ hold only
 * references, so every named service must outlive this object. The controller is attached after
 * construction through attachController and held weakly, so either side may be destroyed first.
 */
#pragma once

#include "dispatch/AdjustmentHUD.h"
#include "dispatch/DispatcherServices.h"
#include "executors/ActionTargetOpener.h"
#include "executors/ApplicationSwitcher.h"
#include "executors/ClipboardActionExecutor.h"
#include "executors/DesktopIconsController.h"
#include "executors/DesktopViewLauncher.h"
#include "executors/KeepAwakeController.h"
#include "executors/KeyboardBacklightStepper.h"
#include "executors/KeyboardLockController.h"
#include "executors/MicrophoneMuteController.h"
#include "executors/MouseDragController.h"
#include "executors/ScreenKeyboardToggle.h"
#include "executors/ShortcutActionService.h"
#include "executors/SyntheticInput.h"
#include "executors/SystemActionExecutor.h"
#include "executors/SystemApplicationSwitcher.h"
#include "executors/SystemPanelExecutor.h"
#include "executors/SystemPowerAction.h"
#include "executors/SystemVolume.h"
#include "executors/TranslationActionExecutor.h"
#include "executors/WindowAction.h"
#include "executors/WindowFrameHistory.h"
#include "executors/WindowLayoutExecutor.h"
#include "executors/WindowScreenshotService.h"
#include "trackpad/ControllerServices.h"

#include <QPointer>

#include <memory>

namespace glidra {

// Only declared: the header uses these only through references, in Ports and workspace_, which
// need no full definition.
class InputAccess;
class AudioDevices;
class BrowserPageSource;
class Clock;
class ControlSettings;
class DesktopPreferences;
class DesktopViews;
class EventPoster;
class InputInterceptor;
class FileBookmarks;
class FrontmostApplication;
class InteractiveScreenshot;
class KeyboardBacklight;
class KeyboardState;
class Clipboard;
class PowerAssertions;
class ProcessRunner;
class Scheduler;
class ScreenCovers;
class ScreenKeyboardSetting;
class Screens;
class SystemEvents;
class SystemPower;
class TextSelectionAccess;
class TrackpadController;
class TranslationPresenter;
class WindowControl;
class Workspace;

// The one owner of the process's shared action executors, built by the
// composition root from the ports they need, and what the trackpad controller
// asks of them. The dispatcher reaches each executor through it.
class ActionExecutors final : public ExecutorServices,
                              public InputActionExecutors,
                              public SystemActionService,
                              public ApplicationActionExecutors,
                              public ContentActionExecutors {
public:
    // Handed over by value in one piece. All fields but makeHUD and ownBundleIdentifier are
    // references, so a Ports must name every service, and each service must outlive any executor
    // that keeps one.
    struct Ports {
        EventPoster& poster;
        InputInterceptor& taps;
        // The read-only ports are const references: keyboard, frontmostApplication, inputAccess,
        // clock and screens are only read through this bundle.
        const KeyboardState& keyboard;
        const FrontmostApplication& frontmostApplication;
        const InputAccess& inputAccess;
        DesktopViews& desktopViews;
        const Clock& clock;
        Scheduler& scheduler;
        SystemEvents& systemEvents;
        AudioDevices& audio;
        PowerAssertions& power;
        KeyboardBacklight& keyboardBacklight;
        DesktopPreferences& desktopPreferences;
        ScreenCovers& screenCovers;
        Clipboard& clipboard;
        InteractiveScreenshot& screenshots;
        BrowserPageSource& browserPages;
        TextSelectionAccess& textSelection;
        TranslationPresenter& translation;
        // The drag's own HUD reads the hint switch and position from it.
        ControlSettings& settings;
        // The only callable in the bundle, held by value rather than by reference.
        AdjustmentHUDFactory makeHUD;
        Workspace& workspace;
        ScreenKeyboardSetting& screenKeyboard;
        WindowControl& windows;
        const Screens& screens;
        SystemPower& systemPower;
        FileBookmarks& bookmarks;
        // Runs the Shortcuts tool for the shortcut service.
        ProcessRunner& processes;
        // The program's own application, which the application history leaves
        // out.
        std::optional<QString> ownBundleIdentifier;
    };

    // Builds every executor; starts nothing but the application history,
    // which follows activations from the start so that it covers the run.
    explicit ActionExecutors(Ports ports);
    // Defined out of line. Members are destroyed in reverse order of declaration: the controller
    // pointer and translation_ go first, and workspace_ goes last.
    ~ActionExecutors() override;

    // Gives the switcher and the window screenshot the controller's flags and
    // notices. The controller is built after the executors, which it holds;
    // it may also go first.
    void attachController(TrackpadController& controller);

    // Each accessor returns a reference to a member that lives as long as this object. The
    // unique_ptr ones dereference without a null check, so the constructor must have set them all.
    SystemApplicationSwitcher& systemApplicationSwitcher() { return *systemApplicationSwitcher_; }
    MouseDragController& mouseDrag() { return *mouseDrag_; }
    SyntheticInput& syntheticInput() { return syntheticInput_; }
    DesktopViewLauncher& desktopViewLauncher() { return desktopViewLauncher_; }
    KeyboardLockController& keyboardLock() { return *keyboardLock_; }
    KeepAwakeController& keepAwake() { return *keepAwake_; }
    MicrophoneMuteController& microphone() { return *microphone_; }
    DesktopIconsController& desktopIcons() { return *desktopIcons_; }
    SystemVolume& volume() { return volume_; }
    KeyboardBacklightStepper& keyboardBacklightStepper() { return keyboardBacklightStepper_; }
    // The previous-application switch and its history.
    ApplicationSwitcher& applicationSwitcher() { return *applicationSwitcher_; }
    ActionTargetOpener& actionTargetOpener() { return actionTargetOpener_; }
    ShortcutActionService& shortcuts() { return *shortcuts_; }
    SystemPowerAction& systemPowerAction() { return systemPowerAction_; }
    SystemPanelExecutor& systemPanel() { return systemPanel_; }
    WindowFrameHistory& windowFrameHistory() { return windowFrameHistory_; }
    WindowLayoutExecutor& windowLayout() { return windowLayout_; }
    WindowAction& windowAction() { return windowAction_; }
    ScreenKeyboardToggle& screenKeyboard() { return screenKeyboard_; }
    SystemActionExecutor& systemActions() { return systemActions_; }
    ClipboardActionExecutor& clipboard() { return *clipboard_; }
    WindowScreenshotService& windowScreenshot() { return *windowScreenshot_; }
    TranslationActionExecutor& translation() { return translation_; }

    // --- ExecutorServices ----------------------------------------------------

    bool isKeyboardLocked() const override { return keyboardLock_->isLocked(); }
    // The ExecutorServices overrides each forward one call to a single executor and keep nothing
    // here. The three keyboard-lock calls all go to keyboardLock_.
    bool isKeyboardCleaning() const override { return keyboardLock_->isCleaning(); }
    void stopKeyboardLock() override { keyboardLock_->stop(); }

    // Reads the drag controller's current state on each call rather than a copy kept here.
    bool isMouseDragHeld() const override { return mouseDrag_->state().isHeld; }
    void releaseMouseDrag() override { mouseDrag_->release(false); }
    void resetMouseClickSequence() override { syntheticInput_.resetClickSequence(); }

    // Drops the stepper's carried remainder and last change time, so the next change starts from
    // zero.
    void resetKeyboardBacklightStepper() override { keyboardBacklightStepper_.reset(); }
    std::optional<float> adjustOutputVolume(float step) override { return volume_.adjustOutput(step); }
    // Empty while the change adds up to less than one step. Otherwise it gives a notice, including
    // when input access is missing or a key fails to post.
    std::optional<HUDNotice> adjustKeyboardBacklight(float change) override {
        return keyboardBacklightStepper_.adjust(change);
    }
    void cancelWindowScreenshot() override { windowScreenshot_->cancel(); }

    // The switcher is asked on each call, so the answer follows its own open state.
    bool isApplicationSwitcherOpen() const override { return systemApplicationSwitcher_->isOpen(); }
    void endApplicationSwitcher(bool cancel) override { systemApplicationSwitcher_->end(cancel); }

    // --- InputActionExecutors ------------------------------------------------

    HUDNotice beginApplicationSwitcher() override { return systemApplicationSwitcher_->begin(); }
    HUDNotice performMouseAction(GestureAction action) override { return syntheticInput_.performMouseAction(action); }
    HUDNotice performMouseDrag(GestureAction action) override { return mouseDrag_->perform(action); }
    HUDNotice postMediaKey(std::uint64_t modifiers, const QString& label,
                           std::optional<ShortcutMediaKey> mediaKey) override {
        return syntheticInput_.postMediaKey(modifiers, label, mediaKey);
    }

    // --- SystemActionService -------------------------------------------------

    QCoro::Task<std::optional<HUDNotice>> perform(GestureAction action) override {
        // Returns the executor's task unawaited. The caller awaits it, and nothing here runs after
        // it finishes.
        return systemActions_.perform(action);
    }

    // --- ApplicationActionExecutors ------------------------------------------

    QCoro::Task<std::optional<HUDNotice>> openActionTarget(GestureBinding binding) override {
        // The binding was taken by value and is moved on, so the opener's coroutine owns its copy
        // across suspensions.
        return actionTargetOpener_.openActionTarget(std::move(binding));
    }
    // Defined out of line, as are the three declarations that follow.
    QCoro::Task<bool> openApplication(QString path) override;
    // Through the desktop's screen keyboard setting.
    QCoro::Task<HUDNotice> toggleAccessibilityKeyboard(CancellationToken) override;
    // The desktop's own keys for its panels where it has them.
    QCoro::Task<HUDNotice> openSystemPanel(GestureAction action) override;
    // Linux desktops end hung applications in their system monitor.
    QCoro::Task<HUDNotice> openForceQuitWindow(CancellationToken token) override;
    // Window actions go to windowAction_ and layouts to windowLayout_. Minimizing may give no
    // notice; closing always gives one.
    QCoro::Task<HUDNotice> closeFrontWindow() override { return windowAction_.closeFrontWindow(); }
    QCoro::Task<std::optional<HUDNotice>> minimizeFrontWindow() override { return windowAction_.minimizeFrontWindow(); }
    QCoro::Task<HUDNotice> performWindowLayout(GestureAction action) override { return windowLayout_.perform(action); }
    HUDNotice switchToPreviousApplication() override { return applicationSwitcher_->switchToPrevious(); }

    // --- ContentActionExecutors ----------------------------------------------

    QCoro::Task<std::optional<HUDNotice>> performClipboardAction(GestureAction action,
                                                                 CancellationToken token) override {
        // The token is moved into the executor, which checks it only after the page read has
        // finished.
        return clipboard_->execute(action, std::move(token));
    }
    QCoro::Task<HUDNotice> startWindowScreenshot() override { return windowScreenshot_->start(); }
    // Synchronous, unlike the other content actions.
    HUDNotice translateSelection() override { return translation_.execute(); }

private:
    // Declared first, so it is bound before any executor member is built. As a reference, it
    // requires the Workspace to outlive this object.
    Workspace& workspace_;
    // Members are built in this order and destroyed in reverse, so an executor built from another
    // member must be declared after it. Some are held through unique_ptr and others directly; the
    // accessors hide the difference.
    std::unique_ptr<SystemApplicationSwitcher> systemApplicationSwitcher_;
    std::unique_ptr<MouseDragController> mouseDrag_;
    SyntheticInput syntheticInput_;
    DesktopViewLauncher desktopViewLauncher_;
    std::unique_ptr<KeyboardLockController> keyboardLock_;
    std::unique_ptr<KeepAwakeController> keepAwake_;
    std::unique_ptr<MicrophoneMuteController> microphone_;
    std::unique_ptr<DesktopIconsController> desktopIcons_;
    SystemVolume volume_;
    KeyboardBacklightStepper keyboardBacklightStepper_;
    std::unique_ptr<ApplicationSwitcher> applicationSwitcher_;
    std::unique_ptr<ShortcutActionService> shortcuts_;
    ActionTargetOpener actionTargetOpener_;
    SystemPowerAction systemPowerAction_;
    SystemPanelExecutor systemPanel_;
    WindowFrameHistory windowFrameHistory_;
    WindowLayoutExecutor windowLayout_;
    WindowAction windowAction_;
    ScreenKeyboardToggle screenKeyboard_;
    SystemActionExecutor systemActions_;
    std::unique_ptr<ClipboardActionExecutor> clipboard_;
    std::unique_ptr<WindowScreenshotService> windowScreenshot_;
    TranslationActionExecutor translation_;
    // Null until attachController is called. As a QPointer it turns null by itself when the
    // controller is destroyed, which lets the controller go first.
    QPointer<TrackpadController> controller_;
};

}  // namespace glidra
