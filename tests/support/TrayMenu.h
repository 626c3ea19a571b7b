#pragma once

#include <QDBusConnection>
#include <QString>

#include <optional>

class QDBusArgument;

namespace glidra::test {

// The id of the entry labelled `label` in a dbusmenu layout, (ia{sv}av)
// with each child a variant of the same.
std::optional<int> menuEntry(const QDBusArgument& item, const QString& label);

// Whether the menu of the tray item served under `item` shows the entry
// labelled `label`.
bool shownInTrayMenu(QDBusConnection& bus, const QString& item, const QString& label);

// Chooses the entry labelled `label` in the menu of the tray item served
// under the bus name `item`, as a panel does when the user clicks it. False
// when the menu has no such entry or did not answer.
bool chooseInTrayMenu(QDBusConnection& bus, const QString& item, const QString& label);

}  // namespace glidra::test
