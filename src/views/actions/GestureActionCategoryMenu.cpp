/*
 * Folds the category tabs into one combo box beside a "分类" label. Its items come from
 * GestureActionCategoryTabs::allTabs in the same order, so an item's index is that tab's index. A
 * user's choice goes out as selected; setSelection moves the menu without emitting anything.
 */
#include "views/actions/GestureActionCategoryMenu.h"

#include "views/actions/GestureActionCategoryTabs.h"
#include "views/kit/StyledLabel.h"
#include "views/kit/Symbols.h"
#include "views/kit/WheelGuard.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>

#include <algorithm>

namespace glidra {

GestureActionCategoryMenu::GestureActionCategoryMenu(QWidget* parent) : QWidget(parent), menu_(new QComboBox) {
    setObjectName(QStringLiteral("categoryMenuRow"));
    menu_->setObjectName(QStringLiteral("categoryMenu"));
    const auto tabs = GestureActionCategoryTabs::allTabs();
    for (const auto& category : tabs) {
        menu_->addItem(kit::symbolIcon(GestureActionCategoryTabs::tabSymbol(category)),
                       GestureActionCategoryTabs::tabTitle(category));
    }
    // Lets the popup show every category without scrolling.
    menu_->setMaxVisibleItems(int(tabs.size()));
    kit::WheelGuard::guard(menu_);
    auto* label = new kit::StyledLabel(tr("分类"), kit::TextStyle::callout, kit::KitColour::secondary);
    kit::labelField(label, menu_, tr("操作分类"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(label, 0, Qt::AlignVCenter);
    row->addWidget(menu_, 1, Qt::AlignVCenter);
    // tabs is captured by value, so the lambda maps an index back to its category without calling
    // allTabs again; activated fires only for the user's choices.
    connect(menu_, &QComboBox::activated, this, [this, tabs](int index) {
        if (index >= 0 && std::size_t(index) < tabs.size()) Q_EMIT selected(tabs[std::size_t(index)]);
    });
}

void GestureActionCategoryMenu::setSelection(std::optional<GestureActionCategory> selection) {
    const auto tabs = GestureActionCategoryTabs::allTabs();
    // std::find compares optionals, so nullopt matches the common-actions item. A category that is
    // not in the list leaves no item selected (index -1).
    const auto found = std::find(tabs.begin(), tabs.end(), selection);
    // Blocked so that moving the selection from code emits nothing from the combo box.
    const QSignalBlocker blocker(menu_);
    menu_->setCurrentIndex(found == tabs.end() ? -1 : int(found - tabs.begin()));
}

}  // namespace glidra
