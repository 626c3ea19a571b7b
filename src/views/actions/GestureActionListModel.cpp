/*
 * Lists every GestureAction except none, in enumAllCases order, and answers each row's roles from
 * three things: the action, the selected action and the DesktopAbilities. When
 * unavailabilityOnDesktop gives a reason, the row carries that reason and a mark, and it loses its
 * enabled and selectable flags unless it is selected_. setSelectedAction signals only the two rows
 * whose selection changed. setDesktopAbilities resets the whole model. rowOf and actionAt convert
 * between rows and actions for the view and filter above.
 */
#include "views/actions/GestureActionListModel.h"

#include <algorithm>

namespace glidra {

GestureActionListModel::GestureActionListModel(QObject* parent)
    : QAbstractListModel(parent), abilities_{qEnvironmentVariable("XDG_CURRENT_DESKTOP")} {
    for (const auto action : enumAllCases<GestureAction>()) {
        // none never gets a row, so when selected_ is none no row reads as selected and
        // rowOf(none) is -1.
        if (action != GestureAction::none) actions_.push_back(action);
    }
}

int GestureActionListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(actions_.size());
}

QVariant GestureActionListModel::data(const QModelIndex& index, int role) const {
    // A valid index has a non-negative row, and comparing with rowCount() keeps actionAt's at() in
    // range.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const GestureAction action = actionAt(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return title(action);
        case Qt::AccessibleTextRole: {
            // Screen readers hear what the row shows: the mark, and which row
            // is the rule's action.
            QString spoken = title(action);
            spoken += unavailabilityMark(action, abilities_);
            // Only the selected row gets the translated suffix appended.
            return action == selected_ ? spoken + tr("，已选择") : spoken;
        }
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole:
        case UnavailableRole:
            // These three roles share one value: the reason string, or an invalid QVariant when
            // the action works here. The delegate tests UnavailableRole with isValid().
            if (auto reason = unavailabilityOnDesktop(action, abilities_)) return *reason;
            return {};
        case UnavailableMarkRole:
            return unavailabilityMark(action, abilities_);
        case ActionRole:
            // Readers turn this back into an action with GestureAction(int).
            return int(action);
        case RawRole:
            return enumRaw(action);
        case SymbolRole:
            return symbolName(action);
        case SelectedRole:
            return action == selected_;
        default:
            return {};
    }
}

QHash<int, QByteArray> GestureActionListModel::roleNames() const {
    // The base names such as display are kept; the custom roles are added on top by name.
    auto names = QAbstractListModel::roleNames();
    names.insert(ActionRole, "action");
    names.insert(RawRole, "raw");
    names.insert(SymbolRole, "symbol");
    names.insert(SelectedRole, "selected");
    names.insert(UnavailableRole, "unavailable");
    return names;
}

Qt::ItemFlags GestureActionListModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= rowCount()) return Qt::NoItemFlags;
    // The rule's own action stays selectable, so that it still reads as the
    // one chosen.
    const GestureAction action = actionAt(index.row());
    // Not choosable and not the rule's action: the flags lack ItemIsEnabled and ItemIsSelectable,
    // so the view can neither select nor enable the row.
    if (action != selected_ && !isChoosable(action)) return Qt::ItemNeverHasChildren;
    return QAbstractListModel::flags(index);
}

void GestureActionListModel::setDesktopAbilities(const DesktopAbilities& abilities) {
    // Equal abilities skip the reset, because a reset also clears the view's selection and current
    // row.
    if (abilities == abilities_) return;
    // A full reset rather than dataChanged, since the marks, tooltips and flags of any row may
    // change at once.
    beginResetModel();
    abilities_ = abilities;
    endResetModel();
}

bool GestureActionListModel::isChoosable(GestureAction action) const {
    // Choosable exactly when there is no reason the action cannot work here.
    return !unavailabilityOnDesktop(action, abilities_).has_value();
}

int GestureActionListModel::rowOf(GestureAction action) const {
    const auto found = std::find(actions_.begin(), actions_.end(), action);
    // -1 for an action with no row, which includes none.
    return found == actions_.end() ? -1 : int(found - actions_.begin());
}

void GestureActionListModel::setSelectedAction(GestureAction action) {
    // Nothing changes, so no signal is sent.
    if (action == selected_) return;
    // Rows are looked up on both sides of the change, and either one may be -1 when the action is
    // none.
    const int before = rowOf(selected_);
    selected_ = action;
    const int after = rowOf(selected_);
    // The selection moves the spoken text and, for an action this desktop
    // cannot run, whether the row can be picked.
    for (const int row : {before, after}) {
        if (row >= 0) Q_EMIT dataChanged(index(row), index(row), {SelectedRole, Qt::AccessibleTextRole});
    }
}

}  // namespace glidra
