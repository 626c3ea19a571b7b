/*
 * Carries out one gesture binding by trying a chain of handlers in a fixed order and returning the
 * first notice any of them gives. Before the chain, performGestureAction closes an open
 * application switcher and resets the click sequence, unless the action belongs to the small sets
 * that keep them. The content, application and system executors each answer with an optional
 * notice, and an empty answer passes the action on. Actions that need no input permission come
 * before the isProcessTrusted check and those that synthesise input come after it; whatever
 * reaches the end is looked up in the built-in shortcut table and posted as a key-down and key-up
 * pair.
 */
#include "dispatch/ActionDispatcher.h"

#include "actions/HeldModifierState.h"
#include "actions/ShortcutKeyOption.h"
#include "actions/ShortcutMediaKey.h"
#include "common/Localized.h"
#include "dispatch/BuiltInShortcuts.h"
#include "notices/AccessNotices.h"
#include "platform/EventPoster.h"
#include "platform/FrontmostApplication.h"
#include "platform/InputAccess.h"
#include "platform/Workspace.h"

#include <algorithm>
#include <array>

namespace glidra {

namespace {

using A = GestureAction;

// A linear search over a constexpr set; no set here holds more than ten actions, so this costs
// little per dispatch.
template <std::size_t N>
bool among(const std::array<GestureAction, N>& set, GestureAction action) {
    return std::find(set.begin(), set.end(), action) != set.end();
}

// Actions that run without dismissing an open switcher: the display, volume and mute keys, a left
// click or double click, and openApplicationSwitcher itself, which steps the open session instead
// of closing it.
constexpr std::array kSwitcherKeepingActions{
    A::brightnessUp,           A::brightnessDown, A::volumeUp,       A::volumeDown,       A::keyboardBrightnessUp,
    A::keyboardBrightnessDown, A::toggleMute,     A::mouseLeftClick, A::mouseDoubleClick, A::openApplicationSwitcher,
};

// Only the three single clicks keep the sequence; mouseDoubleClick and every other action reset it
// first, so a later click starts a new count.
constexpr std::array kClickSequenceKeepingActions{A::mouseLeftClick, A::mouseRightClick, A::mouseMiddleClick};

// Refused with an informational notice unless the front application is one of kFileManagers.
constexpr std::array kFileManagerActions{A::quickLook, A::copyFilePath};

constexpr std::array kSystemPanelActions{A::openControlCenter, A::openNotificationCenter};

// Handed to performMouseDrag, and only after the input permission check.
constexpr std::array kDragActions{A::mouseHoldLeft, A::mouseReleaseLeft, A::mouseToggleDrag};

// Clicks and scrolls for performMouseAction; checked after kDragActions, and the two sets share no
// action.
constexpr std::array kMouseActions{
    A::mouseLeftClick, A::mouseRightClick, A::mouseDoubleClick, A::mouseMiddleClick,
    A::mouseScrollUp,  A::mouseScrollDown, A::mouseScrollLeft,  A::mouseScrollRight,
};

// The six actions performWindowLayout takes; they are routed before the input permission check.
constexpr std::array kWindowLayoutActions{A::windowLeftHalf, A::windowRightHalf, A::centerWindow,
                                          A::maximizeWindow, A::restoreWindow,   A::moveWindowToNextDisplay};

// GNOME Files and KDE's Dolphin, whose previewer and copy the table's keys
// reach.
constexpr const char* kFileManagers[] = {"org.gnome.Nautilus.desktop", "org.kde.dolphin.desktop"};

// Compared with a recorded shortcut's keyCode to catch the two combinations performCustomShortcut
// treats specially.
constexpr std::uint16_t kEscapeKey = 53;
constexpr std::uint16_t kTabKey = 48;

// Maps the three media actions to their media key and gives nullopt for any other action, so the
// dispatcher uses it both as a test and as a lookup.
std::optional<ShortcutMediaKey> mediaKeyOf(GestureAction action) {
    switch (action) {
        case A::playPause:
            return ShortcutMediaKey::playPause;
        case A::previousTrack:
            return ShortcutMediaKey::previousTrack;
        case A::nextTrack:
            return ShortcutMediaKey::nextTrack;
        default:
            return std::nullopt;
    }
}

// The text goes through localized(); the symbol name is taken as Latin-1.
HUDNotice notice(const char* text, const char* symbol, HUDNotice::Kind kind) {
    return HUDNotice{localized(text), QString::fromLatin1(symbol), kind};
}

}  // namespace

bool ActionDispatcher::keepsApplicationSwitcher(GestureAction action) { return among(kSwitcherKeepingActions, action); }

bool ActionDispatcher::keepsClickSequence(GestureAction action) { return among(kClickSequenceKeepingActions, action); }

// A missing identifier never counts as a file manager; a present one must match an entry exactly.
bool ActionDispatcher::isFileManager(const std::optional<QString>& bundleIdentifier) {
    if (!bundleIdentifier) return false;
    return std::any_of(std::begin(kFileManagers), std::end(kFileManagers),
                       [&](const char* id) { return *bundleIdentifier == QLatin1String(id); });
}

QCoro::Task<HUDNotice> ActionDispatcher::performGestureAction(GestureBinding binding, CancellationToken token) {
    const GestureAction action = binding.action;
    InputActionExecutors& input = executors_.input;
    ApplicationActionExecutors& applications = executors_.applications;

    // Done before any executor runs, so even an action refused further down still cancels the open
    // switcher and breaks the click sequence.
    if (input.isApplicationSwitcherOpen() && !keepsApplicationSwitcher(action)) input.endApplicationSwitcher(true);
    if (!keepsClickSequence(action)) input.resetMouseClickSequence();

    // The clipboard executor sees the action first and is the only one here given the token;
    // nullopt means the action is not its own and falls through.
    if (auto answered = co_await executors_.content.performClipboardAction(action, token)) co_return *answered;
    // startWindowScreenshot always answers, so this action never reaches the checks below.
    if (action == A::screenshotWindowClipboard) co_return co_await executors_.content.startWindowScreenshot();
    // Gets the whole binding, since the file, folder, address or shortcut to open is stored with
    // it.
    if (auto answered = co_await applications.openActionTarget(binding)) co_return *answered;
    // System actions also come before the permission check, so they run without input access.
    if (auto answered = co_await executors_.system.perform(action)) co_return *answered;

    // Opening an application needs no input permission.
    if (action == A::openApplication) {
        // The executor is reached through a lambda so the static openApplication needs no
        // dispatcher; the task is awaited here, while the captured reference is still alive.
        auto opening = openApplication(
            ports_.workspace, [&applications](QString path) { return applications.openApplication(std::move(path)); },
            binding.applicationTarget);
        co_return co_await opening;
    }

    // Without a previewer, Space in the file manager only selects.
    if (action == A::quickLook && !ports_.workspace.hasFilePreviewer()) {
        co_return notice(GLIDRA_TEXT("没有安装文件预览程序"), "eye", HUDNotice::Kind::error);
    }
    // Checked against the front application at dispatch time.
    if (among(kFileManagerActions, action) && !isFileManager(ports_.frontmostApplication.bundleIdentifier())) {
        co_return notice(GLIDRA_TEXT("请先在文件管理器中选中文件"), "eye", HUDNotice::Kind::information);
    }
    // The window manager, or the desktop's add-on on Wayland, lays out and
    // closes windows: no input device takes part. Minimising falls back on
    // the desktop's key where the window control cannot do it.
    if (action == A::closeWindow) co_return co_await applications.closeFrontWindow();
    if (among(kWindowLayoutActions, action)) co_return co_await applications.performWindowLayout(action);
    // A nullopt answer lets minimizeWindow fall through: no later set or branch takes it, so after
    // the permission check it reaches the built-in shortcut table.
    if (action == A::minimizeWindow) {
        auto minimizing = applications.minimizeFrontWindow();
        if (const std::optional<HUDNotice> minimized = co_await minimizing) co_return *minimized;
    }
    // Everything from here on synthesises input or reaches into other
    // applications.
    if (!ports_.inputAccess.isProcessTrusted()) co_return inputAccessRequiredNotice();

    if (action == A::openAccessibilityKeyboard) co_return co_await applications.toggleAccessibilityKeyboard(token);
    if (among(kSystemPanelActions, action)) co_return co_await applications.openSystemPanel(action);
    // The drag, switcher, mouse and translation executors answer synchronously, so these branches
    // return without awaiting.
    if (among(kDragActions, action)) co_return input.performMouseDrag(action);
    if (action == A::forceQuitApplications) co_return co_await applications.openForceQuitWindow(token);
    if (action == A::openApplicationSwitcher) co_return input.beginApplicationSwitcher();
    if (among(kMouseActions, action)) co_return input.performMouseAction(action);
    if (action == A::translateSelection) co_return executors_.content.translateSelection();
    // Tested here and looked up again inside sendMediaAction, whose dereference relies on this
    // check.
    if (mediaKeyOf(action)) co_return sendMediaAction(action);
    // An unset shortcut gets an error notice from performCustomShortcut rather than falling to the
    // table.
    if (action == A::customShortcut) co_return co_await performCustomShortcut(binding.shortcut, token);

    const auto row = builtInShortcut(action);
    // none, and the continuous actions, which the controller carries out
    // itself when they come from a gesture.
    if (!row) co_return notice(GLIDRA_TEXT("尚未设置动作"), "info.circle", HUDNotice::Kind::information);
    // The notice uses the action's own title and symbol.
    co_return sendShortcut(row->keyCode, row->flags, title(action), symbolName(action));
}

QCoro::Task<HUDNotice> ActionDispatcher::openApplication(Workspace& workspace, OpenApplication open,
                                                         std::optional<ApplicationTarget> target) {
    // An unchosen target and one that no longer resolves give different error notices; both return
    // before open is called.
    if (!target) co_return notice(GLIDRA_TEXT("请先选择应用"), "app", HUDNotice::Kind::error);
    const auto url = target->resolvedUrl(workspace);
    if (!url) co_return notice(GLIDRA_TEXT("找不到应用，请重新选择"), "app", HUDNotice::Kind::error);
    // The resolved URL is handed over as a local path; open alone decides success, and on failure
    // the localised prefix is joined to the target's name.
    auto opening = open(url->toLocalFile());
    const bool opened = co_await opening;
    if (opened) co_return HUDNotice{target->name, QStringLiteral("app"), HUDNotice::Kind::success};
    co_return HUDNotice{localized(GLIDRA_TEXT("无法打开 ")) + target->name, QStringLiteral("app"),
                        HUDNotice::Kind::error};
}

QCoro::Task<HUDNotice> ActionDispatcher::performCustomShortcut(std::optional<KeyboardShortcut> shortcut,
                                                               CancellationToken token) {
    if (!shortcut) co_return notice(GLIDRA_TEXT("请先设置快捷键"), "keyboard", HUDNotice::Kind::error);
    // With no layout port, default-constructed legends are passed to displayLabel.
    const QString title =
        shortcut->displayLabel(ports_.keyboardLayout ? ports_.keyboardLayout->legends() : KeyboardLayout::Legends());
    // A media-key shortcut goes out with its unmasked modifiers and never reaches the key-code
    // checks below.
    if (shortcut->mediaKey) co_return executors_.input.postMediaKey(shortcut->modifiers, title, shortcut->mediaKey);
    using namespace modifier_flag;
    // Caps Lock and the other bits a recording may have kept do not belong
    // to the combination.
    const std::uint64_t modifiers = shortcut->modifiers & shortcutMask;
    // Only Escape with exactly command and option after masking opens the force-quit window; any
    // further modifier sends the keys as recorded.
    if (shortcut->keyCode == kEscapeKey && modifiers == (command | option)) {
        co_return co_await executors_.applications.openForceQuitWindow(token);
    }
    // Alt+Tab, the desktop's switcher key, goes back to the previous
    // application; a bare tap of it would only flash the switcher.
    if (shortcut->keyCode == kTabKey && modifiers == option) {
        co_return executors_.applications.switchToPreviousApplication();
    }
    // The masked modifiers become the key-down flags, so bits outside shortcutMask never reach the
    // posted events.
    co_return sendShortcut(shortcut->keyCode, modifiers, title, symbolName(A::customShortcut));
}

HUDNotice ActionDispatcher::sendMediaAction(GestureAction action) {
    // Both events are made before either is posted: a press without its
    // release would leave the key held.
    const auto events = makeMediaKeyEvents(ports_.poster, keyType(*mediaKeyOf(action)));
    // If the pair cannot be made, nothing is posted.
    if (!events) return notice(GLIDRA_TEXT("媒体控制暂不可用"), "exclamationmark.circle", HUDNotice::Kind::error);
    ports_.poster.post(events->first);
    ports_.poster.post(events->second);
    return HUDNotice{title(action), symbolName(action), HUDNotice::Kind::success};
}

HUDNotice ActionDispatcher::sendShortcut(std::uint16_t keyCode, std::uint64_t downFlags, const QString& text,
                                         const QString& symbol) {
    // The key-up carries what the user holds now, so a held Shift stays held
    // for the application.
    const std::uint64_t held = heldModifierState(ports_.keyboard);
    const auto events = ShortcutKeyOption::postKeyEvents(ports_.poster, keyCode, downFlags, held);
    // When the pair cannot be made, nothing is posted and an error notice replaces the given text
    // and symbol.
    if (!events) return notice(GLIDRA_TEXT("快捷键暂不可用"), "exclamationmark.circle", HUDNotice::Kind::error);
    ports_.poster.post(events->first);
    ports_.poster.post(events->second);
    return HUDNotice{text, symbol, HUDNotice::Kind::success};
}

}  // namespace glidra
