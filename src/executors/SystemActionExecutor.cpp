/*
 * Routes each gesture action to the executor held in executors_ that carries it out, and returns
 * its notice. Asynchronous work such as opening applications, sleeping and keep-awake is awaited;
 * synchronous executors are returned at once. Actions not listed here give an empty optional
 * rather than a notice.
 */
#include "executors/SystemActionExecutor.h"

#include "common/Localized.h"
#include "executors/ApplicationSwitcher.h"
#include "executors/DesktopIconsController.h"
#include "executors/DesktopViewLauncher.h"
#include "executors/KeepAwakeController.h"
#include "executors/KeyboardLockController.h"
#include "executors/MicrophoneMuteController.h"
#include "executors/SystemPowerAction.h"
#include "executors/SystemVolume.h"
#include "platform/Workspace.h"

#include <QDir>

namespace glidra {

namespace {

// One of the desktop's own applications, found at `location`: the notice
// says when it is missing, when it would not start, or `opened`.
QCoro::Task<HUDNotice> openDesktopApplication(Workspace& workspace, std::optional<QString> location, QString symbol,
                                              const char* missing, const char* refused, QString opened) {
    // Without a location nothing is opened, and the missing notice is returned.
    if (!location) co_return HUDNotice{localized(missing), symbol, HUDNotice::Kind::error};
    auto opening = workspace.openApplication(*location);
    // The notice says only whether the awaited open succeeded.
    if (!co_await opening) co_return HUDNotice{localized(refused), symbol, HUDNotice::Kind::error};
    co_return HUDNotice{opened, symbol, HUDNotice::Kind::success};
}

}  // namespace

// The switch covers only system actions; any other action falls to the default case.
QCoro::Task<std::optional<HUDNotice>> SystemActionExecutor::perform(GestureAction action) {
    switch (action) {
        case GestureAction::missionControl:
            co_return co_await executors_.desktopViews.openMissionControl();
        case GestureAction::showDesktop:
            co_return executors_.desktopViews.showDesktop();
        case GestureAction::sleepComputer:
            co_return co_await executors_.power.sleep();
        case GestureAction::toggleKeyboardLock:
            co_return executors_.keyboardLock.toggleKeyboardLock();
        case GestureAction::startCleaningMode:
            co_return executors_.keyboardLock.startCleaningMode();
        case GestureAction::toggleDesktopIcons:
            co_return executors_.desktopIcons.toggle();
        case GestureAction::enableKeepAwake:
            co_return co_await executors_.keepAwake.setActive(true);
        case GestureAction::disableKeepAwake:
            co_return co_await executors_.keepAwake.setActive(false);
        case GestureAction::toggleKeepAwake:
            co_return co_await executors_.keepAwake.toggle();
        case GestureAction::openFinder:
            co_return co_await openFileManager();
        case GestureAction::openSystemSettings:
            co_return co_await openSystemSettings();
        case GestureAction::emojiPicker:
            co_return co_await openEmojiPicker();
        case GestureAction::hideApplication:
            co_return hideFrontApplication();
        case GestureAction::hideOtherApplications:
            co_return hideOtherApplications();
        case GestureAction::toggleMute:
            // The notice is built from whatever toggleOutputMute() reports.
            co_return SystemVolume::muteNotice(executors_.volume.toggleOutputMute());
        case GestureAction::toggleMicrophoneMute:
            co_return executors_.microphone.toggle();
        case GestureAction::switchToPreviousApplication:
            co_return executors_.applicationSwitcher.switchToPrevious();
        default:
            co_return std::nullopt;
    }
}

QCoro::Task<HUDNotice> SystemActionExecutor::openFileManager() {
    const QString symbol = QStringLiteral("folder");
    // Opens the home folder as a local file URL, and succeeds or fails by the awaited result.
    auto opening = executors_.workspace.openUrl(QUrl::fromLocalFile(QDir::homePath()));
    if (!co_await opening)
        co_return HUDNotice{localized(GLIDRA_TEXT("无法打开文件管理器")), symbol, HUDNotice::Kind::error};
    co_return HUDNotice{localized(GLIDRA_TEXT("文件管理器")), symbol, HUDNotice::Kind::success};
}

QCoro::Task<HUDNotice> SystemActionExecutor::openSystemSettings() {
    // The failure texts go in raw and are localized only when they are shown; the success text is
    // localized here.
    return openDesktopApplication(executors_.workspace, executors_.workspace.systemSettingsLocation(),
                                  QStringLiteral("gearshape"), GLIDRA_TEXT("找不到系统设置"),
                                  GLIDRA_TEXT("无法打开系统设置"), localized(GLIDRA_TEXT("系统设置")));
}

QCoro::Task<HUDNotice> SystemActionExecutor::openSystemMonitor() {
    // Borrows the force-quit action's symbol.
    return openDesktopApplication(executors_.workspace, executors_.workspace.systemMonitorLocation(),
                                  symbolName(GestureAction::forceQuitApplications), GLIDRA_TEXT("找不到系统监视器"),
                                  GLIDRA_TEXT("无法打开系统监视器"), localized(GLIDRA_TEXT("已打开系统监视器")));
}

QCoro::Task<HUDNotice> SystemActionExecutor::openEmojiPicker() {
    // The success text is the emoji action's own title.
    return openDesktopApplication(executors_.workspace, executors_.workspace.emojiPickerLocation(),
                                  symbolName(GestureAction::emojiPicker), GLIDRA_TEXT("找不到表情选择器"),
                                  GLIDRA_TEXT("无法打开表情选择器"), title(GestureAction::emojiPicker));
}

// Minimises every window of the application, which is what hiding it comes
// to on a Linux desktop.
HUDNotice SystemActionExecutor::hideFrontApplication() {
    const QString symbol = symbolName(GestureAction::hideApplication);
    const FrontApplication front = executors_.workspace.frontmostApplication();
    // With no frontmost application, nothing is hidden and an error notice is returned.
    if (!front.application) return {localized(GLIDRA_TEXT("无法获取当前应用")), symbol, HUDNotice::Kind::error};
    if (!executors_.workspace.hide(front.application->processIdentifier)) {
        return {localized(GLIDRA_TEXT("无法隐藏当前应用")), symbol, HUDNotice::Kind::error};
    }
    return {title(GestureAction::hideApplication), symbol, HUDNotice::Kind::success};
}

HUDNotice SystemActionExecutor::hideOtherApplications() {
    const QString symbol = QStringLiteral("eye.slash");
    const FrontApplication front = executors_.workspace.frontmostApplication();
    if (!front.application) return {localized(GLIDRA_TEXT("无法获取当前应用")), symbol, HUDNotice::Kind::error};
    for (const RunningApplication& application : executors_.workspace.runningApplications()) {
        // Skips the frontmost application itself and any application whose activation policy is
        // not regular.
        if (application.processIdentifier == front.application->processIdentifier) continue;
        if (application.activationPolicy != ActivationPolicy::regular) continue;
        // Each hide's result is ignored, so the notice that follows reports success whatever the
        // individual hides return.
        executors_.workspace.hide(application.processIdentifier);
    }
    return {localized(GLIDRA_TEXT("隐藏其他应用")), symbol, HUDNotice::Kind::success};
}

}  // namespace glidra
