#pragma once

#include "actions/GestureActionCategory.h"

#include <QWidget>

class QAbstractButton;

#include <optional>
#include <utility>
#include <vector>

namespace glidra {

// The library's ten tabs in two columns: the common actions ("常用动作"),
// then the nine categories. The tab of the selection shows selected (its
// button checked), except while searching, when none does. A tab is a radio
// button to a screen reader: pressing it or toggling it on chooses it.
class GestureActionCategoryTabs : public QWidget {
    Q_OBJECT
public:
    explicit GestureActionCategoryTabs(QWidget* parent = nullptr);

    // From the owner: no signal.
    void setSelection(std::optional<GestureActionCategory> selection);
    std::optional<GestureActionCategory> selection() const { return selection_; }
    void setSearching(bool searching);

    // "categoryTab:common" and "categoryTab:<raw>".
    static QString tabName(std::optional<GestureActionCategory> category);
    static QString tabTitle(std::optional<GestureActionCategory> category);
    static QString tabSymbol(std::optional<GestureActionCategory> category);
    // The common tab, then the nine categories.
    static std::vector<std::optional<GestureActionCategory>> allTabs();

Q_SIGNALS:
    // A tab was clicked: its category (none for the common tab), after the
    // selection took it.
    void selected(std::optional<glidra::GestureActionCategory> category);

private:
    void refresh();
    void choose(std::optional<GestureActionCategory> category);

    std::optional<GestureActionCategory> selection_;
    bool searching_ = false;
    bool refreshing_ = false;
    std::vector<std::pair<std::optional<GestureActionCategory>, QAbstractButton*>> tabs_;
};

}  // namespace glidra
