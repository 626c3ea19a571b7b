/*
 * Builds the pane in which a rule's action is picked: a title, a search row with a clear button,
 * category tabs or, in the compact form, a category menu, a divider, a caption, the list and an
 * empty state. The search text and the category go into the list's filter model, and after each
 * change `refresh` brings the clear button, the tabs, the menu, the caption and the choice between
 * list and empty state into line. Choosing a category from the tabs or the menu also clears the
 * search. Every resize compares the height with the full form's height at three rows and switches
 * between the two forms.
 */
#include "views/actions/GestureActionLibraryView.h"

#include "views/actions/GestureActionCategoryMenu.h"
#include "views/actions/GestureActionCategoryTabs.h"
#include "views/actions/GestureActionFilterModel.h"
#include "views/actions/GestureActionListView.h"
#include "views/kit/Ground.h"
#include "views/kit/StyledLabel.h"
#include "views/kit/SymbolView.h"
#include "views/kit/Symbols.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace glidra {

namespace {

// The full form's margins and spacing, and the compact form's.
constexpr int margin = 16;
constexpr int spacing = 12;
// Used by `minimumSizeHint` and in the compact form.
constexpr int compactMargin = 8;
constexpr int compactSpacing = 6;
// Rows of the list the full form keeps in sight before it goes compact, and
// the compact form at its least.
constexpr int fullRows = 3;
constexpr int compactRows = 1;

// Shown in place of the list whenever the filter leaves it without rows.
QWidget* makeEmptyState() {
    auto* state = new QWidget;
    state->setObjectName(QStringLiteral("emptyState"));
    auto* layout = new QVBoxLayout(state);
    layout->setContentsMargins(0, 24, 0, 0);
    layout->setSpacing(8);
    auto* symbol = new kit::SymbolView(QStringLiteral("magnifyingglass"), kit::KitColour::secondary);
    kit::setTextStyle(symbol, kit::TextStyle::title2);
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    auto* title = new kit::StyledLabel(GestureActionLibraryView::tr("没有找到动作"), kit::TextStyle::body,
                                       kit::KitColour::secondary);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    auto* hint = new kit::StyledLabel(GestureActionLibraryView::tr("试试“鼠标”“窗口”或“应用”。"),
                                      kit::TextStyle::caption, kit::KitColour::secondary);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    layout->addWidget(hint, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return state;
}

}  // namespace

GestureActionLibraryView::GestureActionLibraryView(QWidget* parent)
    : kit::RoundedBox(kit::KitColour::controlBackground, 0, parent),
      title_(new kit::StyledLabel(tr("选择动作"), kit::TextStyle::headline)),
      searchRow_(new kit::RoundedBox(kit::KitColour::quaternaryFill, 8)),
      divider_(new QFrame),
      search_(new QLineEdit),
      clearSearch_(new QToolButton),
      tabs_(new GestureActionCategoryTabs),
      categoryMenu_(new GestureActionCategoryMenu),
      caption_(new kit::StyledLabel({}, kit::TextStyle::caption, kit::KitColour::secondary)),
      list_(new GestureActionListView),
      emptyState_(makeEmptyState()) {
    setObjectName(QStringLiteral("actionLibrary"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);

    layout->addWidget(title_);
    // The pane takes the title's text as its accessible name, which stays even when the compact
    // form hides the title.
    setAccessibleName(title_->text());

    auto* row = new QHBoxLayout(searchRow_);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(6);
    row->addWidget(new kit::SymbolView(QStringLiteral("magnifyingglass"), kit::KitColour::secondary));
    search_->setObjectName(QStringLiteral("actionSearch"));
    search_->setPlaceholderText(tr("搜索动作"));
    search_->setAccessibleName(tr("搜索操作"));
    search_->setFrame(false);
    search_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The field's own fill would hide the row's.
    QPalette transparent = search_->palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    search_->setPalette(transparent);
    kit::keepPlaceholderLegible(search_);
    row->addWidget(search_, 1);
    clearSearch_->setObjectName(QStringLiteral("clearSearch"));
    clearSearch_->setIcon(kit::symbolIcon(QStringLiteral("xmark.circle.fill"), kit::KitColour::secondary));
    clearSearch_->setAutoRaise(true);
    clearSearch_->setAccessibleName(tr("清除搜索"));
    clearSearch_->setToolTip(tr("清除搜索"));
    clearSearch_->setCursor(Qt::PointingHandCursor);
    row->addWidget(clearSearch_);
    layout->addWidget(searchRow_);

    layout->addWidget(tabs_);
    // The pane starts in the full form; `setCompact` swaps the menu and the tabs.
    categoryMenu_->setVisible(false);
    layout->addWidget(categoryMenu_);

    // `divider_` is declared as a plain widget but is created as a QFrame, so the cast holds.
    auto* divider = static_cast<QFrame*>(divider_);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    layout->addWidget(divider);

    caption_->setObjectName(QStringLiteral("libraryCaption"));
    layout->addWidget(caption_);
    // A screen reader names the list apart from the search and the tabs.
    list_->setAccessibleName(tr("动作"));
    layout->addWidget(list_, 1);
    layout->addWidget(emptyState_, 1);

    // Run before the connections, so the starting state is set without going through any handler.
    refresh();

    // The filter is updated first, so that the refresh counts the rows of the new search.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        list_->filter()->setSearch(text);
        refresh();
    });
    connect(clearSearch_, &QToolButton::clicked, this, &GestureActionLibraryView::clearSearch);
    // Shared by the tabs and the menu. The category is set before the search is cleared, so the
    // refresh that the clearing triggers through `textChanged` already sees it; the refresh after
    // it covers a search that was already empty.
    const auto choose = [this](std::optional<GestureActionCategory> category) {
        category_ = category;
        list_->filter()->setCategory(category);
        clearSearch();
        refresh();
    };
    connect(tabs_, &GestureActionCategoryTabs::selected, this, choose);
    connect(categoryMenu_, &GestureActionCategoryMenu::selected, this, choose);
    connect(list_, &GestureActionListView::actionChosen, this, &GestureActionLibraryView::actionChosen);
}

// Emits nothing.
void GestureActionLibraryView::setSelectedAction(GestureAction action) { list_->setSelectedAction(action); }

// Refreshes afterwards so the empty state and the caption follow the list.
void GestureActionLibraryView::setDesktopAbilities(const DesktopAbilities& abilities) {
    list_->setDesktopAbilities(abilities);
    refresh();
}

GestureAction GestureActionLibraryView::selectedAction() const { return list_->selectedAction(); }

QString GestureActionLibraryView::search() const { return search_->text(); }

// Decided by the filter, while the clear button follows the raw text.
bool GestureActionLibraryView::isSearching() const { return list_->filter()->isSearching(); }

std::vector<GestureAction> GestureActionLibraryView::visibleActions() const { return list_->actions(); }

QString GestureActionLibraryView::caption() const {
    if (isSearching()) return tr("搜索结果");
    return GestureActionCategoryTabs::tabTitle(category_);
}

void GestureActionLibraryView::clearSearch() { search_->clear(); }

// Sums the compact form's parts: its margins, the search row, the menu, one list row with the
// list's frame, and the two gaps between those three visible items; with `compactMargin` 8 the
// margins add 16.
QSize GestureActionLibraryView::minimumSizeHint() const {
    const int height = 2 * compactMargin + searchRow_->sizeHint().height() + categoryMenu_->sizeHint().height() +
                       compactRows * GestureActionListView::rowHeight + 2 * list_->frameWidth() + 2 * compactSpacing;
    return {RoundedBox::minimumSizeHint().width(), height};
}

int GestureActionLibraryView::fullHeight(int rows) const {
    // The tabs wrap at the width inside the margins, never below 1, so their height is asked for
    // at that width.
    const int inner = std::max(1, QWidget::width() - 2 * margin);
    // Sums the full form's six visible items (title, search row, tabs, divider, caption, list)
    // with the five gaps between them and the margins on both sides.
    return 2 * margin + title_->sizeHint().height() + searchRow_->sizeHint().height() + tabs_->heightForWidth(inner) +
           divider_->sizeHint().height() + caption_->sizeHint().height() + rows * GestureActionListView::rowHeight +
           2 * list_->frameWidth() + 5 * spacing;
}

void GestureActionLibraryView::setCompact(bool compact) {
    // Nothing changes when the form stays the same.
    if (compact == compact_) return;
    compact_ = compact;
    // The focus stays on the category control of the form that shows.
    const bool hadFocus = tabs_->isAncestorOf(focusWidget()) || categoryMenu_->isAncestorOf(focusWidget());
    title_->setVisible(!compact);
    tabs_->setVisible(!compact);
    categoryMenu_->setVisible(compact);
    // The menu names the category the caption would repeat.
    divider_->setVisible(!compact);
    caption_->setVisible(!compact);
    // The search row's padding shrinks from 8 to 4.
    const int inset = compact ? 4 : 8;
    searchRow_->layout()->setContentsMargins(inset, inset, inset, inset);
    if (hadFocus) {
        if (compact) {
            // The focus goes to the control inside the category menu.
            categoryMenu_->menu()->setFocus(Qt::OtherFocusReason);
        } else if (auto* tab = tabs_->findChild<QWidget*>(GestureActionCategoryTabs::tabName(category_))) {
            tab->setFocus(Qt::OtherFocusReason);
        }
    }
    const int around = compact ? compactMargin : margin;
    layout()->setContentsMargins(around, around, around, around);
    layout()->setSpacing(compact ? compactSpacing : spacing);
}

void GestureActionLibraryView::resizeEvent(QResizeEvent* event) {
    RoundedBox::resizeEvent(event);
    // Its height comes from the pane beside it and the window, never from
    // its own form: switching cannot swing back.
    setCompact(height() < fullHeight(fullRows));
}

void GestureActionLibraryView::refresh() {
    // The raw text decides: a field of spaces still offers to clear itself.
    clearSearch_->setVisible(!search_->text().isEmpty());
    // The tabs and the menu take the category without signalling back, and no tab is marked while
    // searching.
    tabs_->setSelection(category_);
    tabs_->setSearching(isSearching());
    categoryMenu_->setSelection(category_);
    caption_->setText(caption());
    // A filter that leaves no rows swaps the list for the empty state.
    const bool empty = list_->model()->rowCount() == 0;
    list_->setVisible(!empty);
    emptyState_->setVisible(empty);
}

}  // namespace glidra
