/*
 * Answers each question the program asks about a GestureAction: its title, symbol, detail and
 * search keywords, whether it adjusts continuously or needs accessibility, which category lists
 * it, and whether the current desktop can carry it out. Text fields come from the enum's row table
 * through enumRow and are localized only when asked for. Search joins four sources: the title, the
 * row's keywords, the Linux desktop words in kDesktopWords, and the raw enum name. The category
 * and featured lists are fixed arrays handed out as spans over static storage, so callers may keep
 * them. unavailabilityOnDesktop decides availability, and unavailabilityMark turns its answer into
 * a short label.
 */
#include "actions/GestureAction.h"

#include "common/Localized.h"
#include "common/TextSearch.h"

#include <utility>

namespace glidra {

namespace {

using A = GestureAction;

// categoryActions returns these arrays as spans, and the order written here is the order callers
// receive. Each array has static storage, so the span never dangles.
constexpr GestureAction mouseActions[] = {
    A::mouseLeftClick,  A::mouseRightClick, A::mouseDoubleClick, A::mouseMiddleClick,
    A::mouseScrollUp,   A::mouseScrollDown, A::mouseScrollLeft,  A::mouseScrollRight,
    A::mouseToggleDrag, A::mouseHoldLeft,   A::mouseReleaseLeft,
};

// Holds system-wide actions. Some of them, such as spotlight and missionControl, also carry Linux
// desktop search words below.
constexpr GestureAction everydayActions[] = {
    A::volumeUp,
    A::volumeDown,
    A::toggleMute,
    A::toggleMicrophoneMute,
    A::brightnessUp,
    A::brightnessDown,
    A::keyboardBrightnessUp,
    A::keyboardBrightnessDown,
    A::spotlight,
    A::missionControl,
    A::showDesktop,
    A::previousDesktop,
    A::nextDesktop,
    A::lockScreen,
    A::sleepComputer,
    A::toggleKeyboardLock,
    A::startCleaningMode,
    A::toggleDesktopIcons,
    A::openAccessibilityKeyboard,
    A::toggleKeepAwake,
    A::enableKeepAwake,
    A::disableKeepAwake,
    A::openFinder,
    A::openSystemSettings,
    A::openControlCenter,
    A::openNotificationCenter,
};

// The screenshot actions in display order. screenshotWindowClipboard is also in the list that
// requiresAccessibility excludes.
constexpr GestureAction screenshotActions[] = {
    A::screenshot,          A::screenshotArea,          A::screenshotTools,
    A::screenshotClipboard, A::screenshotAreaClipboard, A::screenshotWindowClipboard,
};

constexpr GestureAction applicationActions[] = {
    A::openApplication,
    A::newWindow,
    A::closeWindow,
    A::minimizeWindow,
    A::hideApplication,
    A::toggleFullScreen,
    A::forceQuitApplications,
    A::nextWindow,
    A::previousWindow,
    A::hideOtherApplications,
    A::applicationSettings,
    A::switchToPreviousApplication,
    A::openApplicationSwitcher,
    A::windowLeftHalf,
    A::windowRightHalf,
    A::centerWindow,
    A::maximizeWindow,
    A::restoreWindow,
    A::applicationExpose,
    A::moveWindowToNextDisplay,
};

// The music and video lists are three entries each. scrubVideo is the only one of these six that
// isContinuousAdjustment counts.
constexpr GestureAction musicActions[] = {A::playPause, A::previousTrack, A::nextTrack};

constexpr GestureAction videoActions[] = {A::scrubVideo, A::seekBackward, A::seekForward};

constexpr GestureAction browsingActions[] = {
    A::previousTab,
    A::nextTab,
    A::newTab,
    A::closeTab,
    A::reopenTab,
    A::refreshPage,
    A::focusAddressBar,
    A::copyPageLink,
    A::copyPageTitleAndLink,
    A::back,
    A::forward,
    A::zoomIn,
    A::zoomOut,
    A::resetZoom,
    A::scrollToTop,
    A::scrollToBottom,
};

// The editing actions. translateSelection is listed here even though unavailabilityOnDesktop
// rejects it on every desktop.
constexpr GestureAction editingActions[] = {
    A::copy,
    A::cut,
    A::paste,
    A::undo,
    A::redo,
    A::selectAll,
    A::find,
    A::save,
    A::emojiPicker,
    A::pasteMatchingStyle,
    A::clipboardPlainText,
    A::copyFilePath,
    A::quickLook,
    A::translateSelection,
};

// The custom actions. runShortcut appears here although no Linux desktop can run it.
constexpr GestureAction customActions[] = {A::openFile, A::openFolder, A::openURL, A::runShortcut, A::customShortcut};

// A hand-picked subset drawn from several categories, returned unchanged by featuredActions in
// this order.
constexpr GestureAction featured[] = {
    A::mouseLeftClick,     A::mouseRightClick,
    A::mouseDoubleClick,   A::mouseMiddleClick,
    A::mouseToggleDrag,    A::quickLook,
    A::pasteMatchingStyle, A::screenshotAreaClipboard,
    A::copyPageLink,       A::openApplicationSwitcher,
    A::openApplication,    A::forceQuitApplications,
    A::toggleMute,         A::switchToPreviousApplication,
    A::windowLeftHalf,     A::windowRightHalf,
    A::scrubVideo,         A::playPause,
};

// One word string is shared by every mouse action in kDesktopWords, and kWorkspaceWords is shared
// by previousDesktop and nextDesktop. Each shared string is localized once per lookup, like any
// other entry.
constexpr const char* kTouchpadWords = GLIDRA_TEXT("触摸板 触控板");
constexpr const char* kWorkspaceWords = GLIDRA_TEXT("工作区 虚拟桌面 切换桌面");

// clang-format off
constexpr std::pair<GestureAction, const char*> kDesktopWords[] = {
    {A::brightnessUp, GLIDRA_TEXT("屏幕亮度 调亮 显示器 背光")},
    {A::brightnessDown, GLIDRA_TEXT("屏幕亮度 调暗 显示器 背光")},
    {A::volumeUp, GLIDRA_TEXT("声音 调大音量 扬声器")},
    {A::volumeDown, GLIDRA_TEXT("声音 调小音量 扬声器")},
    {A::keyboardBrightnessUp, GLIDRA_TEXT("键盘灯 键盘背光")},
    {A::keyboardBrightnessDown, GLIDRA_TEXT("键盘灯 键盘背光")},
    {A::playPause, GLIDRA_TEXT("音乐 媒体键 暂停 继续播放")},
    {A::previousTrack, GLIDRA_TEXT("上一曲 音乐 媒体键")},
    {A::nextTrack, GLIDRA_TEXT("下一曲 音乐 媒体键")},
    {A::spotlight, GLIDRA_TEXT("搜索 启动器 应用菜单 开始菜单 活动")},
    {A::missionControl, GLIDRA_TEXT("工作区 活动概览")},
    {A::showDesktop, GLIDRA_TEXT("回到桌面 最小化所有窗口")},
    {A::screenshot, GLIDRA_TEXT("截图 截屏 屏幕截图 Print")},
    {A::screenshotArea, GLIDRA_TEXT("截图 截屏 选区截图 部分截图")},
    {A::screenshotTools, GLIDRA_TEXT("截图 截屏 录屏 屏幕录制")},
    {A::previousDesktop, kWorkspaceWords},
    {A::nextDesktop, kWorkspaceWords},
    {A::lockScreen, GLIDRA_TEXT("锁定 屏保")},
    {A::sleepComputer, GLIDRA_TEXT("挂起")},
    {A::toggleKeyboardLock, GLIDRA_TEXT("锁键盘 禁用键盘 防误触")},
    {A::startCleaningMode, GLIDRA_TEXT("清洁 擦屏幕 擦键盘 触摸板 防误触")},
    {A::toggleDesktopIcons, GLIDRA_TEXT("桌面图标 隐藏图标")},
    {A::openFinder, GLIDRA_TEXT("文件 主文件夹 资源管理器 Nautilus Dolphin")},
    {A::openSystemSettings, GLIDRA_TEXT("设置 首选项 控制面板")},
    {A::openControlCenter, GLIDRA_TEXT("快速设置 系统菜单 顶栏 网络 声音 电源")},
    {A::openNotificationCenter, GLIDRA_TEXT("通知列表 消息托盘 顶栏 勿扰")},
    {A::openAccessibilityKeyboard, GLIDRA_TEXT("屏幕键盘 软键盘 虚拟键盘 无障碍")},
    {A::emojiPicker, GLIDRA_TEXT("表情符号 Emoji 特殊字符 字符")},
    {A::toggleMicrophoneMute, GLIDRA_TEXT("麦克风 话筒 会议")},
    {A::hideApplication, GLIDRA_TEXT("隐藏 最小化 当前应用")},
    {A::hideOtherApplications, GLIDRA_TEXT("隐藏 最小化 其他窗口 专注")},
    {A::minimizeWindow, GLIDRA_TEXT("最小化 隐藏窗口")},
    {A::toggleFullScreen, GLIDRA_TEXT("全屏 F11")},
    {A::applicationSettings, GLIDRA_TEXT("首选项 偏好设置")},
    {A::nextWindow, GLIDRA_TEXT("切换窗口 同一应用")},
    {A::previousWindow, GLIDRA_TEXT("切换窗口 同一应用")},
    {A::centerWindow, GLIDRA_TEXT("居中 窗口布局")},
    {A::customShortcut, GLIDRA_TEXT("快捷键 组合键 热键 按键")},
    {A::translateSelection, GLIDRA_TEXT("翻译 中英互译")},
    {A::mouseLeftClick, kTouchpadWords},
    {A::mouseRightClick, kTouchpadWords},
    {A::mouseDoubleClick, kTouchpadWords},
    {A::mouseMiddleClick, kTouchpadWords},
    {A::mouseScrollUp, kTouchpadWords},
    {A::mouseScrollDown, kTouchpadWords},
    {A::mouseScrollLeft, kTouchpadWords},
    {A::mouseScrollRight, kTouchpadWords},
    {A::mouseHoldLeft, kTouchpadWords},
    {A::mouseReleaseLeft, kTouchpadWords},
    {A::mouseToggleDrag, kTouchpadWords},
};
// clang-format on

}  // namespace

// Delegates to enumTitle, so the title is whatever the enum's row table holds.
QString title(GestureAction action) { return enumTitle(action); }

// The row stores the symbol as a plain char string, which is read as Latin-1.
QString symbolName(GestureAction action) { return QString::fromLatin1(enumRow(action).symbol); }

// Exactly seven actions are true: screen and keyboard brightness in both directions, volume in
// both directions, and scrubVideo. Every other action is false.
bool isContinuousAdjustment(GestureAction action) {
    switch (action) {
        case A::brightnessUp:
        case A::brightnessDown:
        case A::keyboardBrightnessUp:
        case A::keyboardBrightnessDown:
        case A::volumeUp:
        case A::volumeDown:
        case A::scrubVideo:
            return true;
        default:
            return false;
    }
}

// The list is inverted: the listed actions need no accessibility and return false. Any action not
// named, including one added to the enum later, falls to default and returns true. Listing none
// keeps an empty rule from asking for accessibility.
bool requiresAccessibility(GestureAction action) {
    switch (action) {
        case A::none:
        case A::brightnessUp:
        case A::brightnessDown:
        case A::volumeUp:
        case A::volumeDown:
        case A::screenshotWindowClipboard:
        case A::copyPageLink:
        case A::copyPageTitleAndLink:
        case A::clipboardPlainText:
        case A::scrubVideo:
        case A::missionControl:
        case A::showDesktop:
        case A::openApplication:
        case A::sleepComputer:
        case A::toggleDesktopIcons:
        case A::enableKeepAwake:
        case A::disableKeepAwake:
        case A::toggleKeepAwake:
        case A::openFinder:
        case A::openSystemSettings:
        case A::emojiPicker:
        case A::hideApplication:
        case A::hideOtherApplications:
        case A::toggleMute:
        case A::toggleMicrophoneMute:
        case A::switchToPreviousApplication:
        case A::openFile:
        case A::openFolder:
        case A::openURL:
        case A::runShortcut:
        // The window manager, or the desktop's add-on, carries these out.
        case A::windowLeftHalf:
        case A::windowRightHalf:
        case A::centerWindow:
        case A::maximizeWindow:
        case A::restoreWindow:
        case A::moveWindowToNextDisplay:
        case A::closeWindow:
            return false;
        default:
            return true;
    }
}

// A null detail pointer in the row means the action has none, giving nullopt. Otherwise the detail
// text is localized.
std::optional<QString> detail(GestureAction action) {
    const char* text = enumRow(action).detail;
    if (text == nullptr) return std::nullopt;
    return localized(text);
}

// The keywords pointer is dereferenced without a null check, so every row must hold at least an
// empty string. An empty string gives a null QString instead of being localized.
QString searchKeywords(GestureAction action) {
    const char* words = enumRow(action).keywords;
    return *words == '\0' ? QString() : localized(words);
}

// Scans kDesktopWords in order and returns the first entry for the action. An action with no entry
// gets an empty string, which can match no search text.
QString desktopSearchWords(GestureAction action) {
    for (const auto& [listed, words] : kDesktopWords) {
        if (listed == action) return localized(words);
    }
    return {};
}

// The search text is trimmed first. An empty or all-space search matches every action except none,
// so a blank field lists every real action. Otherwise the four sources are tried in order and the
// first hit ends the check.
bool matchesSearch(GestureAction action, QStringView text) {
    const QStringView needle = text.trimmed();
    if (needle.isEmpty()) return action != A::none;
    return searchContains(title(action), needle) || searchContains(searchKeywords(action), needle) ||
           searchContains(desktopSearchWords(action), needle) || searchContains(enumRaw(action), needle);
}

// Returns the row's category, which may be empty.
std::optional<GestureActionCategory> category(GestureAction action) { return enumRow(action).category; }

// The switch names every category. The final empty span is reached only for a value outside them.
std::span<const GestureAction> categoryActions(GestureActionCategory category) {
    switch (category) {
        case GestureActionCategory::mouse:
            return mouseActions;
        case GestureActionCategory::everyday:
            return everydayActions;
        case GestureActionCategory::screenshots:
            return screenshotActions;
        case GestureActionCategory::applications:
            return applicationActions;
        case GestureActionCategory::music:
            return musicActions;
        case GestureActionCategory::video:
            return videoActions;
        case GestureActionCategory::browsing:
            return browsingActions;
        case GestureActionCategory::editing:
            return editingActions;
        case GestureActionCategory::custom:
            return customActions;
    }
    return {};
}

// A span over the featured array, in the order written above.
std::span<const GestureAction> featuredActions() { return featured; }

// currentDesktop is split on colons, dropping empty pieces, and GNOME is looked for
// case-insensitively as a whole piece. For example, "ubuntu:GNOME" gives true, "KDE" gives false
// and an empty string gives false.
std::optional<QString> unavailabilityOnDesktop(GestureAction action, const DesktopAbilities& desktop) {
    const bool gnome = desktop.currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)
                           .contains(QStringLiteral("GNOME"), Qt::CaseInsensitive);
    switch (action) {
        // GNOME Shell opens its notification list and quick settings on keys
        // of its own; other desktops offer neither to another program.
        case A::openControlCenter:
        case A::openNotificationCenter:
            if (gnome) return std::nullopt;
            return localized(GLIDRA_TEXT("此桌面不支持这个动作：没有可由其他程序打开的系统面板。"));
        // Only GNOME Shell follows a screen keyboard setting another program
        // may write.
        case A::openAccessibilityKeyboard:
            if (gnome) return std::nullopt;
            return localized(GLIDRA_TEXT("此桌面不支持这个动作：没有可由其他程序打开的悬浮键盘。"));
        // translateSelection and runShortcut return a message whatever the desktop is, so their
        // availability never depends on DesktopAbilities.
        case A::translateSelection:
            return localized(GLIDRA_TEXT("Linux 没有系统翻译服务，这个动作在任何桌面上都无法运行。"));
        case A::runShortcut:
            return localized(GLIDRA_TEXT("Linux 没有快捷指令应用，这个动作在任何桌面上都无法运行。"));
        // GNOME and Plasma draw no icons that another program may hide.
        case A::toggleDesktopIcons:
            // The next three cases depend on a DesktopAbilities flag, not on the desktop name.
            if (desktop.desktopIconsSwitch) return std::nullopt;
            return localized(GLIDRA_TEXT("此桌面不支持这个动作：没有可由其他程序切换的桌面图标。"));
        // Space previews only where a previewer answers the file manager.
        case A::quickLook:
            if (desktop.filePreviewer) return std::nullopt;
            return localized(GLIDRA_TEXT("此桌面不支持这个动作：没有安装文件预览程序（如 GNOME 的 Sushi）。"));
        case A::emojiPicker:
            if (desktop.emojiPicker) return std::nullopt;
            return localized(GLIDRA_TEXT("此桌面不支持这个动作：没有安装表情选择器（如 GNOME 的“字符”）。"));
        // Every action not named above counts as available on any desktop.
        default:
            return std::nullopt;
    }
}

// Must name the same two actions that unavailabilityOnDesktop rejects unconditionally, or
// unavailabilityMark would pick the wrong label.
bool unavailableOnLinux(GestureAction action) { return action == A::translateSelection || action == A::runShortcut; }

// Returns an empty string when the action is available. Otherwise the Linux-wide label is used for
// the two unconditional cases and the desktop label for the rest. For example, quickLook with
// filePreviewer false gets the desktop label, while runShortcut always gets the Linux-wide one.
QString unavailabilityMark(GestureAction action, const DesktopAbilities& desktop) {
    if (!unavailabilityOnDesktop(action, desktop)) return {};
    return unavailableOnLinux(action) ? localized(GLIDRA_TEXT("（Linux 上不可用）"))
                                      : localized(GLIDRA_TEXT("（此桌面不可用）"));
}

}  // namespace glidra
