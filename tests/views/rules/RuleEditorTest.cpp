// The rule editor: recording a gesture from frames, the hand picker, the
// step-1 checks and button, saving, and the close work on every way out.

#include "views/rules/RulePageFixture.h"

#include "app/ApplicationShell.h"
#include "app/SettingsWindow.h"
#include "gestures/GestureRuleValidator.h"
#include "platform/DesktopIntegration.h"
#include "platform/sim/SimSystemTray.h"
#include "support/ApplicationChooserDriver.h"
#include "views/actions/GestureActionCategoryTabs.h"
#include "views/actions/GestureActionLibraryView.h"
#include "views/actions/GestureActionListView.h"
#include "views/kit/ScreenRoom.h"
#include "views/pages/ForcePressSettingsView.h"
#include "views/rules/GestureActionStepView.h"
#include "views/rules/GestureConflictNotice.h"
#include "views/rules/GestureRuleOptionsView.h"
#include "views/rules/SystemGestureAdviceView.h"

#include <QAccessible>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTextLayout>

namespace glidra {
namespace {

using test::child;
using test::rule;
using Kind = GestureDescriptor::Kind;
using Direction = GestureDescriptor::Direction;

class RuleEditorTest : public test::RulePageTest {
protected:
    // Chooses an action with a click on its row in the step's library.
    void chooseAction(GestureRuleEditor& editor, GestureAction action) {
        // The library is found by type with an empty name; the action's category tab is clicked
        // first, since the list shows that category's rows and indexOf must find the action among
        // them.
        auto* library = child<GestureActionLibraryView>(&editor, {});
        ASSERT_NE(library, nullptr);
        const auto category = glidra::category(action);
        auto* tab = child<QAbstractButton>(library, GestureActionCategoryTabs::tabName(category));
        ASSERT_NE(tab, nullptr);
        QTest::mouseClick(tab, Qt::LeftButton);
        auto* list = child<GestureActionListView>(library, {});
        const QModelIndex row = list->indexOf(action);
        ASSERT_TRUE(row.isValid());
        // visualRect is in viewport coordinates, so the click goes to the viewport at the row's
        // centre; settle lets the choice reach the editor before the caller checks it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
        settle();
    }
};

// The size a step opens at on the test's screen.
QSize shownSize(QSize wanted, QSize minimum) {
    // The room is the screen's available size less the frame allowance; the minimum is bounded by
    // the room, so a small screen cannot push the fitted size past it.
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size() - kit::windowFrameAllowance;
    return kit::fittedSize(wanted, minimum.boundedTo(room), room);
}

TEST(RuleEditorSizeTest, TheDefaultSizesFitTheScreenDownToAMinimumThatFitsA1366By768Screen) {
    using E = GestureRuleEditor;
    struct Case {
        const char* what;
        QSize wanted, minimum, room, expected;
    };
    // fittedSize keeps the wanted size when it fits, shrinks it to the room (a 1350 by 652 room
    // gives 800 by 652), never goes below the minimum (a 624 by 352 room still gives the minimum),
    // and with an empty room returns the wanted size unchanged.
    const Case cases[] = {
        {"a large screen keeps the default", E::actionSize, E::actionMinimumSize, {1584, 952}, E::actionSize},
        {"1366x768 with panels: shorter", E::actionSize, E::actionMinimumSize, {1350, 652}, {800, 652}},
        {"the capture step fits as it is", E::captureSize, E::captureMinimumSize, {1350, 688}, E::captureSize},
        {"never below the minimum", E::actionSize, E::actionMinimumSize, {624, 352}, E::actionMinimumSize},
        {"no screen known", E::captureSize, E::captureMinimumSize, {}, E::captureSize},
    };
    for (const auto& c : cases) EXPECT_EQ(kit::fittedSize(c.wanted, c.minimum, c.room), c.expected) << c.what;
    // Both minimums, with the frame, fit a 1366x768 screen at 100 %.
    for (const QSize minimum : {E::captureMinimumSize, E::actionMinimumSize}) {
        // Each minimum plus the frame allowance must fit within 1366 wide and 768 − 32 high.
        EXPECT_LE(minimum.width() + kit::windowFrameAllowance.width(), 1366);
        EXPECT_LE(minimum.height() + kit::windowFrameAllowance.height(), 768 - 32);
    }
}

TEST_F(RuleEditorTest, AtItsMinimumTheActionStepKeepsItsButtonsInside) {
    const MultitouchDevice device = ui.framework.addDevice();
    GestureRuleEditor& editor = add();
    click(&editor, QStringLiteral("record"));
    swipeLeftWithThreeFingers(device);
    // Recording a three-finger left swipe moves the editor to step 1, the action step.
    ASSERT_EQ(editor.step(), 1);
    editor.resize(GestureRuleEditor::actionMinimumSize);
    settle();
    for (const char* name : {"cancel", "primary"}) {
        auto* button = child<QPushButton>(&editor, QString::fromLatin1(name));
        // The button's rectangle, mapped into editor coordinates, must lie wholly inside the
        // editor, so neither button is clipped at the minimum size.
        const QRect inEditor(button->mapTo(&editor, QPoint(0, 0)), button->size());
        EXPECT_TRUE(editor.rect().contains(inEditor)) << name;
    }
    review(editor, QStringLiteral("rule-editor-action-minimum"));
}

TEST_F(RuleEditorTest, ARecordedSwipeBecomesASavedRuleAndTheEditorLeavesControlAsItWas) {
    const MultitouchDevice device = ui.framework.addDevice();
    GestureRuleEditor& editor = add();
    EXPECT_EQ(editor.size(), shownSize(GestureRuleEditor::captureSize, GestureRuleEditor::captureMinimumSize));
    EXPECT_EQ(text(&editor, QStringLiteral("title")), QStringLiteral("添加手势"));
    // Control stays off until recording, but the setting-up flag is up for as long as the editor
    // is open.
    EXPECT_FALSE(controller().isEnabled());
    EXPECT_TRUE(controller().isSettingUpGesture());
    // Filling the pickers with their defaults does not count as choosing a gesture.
    EXPECT_FALSE(editor.hasGesture()) << "filling the pickers is no edit";
    EXPECT_EQ(text(&editor, QStringLiteral("recordTitle")), QStringLiteral("录入你的手势"));
    review(editor, QStringLiteral("rule-editor-capture-idle"));

    click(&editor, QStringLiteral("record"));
    // Recording turns control on and puts the controller into learning; save stays disabled while
    // it listens.
    EXPECT_TRUE(controller().isEnabled());
    EXPECT_TRUE(controller().isLearningGesture());
    EXPECT_EQ(text(&editor, QStringLiteral("recordTitle")), QStringLiteral("请在触控板上做手势"));
    EXPECT_EQ(child<QPushButton>(&editor, QStringLiteral("record"))->text(), QStringLiteral("停止录入"));
    EXPECT_TRUE(child<ForcePressSettingsView>(&editor, QStringLiteral("forcePressSettings"))->isVisible());
    EXPECT_FALSE(primary(editor)->isEnabled());
    review(editor, QStringLiteral("rule-editor-capture-listening"));

    swipeLeftWithThreeFingers(device);
    ASSERT_EQ(editor.step(), 1);
    // Step 1 is fitted from the action size, takes the action minimum and may grow taller.
    EXPECT_EQ(editor.size(), shownSize(GestureRuleEditor::actionSize, GestureRuleEditor::actionMinimumSize));
    EXPECT_EQ(editor.minimumSize(), GestureRuleEditor::actionMinimumSize);
    EXPECT_GT(editor.maximumSize().height(), editor.minimumSize().height()) << "resizable";
    EXPECT_EQ(text(&editor, QStringLiteral("title")), QStringLiteral("选择动作"));
    // The learned gesture becomes the rule's gesture and learning ends with it.
    EXPECT_EQ(editor.rule().gesture, (GestureDescriptor{Kind::swipe, 3, Direction::left, 1}));
    EXPECT_FALSE(controller().isLearningGesture());
    // Without an action save is disabled, and no message is shown.
    EXPECT_FALSE(primary(editor)->isEnabled()) << "no action yet";
    EXPECT_EQ(text(&editor, QStringLiteral("message")), QString());
    review(editor, QStringLiteral("rule-editor-action-empty"));

    chooseAction(editor, GestureAction::mouseLeftClick);
    click(&editor, QStringLiteral("addModifiers"));
    click(&editor, QStringLiteral("command"));
    click(&editor, QStringLiteral("shift"));
    review(editor, QStringLiteral("rule-editor-action-options"));
    QPointer<GestureRuleEditor> closing(&editor);
    click(&editor, QStringLiteral("primary"));
    settle();
    // Save closes the editor; after settle the QPointer is null, so the editor was deleted.
    EXPECT_FALSE(closing);

    ASSERT_EQ(settings().rules().size(), 1u);
    const GestureRule& saved = settings().rules().front();
    // The required mask is what the command and shift boxes give together.
    EXPECT_EQ(saved.requiredModifiers, 0x120000u);
    EXPECT_EQ(saved.action, GestureAction::mouseLeftClick);
    EXPECT_EQ(saved.gesture, (GestureDescriptor{Kind::swipe, 3, Direction::left, 1}));
    // A ControlSettings built on the same defaults reads the rules back, so they were written to
    // storage and not only held in memory.
    ControlSettings reloaded(core.defaults);
    EXPECT_EQ(reloaded.rules(), settings().rules()) << "persisted under \"freeformRules\"";
    EXPECT_EQ(text(&page(), QStringLiteral("ruleCount")), QStringLiteral("1 个手势"));
    auto* row =
        page().findChild<QWidget*>(QStringLiteral("ruleRow:") + saved.id.toString(QUuid::WithoutBraces).toUpper());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(text(row, QStringLiteral("modifiers")), QStringLiteral("需同时按住组合键"));
    // Control was turned on only to record, so it is off again and restoreEnabled stays false for
    // the next launch.
    EXPECT_FALSE(controller().isEnabled());
    EXPECT_FALSE(settings().restoreEnabled());
    expectFlagsDown();
}

TEST_F(RuleEditorTest, RecordingTheSameGestureAgainAfterChangingItTakesItAgain) {
    const MultitouchDevice device = ui.framework.addDevice();
    GestureRuleEditor& editor = add();
    click(&editor, QStringLiteral("record"));
    swipeLeftWithThreeFingers(device);
    ASSERT_EQ(editor.step(), 1);

    // changeGesture returns to step 0, where recording starts over.
    click(&editor, QStringLiteral("changeGesture"));
    ASSERT_EQ(editor.step(), 0);
    click(&editor, QStringLiteral("record"));
    ASSERT_TRUE(controller().isLearningGesture());
    swipeLeftWithThreeFingers(device);
    // The same swipe recorded again still moves to step 1, so a recording equal to the current
    // gesture is not ignored.
    EXPECT_EQ(editor.step(), 1);
    EXPECT_EQ(editor.rule().gesture, (GestureDescriptor{Kind::swipe, 3, Direction::left, 1}));
    EXPECT_FALSE(controller().isLearningGesture());
}

// What the action step's parameter editor takes in is what is saved.
TEST_F(RuleEditorTest, AWebsiteTypedAndAFileChosenInTheActionStepAreSaved) {
    // Finds the parameters of the first stored rule with the given action, or nullopt when no such
    // rule is stored.
    const auto saved = [this](GestureAction action) -> std::optional<ActionParameters> {
        for (const GestureRule& stored : settings().rules()) {
            if (stored.action == action) return stored.parameters;
        }
        return std::nullopt;
    };

    GestureRule site = rule(GestureAction::openURL);
    site.parameters = ActionParameters{};
    site.parameters->website = QStringLiteral("example.com");
    GestureRuleEditor& siteEditor = open(site);
    auto* field = child<QLineEdit>(&siteEditor, QStringLiteral("websiteField"));
    // Selecting all first makes the typed address replace the old one.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("glidra.example.org"));
    click(&siteEditor, QStringLiteral("primary"));
    settle();
    ASSERT_TRUE(saved(GestureAction::openURL));
    EXPECT_EQ(saved(GestureAction::openURL)->website, QStringLiteral("glidra.example.org"));

    GestureRuleEditor& fileEditor = open(rule(GestureAction::openFile, {Kind::tap, 4, Direction::right, 1}));
    // An open-file rule without a file cannot be saved.
    EXPECT_FALSE(primary(fileEditor)->isEnabled()) << "no file yet";
    click(&fileEditor, QStringLiteral("chooseResource"));
    // Answers the open file dialog with a path; answer returns false when no dialog is open, as
    // the application-chooser case at the end shows.
    ASSERT_TRUE(ui.fileDialogs.answer(QStringLiteral("/home/user/notes.txt")));
    click(&fileEditor, QStringLiteral("primary"));
    settle();
    ASSERT_TRUE(saved(GestureAction::openFile));
    ASSERT_TRUE(saved(GestureAction::openFile)->resource);
    EXPECT_EQ(saved(GestureAction::openFile)->resource->path, QStringLiteral("/home/user/notes.txt"));
}

TEST_F(RuleEditorTest, ARegionAndTheControlKeyChosenInTheOptionsSurviveSaveAndLoad) {
    GestureRuleEditor& editor = open(rule(GestureAction::copy));
    // Adding a region shows the region button; its sheet is then found by object name under the
    // editor.
    click(&editor, QStringLiteral("addRegion"));
    click(&editor, QStringLiteral("regionButton"));
    auto* sheet = editor.findChild<QDialog*>(QStringLiteral("regionSelectionSheet"));
    ASSERT_NE(sheet, nullptr);
    // The top preset at the default 25 gives {0,0.75,1,1}, which is saved as custom.
    click(sheet, QStringLiteral("quickPreset:top"));
    click(sheet, QStringLiteral("confirm"));
    click(&editor, QStringLiteral("addModifiers"));
    click(&editor, QStringLiteral("control"));
    click(&editor, QStringLiteral("primary"));
    settle();

    ASSERT_EQ(settings().rules().size(), 1u);
    const GestureRule saved = settings().rules().front();
    // The mask is what the control box gives on its own.
    EXPECT_EQ(saved.requiredModifiers, 0x40000u);
    EXPECT_EQ(saved.region, GestureRegion::custom);
    EXPECT_EQ(saved.customRegionList(), (std::vector<NormalizedRegionRect>{{0, 0.75f, 1, 1}}));
    ControlSettings reloaded(core.defaults);
    ASSERT_EQ(reloaded.rules(), settings().rules());

    // Reopened from the reloaded rule, the control box is checked and preparedRule equals what was
    // saved, so the round trip loses and adds nothing.
    GestureRuleEditor& again = open(reloaded.rules().front());
    EXPECT_TRUE(child<QCheckBox>(&again, QStringLiteral("control"))->isChecked());
    EXPECT_EQ(again.preparedRule().requiredModifiers, 0x40000u);
    EXPECT_EQ(again.preparedRule(), saved);
}

TEST_F(RuleEditorTest, TheSystemGestureAdviceFollowsTheActionAndTheKeys) {
    GestureRuleEditor& editor = open(rule(GestureAction::copy, {Kind::tap, 1, Direction::right, 1}));
    const auto advised = [&editor] {
        QStringList ids;
        for (const auto& advice : child<SystemGestureAdviceView>(&editor, {})->advice()) ids.append(advice.id);
        return ids;
    };
    // A one-finger tap draws one piece of advice; closeWindow adds a second, and requiring the
    // control key takes it away again.
    EXPECT_EQ(advised(), QStringList{QStringLiteral("ordinary-click")});
    chooseAction(editor, GestureAction::closeWindow);
    EXPECT_EQ(advised(), (QStringList{QStringLiteral("ordinary-click"), QStringLiteral("low-effort-danger")}));
    click(&editor, QStringLiteral("addModifiers"));
    click(&editor, QStringLiteral("control"));
    EXPECT_EQ(advised(), QStringList{QStringLiteral("ordinary-click")});
}

TEST_F(RuleEditorTest, OnGnomeTheAdviceWarnsOfItsThreeFingerSwipes) {
    const GestureRule swipe = rule(GestureAction::missionControl, {Kind::swipe, 3, Direction::left, 1});
    // The desktop is set before the editor opens; its one piece of advice must equal what
    // SystemGestureAdvice gives for the same rule and desktop.
    ui.desktop.setDesktop(SystemGestureDesktop::gnome, DesktopIntegration::Companion::gnomeShellExtension, true);
    GestureRuleEditor& editor = open(swipe);
    const auto& advice = child<SystemGestureAdviceView>(&editor, {})->advice();
    ASSERT_EQ(advice.size(), 1u);
    EXPECT_EQ(advice.front(), SystemGestureAdvice::advice(swipe, SystemGestureDesktop::gnome).front());
}

// KWin switches virtual desktops on three-finger swipes too: the editor's
// conflict section says so of a rule of Glidra's on one.
TEST_F(RuleEditorTest, OnPlasmaTheAdviceWarnsOfKWinsThreeFingerSwipes) {
    ui.desktop.setDesktop(SystemGestureDesktop::plasmaWayland, DesktopIntegration::Companion::kwinScript, true);
    GestureRuleEditor& editor = open(rule(GestureAction::missionControl, {Kind::swipe, 3, Direction::left, 1}));
    const auto& advice = child<SystemGestureAdviceView>(&editor, {})->advice();
    ASSERT_EQ(advice.size(), 1u);
    // On Plasma with the KWin companion the single piece of advice is system-spaces, and the view
    // is shown.
    EXPECT_EQ(advice.front().id, QStringLiteral("system-spaces"));
    EXPECT_EQ(advice.front().risk,
              QStringLiteral("三指左右滑动会同时让 KWin 切换虚拟桌面（虚拟桌面排成两列或更多时）。"));
    EXPECT_TRUE(child<SystemGestureAdviceView>(&editor, {})->isVisibleTo(&editor));
}

TEST_F(RuleEditorTest, StepOneChecksTheRuleBeforeItCanBeSaved) {
    GestureRule urlRule = rule(GestureAction::openURL);
    urlRule.parameters = ActionParameters{};
    // An address of a single space.
    urlRule.parameters->website = QStringLiteral(" ");
    const GestureRule scrubUp = rule(GestureAction::scrubVideo, {Kind::swipe, 2, Direction::up, 1});
    const GestureRule scrubLeft = rule(GestureAction::scrubVideo, {Kind::swipe, 2, Direction::left, 1});
    const struct {
        const char* name;
        GestureRule made;
        QString message;
        bool enabled;
    } cases[] = {
        {"scrub on a swipe up", scrubUp, QStringLiteral("视频进度需要左右滑动，请更换手势。"), false},
        {"scrub on a swipe left", scrubLeft, QString(), true},
        {"an address of spaces", urlRule, urlRule.validationMessage().value_or(QStringLiteral("?")), false},
        // Judged as loading and the import judge it, not quietly mended.
        {"a pinch with one finger", rule(GestureAction::missionControl, {Kind::pinchIn, 1, Direction::right, 1}),
         QStringLiteral("捏合只能用 2、3、4 根手指。"), false},
        {"a swipe with five fingers", rule(GestureAction::missionControl, {Kind::swipe, 5, Direction::left, 1}),
         QStringLiteral("方向滑动只能用 1、2、3、4 根手指。"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GestureRuleEditor& editor = open(c.made);
        // Each rule with an action opens on step 1, titled for editing, with its check already
        // run.
        EXPECT_EQ(editor.step(), 1);
        EXPECT_EQ(text(&editor, QStringLiteral("title")), QStringLiteral("编辑手势"));
        EXPECT_EQ(text(&editor, QStringLiteral("message")), c.message);
        EXPECT_EQ(primary(editor)->isEnabled(), c.enabled);
        editor.reject();
        // Each editor is closed and settled before the next case opens one.
        settle();
    }

    // A new rule goes to step 1 without a recording, keeping its default
    // gesture; without an action nothing is said and nothing can be saved.
    GestureRuleEditor& editor = add();
    // A new rule moves to step 1 without any recording.
    click(&editor, QStringLiteral("primary"));
    EXPECT_EQ(editor.step(), 1);
    // Without a recording the gesture stays the default GestureDescriptor.
    EXPECT_EQ(editor.rule().gesture, GestureDescriptor{});
    EXPECT_EQ(text(&editor, QStringLiteral("message")), QString());
    EXPECT_FALSE(primary(editor)->isEnabled());
    EXPECT_EQ(primary(editor)->text(), QStringLiteral("保存"));
}

// A list of ten thousand rules takes no more: a new rule cannot be saved,
// an edited one can. (The editor alone: a page without a scrolling view
// would make all ten thousand rows.)
TEST_F(RuleEditorTest, ANewRuleIsRefusedWhenTheListIsFull) {
    // maximumRules copies get fresh ids so they count as distinct rules; the full list is stored
    // before any editor opens.
    std::vector<GestureRule> full(GestureRuleValidator::maximumRules, rule(GestureAction::missionControl));
    for (GestureRule& each : full) each.id = QUuid::createUuid();
    settings().setRules(full);
    ASSERT_EQ(settings().rules().size(), GestureRuleValidator::maximumRules);
    QWidget window;
    const auto edit = [&](const GestureRule& made) {
        auto* editor = new GestureRuleEditor(context, made, {}, &window);
        editor->open();
        // Settling before returning lets the editor reach the step it opens on.
        settle();
        return editor;
    };

    // A rule with an action opens on its second step, where the check shows.
    GestureRuleEditor* added = edit(rule(GestureAction::missionControl, {Kind::swipe, 2, Direction::down, 1}));
    // A new rule beyond the limit shows the limit message and cannot be saved.
    EXPECT_EQ(text(added, QStringLiteral("message")), QStringLiteral("手势最多 10000 个，请先删去不用的手势。"));
    EXPECT_FALSE(primary(*added)->isEnabled());
    added->reject();
    settle();

    // The last stored rule keeps its id, so editing it adds nothing to the count and it can be
    // saved.
    GestureRuleEditor* edited = edit(full.back());
    EXPECT_EQ(text(edited, QStringLiteral("message")), QString());
    EXPECT_TRUE(primary(*edited)->isEnabled());
    edited->reject();
    settle();
}

TEST_F(RuleEditorTest, TheHandPickerKeepsTheFingerCountAllowedAndMarksTheGestureChosen) {
    GestureRuleEditor& editor = add();
    auto* fingers = child<QComboBox>(&editor, QStringLiteral("fingers"));

    pick(&editor, QStringLiteral("fingers"), QStringLiteral("4 根"));
    // Picking a finger count counts as choosing a gesture.
    EXPECT_TRUE(editor.hasGesture());
    pick(&editor, QStringLiteral("kind"), title(Kind::rotateClockwise));
    // Rotation forces two fingers: the fingers picker holds one entry and is disabled.
    EXPECT_EQ(editor.rule().gesture.fingers, 2);
    EXPECT_FALSE(fingers->isEnabled());
    EXPECT_EQ(fingers->count(), 1);

    pick(&editor, QStringLiteral("kind"), title(Kind::tap));
    pick(&editor, QStringLiteral("fingers"), QStringLiteral("1 根"));
    // A one-finger tap hides the direction picker and shows the tap count.
    EXPECT_FALSE(child<QComboBox>(&editor, QStringLiteral("direction"))->isVisibleTo(&editor));
    EXPECT_TRUE(child<QComboBox>(&editor, QStringLiteral("tapCount"))->isVisibleTo(&editor));
    pick(&editor, QStringLiteral("kind"), title(Kind::pinchIn));
    // A pinch resets the fingers to 2 and offers three counts, with the pinch note shown.
    EXPECT_EQ(editor.rule().gesture.fingers, 2);
    EXPECT_EQ(fingers->count(), 3);
    EXPECT_TRUE(child<QWidget>(&editor, QStringLiteral("pinchNote"))->isVisibleTo(&editor));
    // Once the pickers set a gesture, the record title shows that gesture's title and the record
    // button offers to record again.
    EXPECT_EQ(text(&editor, QStringLiteral("recordTitle")), editor.rule().gesture.title());
    EXPECT_EQ(child<QPushButton>(&editor, QStringLiteral("record"))->text(), QStringLiteral("重新录入"));
}

// The note under a pinch sends the user to the touchpad settings of the
// desktop that runs, by the name they have there.
TEST_F(RuleEditorTest, ThePinchNoteNamesTheRunningDesktopsTouchpadSettings) {
    using Companion = DesktopIntegration::Companion;
    struct Case {
        SystemGestureDesktop desktop;
        const char* note;
    };
    const Case cases[] = {
        {SystemGestureDesktop::gnome, "支持双指、三指、四指。若同时触发系统手势，可在设置 → 鼠标和触摸板中调整。"},
        {SystemGestureDesktop::plasmaWayland,
         "支持双指、三指、四指。KWin 的“缩放”和“概览”特效也用三指、四指捏合，可在系统设置的“桌面特效”中关闭。"},
        {SystemGestureDesktop::withoutGestures,
         "支持双指、三指、四指。若同时触发系统手势，可在桌面的触控板设置中调整。"},
        {SystemGestureDesktop::unknown, "支持双指、三指、四指。若同时触发系统手势，可在桌面的触控板设置中调整。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.desktop));
        // No companion is set, so only the desktop decides the note.
        ui.desktop.setDesktop(c.desktop, Companion::none, false);
        GestureRuleEditor& editor = add();
        pick(&editor, QStringLiteral("kind"), title(Kind::pinchOut));
        // GNOME and Plasma each get their own note; a desktop without gestures and an unknown one
        // share the same generic note.
        EXPECT_EQ(text(&editor, QStringLiteral("pinchNote")), QString::fromUtf8(c.note));
        editor.reject();
        settle();
    }
}

// Each step's window is titled as its heading says; a screen reader names
// the sheet, its library and each picker by what they are.
TEST_F(RuleEditorTest, TheStepsAreTitledAndTheirPickersNamedByTheirLabels) {
    GestureRuleEditor& editor = add();
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("添加手势"));
    // The accessible name follows the window title.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&editor)->text(QAccessible::Name), QStringLiteral("添加手势"));
    const std::pair<const char*, const char*> pickers[] = {
        {"kind", "想做什么手势"}, {"fingers", "用几根手指"}, {"direction", "往哪个方向"}};
    for (const auto& [name, label] : pickers) {
        QAccessibleInterface* picker =
            QAccessible::queryAccessibleInterface(child<QComboBox>(&editor, QString::fromLatin1(name)));
        // Each picker has exactly one Label relation, whose name is the label text set beside it.
        const auto labels = picker->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1u) << name;
        EXPECT_EQ(labels.front().first->text(QAccessible::Name), QString::fromUtf8(label));
    }
    click(&editor, QStringLiteral("primary"));
    // On step 1 the window title and the library's accessible name both change.
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("选择动作"));
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(child<GestureActionLibraryView>(&editor, {}))->text(QAccessible::Name),
        QStringLiteral("选择动作"));
    editor.reject();
    settle();
    // A stored rule opens with the editing title instead of the adding one.
    EXPECT_EQ(open(rule(GestureAction::copy)).windowTitle(), QStringLiteral("编辑手势"));
}

// Tab goes through the edit view as it reads: the title's button, the left
// pane top to bottom (the shortcut recorder and manual keys the action
// brings first), the library on the right, then the buttons below.
TEST_F(RuleEditorTest, TabFollowsTheEditViewInTheOrderItReads) {
    GestureRule shortcut = rule(GestureAction::customShortcut);
    // A custom shortcut rule brings the shortcut recorder and the manual key picker into the left
    // pane.
    shortcut.shortcut = KeyboardShortcut{17, 0x40000, QStringLiteral("Ctrl+T"), std::nullopt};
    GestureRuleEditor& editor = open(shortcut);
    editor.activateWindow();
    // Keyboard focus moves only in an active window, so the walk waits for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    // Another action and back: the panel is built again, after the library.
    chooseAction(editor, GestureAction::copy);
    chooseAction(editor, GestureAction::customShortcut);

    QStringList order;
    QWidget* start = child<QWidget>(&editor, QStringLiteral("changeGesture"));
    start->setFocus(Qt::TabFocusReason);
    // Follows Tab from changeGesture, recording each focused widget's name until focus returns to
    // the start; 200 entries bound the walk if the cycle never comes back.
    for (QWidget* at = start; order.size() < 200; at = QApplication::focusWidget()) {
        order << at->objectName();
        QTest::keyClick(at, Qt::Key_Tab);
        if (QApplication::focusWidget() == start) break;
    }
    const auto at = [&order](const char* name) { return order.indexOf(QString::fromLatin1(name)); };
    for (const char* name : {"shortcutField", "keyPicker", "addRegion", "actionSearch", "cancel", "primary"}) {
        // Every named widget must be reached; the message prints the whole walk with arrows.
        EXPECT_GE(at(name), 0) << name << " is never reached: " << order.join(QStringLiteral(" → "));
    }
    EXPECT_EQ(at("changeGesture"), 0);
    EXPECT_LT(at("shortcutField"), at("keyPicker"));
    EXPECT_LT(at("keyPicker"), at("addRegion"));
    EXPECT_LT(at("addRegion"), at("actionSearch")) << order.join(QStringLiteral(" → "));
    EXPECT_LT(at("actionSearch"), at("cancel"));
    EXPECT_LT(at("cancel"), at("primary"));
}

// Escape with a chosen action asks before the work goes: the question's own
// Escape keeps editing, "放弃" closes without saving. With nothing to lose,
// and with "取消", the sheet closes at once.
TEST_F(RuleEditorTest, EscapeAsksBeforeDroppingAChosenAction) {
    const auto question = [this]() -> QMessageBox* {
        // Returns null once the page has no editor, so a closed editor reads as no question.
        auto* editor = page().editor();
        return editor ? editor->findChild<QMessageBox*>(QStringLiteral("dropConfirmation")) : nullptr;
    };
    GestureRuleEditor& editor = add();
    editor.activateWindow();
    // Waits up to 60000 ms for the editor to become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor, 60000));
    // Nothing chosen yet: Escape closes.
    click(&editor, QStringLiteral("primary"));
    EXPECT_FALSE(editor.wouldDropChanges());
    chooseAction(editor, GestureAction::copy);
    ASSERT_TRUE(editor.wouldDropChanges());

    // Escape with a chosen action keeps the editor open and asks instead.
    QTest::keyClick(&editor, Qt::Key_Escape);
    settle();
    ASSERT_NE(page().editor(), nullptr) << "Escape dropped the chosen action";
    QMessageBox* asked = question();
    ASSERT_NE(asked, nullptr);
    EXPECT_TRUE(asked->isVisible());
    EXPECT_EQ(asked->text(), QStringLiteral("放弃这个手势？"));
    // Escape on the question closes only the question; the editor keeps copy.
    QTest::keyClick(asked, Qt::Key_Escape);
    settle();
    ASSERT_NE(page().editor(), nullptr);
    EXPECT_EQ(page().editor()->rule().action, GestureAction::copy);

    QTest::keyClick(page().editor(), Qt::Key_Escape);
    settle();
    ASSERT_NE(question(), nullptr);
    // dropRule closes the editor without saving, and all flags are down.
    click(question(), QStringLiteral("dropRule"));
    EXPECT_EQ(page().editor(), nullptr);
    EXPECT_TRUE(settings().rules().empty());
    expectFlagsDown();

    // A rule opened and left as it was closes at once; "取消" says it outright.
    GestureRuleEditor& unchanged = open(rule(GestureAction::copy));
    // A stored rule opened and left unchanged has nothing to drop and closes on reject.
    EXPECT_FALSE(unchanged.wouldDropChanges());
    unchanged.reject();
    settle();
    EXPECT_EQ(page().editor(), nullptr);
    GestureRuleEditor& changed = open(rule(GestureAction::copy));
    chooseAction(changed, GestureAction::paste);
    // Cancel closes at once even after a change, without asking.
    click(&changed, QStringLiteral("cancel"));
    EXPECT_EQ(page().editor(), nullptr);
}

// The lines of a text as a label of `width` lays it out in `font`.
QStringList wrappedLines(const QString& text, const QFont& font, int width) {
    QStringList lines;
    // Each newline-separated paragraph is laid out on its own, since a label breaks there whatever
    // the width.
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        // createLine returns an invalid line once the text runs out; each line is set to the width
        // and its text is cut from textStart and textLength.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return lines;
}

// Escape on a stored rule that was changed asks about the changes only: the
// rule itself stays. Each question's lines end where its phrases do, even
// in the narrow box a 200 % screen of 1366 by 768 gives it.
TEST_F(RuleEditorTest, TheQuestionOnEscapeNamesWhatGoesAndBreaksOnlyBetweenPhrases) {
    const auto ask = [this](GestureRuleEditor& editor) -> QMessageBox* {
        QTest::keyClick(&editor, Qt::Key_Escape);
        settle();
        return editor.findChild<QMessageBox*>(QStringLiteral("dropConfirmation"));
    };
    const auto expectWholePhrases = [](const QMessageBox& box) {
        const auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        ASSERT_NE(informative, nullptr);
        // The informative text is wrapped at 188 pixels in the label's own font.
        for (const QString& line : wrappedLines(box.informativeText(), informative->font(), 188)) {
            // Every wrapped line must end at a full-width comma or full stop, so no phrase is
            // split across two lines.
            EXPECT_TRUE(line.endsWith(QStringLiteral("，")) || line.endsWith(QStringLiteral("。")))
                << "a line breaks inside a phrase: " << line.toStdString();
        }
    };

    const GestureRule stored = rule(GestureAction::copy);
    settings().setRules({stored});
    GestureRuleEditor& changed = open(stored);
    chooseAction(changed, GestureAction::paste);
    QMessageBox* changes = ask(changed);
    ASSERT_NE(changes, nullptr);
    EXPECT_EQ(changes->text(), QStringLiteral("放弃这些修改？"));
    // For a stored rule the informative text has two phrases, one per line.
    EXPECT_EQ(changes->informativeText(), QStringLiteral("只放弃这次的修改，\n手势保持原来的设置。"));
    expectWholePhrases(*changes);
    click(changes, QStringLiteral("dropRule"));
    EXPECT_EQ(page().editor(), nullptr);
    // Dropping the changes leaves the stored rule as it was.
    EXPECT_EQ(settings().rules(), std::vector{stored});

    GestureRuleEditor& added = add();
    click(&added, QStringLiteral("primary"));
    chooseAction(added, GestureAction::copy);
    QMessageBox* all = ask(added);
    ASSERT_NE(all, nullptr);
    // A new rule gets the other question; keepEditing leaves the editor open.
    EXPECT_EQ(all->text(), QStringLiteral("放弃这个手势？"));
    expectWholePhrases(*all);
    click(all, QStringLiteral("keepEditing"));
}

TEST_F(RuleEditorTest, ADuplicateAsksToSaveAnywayAndAnApplicationRuleNeverShows) {
    const GestureRule stored = rule(GestureAction::missionControl);
    const GestureRule forApp = test::forApplication(rule(GestureAction::copy, {Kind::tap, 2, Direction::right, 1}),
                                                    QStringLiteral("a.desktop"));
    // A general missionControl rule on the default gesture, and a copy rule for one application on
    // a two-finger tap.
    settings().setRules({stored, forApp});

    GestureRuleEditor& duplicate = open(rule(GestureAction::showDesktop));
    // A new showDesktop rule on the same default gesture conflicts: save asks to save anyway and
    // the notice shows; saving it gives three rules.
    EXPECT_EQ(primary(duplicate)->text(), QStringLiteral("仍然保存"));
    EXPECT_TRUE(child<GestureConflictNotice>(&duplicate, {})->isVisibleTo(&duplicate));
    review(duplicate, QStringLiteral("rule-editor-action-conflict"));
    click(&duplicate, QStringLiteral("primary"));
    EXPECT_EQ(settings().rules().size(), 3u);

    GestureRuleEditor& general = open(rule(GestureAction::paste, {Kind::tap, 2, Direction::right, 1}));
    EXPECT_EQ(primary(general)->text(), QStringLiteral("保存"));
    // A general paste rule on the same two-finger tap as the application rule shows no conflict
    // and a plain save.
    EXPECT_FALSE(child<GestureConflictNotice>(&general, {})->isVisibleTo(&general));
}

TEST_F(RuleEditorTest, RecordingWithoutATouchpadSaysWhyAndLearnsNothing) {
    GestureRuleEditor& editor = add();
    // With no device added recording fails: learning stays off and the controller's non-empty
    // status shows as the editor's message, in red.
    click(&editor, QStringLiteral("record"));
    EXPECT_FALSE(controller().isLearningGesture());
    EXPECT_FALSE(controller().status().isEmpty());
    EXPECT_EQ(text(&editor, QStringLiteral("message")), controller().status());
    EXPECT_EQ(child<kit::StyledLabel>(&editor, QStringLiteral("message"))->colour(), kit::KitColour::red);
    editor.reject();
    settle();
    // Closing after the failed attempt leaves control off and every flag down.
    EXPECT_FALSE(controller().isEnabled());
    expectFlagsDown();
}

// Every way of closing ends learning, lowers the flags and gives control back
// as it was, also with a region sheet open over the editor.
TEST_F(RuleEditorTest, EveryWayOutLowersTheFlagsAndRestoresControl) {
    // A device is added so recording can start.
    ui.framework.addDevice();
    const struct {
        const char* name;
        std::function<void(GestureRuleEditor&)> close;
    } ways[] = {
        {"取消",
         [this](GestureRuleEditor& e) {
             // The editor's own, not the sheet's of the same name.
             for (auto* cancel : e.findChildren<QAbstractButton*>(QStringLiteral("cancel"))) {
                 // The region sheet has its own cancel button; only a button whose window is the
                 // editor counts.
                 if (cancel->window() != &e) continue;
                 QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
                 settle();
                 return;
             }
             ADD_FAILURE() << "no cancel button of the editor";
         }},
        {"Escape", [](GestureRuleEditor& e) { QTest::keyClick(&e, Qt::Key_Escape); }},
        {"deleted", [](GestureRuleEditor& e) { delete &e; }},
        {"page deleted", [this](GestureRuleEditor&) { page_.reset(); }},
    };
    // 2 × 2 × 4 = 16 runs: control off and on, a region sheet open or recording, and each way out.
    for (const bool wasOn : {false, true}) {
        for (const bool withRegionSheet : {false, true}) {
            for (const auto& way : ways) {
                SCOPED_TRACE(std::string(way.name) + (wasOn ? ", control on" : ", control off") +
                             (withRegionSheet ? ", region sheet open" : ", recording"));
                // Toggles control to the run's starting state before the editor opens.
                if (controller().isEnabled() != wasOn) controller().toggleEnabled();
                // The rule starts with a left-edge region, so regionButton can be clicked without
                // addRegion.
                GestureRuleEditor& editor = open(test::inRegion(rule(GestureAction::copy), GestureRegion::left));
                if (withRegionSheet) {
                    click(&editor, QStringLiteral("regionButton"));
                    ASSERT_NE(editor.findChild<QDialog*>(QStringLiteral("regionSelectionSheet")), nullptr);
                } else {
                    click(&editor, QStringLiteral("changeGesture"));
                    click(&editor, QStringLiteral("record"));
                    ASSERT_TRUE(controller().isLearningGesture());
                }
                way.close(editor);
                settle();
                // Whatever the way out, control and restoreEnabled return to the starting state
                // and every flag is down.
                EXPECT_EQ(controller().isEnabled(), wasOn);
                EXPECT_EQ(settings().restoreEnabled(), wasOn);
                expectFlagsDown();
            }
        }
    }
}

TEST_F(RuleEditorTest, ReturnSavesNothingAndModifiersClearTogether) {
    GestureRuleEditor& editor = open(rule(GestureAction::copy));
    auto* search = child<QLineEdit>(&editor, QStringLiteral("actionSearch"));
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("paste"));
    // Return in the search field and then on the editor saves nothing; the editor stays open.
    QTest::keyClick(search, Qt::Key_Return);
    QTest::keyClick(&editor, Qt::Key_Return);
    settle();
    EXPECT_TRUE(settings().rules().empty());
    ASSERT_NE(page().editor(), nullptr);

    // Back to the gesture and forward again: the library starts anew.
    click(&editor, QStringLiteral("changeGesture"));
    EXPECT_EQ(text(&editor, QStringLiteral("title")), QStringLiteral("添加手势"));
    click(&editor, QStringLiteral("primary"));
    EXPECT_TRUE(child<QLineEdit>(&editor, QStringLiteral("actionSearch"))->text().isEmpty());
    EXPECT_FALSE(child<GestureActionLibraryView>(&editor, {})->category());
    EXPECT_EQ(editor.rule().action, GestureAction::copy);

    click(&editor, QStringLiteral("addModifiers"));
    // The boxes name the keys as the desktop does, in its order.
    auto* toggles = child<QWidget>(&editor, QStringLiteral("modifierSection"));
    QStringList shown;
    // Each box's accessible name equals its text, and the boxes come in the order Ctrl, Alt,
    // Shift, Super.
    for (auto* box : toggles->findChildren<QCheckBox*>()) {
        shown << box->text();
        EXPECT_EQ(box->accessibleName(), box->text());
    }
    EXPECT_EQ(shown, (QStringList{"Ctrl", "Alt", "Shift", "Super"}));
    click(&editor, QStringLiteral("option"));
    // The option box alone gives this mask; clearModifiers zeroes it, hides the section and shows
    // addModifiers again.
    EXPECT_EQ(editor.preparedRule().requiredModifiers, 0x80000u);
    click(&editor, QStringLiteral("clearModifiers"));
    EXPECT_EQ(editor.preparedRule().requiredModifiers, 0u);
    EXPECT_FALSE(child<QWidget>(&editor, QStringLiteral("modifierSection"))->isVisibleTo(&editor));
    EXPECT_TRUE(child<QWidget>(&editor, QStringLiteral("addModifiers"))->isVisibleTo(&editor));
}

TEST_F(RuleEditorTest, TheApplicationChooserTakesADesktopEntryAndChangesNothingOtherwise) {
    const QString path = QStringLiteral("/usr/share/applications/org.gnome.Nautilus.desktop");
    // Registers a menu application so its desktop file can be chosen from the list or by path.
    workspace.addMenuApplication(
        path, ApplicationBundle{QStringLiteral("org.gnome.Nautilus.desktop"), QStringLiteral("文件")});
    GestureRuleEditor& editor = open(rule(GestureAction::copy));

    click(&editor, QStringLiteral("addApplication"));
    test::cancelChooser(&editor);
    click(&editor, QStringLiteral("addApplication"));
    test::chooseFromFile(&editor, ui.fileDialogs, QStringLiteral("/tmp/notes.txt"));
    // A cancelled chooser and a chosen file that is no desktop entry both leave the application
    // empty and set no error.
    EXPECT_EQ(editor.rule().appBundleID, QString());
    EXPECT_EQ(editor.errorMessage(), QString());

    click(&editor, QStringLiteral("addApplication"));
    test::chooseListed(&editor, QStringLiteral("文件"));
    // Picking from the list sets the desktop id and shows the application section;
    // clearApplication empties it again.
    EXPECT_EQ(editor.rule().appBundleID, QStringLiteral("org.gnome.Nautilus.desktop"));
    EXPECT_TRUE(child<QWidget>(&editor, QStringLiteral("applicationSection"))->isVisibleTo(&editor));
    click(&editor, QStringLiteral("clearApplication"));
    EXPECT_EQ(editor.rule().appBundleID, QString());

    click(&editor, QStringLiteral("addApplication"));
    // Choosing the registered desktop file by its path gives the same id as the list.
    test::chooseFromFile(&editor, ui.fileDialogs, path);
    EXPECT_EQ(editor.rule().appBundleID, QStringLiteral("org.gnome.Nautilus.desktop"));

    // The editor closed while the panel was open: the answer goes nowhere.
    click(&editor, QStringLiteral("addApplication"));
    test::pressInChooser(&editor, "chooseApplicationFile");
    ASSERT_TRUE(ui.fileDialogs.isOpen());
    page_.reset();
    // Deleting the page closes the chooser's file dialog, so a later answer finds no dialog and
    // returns false.
    EXPECT_FALSE(ui.fileDialogs.isOpen());
    EXPECT_FALSE(ui.fileDialogs.answer(path));
    expectFlagsDown();
}

// Quitting from the tray closes the window with the editor in it while the
// controller lives: control switched on only to record is off again, and the
// next launch does not turn it on.
TEST_F(RuleEditorTest, QuittingWhileRecordingLeavesControlOffForTheNextLaunch) {
    ui.framework.addDevice();
    PageFactories pages;
    // Only the gestures page has a factory; the shell runs with a simulated tray and callbacks
    // that do nothing.
    pages[SettingsPage::gestures] = [](UiContext& shared) -> QWidget* { return new FreeformRulesView(shared); };
    sim::SimSystemTray tray(true);
    ApplicationShell shell(ApplicationShell::Environment{context, pages, tray, [](std::function<void()>) {}, [] {}});
    shell.openSettings();
    settle();
    auto* rules = shell.window()->findChild<FreeformRulesView*>();
    ASSERT_NE(rules, nullptr);
    click(rules, QStringLiteral("addRule"));
    click(rules->editor(), QStringLiteral("record"));
    ASSERT_TRUE(controller().isLearningGesture());
    // Recording turned control on, so restoreEnabled is set until the editor gives control back.
    ASSERT_TRUE(settings().restoreEnabled());

    // Quitting with the editor still recording turns control off and clears restoreEnabled, so the
    // next launch starts with control off.
    shell.quit();
    EXPECT_FALSE(controller().isEnabled());
    EXPECT_FALSE(settings().restoreEnabled());
    expectFlagsDown();
}

}  // namespace
}  // namespace glidra
