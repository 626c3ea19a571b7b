#pragma once

#include "actions/GestureActionCategory.h"

#include <QWidget>

#include <optional>

class QComboBox;

namespace glidra {

// The library's tabs folded into one menu of the same ten ("分类" beside
// it), for a library too short for the grid.
class GestureActionCategoryMenu : public QWidget {
    Q_OBJECT
public:
    explicit GestureActionCategoryMenu(QWidget* parent = nullptr);

    // From the owner: no signal.
    void setSelection(std::optional<GestureActionCategory> selection);

    QComboBox* menu() const { return menu_; }

Q_SIGNALS:
    // The user chose an entry: its category (none for the common actions).
    void selected(std::optional<glidra::GestureActionCategory> category);

private:
    QComboBox* menu_;
};

}  // namespace glidra
