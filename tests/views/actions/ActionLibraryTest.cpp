/*
 * Drives the gesture action library widget through gtest and QtTest and checks what it shows.
 * Tests type in its search field, click or arrow through its category tabs and rows, and act
 * through the accessibility interfaces a screen reader uses. They then check the visible actions,
 * caption, selection, accessible texts and the actionChosen signals emitted. The LibraryTest
 * fixture builds one shown library per test with every desktop ability on and reaches its parts by
 * object name; tabs are found by the name GestureActionCategoryTabs::tabName gives. Availability
 * cases exercise the list model alone against several desktops, and the colour and picture tests
 * grab the widget under each palette and save images for review.
 */
#include "support/QtPrinters.h"
#include "support/UiReview.h"
#include "views/actions/GestureActionCategoryTabs.h"
#include "views/actions/GestureActionIcon.h"
#include "views/actions/GestureActionLibraryView.h"
#include "views/actions/GestureActionListModel.h"
#include "views/actions/GestureActionListView.h"
#include "views/kit/KitColour.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <string_view>

namespace glidra {
namespace {

// Linear search for the action anywhere in the vector; an empty vector lists nothing.
bool listed(const std::vector<GestureAction>& actions, GestureAction action) {
    return std::find(actions.begin(), actions.end(), action) != actions.end();
}

// All three flags on. The availability table below shows them governing toggleDesktopIcons,
// quickLook and emojiPicker in that order, so only actions that no desktop supports stay
// unavailable here.
const DesktopAbilities kEverything{QStringLiteral("GNOME"), true, true, true};

struct LibraryTest : ::testing::Test {
    GestureActionLibraryView library;
    // Initialised after library, since members are built in declaration order. The search, clear
    // and empty-state widgets are reached only through these object names.
    QLineEdit* search = library.findChild<QLineEdit*>(QStringLiteral("actionSearch"));
    QToolButton* clear = library.findChild<QToolButton*>(QStringLiteral("clearSearch"));
    QWidget* empty = library.findChild<QWidget*>(QStringLiteral("emptyState"));

    LibraryTest() {
        // A desktop on which every action can work, unless a test says
        // otherwise.
        library.setDesktopAbilities(kEverything);
        // 700 high keeps the library in its full form with tabs; the compact test shows that 330
        // high folds the tabs into a menu.
        library.resize(300, 700);
        library.show();
    }
    // Setting the text emits textChanged just as typing does, so the filter runs without any key
    // events.
    void type(const QString& text) { search->setText(text); }
    // An empty optional names the common tab, the one checked when nothing is being searched.
    QAbstractButton* tab(std::optional<GestureActionCategory> category) {
        return library.findChild<QAbstractButton*>(GestureActionCategoryTabs::tabName(category));
    }
};

// All cases run in turn on one library, so each query replaces the text of the previous one.
TEST_F(LibraryTest, QueriesGiveRowsInCatalogueOrderAndTheCaption) {
    struct Case {
        QString query;
        bool searching;
        std::vector<GestureAction> mustList;  // in this relative order
        std::vector<GestureAction> mustNotList;
        QString caption;
    };
    // "copy" lists the link and path copies ahead of plain copy, in catalogue order; "zzzz"
    // matches nothing, so only the empty state shows.
    const Case cases[] = {
        {QStringLiteral("copy"),
         true,
         {GestureAction::copyFilePath, GestureAction::copyPageLink, GestureAction::copyPageTitleAndLink,
          GestureAction::copy},
         {GestureAction::none, GestureAction::paste},
         QStringLiteral("搜索结果")},
        // The raw value of openAccessibilityKeyboard is toggleAccessibilityKeyboard.
        {QStringLiteral("toggle"),
         true,
         {GestureAction::toggleKeyboardLock, GestureAction::openAccessibilityKeyboard},
         {GestureAction::none},
         QStringLiteral("搜索结果")},
        {QStringLiteral("zzzz"), true, {}, {GestureAction::none}, QStringLiteral("搜索结果")},
        // Spaces alone are no search: the common tab stays.
        {QStringLiteral("   "),
         false,
         {GestureAction::mouseLeftClick, GestureAction::playPause},
         {},
         QStringLiteral("常用动作")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        type(c.query);
        EXPECT_EQ(library.isSearching(), c.searching);
        EXPECT_EQ(library.caption(), c.caption);
        const auto actions = library.visibleActions();
        // last holds the previous match's position. Every must-list action must be present, where
        // at equals size when missing and the assert ends the test, and must sit after the one
        // before it. Other rows may come in between.
        std::ptrdiff_t last = -1;
        for (GestureAction action : c.mustList) {
            const auto at = std::find(actions.begin(), actions.end(), action) - actions.begin();
            ASSERT_LT(std::size_t(at), actions.size()) << title(action).toStdString();
            EXPECT_GT(at, last);
            last = at;
        }
        for (GestureAction action : c.mustNotList) EXPECT_FALSE(listed(actions, action));
        // The empty state is visible exactly when no row is listed, in both search and tab views.
        EXPECT_EQ(empty->isVisible(), actions.empty());
        // The raw text decides the clear button.
        EXPECT_EQ(clear->isVisible(), !c.query.isEmpty());
    }
}

// With every ability on, none of the featured actions is filtered out, so all 18 show from
// mouseLeftClick to playPause. The tint checks pin the icon colour of some actions, with none
// falling back to the accent colour.
TEST_F(LibraryTest, TheCommonTabListsEighteenActionsInItsOrder) {
    const auto actions = library.visibleActions();
    ASSERT_EQ(actions.size(), 18u);
    EXPECT_EQ(actions.front(), GestureAction::mouseLeftClick);
    EXPECT_EQ(actions.back(), GestureAction::playPause);
    EXPECT_TRUE(tab(std::nullopt)->isChecked());
    EXPECT_EQ(GestureActionIcon::tint(GestureAction::scrubVideo), kit::KitColour::orange);
    EXPECT_EQ(GestureActionIcon::tint(GestureAction::toggleMute), kit::KitColour::blue);
    EXPECT_EQ(GestureActionIcon::tint(GestureAction::none), kit::KitColour::accent);
}

// Typing unchecks every tab. Clicking one clears the text, checks that tab, and makes the caption
// its category title and the list exactly its five actions.
TEST_F(LibraryTest, ATabClickedWhileSearchingClearsTheSearchAndShowsItsList) {
    type(QStringLiteral("copy"));
    EXPECT_FALSE(tab(GestureActionCategory::custom)->isChecked());
    QTest::mouseClick(tab(GestureActionCategory::custom), Qt::LeftButton);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_TRUE(tab(GestureActionCategory::custom)->isChecked());
    EXPECT_EQ(library.caption(), QStringLiteral("其他"));
    EXPECT_EQ(library.visibleActions(),
              (std::vector{GestureAction::openFile, GestureAction::openFolder, GestureAction::openURL,
                           GestureAction::runShortcut, GestureAction::customShortcut}));
}

// None of these steps emits actionChosen or changes the selected action: setting it, switching
// tab, searching, and clearing. openFile stays selected even though the mouse tab does not list
// it.
TEST_F(LibraryTest, OnlyARowClickChoosesAnAction) {
    QSignalSpy chosen(&library, &GestureActionLibraryView::actionChosen);
    library.setSelectedAction(GestureAction::openFile);
    QTest::mouseClick(tab(GestureActionCategory::mouse), Qt::LeftButton);
    type(QStringLiteral("窗口"));
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(library.selectedAction(), GestureAction::openFile);

    auto* list = library.findChild<GestureActionListView*>();
    ASSERT_NE(list, nullptr);
    const QModelIndex row = list->indexOf(GestureAction::mouseRightClick);
    ASSERT_TRUE(row.isValid());
    // visualRect is in viewport coordinates, so the click goes to the viewport at the row's
    // centre.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<GestureAction>(), GestureAction::mouseRightClick);
}

// The selected action appears as the one selected index in the view's selection model. Its
// accessible text is its title plus a selected suffix, while other rows give their bare title.
TEST_F(LibraryTest, TheRulesActionIsTheSelectedRowForAssistiveTechnologies) {
    auto* list = library.findChild<GestureActionListView*>();
    library.setSelectedAction(GestureAction::mouseDoubleClick);
    const auto selectedRows = [list] { return list->selectionModel()->selectedIndexes(); };
    ASSERT_EQ(selectedRows().size(), 1);
    EXPECT_EQ(selectedRows().front(), list->indexOf(GestureAction::mouseDoubleClick));
    EXPECT_EQ(selectedRows().front().data(Qt::AccessibleTextRole).toString(), QStringLiteral("鼠标双击，已选择"));
    EXPECT_EQ(list->indexOf(GestureAction::mouseLeftClick).data(Qt::AccessibleTextRole).toString(),
              title(GestureAction::mouseLeftClick));

    // Filtered away and back: still the one selected row.
    type(QStringLiteral("zzzz"));
    // With the row filtered out there is nothing to select. The selection comes back by itself
    // once the row reappears.
    EXPECT_TRUE(selectedRows().isEmpty());
    type(QString());
    ASSERT_EQ(selectedRows().size(), 1);
    EXPECT_EQ(selectedRows().front(), list->indexOf(GestureAction::mouseDoubleClick));

    // A click moves the selection with the choice.
    const QModelIndex row = list->indexOf(GestureAction::mouseRightClick);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
    ASSERT_EQ(selectedRows().size(), 1);
    EXPECT_EQ(selectedRows().front(), list->indexOf(GestureAction::mouseRightClick));
}

// Runs the model without a view. reason reads UnavailableRole for an action's row; an invalid
// variant means the action can work on that desktop.
TEST(ActionAvailabilityTest, TheLibrarySaysAtTheActionWhatThisDesktopCannotDo) {
    using A = GestureAction;
    GestureActionListModel model;
    const auto reason = [&model](GestureAction action) {
        return model.index(model.rowOf(action)).data(GestureActionListModel::UnavailableRole);
    };
    // Each case pairs a desktop name and its three ability flags with exactly the actions that
    // should be unavailable there. Plasma also loses control centre, notification centre and the
    // accessibility keyboard because of its name.
    const struct {
        const char* what;
        DesktopAbilities desktop;
        std::vector<GestureAction> unavailable;
    } desktops[] = {
        {"bare GNOME",
         {QStringLiteral("GNOME")},
         {A::translateSelection, A::runShortcut, A::toggleDesktopIcons, A::quickLook, A::emojiPicker}},
        {"GNOME with Sushi and Characters",
         {QStringLiteral("ubuntu:GNOME"), false, true, true},
         {A::translateSelection, A::runShortcut, A::toggleDesktopIcons}},
        {"Plasma with its emoji selector",
         {QStringLiteral("KDE"), false, false, true},
         {A::translateSelection, A::runShortcut, A::openControlCenter, A::openNotificationCenter,
          A::openAccessibilityKeyboard, A::toggleDesktopIcons, A::quickLook}},
        {"MATE with its icon switch",
         {QStringLiteral("MATE"), true, false, false},
         {A::translateSelection, A::runShortcut, A::openControlCenter, A::openNotificationCenter,
          A::openAccessibilityKeyboard, A::quickLook, A::emojiPicker}},
    };
    for (const auto& desktop : desktops) {
        SCOPED_TRACE(desktop.what);
        model.setDesktopAbilities(desktop.desktop);
        for (const auto action : enumAllCases<GestureAction>()) {
            if (action == GestureAction::none) continue;
            // Every other action must be exactly as choosable as it is unmarked.
            const bool expected = listed(desktop.unavailable, action);
            EXPECT_EQ(reason(action).isValid(), expected) << enumRaw(action).toStdString();
            EXPECT_EQ(model.isChoosable(action), !expected) << enumRaw(action).toStdString();
            if (expected) {
                // What no Linux desktop can do is told as Linux's lack.
                const bool nowhere = action == A::translateSelection || action == A::runShortcut;
                // The reason starts with one of two prefixes. The Linux-wide one is kept for
                // translateSelection and runShortcut, which are unavailable in every case. The
                // accessible text gets the matching suffix, and the tooltip equals the reason.
                EXPECT_TRUE(reason(action).toString().startsWith(nowhere ? QStringLiteral("Linux 没有")
                                                                         : QStringLiteral("此桌面不支持这个动作")))
                    << reason(action).toString().toStdString();
                EXPECT_EQ(model.index(model.rowOf(action)).data(Qt::AccessibleTextRole).toString(),
                          title(action) +
                              (nowhere ? QStringLiteral("（Linux 上不可用）") : QStringLiteral("（此桌面不可用）")));
                EXPECT_EQ(model.index(model.rowOf(action)).data(Qt::ToolTipRole), reason(action));
            }
        }
        // The common tab shows only what works here, in its order.
        GestureActionLibraryView library;
        library.setDesktopAbilities(desktop.desktop);
        std::vector<GestureAction> featured;
        for (const auto action : featuredActions()) {
            if (!listed(desktop.unavailable, action)) featured.push_back(action);
        }
        EXPECT_EQ(library.visibleActions(), featured);
        // Its category still lists it, marked.
        QTest::mouseClick(
            library.findChild<QAbstractButton*>(GestureActionCategoryTabs::tabName(GestureActionCategory::editing)),
            Qt::LeftButton);
        // quickLook is unavailable on three of these desktops, yet the editing tab still lists it
        // in each.
        EXPECT_TRUE(listed(library.visibleActions(), A::quickLook));
    }
}

// Bare GNOME makes runShortcut unavailable. Its row stays listed under a search but is marked in
// its accessible text and lacks ItemIsEnabled.
TEST_F(LibraryTest, AnActionThatCannotWorkHereIsMarkedAndCannotBeChosen) {
    using A = GestureAction;
    library.setDesktopAbilities(DesktopAbilities{QStringLiteral("GNOME")});
    auto* list = library.findChild<GestureActionListView*>();
    QSignalSpy chosen(&library, &GestureActionLibraryView::actionChosen);
    library.setSelectedAction(A::copy);
    type(QStringLiteral("快捷指令"));
    const QModelIndex row = list->indexOf(A::runShortcut);
    ASSERT_TRUE(row.isValid());
    EXPECT_EQ(row.data(Qt::AccessibleTextRole).toString(), QStringLiteral("运行快捷指令（Linux 上不可用）"));
    EXPECT_FALSE(row.flags() & Qt::ItemIsEnabled);

    // Neither a click nor the keyboard binds it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
    list->setFocus();
    list->setCurrentIndex(row);
    // Space on the current row is the keyboard's way to choose; here it must do nothing for a
    // disabled row.
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(library.selectedAction(), A::copy);

    // A rule that has it still shows it as its action, marked.
    library.setSelectedAction(A::runShortcut);
    const QModelIndex kept = list->indexOf(A::runShortcut);
    EXPECT_TRUE(list->selectionModel()->isSelected(kept));
    EXPECT_EQ(kept.data(Qt::AccessibleTextRole).toString(), QStringLiteral("运行快捷指令（Linux 上不可用），已选择"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(kept).center());
    EXPECT_EQ(chosen.count(), 0);

    // What works here is chosen as ever.
    type(QStringLiteral("复制"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->indexOf(A::copy)).center());
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<GestureAction>(), A::copy);
}

// One category is chosen at a time: to a screen reader the tabs are a
// named group of radio buttons, and the arrow keys move the choice.
TEST_F(LibraryTest, TheCategoryTabsAreARadioGroupThatTheArrowsMove) {
    // The common tab's accessible parent is the group. checkedTabs gathers the names of checked
    // children and fails any child that is not a radio button.
    QAccessibleInterface* common = QAccessible::queryAccessibleInterface(tab(std::nullopt));
    ASSERT_NE(common, nullptr);
    QAccessibleInterface* group = common->parent();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), QStringLiteral("操作分类"));
    const auto checkedTabs = [&] {
        QStringList names;
        for (int i = 0; i < group->childCount(); ++i) {
            QAccessibleInterface* each = group->child(i);
            EXPECT_EQ(each->role(), QAccessible::RadioButton) << each->text(QAccessible::Name);
            if (each->state().checked) names << each->text(QAccessible::Name);
        }
        return names;
    };
    // Ten radios: the common tab plus the category tabs. The compact menu checks for the same
    // count.
    EXPECT_EQ(group->childCount(), 10);
    EXPECT_EQ(checkedTabs(), QStringList{QStringLiteral("常用动作")});

    // While searching no tab is chosen; clearing the search brings one back.
    type(QStringLiteral("copy"));
    EXPECT_EQ(checkedTabs(), QStringList());
    type(QString());
    EXPECT_EQ(checkedTabs(), QStringList{QStringLiteral("常用动作")});

    // Keyboard focus moves only in the active window, so the test waits for activation before
    // sending the arrow key.
    library.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&library));
    tab(std::nullopt)->setFocus(Qt::TabFocusReason);
    // Right moves focus and the choice from the common tab to the mouse tab, which then also sets
    // the category and caption.
    QTest::keyClick(tab(std::nullopt), Qt::Key_Right);
    QAbstractButton* mouse = tab(GestureActionCategory::mouse);
    EXPECT_EQ(QApplication::focusWidget(), mouse);
    EXPECT_EQ(checkedTabs(), QStringList{mouse->text()});
    EXPECT_EQ(library.category(), GestureActionCategory::mouse);
    EXPECT_EQ(library.caption(), mouse->text());
}

// A screen reader chooses a tab with the radio's own action, Toggle, which
// turns it on without a click; the list follows as it does a click, and the
// search is cleared as a click clears it.
TEST_F(LibraryTest, AScreenReadersToggleOfATabChoosesItsCategory) {
    // The search is filled first so that each toggle must also clear it.
    type(QStringLiteral("copy"));
    for (const auto category : {GestureActionCategory::mouse, GestureActionCategory::video}) {
        SCOPED_TRACE(enumRaw(category).toStdString());
        QAccessibleInterface* radio = QAccessible::queryAccessibleInterface(tab(category));
        ASSERT_NE(radio, nullptr);
        ASSERT_EQ(radio->role(), QAccessible::RadioButton);
        QAccessibleActionInterface* actions = radio->actionInterface();
        ASSERT_NE(actions, nullptr);
        ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        actions->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_TRUE(radio->state().checked);
        EXPECT_EQ(library.category(), category);
        EXPECT_FALSE(library.isSearching());
        EXPECT_EQ(library.caption(), title(category));
        // categoryActions gives a range that is copied into a vector to compare with
        // visibleActions.
        const auto listed = categoryActions(category);
        EXPECT_EQ(library.visibleActions(), std::vector<GestureAction>(listed.begin(), listed.end()));
    }
    // Toggling the tab that is on already leaves it on.
    QAccessible::queryAccessibleInterface(tab(GestureActionCategory::video))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(library.category(), GestureActionCategory::video);
    EXPECT_TRUE(tab(GestureActionCategory::video)->isChecked());
}

// A screen reader chooses a row with its one action, Toggle, as a click
// does; toggling the chosen row leaves it chosen. Moving through the rows
// chooses nothing until Space. Each row's box is the row as it is shown,
// within the list, after the list was narrowed too.
TEST_F(LibraryTest, AScreenReaderChoosesARowWithItsToggleAndFindsEachRowWhereItIsShown) {
    auto* list = library.findChild<GestureActionListView*>();
    ASSERT_NE(list, nullptr);
    // Widening to 700 and then narrowing back, with events processed after each step, makes the
    // check below catch cell boxes that keep the wider width.
    library.resize(700, 700);
    QCoreApplication::processEvents();
    library.resize(300, 700);
    QCoreApplication::processEvents();
    const std::vector<GestureAction> shown = library.visibleActions();
    ASSERT_GE(shown.size(), 3u);
    // The first shown row is selected. The second, held in paste, is the one toggled, so the
    // toggle must move the selection.
    library.setSelectedAction(shown[0]);
    QSignalSpy chosen(&library, &GestureActionLibraryView::actionChosen);
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(spoken, nullptr);
    QAccessibleTableInterface* table = spoken->tableInterface();
    ASSERT_NE(table, nullptr);
    const auto cellOf = [&](GestureAction action) { return table->cellAt(list->indexOf(action).row(), 0); };

    // The viewport's rectangle in global coordinates: each cell's box must share its left edge and
    // width.
    const QRect visible(list->viewport()->mapToGlobal(QPoint(0, 0)), list->viewport()->size());
    for (const GestureAction action : shown) {
        QAccessibleInterface* cell = cellOf(action);
        ASSERT_NE(cell, nullptr);
        const QRect box = cell->rect();
        EXPECT_EQ(box.left(), visible.left()) << enumRaw(action).toStdString();
        EXPECT_EQ(box.width(), visible.width()) << enumRaw(action).toStdString() << " " << box << " in " << visible;
    }

    const GestureAction paste = shown[1];
    QAccessibleInterface* row = cellOf(paste);
    ASSERT_NE(row, nullptr);
    QAccessibleActionInterface* actions = row->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QCoreApplication::processEvents();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<GestureAction>(), paste);
    EXPECT_EQ(library.selectedAction(), paste);
    EXPECT_TRUE(cellOf(paste)->state().selected);

    // A second toggle on the chosen row emits nothing more and leaves it selected.
    cellOf(paste)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(library.selectedAction(), paste);
    EXPECT_TRUE(cellOf(paste)->state().selected);

    library.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&library));
    list->setFocus();
    list->setCurrentIndex(list->indexOf(paste));
    // Down moves only the current index. Space then chooses that row, the one after paste, and
    // emits a second time.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(library.selectedAction(), paste);
    EXPECT_TRUE(cellOf(paste)->state().selected);
    QTest::keyClick(list, Qt::Key_Space);
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_NE(chosen.at(1).at(0).value<GestureAction>(), paste);
    EXPECT_EQ(library.selectedAction(), chosen.at(1).at(0).value<GestureAction>());
}

// Too short for its title, the tabs and three rows of actions, the library
// goes compact: the tabs fold into a menu of the same ten and the rows keep
// the room; it asks for no more than the compact form needs.
TEST_F(LibraryTest, AShortLibraryFoldsItsTabsIntoAMenuAndKeepsTheListInSight) {
    // At full height the menu is hidden and the tabs show.
    auto* menu = library.findChild<QComboBox*>(QStringLiteral("categoryMenu"));
    auto* list = library.findChild<GestureActionListView*>();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(library.isCompact());
    EXPECT_FALSE(menu->isVisible());

    // At 330 high the library goes compact. Tabs hide, and the menu shows the same ten entries
    // with the common one current.
    library.resize(300, 330);
    QCoreApplication::processEvents();
    ASSERT_TRUE(library.isCompact());
    EXPECT_FALSE(tab(std::nullopt)->isVisible());
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->count(), 10);
    EXPECT_EQ(menu->currentText(), QStringLiteral("常用动作"));
    // The list keeps room for at least three full rows. The minimum height hint stays at or below
    // 165, half the height used.
    EXPECT_GE(list->viewport()->height(), 3 * GestureActionListView::rowHeight);
    EXPECT_LE(library.minimumSizeHint().height(), 330 / 2);

    // The menu chooses as the tabs do, and the tabs show the choice again.
    menu->setFocus();
    // Down in the menu picks the next entry, the mouse category, and the list follows as a tab
    // click would.
    QTest::keyClick(menu, Qt::Key_Down);
    EXPECT_EQ(library.category(), GestureActionCategory::mouse);
    const auto mouseActions = categoryActions(GestureActionCategory::mouse);
    EXPECT_EQ(library.visibleActions(), std::vector<GestureAction>(mouseActions.begin(), mouseActions.end()));
    // Back at 700 high the tabs return and the mouse tab is checked, so the choice made in the
    // menu carries over.
    library.resize(300, 700);
    QCoreApplication::processEvents();
    EXPECT_FALSE(library.isCompact());
    EXPECT_TRUE(tab(GestureActionCategory::mouse)->isChecked());
    EXPECT_FALSE(menu->isVisible());
}

TEST(LibraryColoursTest, TabSymbolsAndTheChosenRowsMarkStandOutInEveryPalette) {
    // Each palette is applied for one pass by the scoped object. Within it a fresh library is
    // built, shown and grabbed into a picture.
    for (const auto& [name, palette] : test::everyPalette()) {
        SCOPED_TRACE(name);
        const test::ScopedPalette scoped(palette);
        GestureActionLibraryView library;
        library.resize(300, 700);
        library.show();
        library.setSelectedAction(GestureAction::mouseDoubleClick);
        const QImage picture = library.grab().toImage();
        // Maps a rectangle local to a child widget into library coordinates, which are the
        // picture's pixel coordinates.
        const auto inLibrary = [&library](const QWidget* widget, QRect rect) {
            return QRect(widget->mapTo(&library, rect.topLeft()), rect.size());
        };

        // Where each tab's symbol stands: at its leading end.
        for (const auto category :
             {std::optional<GestureActionCategory>(), std::optional(GestureActionCategory::video)}) {
            auto* tab = library.findChild<QAbstractButton*>(GestureActionCategoryTabs::tabName(category));
            ASSERT_NE(tab, nullptr);
            // The symbol region is the first 32 pixels of the tab across its full height, which
            // must contrast with its background at least kit::graphicContrast.
            const QRect symbol = inLibrary(tab, QRect(0, 0, 32, tab->height()));
            EXPECT_GE(test::tintedMarkContrast(picture, symbol), kit::graphicContrast)
                << (tab->isChecked() ? "the chosen tab" : "a tab");
        }
        // The mark at the trailing end of the chosen row.
        auto* list = library.findChild<GestureActionListView*>();
        const QRect row = list->visualRect(list->indexOf(GestureAction::mouseDoubleClick));
        ASSERT_TRUE(row.isValid());
        // The chosen row's mark is measured in the last 36 pixels of the row, in viewport
        // coordinates mapped into the library.
        const QRect mark = inLibrary(list->viewport(), QRect(row.right() - 36, row.top(), 36, row.height()));
        EXPECT_GE(test::tintedMarkContrast(picture, mark), kit::graphicContrast) << "the chosen row's mark";
        // Only this one palette's picture is saved for visual review.
        if (std::string_view(name) == "dark, deep highlight") {
            test::saveForReview(test::pictureOf(library), QStringLiteral("action-library-deep-highlight"));
        }
    }
}

// Saves two pictures for review: the common tab with a selected row, and the empty state that a
// search matching nothing brings up.
TEST_F(LibraryTest, Pictures) {
    library.setSelectedAction(GestureAction::mouseDoubleClick);
    test::saveForReview(test::pictureOf(library), QStringLiteral("action-library"));
    type(QStringLiteral("zzzz"));
    test::saveForReview(test::pictureOf(library), QStringLiteral("action-library-empty"));
}

}  // namespace
}  // namespace glidra
