// The action dispatcher on the sim platform: the order in which executors are
// asked, the permission and file-manager checks, the keys it sends itself
// (the built-in table, recorded shortcuts, media keys) and what it tidies up
// before an action.

#include "dispatch/BuiltInShortcuts.h"
#include "executors/ExecutorFixture.h"
#include "notices/AccessNotices.h"
#include "platform/sim/SimKeyboardLayout.h"
#include "support/TaskResult.h"

#include <set>

namespace glidra::test {
namespace {

using A = GestureAction;

// The identifier the file actions accept as a file manager. Tests set it in front so quickLook and
// copyFilePath get past that check; the constructor's browser would be refused.
const QString kNautilus = QStringLiteral("org.gnome.Nautilus.desktop");
// What the dispatcher returns at the end of its road when access is granted and nothing handled
// the action. Here that is none and the continuous actions.
const HUDNotice kNothingToDo{QStringLiteral("尚未设置动作"), QStringLiteral("info.circle"),
                             HUDNotice::Kind::information};
// What the dispatcher returns when a key event cannot be created. Nothing is posted in that case.
const HUDNotice kKeysUnavailable{QStringLiteral("快捷键暂不可用"), QStringLiteral("exclamationmark.circle"),
                                 HUDNotice::Kind::error};

// The success notice a carried-out action gives: the action's own title and symbol. The built-in
// key rows and media keys compare against it.
HUDNotice succeeded(GestureAction action) {
    return HUDNotice{title(action), symbolName(action), HUDNotice::Kind::success};
}

// The expected press and release of one key. The release's flags default to none, because the
// key-up carries the modifiers held at the time and not the shortcut's modifiers.
std::vector<PostedKey> stroke(std::uint16_t keyCode, std::uint64_t downFlags, std::uint64_t upFlags = 0) {
    return {{Type::keyDown, keyCode, downFlags}, {Type::keyUp, keyCode, upFlags}};
}

// A shortcut with no media key. The label is only what was stored; the dispatcher rebuilds the
// notice text from the key code and the modifiers.
KeyboardShortcut recorded(std::uint16_t keyCode, std::uint64_t modifiers, const char* label) {
    return KeyboardShortcut{keyCode, modifiers, QString::fromUtf8(label), std::nullopt};
}

class ActionDispatcherTest : public ExecutorTest {
protected:
    // By default a browser is in front, so file actions are refused unless a test changes it, and
    // a previewer exists, so quickLook can run.
    ActionDispatcherTest() {
        h.frontmost.setBundleIdentifier(QStringLiteral("firefox-esr.desktop"));
        workspace.setHasFilePreviewer(true);
    }

    HUDNotice run(GestureBinding binding) { return runWith(*dispatcher, std::move(binding)); }
    HUDNotice runWith(ActionDispatcher& road, GestureBinding binding) {
        clearEvents();
        groups.calls.clear();
        const auto result = resultOf(road.performGestureAction(std::move(binding), {}));
        SimTime::drain();
        EXPECT_TRUE(result->has_value());
        return result->value_or(HUDNotice{});
    }
    // Binds the action alone, with no shortcut and no application target.
    HUDNotice run(GestureAction action) {
        GestureBinding binding;
        binding.action = action;
        return run(binding);
    }
    // A nullopt shortcut here tests the "set a shortcut first" refusal.
    HUDNotice runShortcut(std::optional<KeyboardShortcut> shortcut) {
        GestureBinding binding;
        binding.action = A::customShortcut;
        binding.shortcut = std::move(shortcut);
        return run(binding);
    }
};

// Nautilus is put in front so that the table's file-action rows send keys rather than the
// file-manager refusal.
TEST_F(ActionDispatcherTest, EveryRowOfTheBuiltInTableSendsItsKeysFromThePrivateSource) {
    h.frontmost.setBundleIdentifier(kNautilus);
    std::set<GestureAction> actions;
    for (const BuiltInShortcut& row : builtInShortcuts()) {
        SCOPED_TRACE(enumRaw(row.action).toStdString());
        actions.insert(row.action);
        EXPECT_EQ(run(row.action), succeeded(row.action));
        EXPECT_EQ(keysOf(poster.posted()), stroke(row.keyCode, row.flags));
        // Every event the dispatcher posts for a table row carries kShortcutEventMarker.
        for (const InputEvent& event : poster.posted()) EXPECT_EQ(event.userData, kShortcutEventMarker);
        // Before sending keys, the dispatcher asks the target executor and then the system
        // executor, each with the action's name.
        QStringList asked{QStringLiteral("target(%1)").arg(enumRaw(row.action)),
                          QStringLiteral("system(%1)").arg(enumRaw(row.action))};
        // The window control is asked first, and had no window to minimise.
        if (row.action == A::minimizeWindow) asked.append(QStringLiteral("minimizeWindow"));
        // The recorded calls must match exactly, so this checks both the order and that no other
        // executor was asked.
        EXPECT_EQ(groups.calls, asked);
    }
    // The set holds each action once, so this counts the distinct actions across the table's rows.
    EXPECT_EQ(actions.size(), 43u);
}

// If the window control answers minimizeWindow, its notice is the result and no key fallback
// follows.
TEST_F(ActionDispatcherTest, AWindowTheWindowControlMinimisesTakesNoShortcut) {
    const HUDNotice minimized = succeeded(A::minimizeWindow);
    groups.minimizeAnswer = minimized;
    EXPECT_EQ(run(A::minimizeWindow), minimized);
    EXPECT_EQ(groups.calls.last(), QStringLiteral("minimizeWindow"));
    EXPECT_TRUE(poster.posted().empty()) << "no Super+H on top";
}

// The window manager, or the desktop's add-on on Wayland, lays out,
// minimises and closes windows without any input device: only a minimise
// the window control cannot do falls back on a key, which needs the access.
TEST_F(ActionDispatcherTest, WindowActionsOfTheWindowControlNeedNoInputAccess) {
    // Without input access, none of these window actions meets the permission check.
    h.inputAccess.setTrusted(false);
    const std::pair<GestureAction, QString> cases[] = {
        {A::closeWindow, QStringLiteral("closeWindow")},
        {A::windowLeftHalf, QStringLiteral("layout(windowLeftHalf)")},
        {A::windowRightHalf, QStringLiteral("layout(windowRightHalf)")},
        {A::centerWindow, QStringLiteral("layout(centerWindow)")},
        {A::maximizeWindow, QStringLiteral("layout(maximizeWindow)")},
        {A::restoreWindow, QStringLiteral("layout(restoreWindow)")},
        {A::moveWindowToNextDisplay, QStringLiteral("layout(moveWindowToNextDisplay)")},
    };
    for (const auto& [action, call] : cases) {
        SCOPED_TRACE(enumRaw(action).toStdString());
        EXPECT_EQ(run(action), groups.answer);
        EXPECT_EQ(groups.calls.last(), call);
    }

    const HUDNotice minimized = succeeded(A::minimizeWindow);
    groups.minimizeAnswer = minimized;
    EXPECT_EQ(run(A::minimizeWindow), minimized);
    // With the window control declining, the minimise falls back on keys. Those need access, so
    // the permission notice comes back and nothing is posted.
    groups.minimizeAnswer.reset();
    EXPECT_EQ(run(A::minimizeWindow), inputAccessRequiredNotice());
    EXPECT_EQ(groups.calls.last(), QStringLiteral("minimizeWindow"));
    EXPECT_TRUE(poster.posted().empty());
}

// The expected key code and flags for a sample of the table's rows. The trailing comments name the
// keys.
TEST_F(ActionDispatcherTest, TheTableUsesTheKeysOfTheLinuxDesktopAndItsApplications) {
    struct Case {
        GestureAction action;
        std::uint16_t keyCode;
        std::uint64_t flags;
    };
    const Case cases[] = {
        {A::copy, 8, control},                        // Ctrl+C
        {A::newTab, 17, control},                     // Ctrl+T
        {A::reopenTab, 17, control | shift},          // Ctrl+Shift+T
        {A::redo, 6, control | shift},                // Ctrl+Shift+Z
        {A::back, 123, option},                       // Alt+Left
        {A::toggleFullScreen, 103, 0},                // F11
        {A::lockScreen, 37, command},                 // Super+L
        {A::screenshot, 105, shift},                  // Shift+Print
        {A::screenshotTools, 105, 0},                 // Print
        {A::previousTab, 48, control | shift},        // Ctrl+Shift+Tab
        {A::seekBackward, 123, 0},                    // a bare Left
        {A::previousDesktop, 123, control | option},  // Ctrl+Alt+Left
        {A::nextWindow, 50, option},                  // Alt+`
        {A::spotlight, 55, 0},                        // Super alone
        {A::pasteMatchingStyle, 9, control | shift},  // Ctrl+Shift+V
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(enumRaw(tc.action).toStdString());
        // Only the posted keys are checked here. The notice is ignored.
        run(tc.action);
        EXPECT_EQ(keysOf(poster.posted()), stroke(tc.keyCode, tc.flags));
    }
}

// With Shift held, the key-down carries just the row's Control, while the key-up carries the Shift
// the user still holds.
TEST_F(ActionDispatcherTest, TheKeyUpCarriesTheModifiersTheUserHoldsNow) {
    h.keyboard.hold(shift);
    h.keyboard.setCombinedFlags(shift);
    run(A::copy);
    EXPECT_EQ(keysOf(poster.posted()), stroke(8, control, shift));
}

TEST_F(ActionDispatcherTest, KeysThatCannotBeMadeAreNotSentAtAll) {
    // Both events are created before either is posted, so the failure of the second leaves even
    // the key-down unsent.
    poster.failEventCreation(1);  // the key-down is made, its key-up is not
    EXPECT_EQ(run(A::copy), kKeysUnavailable);
    EXPECT_TRUE(poster.posted().empty());
}

// A media action posts two system-defined events: the press, then the release.
TEST_F(ActionDispatcherTest, MediaActionsSendThePressAndTheReleaseOrNothing) {
    EXPECT_EQ(run(A::playPause), succeeded(A::playPause));
    ASSERT_EQ(poster.posted().size(), 2u);
    EXPECT_EQ(poster.posted()[0], mediaKeyEvent(ShortcutMediaKey::playPause, true));
    EXPECT_EQ(poster.posted()[1], mediaKeyEvent(ShortcutMediaKey::playPause, false));
    run(A::nextTrack);
    EXPECT_EQ(poster.posted().at(0).data1, (17 << 16) | 0xA00);

    // A press whose release cannot be made would stay held: neither is sent.
    poster.failEventCreation(1);
    // Media keys have their own unavailable notice, distinct from kKeysUnavailable.
    EXPECT_EQ(run(A::previousTrack), (HUDNotice{QStringLiteral("媒体控制暂不可用"),
                                                QStringLiteral("exclamationmark.circle"), HUDNotice::Kind::error}));
    EXPECT_TRUE(poster.posted().empty());
}

// For these actions the permission check comes first. Untrusted, the result is the permission
// notice. Trusted, the road runs through to kNothingToDo. Nothing is posted either way.
TEST_F(ActionDispatcherTest, NoneAndTheContinuousActionsHaveNothingToDoOnceTrusted) {
    for (GestureAction action : {A::none, A::brightnessUp, A::brightnessDown, A::volumeUp, A::volumeDown,
                                 A::keyboardBrightnessUp, A::keyboardBrightnessDown, A::scrubVideo}) {
        SCOPED_TRACE(enumRaw(action).toStdString());
        h.inputAccess.setTrusted(true);
        EXPECT_EQ(run(action), kNothingToDo);
        h.inputAccess.setTrusted(false);
        EXPECT_EQ(run(action), inputAccessRequiredNotice());
        EXPECT_TRUE(poster.posted().empty());
    }
}

TEST_F(ActionDispatcherTest, FileActionsWantAFileManagerInFrontBeforeThePermission) {
    const HUDNotice selectFirst{QStringLiteral("请先在文件管理器中选中文件"), QStringLiteral("eye"),
                                HUDNotice::Kind::information};
    h.inputAccess.setTrusted(false);
    // With the browser in front, the file-manager refusal wins even without access. So that check
    // comes before the permission check.
    EXPECT_EQ(run(A::quickLook), selectFirst);
    // No frontmost application at all counts as no file manager.
    h.frontmost.setBundleIdentifier(std::nullopt);
    EXPECT_EQ(run(A::copyFilePath), selectFirst);
    h.frontmost.setBundleIdentifier(kNautilus);
    // The right file manager but no access: now the permission notice shows.
    EXPECT_EQ(run(A::quickLook), inputAccessRequiredNotice());

    h.inputAccess.setTrusted(true);
    h.frontmost.setBundleIdentifier(QStringLiteral("org.kde.dolphin.desktop"));
    EXPECT_EQ(run(A::quickLook), succeeded(A::quickLook));
    // Key code 49 with no flags: the Space of the comment below.
    EXPECT_EQ(keysOf(poster.posted()), stroke(49, 0));
    // The identifier is compared whole.
    h.frontmost.setBundleIdentifier(QStringLiteral("org.gnome.Nautilus"));
    EXPECT_EQ(run(A::copyFilePath), selectFirst);

    // Without a previewer, Space would only select: nothing is sent.
    workspace.setHasFilePreviewer(false);
    h.frontmost.setBundleIdentifier(kNautilus);
    EXPECT_EQ(run(A::quickLook),
              (HUDNotice{QStringLiteral("没有安装文件预览程序"), QStringLiteral("eye"), HUDNotice::Kind::error}));
    EXPECT_TRUE(poster.posted().empty());
    EXPECT_EQ(run(A::copyFilePath), succeeded(A::copyFilePath));
}

TEST_F(ActionDispatcherTest, OpeningAnApplicationNeedsNoPermissionAndNamesIt) {
    // Opening an application works without input access in every case below.
    h.inputAccess.setTrusted(false);
    workspace.installApplication(QStringLiteral("org.gnome.TextEditor.desktop"),
                                 QStringLiteral("/usr/share/applications/org.gnome.TextEditor.desktop"));
    const ApplicationTarget editor{QStringLiteral("/nowhere/org.gnome.TextEditor.desktop"),
                                   QStringLiteral("org.gnome.TextEditor.desktop"), QStringLiteral("文本编辑器")};
    // Neither the path nor the identifier is known, so the application cannot be found.
    const ApplicationTarget gone{QStringLiteral("/nowhere/gone.desktop"), QStringLiteral("gone.desktop"),
                                 QStringLiteral("已卸载")};
    GestureBinding binding;
    binding.action = A::openApplication;

    // With no target at all, the user is asked to choose an application first.
    EXPECT_EQ(run(binding), (HUDNotice{QStringLiteral("请先选择应用"), QStringLiteral("app"), HUDNotice::Kind::error}));
    binding.applicationTarget = gone;
    EXPECT_EQ(run(binding),
              (HUDNotice{QStringLiteral("找不到应用，请重新选择"), QStringLiteral("app"), HUDNotice::Kind::error}));
    // The unknown target never reaches an open call with a path.
    EXPECT_TRUE(groups.calls.filter(QStringLiteral("openApplication(/")).isEmpty());

    binding.applicationTarget = editor;
    // The success notice carries the target's display name and the "app" symbol.
    EXPECT_EQ(run(binding), (HUDNotice{QStringLiteral("文本编辑器"), QStringLiteral("app"), HUDNotice::Kind::success}));
    EXPECT_EQ(groups.calls.last(),
              QStringLiteral("openApplication(/usr/share/applications/org.gnome.TextEditor.desktop)"));
    groups.applicationOpens = false;
    EXPECT_EQ(run(binding),
              (HUDNotice{QStringLiteral("无法打开 文本编辑器"), QStringLiteral("app"), HUDNotice::Kind::error}));
}

TEST_F(ActionDispatcherTest, ARecordedShortcutIsSentAsRecordedSaveTwoCombinations) {
    struct Case {
        const char* name;
        std::optional<KeyboardShortcut> shortcut;
        HUDNotice notice;
        std::vector<PostedKey> keys;
        QString call;
    };
    const HUDNotice done = groups.answer;
    const auto sent = [](const char* label) {
        return HUDNotice{QString::fromUtf8(label), QStringLiteral("keyboard"), HUDNotice::Kind::success};
    };
    // The label is rebuilt from the key code and modifiers: a stored "⌃K" shows as "Ctrl+K", and
    // Caps Lock is dropped. Only the exact force-quit pair and Alt+Tab go to an executor. One more
    // modifier turns either into plain keys.
    const Case cases[] = {
        {"none",
         std::nullopt,
         {QStringLiteral("请先设置快捷键"), QStringLiteral("keyboard"), HUDNotice::Kind::error},
         {},
         {}},
        {"Ctrl+K", recorded(40, control, "Ctrl+K"), sent("Ctrl+K"), stroke(40, control), {}},
        {"Caps Lock is no part of it, and an older label shows the key names",
         recorded(40, capsLock | control, "⌃K"),
         sent("Ctrl+K"),
         stroke(40, control),
         {}},
        {"the force-quit keys", recorded(53, command | option, "⌥⌘Esc"), done, {}, QStringLiteral("forceQuit")},
        {"force quit with Shift is keys",
         recorded(53, command | option | shift, "⌥⇧⌘Esc"),
         sent("Alt+Shift+Super+Esc"),
         stroke(53, command | option | shift),
         {}},
        {"Alt+Tab", recorded(48, option, "Alt+Tab"), done, {}, QStringLiteral("previousApplication")},
        {"Alt+Shift+Tab is keys",
         recorded(48, option | shift, "⌥⇧Tab"),
         sent("Alt+Shift+Tab"),
         stroke(48, option | shift),
         {}},
        {"Super+Tab is keys", recorded(48, command, "Super+Tab"), sent("Super+Tab"), stroke(48, command), {}},
    };
    // When a case names a call, that call must be among those recorded. An empty call expects no
    // empty entry.
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        EXPECT_EQ(runShortcut(tc.shortcut), tc.notice);
        EXPECT_EQ(keysOf(poster.posted()), tc.keys);
        EXPECT_EQ(groups.calls.contains(tc.call), !tc.call.isEmpty());
    }

    // A media key in a shortcut replaces the key code and modifiers. Its two events are sent, and
    // the stored label is the notice.
    KeyboardShortcut mediaKey = recorded(0, 0, "下一首");
    mediaKey.mediaKey = ShortcutMediaKey::nextTrack;
    EXPECT_EQ(runShortcut(mediaKey), sent("下一首"));
    EXPECT_EQ(poster.posted().size(), 2u);
    EXPECT_EQ(poster.posted().at(0).data1, (17 << 16) | 0xA00);
}

TEST_F(ActionDispatcherTest, OnlySingleClicksContinueTheClickSequence) {
    run(A::mouseLeftClick);
    run(A::mouseLeftClick);
    // The posted events are cleared on each run, so at(0) is this run's first event, the
    // button-down.
    EXPECT_EQ(poster.posted().at(0).clickState, 2) << "the left click continued the sequence";
    run(A::mouseDoubleClick);
    run(A::mouseLeftClick);
    EXPECT_EQ(poster.posted().at(0).clickState, 1) << "the double click broke it";
    run(A::mouseLeftClick);
    run(A::copy);
    run(A::mouseLeftClick);
    // The copy between the two left clicks resets the count to 1.
    EXPECT_EQ(poster.posted().at(0).clickState, 1) << "any other action breaks it";
}

TEST_F(ActionDispatcherTest, LevelsAndClicksLeaveAnOpenSwitcherOpenEverythingElseClosesItFirst) {
    // Levels, mute, clicks and the switcher action itself act with the switcher still open.
    for (GestureAction action : {A::volumeUp, A::toggleMute, A::mouseLeftClick, A::openApplicationSwitcher}) {
        switcher().begin();
        run(action);
        EXPECT_TRUE(switcher().isOpen()) << enumRaw(action).toStdString();
    }
    run(A::copy);
    EXPECT_FALSE(switcher().isOpen());
    // Dismissed first, Super let go, then the copy.
    auto expected =
        std::vector<PostedKey>{{Type::keyDown, 53, command}, {Type::keyUp, 53, command}, {Type::keyUp, 55, 0}};
    const auto copy = stroke(8, control);
    expected.insert(expected.end(), copy.begin(), copy.end());
    EXPECT_EQ(keysOf(poster.posted()), expected);
}

// The notice of a recorded shortcut names the key as the layout in use
// titles it, the key sent staying the stored one: recorded on AZERTY as
// "Ctrl+A", it sends the key at the US Q and, under a US layout, says so.
TEST_F(ActionDispatcherTest, AShortcutsNoticeTitlesItsKeyByTheLayoutInUse) {
    sim::SimKeyboardLayout layout;
    // This dispatcher is built with a keyboard layout, which the fixture's own dispatcher is not
    // given.
    ActionDispatcher road(ActionDispatcher::Ports{poster, h.keyboard, h.frontmost, h.inputAccess, workspace, &layout},
                          ActionDispatcher::Executors{*executors, groups, groups, groups});
    GestureBinding binding;
    binding.action = A::customShortcut;
    // Key code 12 is stored with the label "Ctrl+A".
    binding.shortcut = recorded(12, control, "Ctrl+A");
    const auto noticeOn = [&](const KeyboardLayout::Legends& legends) {
        layout.setLegends(legends);
        return runWith(road, binding);
    };
    const QString symbol = symbolName(A::customShortcut);
    // The legend for key 12 gives the letter in the notice, upper-cased: "a"/"A" yields Ctrl+A and
    // "q"/"Q" yields Ctrl+Q.
    EXPECT_EQ(noticeOn({{12, {QStringLiteral("a"), QStringLiteral("A")}}}),
              (HUDNotice{QStringLiteral("Ctrl+A"), symbol, HUDNotice::Kind::success}));
    EXPECT_EQ(noticeOn({{12, {QStringLiteral("q"), QStringLiteral("Q")}}}),
              (HUDNotice{QStringLiteral("Ctrl+Q"), symbol, HUDNotice::Kind::success}));
    // The layout only changes the text. The key posted stays 12 with Control.
    EXPECT_EQ(keysOf(poster.posted()), stroke(12, control));
    // A layout that cannot be read leaves the recorded label.
    EXPECT_EQ(noticeOn({}).text, QStringLiteral("Ctrl+A"));
}

TEST_F(ActionDispatcherTest, TheFirstExecutorToAnswerEndsTheRoad) {
    // Every executor that may pass an action on is a stand-in here.
    ActionDispatcher road(ActionDispatcher::Ports{poster, h.keyboard, h.frontmost, h.inputAccess, workspace},
                          ActionDispatcher::Executors{*executors, groups, groups, groups});
    const auto run = [&](GestureAction action) {
        GestureBinding binding;
        binding.action = action;
        return runWith(road, binding);
    };
    const HUDNotice answered{QStringLiteral("已复制链接"), QStringLiteral("link"), HUDNotice::Kind::success};
    // The clipboard executor answers copyPageLink at once, so it is the only call.
    groups.clipboardAnswers[A::copyPageLink] = answered;
    EXPECT_EQ(run(A::copyPageLink), answered);
    EXPECT_EQ(groups.calls, QStringList{QStringLiteral("clipboard(copyPageLink)")});

    EXPECT_EQ(run(A::screenshotWindowClipboard), groups.answer);
    EXPECT_EQ(groups.calls, (QStringList{QStringLiteral("clipboard(screenshotWindowClipboard)"),
                                         QStringLiteral("windowScreenshot")}));

    // openURL passes the clipboard executor and is taken by the target executor.
    groups.targetAnswers[A::openURL] = answered;
    EXPECT_EQ(run(A::openURL), answered);
    EXPECT_EQ(groups.calls, (QStringList{QStringLiteral("clipboard(openURL)"), QStringLiteral("target(openURL)")}));

    // Even an action of the key table, when the system executor takes it.
    groups.systemAnswers[A::copy] = answered;
    // Once the system executor answers copy, its notice is the result and the table's keys are
    // never sent.
    EXPECT_EQ(run(A::copy), answered);
    EXPECT_TRUE(poster.posted().empty());
}

TEST_F(ActionDispatcherTest, TheRestOfTheCatalogueGoesToItsExecutorOnceTrusted) {
    struct Case {
        GestureAction action;
        QString call;  // of the stand-in executors; empty for the executors of the sim platform
    };
    const Case cases[] = {
        {A::openControlCenter, QStringLiteral("panel(openControlCenter)")},
        {A::openNotificationCenter, QStringLiteral("panel(openNotificationCenter)")},
        {A::forceQuitApplications, QStringLiteral("forceQuit")},
        {A::translateSelection, {}},
        {A::openAccessibilityKeyboard, QStringLiteral("accessibilityKeyboard")},
        {A::mouseHoldLeft, {}},
        {A::openApplicationSwitcher, {}},
        {A::mouseScrollDown, {}},
    };
    // Each case runs twice: once without access and once with it.
    for (const auto& tc : cases) {
        SCOPED_TRACE(enumRaw(tc.action).toStdString());
        h.inputAccess.setTrusted(false);
        EXPECT_EQ(run(tc.action), inputAccessRequiredNotice());
        EXPECT_EQ(groups.calls.size(), 2) << "asked only the executors before the permission";
        EXPECT_TRUE(poster.posted().empty());

        h.inputAccess.setTrusted(true);
        const HUDNotice notice = run(tc.action);
        if (!tc.call.isEmpty()) {
            EXPECT_EQ(groups.calls.last(), tc.call);
        } else {
            EXPECT_EQ(groups.calls.size(), 2);
        }
        EXPECT_NE(notice, kNothingToDo);
        // Releases any held drag and closes any open switcher, so mouseHoldLeft or
        // openApplicationSwitcher does not carry into the next case.
        drag().release(false);
        switcher().end(true);
    }
}

}  // namespace
}  // namespace glidra::test
