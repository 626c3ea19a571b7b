/*
 * Tests the edge controls of GestureBindingsView against a UiHarness whose ControlSettings,
 * simulated defaults and controller are shared with the page. Settings changed before open() are
 * what the page first shows. open() then takes a baseline of the controller's action epoch and
 * clears the defaults log, so later checks count only what the test's own clicks cause. Helpers
 * find rows by object names built from enum raw values, pick only visible children, and drive
 * combo boxes and the merge/split segments as a user would. Each test then reads back stored
 * bindings, edge configurations and accessible names, or checks that widgets retired inside their
 * own signals neither crash nor keep writing.
 */
#include "support/ActiveWindow.h"
#include "support/QtPrinters.h"
#include "support/UiHarness.h"
#include "support/UiReview.h"
#include "views/actions/ActionParameterEditor.h"
#include "views/actions/ApplicationTargetPicker.h"
#include "views/actions/ShortcutRecorder.h"
#include "views/actions/ShortcutRecorderField.h"
#include "views/kit/SegmentedControl.h"
#include "views/kit/Switch.h"
#include "views/kit/SwitchRow.h"
#include "views/pages/EdgeControlRow.h"
#include "views/pages/GestureBindingRow.h"
#include "views/pages/GestureBindingsView.h"
#include "views/pages/SlideDistancePicker.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QTest>

namespace glidra {
namespace {

using A = GestureAction;
using T = GestureTrigger;

class EdgeControlsTest : public ::testing::Test {
protected:
    test::UiHarness ui;
    // A reference into the harness, so writes made here before open() become the page's starting
    // state, and the page's writes can be read back here.
    ControlSettings& settings = ui.context.settings;
    // The simulated defaults store; open() clears its log, so writtenKeys() lists only writes made
    // after display.
    sim::SimUserDefaults& defaults = ui.h.defaults;
    std::unique_ptr<GestureBindingsView> page;
    // Action epoch taken at the end of open(); resets() measures from it.
    quint64 epochBefore = 0;

    // Must run before any row lookup, since page is null until then.
    void open() {
        page = std::make_unique<GestureBindingsView>(ui.context);
        page->resize(700, 1400);
        page->show();
        EXPECT_TRUE(test::activate(*page));
        // The baseline is taken after show and activation, so resets() counts only steps the test
        // takes afterwards.
        epochBefore = ui.controller.actionEpoch();
        defaults.clearLog();
    }
    // Destroys the page first, then runs deferred deletions so widgets queued with deleteLater go
    // while the harness still exists.
    void TearDown() override {
        page.reset();
        test::UiHarness::flushDeletes();
    }

    // Epoch difference since open(); for example 12 now against 10 at open gives 2.
    int resets() const { return int(ui.controller.actionEpoch() - epochBefore); }

    // Returns null when no child carries that name, e.g. an edge with no row.
    EdgeControlRow* row(EdgeLocation edge) const {
        return page->findChild<EdgeControlRow*>(QStringLiteral("edgeRow:") + enumRaw(edge));
    }
    // Null while the trigger's edge is merged, because split rows exist only for split edges.
    GestureBindingRow* bindingRow(T trigger) const {
        return page->findChild<GestureBindingRow*>(QStringLiteral("bindingRow:") + enumRaw(trigger));
    }
    // A part of a row that is shown now (retired parts are hidden and gone
    // from the row).
    template <typename W>
    W* shown(QWidget* in, const QString& name) const {
        // findChildren searches recursively, and isVisibleTo judges visibility relative to the
        // given ancestor, so hidden retired parts are skipped even if the page itself is not on
        // screen.
        for (auto* found : in->findChildren<W*>(name)) {
            if (found->isVisibleTo(in)) return found;
        }
        return nullptr;
    }
    // Null while the edge is split, since only the merged mode menu carries this name and is
    // visible then.
    QComboBox* modeMenu(EdgeLocation edge) const { return shown<QComboBox>(row(edge), QStringLiteral("mergedMode")); }

    // As the user picks an item.
    static void choose(QComboBox* menu, const QString& text) {
        const int index = menu->findText(text);
        // An ASSERT in a void helper only returns from the helper, so the calling test goes on,
        // with the failure recorded.
        ASSERT_GE(index, 0) << text.toStdString();
        menu->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt reserves for user picks, so it is
        // emitted by hand to follow the user's path.
        Q_EMIT menu->activated(index);
    }
    // Segment 0 is merged and segment 1 is split; the click lands on the segment's centre.
    void setSplit(EdgeLocation edge, bool split) {
        auto* control = row(edge)->splitControl();
        QTest::mouseClick(control, Qt::LeftButton, {}, control->segmentRect(split ? 1 : 0).center());
        // Rows retired by the switch are deleted here, so the next lookup does not find them.
        test::UiHarness::flushDeletes();
    }
    GestureBinding stored(T trigger) const {
        // The find result is dereferenced unchecked, so the trigger must exist in the stored
        // bindings.
        return *std::ranges::find(settings.bindings(), trigger, &GestureBinding::trigger);
    }
    // Focus, then text, then Return, as a user would commit a typed distance.
    static void commit(SlideDistancePicker* picker, const QString& text) {
        picker->field()->setFocus();
        picker->field()->setText(text);
        QTest::keyClick(picker->field(), Qt::Key_Return);
    }
};

TEST_F(EdgeControlsTest, ShowsTheDefaultModesAndWritesNothingOnDisplay) {
    // 0.35 lies past the slider's range: the End key in a later test stops at 0.3, so the label
    // shows 35% while the slider sits at 30.
    settings.setEdgeWidth(0.35);
    auto bindings = settings.bindings();
    // 150 is likewise shown in full by the field, while the slider stops at 100.
    std::ranges::find(bindings, T::topLeft, &GestureBinding::trigger)->slideDistance = SlideDistance{150};
    settings.setBindings(bindings);
    open();

    const std::pair<EdgeLocation, const char16_t*> modes[] = {
        {EdgeLocation::left, u"亮度"},
        {EdgeLocation::right, u"音量"},
        {EdgeLocation::top, u"切换歌曲"},
        {EdgeLocation::bottom, u"切换标签页"},
    };
    for (const auto& [edge, mode] : modes) {
        SCOPED_TRACE(enumRaw(edge).toStdString());
        // Index 0 is the merged segment, so every edge starts merged.
        EXPECT_EQ(row(edge)->splitControl()->currentIndex(), 0) << "merged";
        ASSERT_NE(modeMenu(edge), nullptr);
        EXPECT_EQ(modeMenu(edge)->currentText(), QString::fromUtf16(mode));
        // Both accessible names are built from the edge title plus a fixed suffix, so each edge's
        // controls can be told apart.
        EXPECT_EQ(modeMenu(edge)->accessibleName(), title(edge) + QStringLiteral("的功能"));
        EXPECT_EQ(row(edge)->splitControl()->accessibleName(), title(edge) + QStringLiteral("的设置方式"));
    }
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("edgeWidthValue"))->text(), QStringLiteral("35%"));
    EXPECT_EQ(page->findChild<QSlider*>(QStringLiteral("edgeWidth"))->value(), 30);
    auto* topDistance = shown<SlideDistancePicker>(row(EdgeLocation::top), QStringLiteral("slideDistance"));
    ASSERT_NE(topDistance, nullptr);
    EXPECT_EQ(topDistance->field()->text(), QStringLiteral("150"));
    EXPECT_EQ(topDistance->slider()->value(), 100);

    // Showing clamped values must neither reset gestures, write keys, nor rewrite the stored
    // values to their clamped forms.
    EXPECT_EQ(resets(), 0);
    EXPECT_EQ(defaults.writtenKeys(), QStringList());
    EXPECT_DOUBLE_EQ(settings.edgeWidth(), 0.35);
    EXPECT_EQ(stored(T::topLeft).slideDistance, SlideDistance{150});

    // Saves a picture of the page for visual review.
    test::saveForReview(test::pictureOf(*page), QStringLiteral("edges-merged"));
}

// Four edges offer the same two radios: a screen reader hears whose each is,
// and its press still chooses.
TEST_F(EdgeControlsTest, EachEdgesMergeAndSplitRadiosAreNamedWithTheirEdge) {
    open();
    QStringList heard;
    for (const EdgeLocation edge : enumAllCases<EdgeLocation>()) {
        // The split control must expose exactly two radio-button children, merged then split.
        QAccessibleInterface* group = QAccessible::queryAccessibleInterface(row(edge)->splitControl());
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->childCount(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(group->child(i)->role(), QAccessible::RadioButton);
            heard << group->child(i)->text(QAccessible::Name);
        }
    }
    // Names are unique only if the set of four edges times two radios keeps all 8 entries.
    EXPECT_EQ(QSet<QString>(heard.begin(), heard.end()).size(), heard.size()) << heard.join(u' ').toStdString();
    EXPECT_TRUE(heard.contains(QStringLiteral("左边缘：合并"))) << heard.join(u' ').toStdString();
    EXPECT_TRUE(heard.contains(QStringLiteral("下边缘：拆开"))) << heard.join(u' ').toStdString();

    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(row(EdgeLocation::top)->splitControl());
    // Pressing top's second radio through the accessibility action must split top alone.
    top->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    test::UiHarness::flushDeletes();
    EXPECT_EQ(row(EdgeLocation::top)->splitControl()->currentIndex(), 1);
    EXPECT_EQ(row(EdgeLocation::left)->splitControl()->currentIndex(), 0);
}

// Each merged mode must store its pair of actions on the left edge's two triggers and show only
// the controls that mode needs.
TEST_F(EdgeControlsTest, EachMergedModeWritesItsActionsAndShowsItsControls) {
    open();
    struct Case {
        EdgeControlMode mode;
        A first;
        A second;
        bool distance;
    };
    const Case cases[] = {
        {EdgeControlMode::brightness, A::brightnessDown, A::brightnessUp, false},
        {EdgeControlMode::keyboardBrightness, A::keyboardBrightnessDown, A::keyboardBrightnessUp, false},
        {EdgeControlMode::volume, A::volumeDown, A::volumeUp, false},
        {EdgeControlMode::video, A::scrubVideo, A::scrubVideo, false},
        {EdgeControlMode::music, A::previousTrack, A::nextTrack, true},
        {EdgeControlMode::tabs, A::previousTab, A::nextTab, true},
        {EdgeControlMode::application, A::openApplication, A::openApplication, true},
        {EdgeControlMode::disabled, A::none, A::none, false},
    };
    // The menu lists exactly these 8 modes, so custom is not offered.
    ASSERT_EQ(modeMenu(EdgeLocation::left)->count(), int(std::size(cases))) << "every mode but custom";
    // From brightness, so the first case is a change too.
    choose(modeMenu(EdgeLocation::left), title(EdgeControlMode::disabled));
    for (const auto& c : cases) {
        SCOPED_TRACE(enumRaw(c.mode).toStdString());
        const int before = resets();
        choose(modeMenu(EdgeLocation::left), title(c.mode));
        test::UiHarness::flushDeletes();
        // Down takes the first action and up the second; video and application put the same action
        // on both.
        EXPECT_EQ(stored(T::leftDown).action, c.first);
        EXPECT_EQ(stored(T::leftUp).action, c.second);
        EXPECT_EQ(settings.edgeConfiguration(EdgeLocation::left).mergedMode, c.mode);
        EXPECT_EQ(modeMenu(EdgeLocation::left)->currentText(), title(c.mode));
        // Only music, tabs and application show a slide-distance picker.
        EXPECT_EQ(shown<SlideDistancePicker>(row(EdgeLocation::left), QStringLiteral("slideDistance")) != nullptr,
                  c.distance);
        EXPECT_EQ(
            shown<ApplicationTargetPicker>(row(EdgeLocation::left), QStringLiteral("applicationTarget")) != nullptr,
            c.mode == EdgeControlMode::application);
        // Exactly one epoch bump per pick, however many bindings the mode writes.
        EXPECT_EQ(resets() - before, 1) << "the page resets the gesture state once per change";
    }
    // Other edges untouched.
    EXPECT_EQ(stored(T::rightUp).action, A::volumeUp);
}

// A merged edge's distance and application target go to both of its bindings and to no other
// trigger.
TEST_F(EdgeControlsTest, MergedValuesGoToBothBindingsOfTheEdgeOnly) {
    open();
    auto* distance = shown<SlideDistancePicker>(row(EdgeLocation::top), QStringLiteral("slideDistance"));
    ASSERT_NE(distance, nullptr);
    // 12 is what the field shows while no distance is stored.
    EXPECT_EQ(distance->field()->text(), QStringLiteral("12"));
    commit(distance, QStringLiteral("20"));
    for (const auto& binding : settings.bindings()) {
        const bool top = binding.trigger == T::topLeft || binding.trigger == T::topRight;
        // After committing 20, only topLeft and topRight hold 20; every other trigger stays
        // nullopt.
        EXPECT_EQ(binding.slideDistance, top ? std::optional(SlideDistance{20}) : std::nullopt)
            << enumRaw(binding.trigger).toStdString();
    }
    EXPECT_EQ(distance->field()->text(), QStringLiteral("20"));

    const ApplicationTarget editor{QStringLiteral("/usr/share/applications/org.gnome.TextEditor.desktop"),
                                   QStringLiteral("org.gnome.TextEditor"), QStringLiteral("文本编辑器")};
    choose(modeMenu(EdgeLocation::bottom), title(EdgeControlMode::application));
    // A part added to a shown row appears once the queued show has run.
    QCoreApplication::processEvents();
    // Setting the target through the row writes it into both bottom bindings at once.
    row(EdgeLocation::bottom)->setMergedApplicationTarget(editor);
    EXPECT_EQ(stored(T::bottomLeft).applicationTarget, editor);
    EXPECT_EQ(stored(T::bottomRight).applicationTarget, editor);
    EXPECT_EQ(stored(T::topLeft).applicationTarget, std::nullopt);
    EXPECT_EQ(row(EdgeLocation::bottom)->mergedApplicationTarget(), editor);
    auto* picker = shown<ApplicationTargetPicker>(row(EdgeLocation::bottom), QStringLiteral("applicationTarget"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selection(), editor);
    // Clearing it clears both bindings too.
    row(EdgeLocation::bottom)->setMergedApplicationTarget(std::nullopt);
    EXPECT_EQ(stored(T::bottomLeft).applicationTarget, std::nullopt);
    EXPECT_EQ(stored(T::bottomRight).applicationTarget, std::nullopt);
}

// A split-side edit must survive merging and splitting again.
TEST_F(EdgeControlsTest, SplitEditMergeSplitBringsTheEditBack) {
    open();
    setSplit(EdgeLocation::left, true);
    ASSERT_NE(bindingRow(T::leftUp), nullptr);
    // Rows follow the list's order, which puts leftUp first.
    const auto rows = row(EdgeLocation::left)->content()->findChildren<GestureBindingRow*>();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->trigger(), T::leftUp);
    // Split rows are named with the edge title and the arrow of their direction.
    EXPECT_EQ(rows[0]->actionMenu()->accessibleName(), QStringLiteral("左边缘 ↑的动作"));
    EXPECT_EQ(rows[0]->actionMenu()->currentText(), title(A::brightnessUp));

    choose(bindingRow(T::leftUp)->actionMenu(), title(A::nextTab));
    test::UiHarness::flushDeletes();
    EXPECT_EQ(stored(T::leftUp).action, A::nextTab);
    test::saveForReview(test::pictureOf(*page), QStringLiteral("edges-split"));

    // Merging puts the preset action back into the stored binding and removes the split row.
    setSplit(EdgeLocation::left, false);
    EXPECT_EQ(stored(T::leftUp).action, A::brightnessUp);
    EXPECT_EQ(bindingRow(T::leftUp), nullptr);
    // Splitting again restores nextTab in both the stored binding and the menu.
    setSplit(EdgeLocation::left, true);
    EXPECT_EQ(stored(T::leftUp).action, A::nextTab);
    ASSERT_NE(bindingRow(T::leftUp), nullptr);
    EXPECT_EQ(bindingRow(T::leftUp)->actionMenu()->currentText(), title(A::nextTab));
}

TEST_F(EdgeControlsTest, TheActionMenuListsOffAndEveryCategory) {
    // The desktop variable is saved so the test can set GNOME and restore it afterwards.
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    open();
    setSplit(EdgeLocation::left, true);
    ASSERT_NE(bindingRow(T::leftUp), nullptr);
    QComboBox* menu = bindingRow(T::leftUp)->actionMenu();
    int headers = 0;
    int actions = 0;
    // Items without data are category headers; they must not be selectable.
    for (int i = 0; i < menu->count(); ++i) {
        if (menu->itemData(i).isValid()) {
            ++actions;
        } else {
            ++headers;
            EXPECT_FALSE(menu->model()->flags(menu->model()->index(i, 0)) & Qt::ItemIsSelectable);
        }
    }
    EXPECT_EQ(menu->itemText(0), QStringLiteral("关闭"));
    EXPECT_EQ(menu->itemText(1), QStringLiteral("鼠标操作"));
    // 9 headers and 105 items: off plus 104 actions.
    EXPECT_EQ(headers, 9);
    EXPECT_EQ(actions, 105) << "off and the 104 actions";

    // What cannot work here is marked, explained and cannot be chosen.
    const int shortcuts = menu->findData(enumRaw(A::runShortcut));
    // An action that cannot run on Linux keeps its item but gets a suffix and a tooltip, and is
    // disabled.
    EXPECT_EQ(menu->itemText(shortcuts), QStringLiteral("运行快捷指令（Linux 上不可用）"));
    EXPECT_EQ(menu->itemData(shortcuts, Qt::ToolTipRole).toString(),
              QStringLiteral("Linux 没有快捷指令应用，这个动作在任何桌面上都无法运行。"));
    EXPECT_FALSE(menu->model()->flags(menu->model()->index(shortcuts, 0)) & Qt::ItemIsEnabled);
    const int copy = menu->findData(enumRaw(A::copy));
    EXPECT_EQ(menu->itemText(copy), title(A::copy));
    // An available action keeps its plain title and stays enabled.
    EXPECT_TRUE(menu->model()->flags(menu->model()->index(copy, 0)) & Qt::ItemIsEnabled);
    qputenv("XDG_CURRENT_DESKTOP", desktop);
}

// A split binding row shows only the controls its chosen action needs.
TEST_F(EdgeControlsTest, ABindingRowShowsWhatItsActionNeeds) {
    open();
    setSplit(EdgeLocation::right, true);
    struct Case {
        A action;
        bool distance;
        bool parameters;
        bool application;
        bool shortcut;
    };
    const Case cases[] = {
        {A::none, false, false, false, false},          {A::customShortcut, true, false, false, true},
        {A::openApplication, true, false, true, false}, {A::volumeUp, false, false, false, false},
        {A::scrubVideo, false, false, false, false},    {A::openURL, true, true, false, false},
        {A::copy, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(enumRaw(c.action).toStdString());
        auto* binding = bindingRow(T::rightUp);
        ASSERT_NE(binding, nullptr);
        // None appears in the menu under the fixed off label, not under its title.
        choose(binding->actionMenu(), c.action == A::none ? QStringLiteral("关闭") : title(c.action));
        test::UiHarness::flushDeletes();
        EXPECT_EQ(stored(T::rightUp).action, c.action);
        auto* distance = shown<SlideDistancePicker>(binding, QStringLiteral("slideDistance"));
        EXPECT_EQ(distance != nullptr, c.distance);
        EXPECT_EQ(shown<ActionParameterEditor>(binding, QStringLiteral("parameters")) != nullptr, c.parameters);
        EXPECT_EQ(shown<ApplicationTargetPicker>(binding, QStringLiteral("applicationTarget")) != nullptr,
                  c.application);
        EXPECT_EQ(shown<ShortcutRecorder>(binding, QStringLiteral("shortcut")) != nullptr, c.shortcut);
        if (distance) {
            // The field shows 12 whenever no distance is stored, whatever the action.
            EXPECT_EQ(distance->field()->text(), QStringLiteral("12"));
            test::saveForReview(test::pictureOf(*binding), QStringLiteral("binding-row-") + enumRaw(c.action));
        }
    }
    // The distance is stored as present after the picker's first change; the
    // action alone changes nothing else.
    choose(bindingRow(T::rightUp)->actionMenu(), title(A::copy));
    // The picker shows 12, but nothing is stored until it changes.
    EXPECT_EQ(stored(T::rightUp).slideDistance, std::nullopt);
    commit(shown<SlideDistancePicker>(bindingRow(T::rightUp), QStringLiteral("slideDistance")), QStringLiteral("30"));
    EXPECT_EQ(stored(T::rightUp).slideDistance, SlideDistance{30});
    // Only the edited trigger gains a distance; its partner on the same edge stays empty.
    EXPECT_EQ(stored(T::rightDown).slideDistance, std::nullopt);
    choose(bindingRow(T::rightUp)->actionMenu(), title(A::volumeUp));
    choose(bindingRow(T::rightUp)->actionMenu(), title(A::paste));
    // Passing through volumeUp, which shows no picker, and back to paste keeps the stored 30.
    EXPECT_EQ(stored(T::rightUp).slideDistance, SlideDistance{30});
}

TEST_F(EdgeControlsTest, ResetAsksAndOnlyConfirmingRestoresTheDefaults) {
    open();
    // Changed directly in settings after open(), so reset has non-default values to undo.
    settings.setEdgeWidth(0.12);
    settings.setLocksPointerDuringEdgeAdjustments(true);
    setSplit(EdgeLocation::bottom, true);
    choose(bindingRow(T::bottomRight)->actionMenu(), title(A::customShortcut));
    auto bindings = settings.bindings();
    for (auto& binding : bindings) {
        binding.slideDistance = SlideDistance{40};
        // Every binding gets a distance and a shortcut, so a cancel that changed anything would
        // show.
        binding.shortcut = KeyboardShortcut{0x00, 0x40000, QStringLiteral("⌃A"), std::nullopt};
    }
    settings.setBindings(bindings);
    const auto edited = settings.bindings();
    const auto configurations = settings.edgeConfigurations();

    auto* reset = page->findChild<QPushButton*>(QStringLiteral("resetToDefaults"));
    // Clicks reset, checks the confirmation texts, then clicks the box button whose object name is
    // given; an ASSERT here returns only from the lambda.
    const auto answer = [&](const char* button) {
        QTest::mouseClick(reset, Qt::LeftButton);
        auto* box = page->resetConfirmation();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("恢复默认？"));
        EXPECT_EQ(box->informativeText(), QStringLiteral("边缘设置将恢复默认，自定义快捷键也会清除。"));
        QTest::mouseClick(box->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        test::UiHarness::flushDeletes();
        // Either answer closes the confirmation.
        EXPECT_FALSE(page->isConfirmingReset());
    };

    const int beforeCancel = resets();
    answer("cancel");
    EXPECT_EQ(settings.bindings(), edited);
    EXPECT_EQ(settings.edgeConfigurations(), configurations);
    EXPECT_TRUE(settings.locksPointerDuringEdgeAdjustments());
    // Cancelling writes nothing and resets nothing.
    EXPECT_EQ(resets(), beforeCancel);

    answer("confirm");
    EXPECT_EQ(settings.bindings(), GestureBinding::defaultBindings());
    // Confirming restores the default bindings, drops all stored edge configurations and turns the
    // pointer lock off.
    EXPECT_TRUE(settings.edgeConfigurations().empty());
    EXPECT_FALSE(settings.locksPointerDuringEdgeAdjustments());
    // The edge width is not part of the reset: it stays 0.12.
    EXPECT_DOUBLE_EQ(settings.edgeWidth(), 0.12);
    // The switch on the page follows the restored setting.
    EXPECT_FALSE(page->findChild<kit::SwitchRow*>(QStringLiteral("locksPointerDuringEdgeAdjustments"))->isChecked());
    const std::pair<EdgeLocation, EdgeControlMode> modes[] = {{EdgeLocation::left, EdgeControlMode::brightness},
                                                              {EdgeLocation::right, EdgeControlMode::volume},
                                                              {EdgeLocation::top, EdgeControlMode::music},
                                                              {EdgeLocation::bottom, EdgeControlMode::tabs}};
    // With no configurations stored, each edge shows merged again with its default mode.
    for (const auto& [edge, mode] : modes) {
        EXPECT_EQ(row(edge)->splitControl()->currentIndex(), 0);
        ASSERT_NE(modeMenu(edge), nullptr);
        EXPECT_EQ(modeMenu(edge)->currentText(), title(mode));
    }
    // The bottom edge is merged again, so its split row is gone.
    EXPECT_EQ(bindingRow(T::bottomRight), nullptr);
}

TEST_F(EdgeControlsTest, WidthAndPointerLockWriteAndResetTheGestureState) {
    open();
    auto* slider = page->findChild<QSlider*>(QStringLiteral("edgeWidth"));
    auto* value = page->findChild<QLabel*>(QStringLiteral("edgeWidthValue"));
    // 8% is the default width.
    EXPECT_EQ(value->text(), QStringLiteral("8%"));
    slider->setFocus();
    // End and Home reach the slider's limits, 0.3 and 0.02; each key is one write and one reset, 2
    // in all.
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_DOUBLE_EQ(settings.edgeWidth(), 0.3);
    EXPECT_EQ(value->text(), QStringLiteral("30%"));
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_DOUBLE_EQ(settings.edgeWidth(), 0.02);
    EXPECT_EQ(value->text(), QStringLiteral("2%"));
    EXPECT_EQ(resets(), 2);

    auto* lock = page->findChild<kit::SwitchRow*>(QStringLiteral("locksPointerDuringEdgeAdjustments"));
    // Clicking the switch writes the lock and is the third reset.
    QTest::mouseClick(lock->switchControl(), Qt::LeftButton);
    EXPECT_TRUE(settings.locksPointerDuringEdgeAdjustments());
    EXPECT_EQ(resets(), 3);
}

// The engine stops gestures at a change of the bindings; pages shown and
// closed add no reset of their own.
TEST_F(EdgeControlsTest, ABindingsChangeResetsOnceWhetherThePageShowsOrNot) {
    // A real change each time.
    const auto changed = [](ControlSettings& store) {
        auto bindings = store.bindings();
        // Flips the last binding between playPause and nextTrack, so setBindings always sees a
        // real difference.
        bindings.back().action = bindings.back().action == A::playPause ? A::nextTrack : A::playPause;
        store.setBindings(bindings);
    };
    // Three pages are created and destroyed before the change is made.
    for (int visit = 0; visit < 3; ++visit) {
        open();
        page.reset();
    }
    test::UiHarness::flushDeletes();
    quint64 before = ui.controller.actionEpoch();
    changed(settings);
    // One bump means the destroyed pages left no listener that adds a reset.
    EXPECT_EQ(ui.controller.actionEpoch() - before, 1U) << "three closed pages";

    open();
    before = ui.controller.actionEpoch();
    changed(settings);
    // A live page adds no reset of its own either.
    EXPECT_EQ(ui.controller.actionEpoch() - before, 1U) << "the page shown";
}

TEST_F(EdgeControlsTest, ARowReplacedUnderItsOwnControlsDoesNotCrash) {
    // No stored configuration: the split is derived from the bindings, so a
    // choice that completes a preset merges the edge inside the menu's own
    // activation, and the row that holds the menu goes.
    auto bindings = settings.bindings();
    // leftDown set to copy matches no preset, so the left edge opens split.
    std::ranges::find(bindings, T::leftDown, &GestureBinding::trigger)->action = A::copy;
    settings.setBindings(bindings);
    open();
    ASSERT_EQ(row(EdgeLocation::left)->splitControl()->currentIndex(), 1);
    QPointer<GestureBindingRow> leftDown = bindingRow(T::leftDown);
    ASSERT_TRUE(leftDown);
    // The popup is open while the choice is made, as in a real pick.
    leftDown->actionMenu()->showPopup();
    // brightnessDown completes the brightness preset, so the edge merges inside the menu's own
    // activated signal.
    choose(leftDown->actionMenu(), title(A::brightnessDown));
    // The split control changes at once, while the row that owns the menu is still alive.
    EXPECT_EQ(row(EdgeLocation::left)->splitControl()->currentIndex(), 0);
    test::UiHarness::flushDeletes();
    // The QPointer is null only after deferred deletions run, so the row is removed late rather
    // than under its own signal.
    EXPECT_FALSE(leftDown);
    ASSERT_NE(modeMenu(EdgeLocation::left), nullptr);

    // A slider mid-drag whose row an outside change (an import) replaces.
    setSplit(EdgeLocation::top, true);
    auto* distance = shown<SlideDistancePicker>(bindingRow(T::topLeft), QStringLiteral("slideDistance"));
    ASSERT_NE(distance, nullptr);
    QPointer<QSlider> slider = distance->slider();
    // Pressing the slider starts a drag; a move to 30 during the drag writes at once.
    slider->setSliderDown(true);
    slider->setSliderPosition(30);
    EXPECT_EQ(stored(T::topLeft).slideDistance, SlideDistance{30});
    const int beforeImport = int(settings.bindings().size());
    // Merging from settings stands for an outside change and retires the row that holds the
    // slider.
    settings.setEdgeSplit(false, EdgeLocation::top);
    slider->setSliderPosition(60);
    slider->setSliderDown(false);
    // Moves and release after retirement must not write 60.
    EXPECT_EQ(stored(T::topLeft).slideDistance, SlideDistance{30}) << "the retired slider writes nothing";
    test::UiHarness::flushDeletes();
    EXPECT_FALSE(slider);
    // The same number of bindings as before: the change neither adds nor drops any.
    EXPECT_EQ(int(settings.bindings().size()), beforeImport);

    // The page itself going with an open menu.
    setSplit(EdgeLocation::right, true);
    // Destroying the page with a popup open must not crash; the test has no other check here.
    bindingRow(T::rightUp)->actionMenu()->showPopup();
    page.reset();
    test::UiHarness::flushDeletes();
}

TEST_F(EdgeControlsTest, ARecordingRowThatGoesLowersTheRecordingFlag) {
    open();
    setSplit(EdgeLocation::right, true);
    // Chooses customShortcut so a recorder appears, then starts recording, which raises the
    // controller's flag.
    const auto startRecording = [&] {
        choose(bindingRow(T::rightUp)->actionMenu(), title(A::customShortcut));
        test::UiHarness::flushDeletes();
        auto* recorder = shown<ShortcutRecorder>(bindingRow(T::rightUp), QStringLiteral("shortcut"));
        ASSERT_NE(recorder, nullptr);
        recorder->field()->startRecording();
        ASSERT_TRUE(ui.controller.isRecordingShortcut());
    };
    // The row's controls rebuilt for another action.
    startRecording();
    // Choosing another action rebuilds the row's controls without the recorder, and the flag must
    // drop.
    choose(bindingRow(T::rightUp)->actionMenu(), title(A::volumeUp));
    test::UiHarness::flushDeletes();
    EXPECT_FALSE(ui.controller.isRecordingShortcut());

    // The edge merged from outside, which takes the whole row away.
    startRecording();
    // Merging the edge from settings removes the whole row, and with it the recording.
    settings.setEdgeSplit(false, EdgeLocation::right);
    test::UiHarness::flushDeletes();
    EXPECT_EQ(bindingRow(T::rightUp), nullptr);
    EXPECT_FALSE(ui.controller.isRecordingShortcut());

    // The page destroyed.
    setSplit(EdgeLocation::right, true);
    startRecording();
    // Destroying the page while recording must lower the flag too.
    page.reset();
    test::UiHarness::flushDeletes();
    EXPECT_FALSE(ui.controller.isRecordingShortcut());
}

}  // namespace
}  // namespace glidra
