/*
 * Tests the shortcut recorder and its manual editor. The RecorderTest fixture builds a
 * ShortcutRecorder over the UI harness, shows it and spies on shortcutChanged. In it, focusIn
 * clicks the field to start a recording, press sends one key event straight to the field, and last
 * reads the newest emitted shortcut. The tests cover how Qt key events and keyboard layouts become
 * KeyboardShortcut values, and which keys start, end or pass through a recording. They also cover
 * how the controller's shared recording flag falls on each way out, what a screen reader meets,
 * and the manual editor's presets, switches and layout-titled key list.
 */
#include "platform/linux/KeyCodeTranslation.h"
#include "support/NamedKeymaps.h"
#include "support/QtPrinters.h"
#include "support/UiHarness.h"
#include "support/UiReview.h"
#include "views/actions/RecordedKeyEvent.h"
#include "views/actions/ShortcutManualEditor.h"
#include "views/actions/ShortcutRecorder.h"
#include "views/actions/ShortcutRecorderField.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <linux/input-event-codes.h>

#include <map>

namespace glidra {
namespace {

struct RecorderTest : ::testing::Test {
    test::UiHarness ui;
    // Members are built in declaration order: ui first, then the recorder on its context, then
    // field from the recorder, then the spy. Reordering them would use one before it is built.
    ShortcutRecorder recorder{ui.context};
    ShortcutRecorderField* field = recorder.field();
    QSignalSpy changes{&recorder, &ShortcutRecorder::shortcutChanged};

    // Shown so clicks and key events actually reach the field.
    RecorderTest() { recorder.show(); }

    // Recording starts on a click.
    void focusIn() { QTest::mouseClick(field, Qt::LeftButton); }
    void press(int key, Qt::KeyboardModifiers modifiers = {}) {
        // Built with no scan code, so the recorder can only go by the Qt key and modifiers.
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        // sendEvent delivers synchronously to the field, whatever has focus.
        QApplication::sendEvent(field, &event);
    }
    std::optional<KeyboardShortcut> last() const {
        // Returns nullopt both when nothing was emitted and when a cleared shortcut was emitted;
        // check changes.count() to tell the two apart.
        return changes.isEmpty() ? std::nullopt : changes.last().at(0).value<std::optional<KeyboardShortcut>>();
    }
};

TEST_F(RecorderTest, KeyEventsBecomeShortcuts) {
    struct Case {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<KeyboardShortcut> expected;  // nothing: the old shortcut stays
        bool stillRecording;
    };
    // Plain Escape cancels but Shift+Escape records. A modifier alone keeps recording. Media keys
    // record key code 0 and set mediaKey instead.
    const Case cases[] = {
        {"Meta+Shift+K", Qt::Key_K, Qt::MetaModifier | Qt::ShiftModifier,
         KeyboardShortcut{40, 0x120000, QStringLiteral("Shift+Super+K"), std::nullopt}, false},
        {"Ctrl+Alt+Left", Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier,
         KeyboardShortcut{123, 0xC0000, QStringLiteral("Ctrl+Alt+←"), std::nullopt}, false},
        {"Ctrl+1 types no control character", Qt::Key_1, Qt::ControlModifier,
         KeyboardShortcut{18, 0x40000, QStringLiteral("Ctrl+1"), std::nullopt}, false},
        {"Ctrl+Tab is recorded, not a focus move", Qt::Key_Tab, Qt::ControlModifier,
         KeyboardShortcut{48, 0x40000, QStringLiteral("Ctrl+Tab"), std::nullopt}, false},
        {"plain Escape cancels", Qt::Key_Escape, {}, std::nullopt, false},
        {"Shift+Escape records", Qt::Key_Escape, Qt::ShiftModifier,
         KeyboardShortcut{53, 0x20000, QStringLiteral("Shift+Esc"), std::nullopt}, false},
        {"Shift alone records nothing", Qt::Key_Shift, Qt::ShiftModifier, std::nullopt, true},
        {"VolumeUp",
         Qt::Key_VolumeUp,
         {},
         KeyboardShortcut{0, 0, QStringLiteral("音量增加"), ShortcutMediaKey::volumeUp},
         false},
        {"Ctrl+PlayPause", Qt::Key_MediaTogglePlayPause, Qt::ControlModifier,
         KeyboardShortcut{0, 0x40000, QStringLiteral("Ctrl+播放 / 暂停"), ShortcutMediaKey::playPause}, false},
    };
    // Reset before every case, so each case that records nothing can be compared with this value.
    const KeyboardShortcut before{0, 0x100000, QStringLiteral("⌘A"), std::nullopt};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.setShortcut(before);
        // Cleared after setShortcut, so anything setShortcut emits is not counted.
        changes.clear();
        focusIn();
        // The click both starts the field recording and raises the controller's flag.
        ASSERT_TRUE(field->isRecording());
        EXPECT_TRUE(ui.controller.isRecordingShortcut());
        EXPECT_EQ(field->text(), QStringLiteral("请按快捷键（Esc 取消）"));
        press(c.key, c.modifiers);
        EXPECT_EQ(field->isRecording(), c.stillRecording);
        EXPECT_EQ(ui.controller.isRecordingShortcut(), c.stillRecording);
        if (c.expected) {
            ASSERT_EQ(changes.count(), 1);
            EXPECT_EQ(last(), c.expected);
            EXPECT_EQ(field->text(), c.expected->label);
        } else {
            EXPECT_EQ(changes.count(), 0);
            EXPECT_EQ(recorder.shortcut(), before);
        }
        field->stopRecording();
        // Once stopped, the field shows the recorder's current shortcut, either the new one or
        // before.
        EXPECT_EQ(field->text(), recorder.shortcut()->displayLabel());
    }
}

// A keyboard with the named layout, as Qt's xcb platform delivers its keys:
// each event carries the key's XKB key code as its scan code.
void useLayout(sim::SimKeyboardLayout& layout, const char* name) {
    // The legends give each key position the character this layout types there.
    layout.setLegends(test::legendsOfLayout(name));
    QHash<std::uint32_t, std::uint16_t> scanCodes;
    // Every kernel key from 1 to 255 that has a virtual key code is mapped from its scan code to
    // that code; keys without one stay out of the table.
    for (std::uint16_t key = 1; key < 256; ++key) {
        if (const auto code = linux_platform::key_codes::virtualKeyCode(key)) {
            scanCodes.insert(test::scanCodeOf(key), *code);
        }
    }
    layout.setScanCodes(scanCodes);
}

TEST_F(RecorderTest, AShortcutIsTheKeyPressedOnAnyLayoutTitledByWhatItTypes) {
    using namespace modifier_flag;
    struct Case {
        const char* layout;
        std::uint16_t key;  // the kernel's, which the desktop reports
        int qtKey;          // what the layout makes of it
        Qt::KeyboardModifiers modifiers;
        KeyboardShortcut expected;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // The expected key code is the key's position and the label is what the layout types. For
    // example, fr KEY_Q types A and records code 12 titled Ctrl+A, the same code that key:12
    // carries below.
    const Case cases[] = {
        {"us", KEY_A, Qt::Key_A, ctrl, {0, control, QStringLiteral("Ctrl+A"), std::nullopt}},
        // AZERTY: A and Z sit on the US Q and W, M on the semicolon, and the
        // digit row types symbols.
        {"fr", KEY_Q, Qt::Key_A, ctrl, {12, control, QStringLiteral("Ctrl+A"), std::nullopt}},
        {"fr", KEY_W, Qt::Key_Z, ctrl, {13, control, QStringLiteral("Ctrl+Z"), std::nullopt}},
        {"fr", KEY_SEMICOLON, Qt::Key_M, ctrl, {41, control, QStringLiteral("Ctrl+M"), std::nullopt}},
        {"fr", KEY_1, Qt::Key_Ampersand, ctrl, {18, control, QStringLiteral("Ctrl+&"), std::nullopt}},
        {"fr", KEY_2, Qt::Key_Eacute, ctrl, {19, control, QStringLiteral("Ctrl+É"), std::nullopt}},
        // A dead key types nothing by itself: the layout names it.
        {"fr", KEY_LEFTBRACE, Qt::Key_Dead_Circumflex, ctrl, {33, control, QStringLiteral("Ctrl+^"), std::nullopt}},
        // QWERTZ: Z and Y change places.
        {"de", KEY_Y, Qt::Key_Z, ctrl, {16, control, QStringLiteral("Ctrl+Z"), std::nullopt}},
        {"de",
         KEY_Z,
         Qt::Key_Y,
         ctrl | Qt::ShiftModifier,
         {6, control | shift, QStringLiteral("Ctrl+Shift+Y"), std::nullopt}},
        {"de", KEY_MINUS, Qt::Key_ssharp, Qt::AltModifier, {27, option, QStringLiteral("Alt+ß"), std::nullopt}},
        {"de", KEY_EQUAL, Qt::Key_Dead_Acute, ctrl, {24, control, QStringLiteral("Ctrl+´"), std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout << " key " << c.key);
        // Installed before focusIn, so the recording reads this layout.
        useLayout(ui.keyboardLayout, c.layout);
        changes.clear();
        focusIn();
        // The scan code comes from the kernel key, as the xcb platform would send it; the native
        // virtual key and native modifiers are 0.
        QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers, test::scanCodeOf(c.key), 0, 0);
        QApplication::sendEvent(field, &event);
        ASSERT_EQ(changes.count(), 1);
        EXPECT_EQ(last(), c.expected) << last()->label.toStdString();
        // Played back, it is the key that was pressed.
        EXPECT_EQ(linux_platform::key_codes::evdevKeyCode(last()->keyCode), c.key);
    }
}

// The window reads no keyboard of the system: it records only the keys it is
// given, with no Fn (a window never hears one on Linux), and nothing of the
// keyboards reaches it while it records, even with input access.
TEST_F(RecorderTest, OnlyTheWindowsOwnKeysAreRecordedAndNeverFn) {
    // Input access is granted and Fn is held in the keyboard's combined flags, so neither can be
    // the reason for what follows.
    ui.rig.h.inputAccess.setTrusted(true);
    ui.rig.h.keyboard.setCombinedFlags(modifier_flag::function);
    focusIn();
    // Recording installs no global key monitor.
    EXPECT_EQ(ui.rig.h.keyEvents.globalMonitors(), 0);
    // A key press aimed at another application must not be recorded.
    ui.rig.h.keyEvents.press(sim::SimKeyEventMonitor::userKeyDown(48, modifier_flag::command),
                             sim::SimKeyEventMonitor::Target::otherApplication);
    EXPECT_EQ(changes.count(), 0);
    press(Qt::Key_F5);
    // F5 is recorded with flags 0 even though Fn was held.
    EXPECT_EQ(last(), (KeyboardShortcut{96, 0, QStringLiteral("F5"), std::nullopt}));

    // An arrow's own Fn flag is dropped.
    focusIn();
    InputEvent arrow = sim::SimKeyEventMonitor::userKeyDown(126, modifier_flag::function);
    // record returns true when it took the event; the arrow's Fn flag is stripped, leaving flags
    // 0.
    EXPECT_TRUE(field->record(arrow));
    EXPECT_EQ(last(), (KeyboardShortcut{126, 0, QStringLiteral("↑"), std::nullopt}));
    // The hint sends the user to the manual editor for what the desktop keeps.
    EXPECT_TRUE(field->toolTip().contains(QStringLiteral("手动选择")));
    EXPECT_TRUE(field->accessibleName().contains(QStringLiteral("手动选择")));
}

TEST_F(RecorderTest, AKeyboardUserStartsRecordingWithSpaceOrReturnAndTabsOn) {
    QWidget window;
    auto* before = new QPushButton(QStringLiteral("before"), &window);
    auto* embedded = new ShortcutRecorder(ui.context, &window);
    auto* after = new QPushButton(QStringLiteral("after"), &window);
    auto* layout = new QVBoxLayout(&window);
    for (QWidget* widget :
         {static_cast<QWidget*>(before), static_cast<QWidget*>(embedded), static_cast<QWidget*>(after)}) {
        layout->addWidget(widget);
    }
    window.show();
    // The window must be active for Tab to move focus through its chain.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ShortcutRecorderField* recorderField = embedded->field();
    QSignalSpy recorded(embedded, &ShortcutRecorder::shortcutChanged);

    // Tab reaches the field without recording, and the next Tab moves on.
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), recorderField);
    EXPECT_FALSE(recorderField->isRecording());
    EXPECT_FALSE(ui.controller.isRecordingShortcut());
    // The field must let a plain Tab through when not recording, or keyboard users would be
    // trapped in it.
    QTest::keyClick(recorderField, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), recorderField);
    EXPECT_EQ(recorded.count(), 0);

    for (const Qt::Key start : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(int(start));
        // Backtab reason, like Tab, gives focus without starting a recording.
        recorderField->setFocus(Qt::BacktabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), recorderField);
        QTest::keyClick(recorderField, start);
        EXPECT_TRUE(recorderField->isRecording());
        EXPECT_TRUE(ui.controller.isRecordingShortcut());
        // A plain Tab while recording ends it and moves on, recording nothing.
        QTest::keyClick(recorderField, Qt::Key_Tab);
        EXPECT_FALSE(recorderField->isRecording());
        EXPECT_FALSE(ui.controller.isRecordingShortcut());
        EXPECT_NE(QApplication::focusWidget(), recorderField);
        EXPECT_EQ(recorded.count(), 0);
    }

    // Shift+Tab goes back the same way; a combination is recorded.
    recorderField->setFocus(Qt::TabFocusReason);
    QTest::keyClick(recorderField, Qt::Key_Space);
    // Shift+Tab while recording stops it and moves focus back to before.
    QTest::keyClick(recorderField, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
    recorderField->setFocus(Qt::TabFocusReason);
    QTest::keyClick(recorderField, Qt::Key_Return);
    QTest::keyClick(recorderField, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(recorded.count(), 1);
    // 17 with 0xC0000 is the same Ctrl+Alt+T the presets below produce.
    EXPECT_EQ(recorded.last().at(0).value<std::optional<KeyboardShortcut>>(),
              (KeyboardShortcut{17, 0xC0000, QStringLiteral("Ctrl+Alt+T"), std::nullopt}));
}

// The field takes the focus and starts recording when pressed: a screen
// reader meets a toggle button named by what it shows, pressed while it
// records.

TEST_F(RecorderTest, AScreenReaderMeetsAButtonThatSaysWhatItShowsAndWhetherItRecords) {
    // The interface a screen reader queries for the field.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::Button);
    EXPECT_TRUE(spoken->state().checkable);
    EXPECT_TRUE(spoken->state().focusable);
    EXPECT_FALSE(spoken->state().checked);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("点击录入快捷键"));
    EXPECT_TRUE(spoken->text(QAccessible::Description).contains(QStringLiteral("手动选择")));
    ASSERT_NE(spoken->actionInterface(), nullptr);
    EXPECT_TRUE(spoken->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

    // The accessible press action starts recording the same way a click does.
    spoken->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(field->isRecording());
    EXPECT_TRUE(spoken->state().checked);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("请按快捷键（Esc 取消）"));

    press(Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(field->isRecording());
    EXPECT_FALSE(spoken->state().checked);
    // After recording, the accessible name is the new shortcut's label.
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Ctrl+Alt+T"));
}

TEST_F(RecorderTest, TheFlagFallsOnEveryWayOut) {
    // Deactivation of the window.
    focusIn();
    QEvent deactivated(QEvent::ActivationChange);
    // Sent directly, so only the field's own handling of deactivation is tested.
    QApplication::sendEvent(field, &deactivated);
    EXPECT_FALSE(ui.controller.isRecordingShortcut());
    // Hiding.
    focusIn();
    recorder.hide();
    EXPECT_FALSE(ui.controller.isRecordingShortcut());
    // Shown again so later clicks reach the field.
    recorder.show();
    // Deletion.
    auto other = std::make_unique<ShortcutRecorder>(ui.context);
    other->field()->startRecording();
    EXPECT_TRUE(ui.controller.isRecordingShortcut());
    other.reset();
    EXPECT_FALSE(ui.controller.isRecordingShortcut());
    // Focus alone, the window's first or by Tab, does not start a recording.
    for (const Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::TabFocusReason}) {
        // A focus event with either reason alone must not start recording; only a click, Space,
        // Return or the press action does.
        QFocusEvent first(QEvent::FocusIn, reason);
        QApplication::sendEvent(field, &first);
        EXPECT_FALSE(field->isRecording());
    }
    // While recording, Escape is kept from the sheet around the field.
    focusIn();
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Escape, {});
    // Ignored first, so isAccepted afterwards can only mean the field claimed Escape itself and
    // kept it from shortcuts around it.
    override.ignore();
    QApplication::sendEvent(field, &override);
    EXPECT_TRUE(override.isAccepted());
}

TEST_F(RecorderTest, ClearingAndTheManualEditor) {
    recorder.setShortcut(KeyboardShortcut{40, 0x120000, QStringLiteral("Shift+Super+K"), std::nullopt});
    auto* clear = recorder.findChild<QToolButton*>(QStringLiteral("clearShortcut"));
    EXPECT_TRUE(clear->isVisible());
    ShortcutManualEditor* editor = recorder.manualEditor();
    // The manual editor mirrors the stored shortcut: key:40 and its 0x120000 flags.
    EXPECT_EQ(editor->keyID(), QStringLiteral("key:40"));
    EXPECT_EQ(editor->modifiers(), 0x120000u);

    // A recording rebuilds the editor from the new shortcut.
    focusIn();
    press(Qt::Key_VolumeUp, Qt::ShiftModifier);
    // A recording replaces the editor object rather than updating it, so a pointer held from
    // before points to the old one.
    EXPECT_NE(recorder.manualEditor(), editor);
    EXPECT_EQ(recorder.manualEditor()->keyID(), QStringLiteral("media:volumeUp"));
    EXPECT_EQ(recorder.manualEditor()->preview(), QStringLiteral("Shift+音量增加"));

    QTest::mouseClick(clear, Qt::LeftButton);
    // Clearing emits an empty shortcut, hides the clear button and restores the field's
    // placeholder.
    EXPECT_EQ(last(), std::nullopt);
    EXPECT_FALSE(clear->isVisible());
    EXPECT_EQ(field->text(), QStringLiteral("点击录入快捷键"));

    // A manual save goes to the owner.
    recorder.manualEditor()->applyPreset(17, modifier_flag::control | modifier_flag::option);
    QTest::mouseClick(recorder.manualEditor()->findChild<QPushButton*>(QStringLiteral("saveShortcut")), Qt::LeftButton);
    EXPECT_EQ(last(), (KeyboardShortcut{17, 0xC0000, QStringLiteral("Ctrl+Alt+T"), std::nullopt}));
}

TEST(ShortcutManualEditorTest, PresetsSwitchesAndStartingPoints) {
    struct Case {
        const char* what;
        std::optional<KeyboardShortcut> shortcut;
        QString keyID;
        std::uint64_t modifiers;
    };
    // With no shortcut, or a key code the list lacks (83), the editor starts on key:48. A known
    // code such as 0 or a media key is selected instead, and the modifiers are kept in every case
    // but the empty one.
    const Case cases[] = {
        {"nothing", std::nullopt, QStringLiteral("key:48"), 0},
        {"a key not in the list", KeyboardShortcut{83, 0x40000, QStringLiteral("Ctrl+1"), std::nullopt},
         QStringLiteral("key:48"), 0x40000},
        {"a media key", KeyboardShortcut{0, 0x20000, QStringLiteral("Shift+静音"), ShortcutMediaKey::mute},
         QStringLiteral("media:mute"), 0x20000},
        {"a letter", KeyboardShortcut{0, 0x100000, QStringLiteral("Super+A"), std::nullopt}, QStringLiteral("key:0"),
         0x100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShortcutManualEditor editor(c.shortcut);
        EXPECT_EQ(editor.keyID(), c.keyID);
        EXPECT_EQ(editor.modifiers(), c.modifiers);
    }

    ShortcutManualEditor editor(std::nullopt);
    // The fallback key:48 is Tab, the same code the Ctrl+Tab recording gives.
    EXPECT_EQ(editor.preview(), QStringLiteral("Tab"));
    QSignalSpy saved(&editor, &ShortcutManualEditor::saved);
    // The desktop's own combinations, each with the label it gives.
    const std::pair<const char*, KeyboardShortcut> presets[] = {
        {"Alt+Tab · 切换应用", {48, 0x80000, QStringLiteral("Alt+Tab"), std::nullopt}},
        {"Super · 活动概览", {55, 0, QStringLiteral("Super"), std::nullopt}},
        {"Ctrl+Alt+T · 打开终端", {17, 0xC0000, QStringLiteral("Ctrl+Alt+T"), std::nullopt}},
        {"Print · 截屏", {105, 0, QStringLiteral("Print"), std::nullopt}},
        {"Super+L · 锁定屏幕", {37, 0x100000, QStringLiteral("Super+L"), std::nullopt}},
        {"Ctrl+Alt+← · 上一个工作区", {123, 0xC0000, QStringLiteral("Ctrl+Alt+←"), std::nullopt}},
        {"Ctrl+Alt+→ · 下一个工作区", {124, 0xC0000, QStringLiteral("Ctrl+Alt+→"), std::nullopt}},
    };
    // Buttons are named preset0, preset1 and so on, in this order.
    for (std::size_t i = 0; i < std::size(presets); ++i) {
        auto* button = editor.findChild<QPushButton*>(QStringLiteral("preset%1").arg(i));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(presets[i].first));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(editor.preview(), presets[i].second.label);
        // saved.count equals i, the saves of earlier rounds, so clicking a preset did not add one.
        EXPECT_EQ(saved.count(), qsizetype(i));  // a preset alone saves nothing
        editor.save();
        EXPECT_EQ(saved.last().at(0).value<KeyboardShortcut>(), presets[i].second);
    }
    // No button past the seventh, so the list holds exactly these presets.
    EXPECT_EQ(editor.findChild<QPushButton*>(QStringLiteral("preset%1").arg(std::size(presets))), nullptr);
    saved.clear();

    // Four switches named as the desktop names the keys, in its order; no Fn.
    auto* keys = editor.findChild<QComboBox*>(QStringLiteral("keyPicker"));
    // Selects the row whose data is key:0, the letter A, as a user choice would.
    keys->activated(keys->findData(QStringLiteral("key:0"), Qt::UserRole));
    QStringList shown;
    for (const char* name : {"Control", "Option", "Shift", "Command"}) {
        auto* toggle = editor.findChild<QToolButton*>(QStringLiteral("modifier") + QLatin1String(name));
        ASSERT_NE(toggle, nullptr);
        shown << toggle->text();
        EXPECT_EQ(toggle->accessibleName(), toggle->text());
        // Only unchecked switches are clicked, so all four end checked.
        if (!toggle->isChecked()) QTest::mouseClick(toggle, Qt::LeftButton);
    }
    EXPECT_EQ(shown, (QStringList{"Ctrl", "Alt", "Shift", "Super"}));
    EXPECT_EQ(editor.findChild<QToolButton*>(QStringLiteral("modifierFn")), nullptr);
    EXPECT_EQ(editor.preview(), QStringLiteral("Ctrl+Alt+Shift+Super+A"));
    editor.save();
    ASSERT_EQ(saved.count(), 1);
    // 0x1E0000 is 0x40000 (Ctrl), 0x80000 (Alt), 0x20000 (Shift) and 0x100000 (Super) together, as
    // the earlier cases pair them.
    EXPECT_EQ(saved.at(0).at(0).value<KeyboardShortcut>(),
              (KeyboardShortcut{0, 0x1E0000, QStringLiteral("Ctrl+Alt+Shift+Super+A"), std::nullopt}));

    // A stored shortcut with the Fn flag keeps it, and its label says so.
    ShortcutManualEditor withFunction(KeyboardShortcut{96, 0x840000, QStringLiteral("Fn ⌃F5"), std::nullopt});
    // The stored flags are kept whole, including the bit beyond Ctrl's 0x40000 that the preview
    // shows as Fn.
    EXPECT_EQ(withFunction.modifiers(), 0x840000u);
    EXPECT_EQ(withFunction.preview(), QStringLiteral("Fn+Ctrl+F5"));

    // The picker holds every option once, under its six headers.
    int options = 0;
    // Header rows carry no UserRole data, so this counts only selectable options.
    for (int row = 0; row < keys->count(); ++row) options += keys->itemData(row, Qt::UserRole).isValid();
    EXPECT_EQ(options, 94);
    EXPECT_EQ(keys->itemText(0), QStringLiteral("特殊按键"));
    // Row 0 is the first header, then 17 options, a second header, 20 options and a third header.
    // Row 1 + 17 + 1 + 20 + 1 = 40 is therefore the first option of the third section.
    EXPECT_EQ(keys->itemData(1 + 17 + 1 + 20 + 1, Qt::UserRole).toString(), QStringLiteral("media:volumeUp"));
    EXPECT_EQ(keys->itemData(keys->count() - 1, Qt::UserRole).toString(), QStringLiteral("key:44"));
}

// The picker's items under each header, in order.
std::map<QString, QStringList> pickerSections(const ShortcutManualEditor& editor) {
    const auto* keys = editor.findChild<QComboBox*>(QStringLiteral("keyPicker"));
    std::map<QString, QStringList> sections;
    QString header;
    for (int row = 0; row < keys->count(); ++row) {
        if (keys->itemData(row, Qt::UserRole).isValid()) {
            sections[header] << keys->itemText(row);
        } else {
            header = keys->itemText(row);
            // Creates the entry so an empty section still shows up in the map.
            sections[header];
        }
    }
    return sections;
}

QStringList lettersAToZ() {
    QStringList letters;
    // QString(QChar) from UTF-16 units; the 26 capitals in order.
    for (char16_t c = u'A'; c <= u'Z'; ++c) letters << QString(QChar(c));
    return letters;
}

TEST(ShortcutManualEditorTest, TheKeysAreTitledForTheUsersLayout) {
    struct Case {
        const char* layout;
        std::vector<std::pair<const char*, const char*>> titles;  // key id, title
        QStringList letters;
        QStringList digits;
    };
    // fr adds Ù and has symbols on its digit row; de adds Ä, Ö, Ü and ß and keeps plain digits.
    const Case cases[] = {
        {"fr",
         {{"key:12", "A"}, {"key:0", "Q"}, {"key:13", "Z"}, {"key:41", "M"}, {"key:46", ","}, {"key:33", "^"}},
         lettersAToZ() << QStringLiteral("Ù"),
         {"À", "&", "É", "\"", "'", "(", "-", "È", "_", "Ç"}},
        {"de",
         {{"key:16", "Z"}, {"key:6", "Y"}, {"key:27", "ß"}, {"key:24", "´"}},
         lettersAToZ() << QStringLiteral("Ä") << QStringLiteral("Ö") << QStringLiteral("Ü") << QStringLiteral("ß"),
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        const KeyboardLayout::Legends legends = test::legendsOfLayout(c.layout);
        ASSERT_FALSE(legends.isEmpty());
        // Given legends, the editor titles each position by what this layout types there.
        ShortcutManualEditor editor(std::nullopt, legends);
        auto* keys = editor.findChild<QComboBox*>(QStringLiteral("keyPicker"));
        for (const auto& [id, title] : c.titles) {
            EXPECT_EQ(keys->itemText(keys->findData(QString::fromLatin1(id), Qt::UserRole)), QString::fromUtf8(title))
                << id;
        }
        // Letters by letter, wherever they sit; symbols under a plain header.
        const auto sections = pickerSections(editor);
        EXPECT_EQ(sections.at(QStringLiteral("字母")), c.letters);
        EXPECT_EQ(sections.at(QStringLiteral("数字")), c.digits);
        EXPECT_TRUE(sections.contains(QStringLiteral("符号")));
        // With a readable layout the symbols header is plain; the US-position header is used only
        // without one.
        EXPECT_FALSE(sections.contains(QStringLiteral("符号（美式键位）")));
        int listed = 0;
        for (const auto& [header, items] : sections) listed += int(items.size());
        // Retitling moves no option in or out: the total stays at 94.
        EXPECT_EQ(listed, 94);
    }

    // The shortcut keeps the key's place, under its title here.
    ShortcutManualEditor azerty(std::nullopt, test::legendsOfLayout("fr"));
    QSignalSpy saved(&azerty, &ShortcutManualEditor::saved);
    auto* keys = azerty.findChild<QComboBox*>(QStringLiteral("keyPicker"));
    // key:12 is the position that types A on fr.
    keys->activated(keys->findData(QStringLiteral("key:12"), Qt::UserRole));
    QTest::mouseClick(azerty.findChild<QToolButton*>(QStringLiteral("modifierControl")), Qt::LeftButton);
    azerty.save();
    ASSERT_EQ(saved.count(), 1);
    // The saved shortcut keeps position 12 but carries the fr title, so Ctrl+A.
    EXPECT_EQ(saved.at(0).at(0).value<KeyboardShortcut>(),
              (KeyboardShortcut{12, 0x40000, QStringLiteral("Ctrl+A"), std::nullopt}));

    // A layout that cannot be read leaves the US titles, which only stand
    // for positions.
    const auto unknown = pickerSections(ShortcutManualEditor(std::nullopt));
    EXPECT_EQ(unknown.at(QStringLiteral("字母")), lettersAToZ());
    EXPECT_TRUE(unknown.contains(QStringLiteral("符号（美式键位）")));
}

TEST_F(RecorderTest, TheManualEditorUsesTheLayout) {
    // Installed before setShortcut, because the recorder rebuilds its editor there and the new
    // editor reads the layout at that time.
    useLayout(ui.keyboardLayout, "fr");
    // Rebuilt for the next shortcut, it reads the layout then.
    recorder.setShortcut(KeyboardShortcut{12, 0x40000, QStringLiteral("Ctrl+A"), std::nullopt});
    ShortcutManualEditor* editor = recorder.manualEditor();
    EXPECT_EQ(editor->keyID(), QStringLiteral("key:12"));
    EXPECT_EQ(editor->preview(), QStringLiteral("Ctrl+A"));
}

TEST(RecordedKeyEventTest, TheQtKeyTableAgreesWithTheKeyOptions) {
    // Every ordinary key the manual editor offers is reached by its Qt key.
    const std::pair<int, QString> keys[] = {
        {Qt::Key_Tab, QStringLiteral("Tab")},  {Qt::Key_Delete, QStringLiteral("向前删除")},
        {Qt::Key_F20, QStringLiteral("F20")},  {Qt::Key_Z, QStringLiteral("Z")},
        {Qt::Key_9, QStringLiteral("9")},      {Qt::Key_QuoteLeft, QStringLiteral("`")},
        {Qt::Key_Slash, QStringLiteral("/")},  {Qt::Key_Question, QStringLiteral("/")},
        {Qt::Key_Exclam, QStringLiteral("1")}, {Qt::Key_Enter, QStringLiteral("小键盘 Enter")},
    };
    for (const auto& [key, title] : keys) {
        const auto code = keyCodeOfQtKey(key);
        ASSERT_TRUE(code) << title.toStdString();
        const auto& all = ShortcutKeyOption::all();
        const auto option = std::find_if(all.begin(), all.end(),
                                         [&](const ShortcutKeyOption& o) { return !o.mediaKey && o.keyCode == *code; });
        ASSERT_NE(option, all.end());
        EXPECT_EQ(option->title, title);
    }
    // A Qt key with no key code yields nothing.
    EXPECT_FALSE(keyCodeOfQtKey(Qt::Key_Launch0));
}

TEST_F(RecorderTest, Pictures) {
    recorder.setShortcut(KeyboardShortcut{17, 0xC0000, QStringLiteral("Ctrl+Alt+T"), std::nullopt});
    // Sized to its contents before the picture is saved for review.
    recorder.adjustSize();
    test::saveForReview(test::pictureOf(recorder), QStringLiteral("shortcut-recorder"));
}

}  // namespace
}  // namespace glidra
