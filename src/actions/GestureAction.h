/*
 * Declares the fixed set of gesture actions and what the interface knows about each one. The
 * EnumTable specialisation at the end holds one row per action. Each row ties the action to its
 * stored raw string, title, symbol name, search words, help text and library category. The free
 * functions declared above it answer questions about a single action. The strings in
 * gesture_action_text are shared by several rows, so one edit there changes every action that
 * points at it. DesktopAbilities describes the running session and is handed to the unavailability
 * queries that depend on it, while unavailableOnLinux takes only the action.
 */
#pragma once

#include "actions/GestureActionCategory.h"
#include "common/EnumTable.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace glidra {

// The fixed catalogue of actions a gesture rule or an edge binding can run.
// The order is the order of enumAllCases(); rules store the raw string.
enum class GestureAction {
    // The only case with no category and no help text, so category() has nothing to give for it
    // alone. Its raw string "none" is the text a rule stores when it runs nothing.
    none,
    // Brightness, volume and keyboard backlight come as up and down pairs, each pair sharing one
    // help text. Within the brightness and volume pairs both directions also share a symbol, while
    // the keyboard backlight pair splits into light.max and light.min.
    brightnessUp,
    brightnessDown,
    volumeUp,
    volumeDown,
    focusAddressBar,
    screenshotWindowClipboard,
    // Uses the doc.on.clipboard symbol, as paste does, so a symbol name alone does not identify an
    // action.
    copyFilePath,
    // This and copyPageTitleAndLink share their keywords, their help text and the link symbol.
    // Only the raw string and the title tell the two apart in the library.
    copyPageLink,
    copyPageTitleAndLink,
    clipboardPlainText,
    keyboardBrightnessUp,
    keyboardBrightnessDown,
    // Like every music and video action from here to scrubVideo, it has no search keywords of its
    // own.
    playPause,
    previousTrack,
    nextTrack,
    seekBackward,
    seekForward,
    scrubVideo,
    // The raw strings are the names rules were saved with. That is why spotlight and
    // missionControl keep them while their titles speak of desktop search and overview. Since
    // enumFromRaw matches exactly, renaming a raw string would leave stored rules that no longer
    // match.
    spotlight,
    missionControl,
    showDesktop,
    screenshot,
    // Shares tabSwipeDetail with nextTab, so both help texts change together.
    previousTab,
    nextTab,
    back,
    forward,
    copy,
    paste,
    undo,
    // Sits in the custom category with neither keywords nor help text. The other custom actions
    // are openFile, openFolder, openURL and runShortcut.
    customShortcut,
    // Has search keywords but a null detail, so its configuration view has no help text.
    openApplication,
    newTab,
    closeTab,
    reopenTab,
    refreshPage,
    find,
    zoomIn,
    zoomOut,
    resetZoom,
    cut,
    redo,
    selectAll,
    save,
    newWindow,
    closeWindow,
    minimizeWindow,
    hideApplication,
    toggleFullScreen,
    // The raw name stays as stored, while the title and help text speak of opening the desktop's
    // system monitor.
    forceQuitApplications,
    previousDesktop,
    nextDesktop,
    screenshotArea,
    // One of the everyday actions that carries both its own keywords and its own help text.
    sleepComputer,
    toggleKeyboardLock,
    startCleaningMode,
    toggleDesktopIcons,
    enableKeepAwake,
    disableKeepAwake,
    // The three keep-awake actions share keywords and help text but differ in symbol:
    // cup.and.saucer.fill, zzz and cup.and.saucer.
    toggleKeepAwake,
    lockScreen,
    openFinder,
    openSystemSettings,
    // Shares camera.viewfinder with screenshot, but only this one has a help text.
    screenshotTools,
    // This and screenshotAreaClipboard share the clipboard symbol and the clipboard screenshot
    // keywords. Neither has a help text, unlike screenshotWindowClipboard, which uses the same
    // keywords.
    screenshotClipboard,
    screenshotAreaClipboard,
    emojiPicker,
    applicationSettings,
    nextWindow,
    previousWindow,
    hideOtherApplications,
    toggleMute,
    toggleMicrophoneMute,
    switchToPreviousApplication,
    // Left half, right half and maximize share windowLayoutDetail. restoreWindow has a help text
    // of its own, since it undoes what the other three did.
    windowLeftHalf,
    windowRightHalf,
    maximizeWindow,
    restoreWindow,
    scrollToTop,
    scrollToBottom,
    // All eight click and scroll actions share mousePointerDetail. The four clicks carry their own
    // keywords, while the four scroll directions share mouseScrollKeywords.
    mouseLeftClick,
    mouseRightClick,
    mouseDoubleClick,
    mouseMiddleClick,
    mouseScrollUp,
    mouseScrollDown,
    mouseScrollLeft,
    mouseScrollRight,
    // The three drag actions share the hand.draw symbol and mouseDragKeywords. mouseReleaseLeft
    // alone has its own help text; the other two share mouseDragDetail.
    mouseHoldLeft,
    mouseReleaseLeft,
    mouseToggleDrag,
    applicationExpose,
    quickLook,
    pasteMatchingStyle,
    // The three open-a-target actions share openTargetKeywords, have no help text and sit in the
    // custom category.
    openFile,
    openFolder,
    openURL,
    runShortcut,
    moveWindowToNextDisplay,
    // Like translateSelection, it has an empty keyword string and a null detail, so search relies
    // on its title and desktop words.
    centerWindow,
    translateSelection,
    openControlCenter,
    openNotificationCenter,
    // The one row whose raw string differs from its enumerator name. The enumerator can be renamed
    // freely, but the stored text "toggleAccessibilityKeyboard" must stay for saved rules to load.
    openAccessibilityKeyboard,
    // The last case and the last row. A new action appended after it takes its row after this one,
    // keeping the table in enum order.
    openApplicationSwitcher,
};

// Raw strings: enumRaw(action) and enumFromRaw<GestureAction>(text) (exact and
// case-sensitive). openAccessibilityKeyboard keeps its older stored name
// "toggleAccessibilityKeyboard" so existing rules still load.

QString title(GestureAction action);
// A system symbol name for notices and action icons.
QString symbolName(GestureAction action);
// Actions that follow the finger step by step instead of running once.
bool isContinuousAdjustment(GestureAction action);
// Whether the action needs the trust the system gives for synthesising input
// and reading other applications (the setup notices use the same division).
bool requiresAccessibility(GestureAction action);
// Help text for the action's configuration view.
std::optional<QString> detail(GestureAction action);
// Space-separated extra search words; empty when the action has none.
QString searchKeywords(GestureAction action);
// The words Linux desktops and their users have for the same things
// (工作区 for workspaces, 快速设置 for GNOME's quick settings), searched
// beside the keywords; empty when the action has none.
QString desktopSearchWords(GestureAction action);
// Whether the action library shows the action for this search text. A blank
// text matches every action but none.
bool matchesSearch(GestureAction action, QStringView text);

// Nothing for none, which the library never lists.
std::optional<GestureActionCategory> category(GestureAction action);
// The category's actions in the library's display order.
std::span<const GestureAction> categoryActions(GestureActionCategory category);
// What the library shows when no category is selected.
std::span<const GestureAction> featuredActions();
// What the running desktop offers that some actions hand their work to.
struct DesktopAbilities {
    // The desktops of the session as XDG_CURRENT_DESKTOP names them,
    // colon-separated.
    QString currentDesktop;
    // A switch for the icons on the desktop that another program may turn.
    bool desktopIconsSwitch = false;
    // The previewer that the file manager opens on Space.
    bool filePreviewer = false;
    // An emoji picker of the desktop's own.
    bool emojiPicker = false;

    // The defaulted operator compares currentDesktop and the three switches member by member, so
    // any field added to the struct joins the comparison automatically.
    friend bool operator==(const DesktopAbilities&, const DesktopAbilities&) = default;
};

// Why the action cannot work on this desktop, or nothing when it can. The
// library says so at the action, never features it and does not let it be
// chosen; a stored rule keeps it, says so at the rule and reports its
// failure when it runs.
std::optional<QString> unavailabilityOnDesktop(GestureAction action, const DesktopAbilities& desktop);
// Whether no Linux desktop offers what the action needs, so that it is told
// as Linux's lack rather than this desktop's.
bool unavailableOnLinux(GestureAction action);
// What a list adds to the title of an action that cannot work here; empty
// when it can.
QString unavailabilityMark(GestureAction action, const DesktopAbilities& desktop);

// Texts several actions share.
// clang-format off
namespace gesture_action_text {
// Search words shared by the three clipboard screenshot actions: screenshotWindowClipboard,
// screenshotClipboard and screenshotAreaClipboard.
inline constexpr const char* screenshotClipboardKeywords = GLIDRA_TEXT("截屏 截图 复制截图 剪贴板 直接粘贴 图片");
// Search words for copyPageLink and copyPageTitleAndLink.
inline constexpr const char* pageLinkKeywords = GLIDRA_TEXT("复制网址 当前网址 URL 分享网页 链接 标题");
// Search words for enableKeepAwake, disableKeepAwake and toggleKeepAwake.
inline constexpr const char* keepAwakeKeywords = GLIDRA_TEXT("禁止锁屏 防止锁屏 不锁屏 防休眠 不熄屏 咖啡 保持唤醒 电脑控制");
// Search words for windowLeftHalf and windowRightHalf. maximizeWindow has its own keywords.
inline constexpr const char* halfScreenKeywords = GLIDRA_TEXT("分屏 半屏 左右分屏 并排 窗口布局");
// Search words for the four mouse scroll directions.
inline constexpr const char* mouseScrollKeywords = GLIDRA_TEXT("鼠标滚轮 滚动 鼠标操作");
// Search words for mouseHoldLeft, mouseReleaseLeft and mouseToggleDrag.
inline constexpr const char* mouseDragKeywords = GLIDRA_TEXT("拖动 拖拽 选中文字 按住 放下 鼠标操作");
// Search words for openFile, openFolder and openURL.
inline constexpr const char* openTargetKeywords = GLIDRA_TEXT("打开 文件 文件夹 网页 网站 书签 常用 快速打开");
// Help text for both page-copying actions.
inline constexpr const char* pageInfoDetail = GLIDRA_TEXT("复制 Chrome / Firefox 当前网页的信息。不需要开启网页 JavaScript。");
// Help text for both keyboard backlight directions.
inline constexpr const char* keyboardBrightnessDetail = GLIDRA_TEXT("在边缘滑动时随手指连续调节键盘背光；用作手势时每次调节一格。需要键盘带有背光。");
// Help text for brightnessUp and brightnessDown.
inline constexpr const char* brightnessDetail = GLIDRA_TEXT("在边缘滑动时随手指连续调节屏幕亮度；用作手势时每次调节一格。");
// Help text for volumeUp and volumeDown.
inline constexpr const char* volumeDetail = GLIDRA_TEXT("在边缘滑动时随手指连续调节音量；用作手势时每次调节一格，并显示当前音量。");
// Help text for previousTrack and nextTrack. playPause has its own.
inline constexpr const char* trackDetail = GLIDRA_TEXT("切换到上一首或下一首，与键盘上的媒体键相同，适用于音乐等播放器。");
// Help text for seekBackward and seekForward.
inline constexpr const char* seekDetail = GLIDRA_TEXT("让 Chrome / Firefox 中正在播放的视频快退或快进。");
// Help text for previousTab and nextTab.
inline constexpr const char* tabSwipeDetail = GLIDRA_TEXT("多指左右滑动达到幅度即可切换，无需等到抬手。每次滑动切换一个标签，抬起全部手指后可立即再次滑动。与复杂路径手势重叠时会等抬手判定。");
// Help text for all three keep-awake actions.
inline constexpr const char* keepAwakeDetail = GLIDRA_TEXT("开启后电脑不会自动休眠或熄屏，适合下载、演示或看视频；可在托盘菜单中随时关闭。");
// Help text for nextWindow and previousWindow.
inline constexpr const char* sameAppWindowDetail = GLIDRA_TEXT("在当前应用的多个窗口之间切换，与 Alt+` 相同。");
// Help text for windowLeftHalf, windowRightHalf and maximizeWindow. It refers the user to
// restoreWindow by its title, so renaming that title calls for an edit here.
inline constexpr const char* windowLayoutDetail = GLIDRA_TEXT("调整当前窗口的位置与大小，需要允许访问输入设备。用“恢复窗口大小”可回到调整之前的样子。");
// Help text for scrollToTop and scrollToBottom.
inline constexpr const char* scrollToEndDetail = GLIDRA_TEXT("让当前窗口或网页直接滚动到最顶部或最底部。");
// Help text for mouseHoldLeft and mouseToggleDrag. It names mouseReleaseLeft by its title, so the
// two texts must stay in step.
inline constexpr const char* mouseDragDetail = GLIDRA_TEXT("先把指针移到目标上，再做手势开始拖拽。移动指针后，用“松开鼠标左键”或再做一次切换手势放下。Esc、暂停控制或闲置 30 秒也会松开。");
// Help text for openControlCenter and openNotificationCenter.
inline constexpr const char* systemPanelDetail = GLIDRA_TEXT("打开桌面顶栏或面板中的系统菜单，可调节 Wi-Fi、蓝牙、声音或查看通知；再做一次手势或按 Esc 关闭。");
// Help text for the four clicks and the four scroll directions.
inline constexpr const char* mousePointerDetail = GLIDRA_TEXT("先把鼠标指针移到目标上，再做手势。按住的 Ctrl、Alt、Shift、Super 等按键也会保留。");
}  // namespace gesture_action_text
// clang-format on

template <>
struct EnumTable<GestureAction> {
    using Category = GestureActionCategory;
    // One row per enumerator. The rows in cases follow the enum's declaration order, each
    // enumerator appearing once.
    struct Row {
        GestureAction value;
        // The text rules store, which enumFromRaw matches exactly. It spells the enumerator's name
        // in every row but openAccessibilityKeyboard's, and changing it strands rules saved under
        // the old text.
        const char* raw;
        // The name shown in the library and in lists, wrapped in GLIDRA_TEXT like the other
        // visible texts.
        const char* title;
        // A system symbol name. Several rows reuse one, such as keyboard, hand.draw, link or
        // clipboard, so it cannot be mapped back to a single action.
        const char* symbol;
        // Often points at a gesture_action_text constant, so rows sharing one are searched by the
        // same words.
        const char* keywords;  // space-separated search words, "" when none
        // Absence is a null pointer here, while the keyword field uses an empty string, so readers
        // must test the two differently.
        const char* detail;    // help text, nullptr when none
        // Holds std::nullopt only in the none row. Every other row names exactly one category.
        std::optional<GestureActionCategory> category;
    };

    // clang-format off
    static constexpr Row cases[] = {
        {GestureAction::none, "none", GLIDRA_TEXT("不执行"), "minus.circle", "", nullptr, std::nullopt},
        {GestureAction::brightnessUp, "brightnessUp", GLIDRA_TEXT("增加亮度"), "sun.max.fill", "", gesture_action_text::brightnessDetail, Category::everyday},
        {GestureAction::brightnessDown, "brightnessDown", GLIDRA_TEXT("降低亮度"), "sun.max.fill", "", gesture_action_text::brightnessDetail, Category::everyday},
        {GestureAction::volumeUp, "volumeUp", GLIDRA_TEXT("增加音量"), "speaker.wave.2.fill", "", gesture_action_text::volumeDetail, Category::everyday},
        {GestureAction::volumeDown, "volumeDown", GLIDRA_TEXT("降低音量"), "speaker.wave.2.fill", "", gesture_action_text::volumeDetail, Category::everyday},
        {GestureAction::focusAddressBar, "focusAddressBar", GLIDRA_TEXT("定位地址栏"), "character.cursor.ibeam", GLIDRA_TEXT("地址栏 网址 URL 搜索栏 输入网址"), GLIDRA_TEXT("把光标移到 Chrome / Firefox 等浏览器的地址栏，可直接输入网址或搜索。"), Category::browsing},
        {GestureAction::screenshotWindowClipboard, "screenshotWindowClipboard", GLIDRA_TEXT("窗口截图到剪贴板"), "macwindow", gesture_action_text::screenshotClipboardKeywords, GLIDRA_TEXT("做手势后点按要截取的窗口，图片放入剪贴板，可直接粘贴；按 Esc 取消。"), Category::screenshots},
        {GestureAction::copyFilePath, "copyFilePath", GLIDRA_TEXT("复制文件路径"), "doc.on.clipboard", GLIDRA_TEXT("文件管理器 文件夹 完整路径 复制路径 位置"), GLIDRA_TEXT("先在文件管理器中选中文件或文件夹，复制完整路径。多选时可一次复制多个路径。"), Category::editing},
        {GestureAction::copyPageLink, "copyPageLink", GLIDRA_TEXT("复制当前网页链接"), "link", gesture_action_text::pageLinkKeywords, gesture_action_text::pageInfoDetail, Category::browsing},
        {GestureAction::copyPageTitleAndLink, "copyPageTitleAndLink", GLIDRA_TEXT("复制网页标题和链接"), "link", gesture_action_text::pageLinkKeywords, gesture_action_text::pageInfoDetail, Category::browsing},
        {GestureAction::clipboardPlainText, "clipboardPlainText", GLIDRA_TEXT("剪贴板文字去格式"), "doc.plaintext", GLIDRA_TEXT("纯文本 去格式 清除格式 剪贴板 粘贴纯文本"), GLIDRA_TEXT("去掉剪贴板中文字的字体、颜色等格式，只保留纯文本，之后粘贴即为纯文本。"), Category::editing},
        {GestureAction::keyboardBrightnessUp, "keyboardBrightnessUp", GLIDRA_TEXT("键盘背光调亮"), "light.max", "", gesture_action_text::keyboardBrightnessDetail, Category::everyday},
        {GestureAction::keyboardBrightnessDown, "keyboardBrightnessDown", GLIDRA_TEXT("键盘背光调暗"), "light.min", "", gesture_action_text::keyboardBrightnessDetail, Category::everyday},
        {GestureAction::playPause, "playPause", GLIDRA_TEXT("播放 / 暂停"), "playpause.fill", "", GLIDRA_TEXT("播放或暂停当前的音乐或视频，与键盘上的播放键相同。"), Category::music},
        {GestureAction::previousTrack, "previousTrack", GLIDRA_TEXT("上一首"), "backward.fill", "", gesture_action_text::trackDetail, Category::music},
        {GestureAction::nextTrack, "nextTrack", GLIDRA_TEXT("下一首"), "forward.fill", "", gesture_action_text::trackDetail, Category::music},
        {GestureAction::seekBackward, "seekBackward", GLIDRA_TEXT("视频快退"), "gobackward.10", "", gesture_action_text::seekDetail, Category::video},
        {GestureAction::seekForward, "seekForward", GLIDRA_TEXT("视频快进"), "goforward.10", "", gesture_action_text::seekDetail, Category::video},
        {GestureAction::scrubVideo, "scrubVideo", GLIDRA_TEXT("滑动视频进度"), "play.rectangle", "", GLIDRA_TEXT("手指滑动时随之拖动 Chrome / Firefox 中视频的进度，屏幕上显示当前进度，抬手后停止。"), Category::video},
        {GestureAction::spotlight, "spotlight", GLIDRA_TEXT("桌面搜索"), "magnifyingglass", "", nullptr, Category::everyday},
        {GestureAction::missionControl, "missionControl", GLIDRA_TEXT("桌面概览"), "rectangle.3.group", GLIDRA_TEXT("所有窗口 多任务 概览 活动 桌面空间"), GLIDRA_TEXT("显示所有打开的窗口和桌面，与 Super 键相同。"), Category::everyday},
        {GestureAction::showDesktop, "showDesktop", GLIDRA_TEXT("显示桌面"), "desktopcomputer", "", nullptr, Category::everyday},
        {GestureAction::screenshot, "screenshot", GLIDRA_TEXT("截取全屏"), "camera.viewfinder", "", nullptr, Category::screenshots},
        {GestureAction::previousTab, "previousTab", GLIDRA_TEXT("上一个标签页"), "arrow.left.square", "", gesture_action_text::tabSwipeDetail, Category::browsing},
        {GestureAction::nextTab, "nextTab", GLIDRA_TEXT("下一个标签页"), "arrow.right.square", "", gesture_action_text::tabSwipeDetail, Category::browsing},
        {GestureAction::back, "back", GLIDRA_TEXT("返回"), "chevron.backward", "", nullptr, Category::browsing},
        {GestureAction::forward, "forward", GLIDRA_TEXT("前进"), "chevron.forward", "", nullptr, Category::browsing},
        {GestureAction::copy, "copy", GLIDRA_TEXT("复制"), "doc.on.doc", "", nullptr, Category::editing},
        {GestureAction::paste, "paste", GLIDRA_TEXT("粘贴"), "doc.on.clipboard", "", nullptr, Category::editing},
        {GestureAction::undo, "undo", GLIDRA_TEXT("撤销"), "arrow.uturn.backward", "", nullptr, Category::editing},
        {GestureAction::customShortcut, "customShortcut", GLIDRA_TEXT("自定义快捷键"), "keyboard", "", nullptr, Category::custom},
        {GestureAction::openApplication, "openApplication", GLIDRA_TEXT("打开指定应用"), "app.badge", GLIDRA_TEXT("启动应用 打开程序 打开软件 App"), nullptr, Category::applications},
        {GestureAction::newTab, "newTab", GLIDRA_TEXT("新建标签页"), "plus.square.on.square", "", nullptr, Category::browsing},
        {GestureAction::closeTab, "closeTab", GLIDRA_TEXT("关闭标签页"), "xmark.square", "", nullptr, Category::browsing},
        {GestureAction::reopenTab, "reopenTab", GLIDRA_TEXT("恢复关闭的标签页"), "arrow.uturn.backward.square", GLIDRA_TEXT("撤销关闭 重新打开 误关 恢复标签页 标签"), nullptr, Category::browsing},
        {GestureAction::refreshPage, "refreshPage", GLIDRA_TEXT("刷新页面"), "arrow.clockwise", "", nullptr, Category::browsing},
        {GestureAction::find, "find", GLIDRA_TEXT("查找"), "doc.text.magnifyingglass", "", nullptr, Category::editing},
        {GestureAction::zoomIn, "zoomIn", GLIDRA_TEXT("放大页面"), "plus.magnifyingglass", "", nullptr, Category::browsing},
        {GestureAction::zoomOut, "zoomOut", GLIDRA_TEXT("缩小页面"), "minus.magnifyingglass", "", nullptr, Category::browsing},
        {GestureAction::resetZoom, "resetZoom", GLIDRA_TEXT("恢复页面大小"), "1.magnifyingglass", "", nullptr, Category::browsing},
        {GestureAction::cut, "cut", GLIDRA_TEXT("剪切"), "scissors", "", nullptr, Category::editing},
        {GestureAction::redo, "redo", GLIDRA_TEXT("重做"), "arrow.uturn.forward", "", nullptr, Category::editing},
        {GestureAction::selectAll, "selectAll", GLIDRA_TEXT("全选"), "text.badge.checkmark", "", nullptr, Category::editing},
        {GestureAction::save, "save", GLIDRA_TEXT("保存"), "square.and.arrow.down", "", nullptr, Category::editing},
        {GestureAction::newWindow, "newWindow", GLIDRA_TEXT("新建窗口"), "macwindow.badge.plus", "", nullptr, Category::applications},
        {GestureAction::closeWindow, "closeWindow", GLIDRA_TEXT("关闭窗口"), "xmark.rectangle", "", nullptr, Category::applications},
        {GestureAction::minimizeWindow, "minimizeWindow", GLIDRA_TEXT("最小化窗口"), "minus.rectangle", "", nullptr, Category::applications},
        {GestureAction::hideApplication, "hideApplication", GLIDRA_TEXT("隐藏当前应用"), "eye.slash", "", nullptr, Category::applications},
        {GestureAction::toggleFullScreen, "toggleFullScreen", GLIDRA_TEXT("切换全屏"), "arrow.up.left.and.arrow.down.right", "", nullptr, Category::applications},
        {GestureAction::forceQuitApplications, "forceQuitApplications", GLIDRA_TEXT("打开系统监视器"), "xmark.octagon", GLIDRA_TEXT("强制退出应用 强制关闭 强退 结束任务 任务管理器 系统监视器"), GLIDRA_TEXT("打开桌面自带的系统监视器，在其中选择并结束无响应的应用。"), Category::applications},
        {GestureAction::previousDesktop, "previousDesktop", GLIDRA_TEXT("上一个桌面"), "arrow.left.circle", "", nullptr, Category::everyday},
        {GestureAction::nextDesktop, "nextDesktop", GLIDRA_TEXT("下一个桌面"), "arrow.right.circle", "", nullptr, Category::everyday},
        {GestureAction::screenshotArea, "screenshotArea", GLIDRA_TEXT("区域截图"), "viewfinder", "", nullptr, Category::screenshots},
        {GestureAction::sleepComputer, "sleepComputer", GLIDRA_TEXT("立即休眠"), "moon.zzz", GLIDRA_TEXT("睡眠 休眠 待机 合盖"), GLIDRA_TEXT("立即让电脑进入睡眠，唤醒后可继续之前的工作。"), Category::everyday},
        {GestureAction::toggleKeyboardLock, "toggleKeyboardLock", GLIDRA_TEXT("锁定／解锁键盘"), "keyboard", "", nullptr, Category::everyday},
        {GestureAction::startCleaningMode, "startCleaningMode", GLIDRA_TEXT("清洁模式（30 秒）"), "sparkles", "", nullptr, Category::everyday},
        {GestureAction::toggleDesktopIcons, "toggleDesktopIcons", GLIDRA_TEXT("隐藏／显示桌面图标"), "square.grid.3x3", "", nullptr, Category::everyday},
        {GestureAction::enableKeepAwake, "enableKeepAwake", GLIDRA_TEXT("开启保持唤醒"), "cup.and.saucer.fill", gesture_action_text::keepAwakeKeywords, gesture_action_text::keepAwakeDetail, Category::everyday},
        {GestureAction::disableKeepAwake, "disableKeepAwake", GLIDRA_TEXT("关闭保持唤醒"), "zzz", gesture_action_text::keepAwakeKeywords, gesture_action_text::keepAwakeDetail, Category::everyday},
        {GestureAction::toggleKeepAwake, "toggleKeepAwake", GLIDRA_TEXT("保持唤醒：开启 / 关闭"), "cup.and.saucer", gesture_action_text::keepAwakeKeywords, gesture_action_text::keepAwakeDetail, Category::everyday},
        {GestureAction::lockScreen, "lockScreen", GLIDRA_TEXT("锁定屏幕"), "lock.fill", GLIDRA_TEXT("锁屏 离开 密码 屏幕保护"), GLIDRA_TEXT("立即锁定屏幕，需要密码或指纹才能回来，正在运行的应用不受影响。"), Category::everyday},
        {GestureAction::openFinder, "openFinder", GLIDRA_TEXT("打开文件管理器"), "folder", "", nullptr, Category::everyday},
        {GestureAction::openSystemSettings, "openSystemSettings", GLIDRA_TEXT("打开系统设置"), "gearshape", "", nullptr, Category::everyday},
        {GestureAction::screenshotTools, "screenshotTools", GLIDRA_TEXT("截图与录屏工具栏"), "camera.viewfinder", "", GLIDRA_TEXT("打开系统的截图与录屏工具栏，与 Print 键相同，可选择截图范围或开始录屏。"), Category::screenshots},
        {GestureAction::screenshotClipboard, "screenshotClipboard", GLIDRA_TEXT("全屏截图到剪贴板"), "clipboard", gesture_action_text::screenshotClipboardKeywords, nullptr, Category::screenshots},
        {GestureAction::screenshotAreaClipboard, "screenshotAreaClipboard", GLIDRA_TEXT("区域截图到剪贴板"), "clipboard", gesture_action_text::screenshotClipboardKeywords, nullptr, Category::screenshots},
        {GestureAction::emojiPicker, "emojiPicker", GLIDRA_TEXT("表情与符号"), "face.smiling", "", nullptr, Category::editing},
        {GestureAction::applicationSettings, "applicationSettings", GLIDRA_TEXT("当前应用设置"), "gearshape.2", "", nullptr, Category::applications},
        {GestureAction::nextWindow, "nextWindow", GLIDRA_TEXT("同一应用的下一个窗口"), "rectangle.on.rectangle", "", gesture_action_text::sameAppWindowDetail, Category::applications},
        {GestureAction::previousWindow, "previousWindow", GLIDRA_TEXT("同一应用的上一个窗口"), "rectangle.on.rectangle.angled", "", gesture_action_text::sameAppWindowDetail, Category::applications},
        {GestureAction::hideOtherApplications, "hideOtherApplications", GLIDRA_TEXT("隐藏其他应用"), "eye.slash.circle", "", nullptr, Category::applications},
        {GestureAction::toggleMute, "toggleMute", GLIDRA_TEXT("静音 / 恢复声音"), "speaker.slash.fill", GLIDRA_TEXT("静音 声音 音量 关闭声音"), nullptr, Category::everyday},
        {GestureAction::toggleMicrophoneMute, "toggleMicrophoneMute", GLIDRA_TEXT("麦克风静音／恢复"), "mic.slash.fill", "", nullptr, Category::everyday},
        {GestureAction::switchToPreviousApplication, "switchToPreviousApplication", GLIDRA_TEXT("切换到上一个应用"), "arrow.left.arrow.right.square", GLIDRA_TEXT("来回切换 上一个应用 最近应用 Alt+Tab 切换应用"), nullptr, Category::applications},
        {GestureAction::windowLeftHalf, "windowLeftHalf", GLIDRA_TEXT("窗口左半屏"), "rectangle.lefthalf.filled", gesture_action_text::halfScreenKeywords, gesture_action_text::windowLayoutDetail, Category::applications},
        {GestureAction::windowRightHalf, "windowRightHalf", GLIDRA_TEXT("窗口右半屏"), "rectangle.righthalf.filled", gesture_action_text::halfScreenKeywords, gesture_action_text::windowLayoutDetail, Category::applications},
        {GestureAction::maximizeWindow, "maximizeWindow", GLIDRA_TEXT("最大化窗口"), "rectangle.inset.filled", GLIDRA_TEXT("放大窗口 铺满屏幕 全屏 窗口布局"), gesture_action_text::windowLayoutDetail, Category::applications},
        {GestureAction::restoreWindow, "restoreWindow", GLIDRA_TEXT("恢复窗口大小"), "arrow.down.right.and.arrow.up.left", GLIDRA_TEXT("还原窗口 原来大小 撤销分屏 窗口布局"), GLIDRA_TEXT("恢复到本次由 Glidra 分屏或最大化之前的位置与大小。"), Category::applications},
        {GestureAction::scrollToTop, "scrollToTop", GLIDRA_TEXT("滚动到顶部"), "arrow.up.to.line", GLIDRA_TEXT("回到顶部 页首 顶端 Home"), gesture_action_text::scrollToEndDetail, Category::browsing},
        {GestureAction::scrollToBottom, "scrollToBottom", GLIDRA_TEXT("滚动到底部"), "arrow.down.to.line", GLIDRA_TEXT("到底部 页尾 底端 End"), gesture_action_text::scrollToEndDetail, Category::browsing},
        {GestureAction::mouseLeftClick, "mouseLeftClick", GLIDRA_TEXT("鼠标左键点击"), "computermouse.fill", GLIDRA_TEXT("单击 左键 点按 鼠标操作"), gesture_action_text::mousePointerDetail, Category::mouse},
        {GestureAction::mouseRightClick, "mouseRightClick", GLIDRA_TEXT("鼠标右键点击"), "computermouse", GLIDRA_TEXT("右键菜单 右击 辅助点按 鼠标操作"), gesture_action_text::mousePointerDetail, Category::mouse},
        {GestureAction::mouseDoubleClick, "mouseDoubleClick", GLIDRA_TEXT("鼠标双击"), "computermouse.fill", GLIDRA_TEXT("双击 连点 打开 鼠标操作"), gesture_action_text::mousePointerDetail, Category::mouse},
        {GestureAction::mouseMiddleClick, "mouseMiddleClick", GLIDRA_TEXT("鼠标中键点击"), "computermouse", GLIDRA_TEXT("中键 滚轮点击 后台打开链接 鼠标操作"), gesture_action_text::mousePointerDetail, Category::mouse},
        {GestureAction::mouseScrollUp, "mouseScrollUp", GLIDRA_TEXT("滚轮向上滚动"), "arrow.up.circle", gesture_action_text::mouseScrollKeywords, gesture_action_text::mousePointerDetail, Category::mouse},
        {GestureAction::mouseScrollDown, "mouseScrollDown", GLIDRA_TEXT("滚轮向下滚动"), "arrow.down.circle", gesture_action_text::mouseScrollKeywords, gesture_action_text::mousePointerDetail, Category::mouse},
        {GestureAction::mouseScrollLeft, "mouseScrollLeft", GLIDRA_TEXT("滚轮向左滚动"), "arrow.left.circle.fill", gesture_action_text::mouseScrollKeywords, gesture_action_text::mousePointerDetail, Category::mouse},
        {GestureAction::mouseScrollRight, "mouseScrollRight", GLIDRA_TEXT("滚轮向右滚动"), "arrow.right.circle.fill", gesture_action_text::mouseScrollKeywords, gesture_action_text::mousePointerDetail, Category::mouse},
        {GestureAction::mouseHoldLeft, "mouseHoldLeft", GLIDRA_TEXT("按住鼠标左键"), "hand.draw", gesture_action_text::mouseDragKeywords, gesture_action_text::mouseDragDetail, Category::mouse},
        {GestureAction::mouseReleaseLeft, "mouseReleaseLeft", GLIDRA_TEXT("松开鼠标左键"), "hand.draw", gesture_action_text::mouseDragKeywords, GLIDRA_TEXT("松开由“按住鼠标左键”或拖拽切换按下的左键，放下正在拖动的内容。"), Category::mouse},
        {GestureAction::mouseToggleDrag, "mouseToggleDrag", GLIDRA_TEXT("开始 / 结束拖拽"), "hand.draw", gesture_action_text::mouseDragKeywords, gesture_action_text::mouseDragDetail, Category::mouse},
        {GestureAction::applicationExpose, "applicationExpose", GLIDRA_TEXT("查看当前应用的所有窗口"), "square.grid.2x2", GLIDRA_TEXT("应用窗口 所有窗口 概览 多任务"), GLIDRA_TEXT("在桌面概览中平铺显示窗口，与 Super 键相同。"), Category::applications},
        {GestureAction::quickLook, "quickLook", GLIDRA_TEXT("快速查看文件"), "eye", GLIDRA_TEXT("预览 空格 快速预览 查看文件"), GLIDRA_TEXT("先在文件管理器中选中文件，再用快速查看预览内容，与按空格键相同。"), Category::editing},
        {GestureAction::pasteMatchingStyle, "pasteMatchingStyle", GLIDRA_TEXT("粘贴并匹配目标格式"), "list.clipboard", GLIDRA_TEXT("无格式粘贴 纯文本粘贴 去格式 匹配格式"), GLIDRA_TEXT("粘贴时去掉原有字体与颜色，使用目标位置的格式，与 Ctrl+Shift+V 相同。"), Category::editing},
        {GestureAction::openFile, "openFile", GLIDRA_TEXT("打开指定文件"), "doc", gesture_action_text::openTargetKeywords, nullptr, Category::custom},
        {GestureAction::openFolder, "openFolder", GLIDRA_TEXT("打开指定文件夹"), "folder.fill", gesture_action_text::openTargetKeywords, nullptr, Category::custom},
        {GestureAction::openURL, "openURL", GLIDRA_TEXT("打开指定网址"), "globe", gesture_action_text::openTargetKeywords, nullptr, Category::custom},
        {GestureAction::runShortcut, "runShortcut", GLIDRA_TEXT("运行快捷指令"), "square.stack.3d.up", GLIDRA_TEXT("快捷指令 自动化 Shortcuts"), nullptr, Category::custom},
        {GestureAction::moveWindowToNextDisplay, "moveWindowToNextDisplay", GLIDRA_TEXT("窗口移到另一显示器"), "display.2", GLIDRA_TEXT("外接显示器 副屏 多屏 扩展屏 移动窗口"), GLIDRA_TEXT("把当前窗口移到下一台显示器，保持它在屏幕上的相对位置。需要连接两台以上显示器。"), Category::applications},
        {GestureAction::centerWindow, "centerWindow", GLIDRA_TEXT("窗口居中"), "rectangle.center.inset.filled", "", nullptr, Category::applications},
        {GestureAction::translateSelection, "translateSelection", GLIDRA_TEXT("翻译选中文字"), "translate", "", nullptr, Category::editing},
        {GestureAction::openControlCenter, "openControlCenter", GLIDRA_TEXT("打开系统控制中心"), "switch.2", GLIDRA_TEXT("控制中心 Wi-Fi 蓝牙 勿扰 专注模式"), gesture_action_text::systemPanelDetail, Category::everyday},
        {GestureAction::openNotificationCenter, "openNotificationCenter", GLIDRA_TEXT("打开系统通知中心"), "bell", GLIDRA_TEXT("通知 小组件 日历 消息"), gesture_action_text::systemPanelDetail, Category::everyday},
        {GestureAction::openAccessibilityKeyboard, "toggleAccessibilityKeyboard", GLIDRA_TEXT("打开悬浮键盘"), "keyboard", "", nullptr, Category::everyday},
        {GestureAction::openApplicationSwitcher, "openApplicationSwitcher", GLIDRA_TEXT("打开系统应用切换器"), "app.switcher", GLIDRA_TEXT("所有打开应用 查看应用 切换应用 应用列表 多任务"), GLIDRA_TEXT("切换应用，不是单个窗口。打开系统 Alt+Tab 切换器，可用左键手势点击应用，或方向键选择、回车切换、Esc 取消。音量与亮度手势继续可用；其他动作会先关闭切换器。不会批量展开最小化窗口。"), Category::applications},
    };
    // clang-format on
};

}  // namespace glidra
