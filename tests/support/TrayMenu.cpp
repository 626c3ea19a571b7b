/*
 * Finds entries of a tray item's dbusmenu by label and clicks them the way a panel does.
 * trayMenuEntry fetches the whole layout of the item's /MenuBar object with GetLayout. findEntry
 * then walks that nested (ia{sv}av) tree depth first and keeps the first entry whose label
 * matches, along with its visible flag. menuEntry runs the same search on a layout the caller
 * already holds. shownInTrayMenu reads the flag, and chooseInTrayMenu sends an Event "clicked" to
 * the entry's id.
 */
#include "support/TrayMenu.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>

namespace glidra::test {

namespace {

// The entry labelled `label`: its id, and whether it is shown.
std::optional<std::pair<int, bool>> findEntry(const QDBusArgument& item, const QString& label) {
    int id = 0;
    QVariantMap properties;
    item.beginStructure();
    item >> id >> properties;
    std::optional<std::pair<int, bool>> found;
    if (properties.value(QStringLiteral("label")).toString() == label) {
        // A layout that gives no "visible" property counts as shown.
        found = {id, properties.value(QStringLiteral("visible"), true).toBool()};
    }
    // Children are read even after a match so the argument is consumed to the end of the array
    // before endStructure. The parent's match wins over its children's, and an earlier child's
    // match wins over a later one's.
    item.beginArray();
    while (!item.atEnd()) {
        QDBusVariant child;
        item >> child;
        const auto inChild = findEntry(child.variant().value<QDBusArgument>(), label);
        if (!found) found = inChild;
    }
    item.endArray();
    item.endStructure();
    return found;
}

std::optional<std::pair<int, bool>> trayMenuEntry(QDBusConnection& bus, const QString& item, const QString& label) {
    QDBusMessage layout = QDBusMessage::createMethodCall(
        item, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
    // Parent id 0 is the root, depth -1 asks for every level, and an empty property list asks for
    // all properties.
    layout.setArguments({0, -1, QStringList()});
    const QDBusMessage reply = bus.call(layout);
    // A reply is expected to carry a revision and the layout; an error or any other shape reads as
    // no such entry.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2) return std::nullopt;
    return findEntry(reply.arguments().at(1).value<QDBusArgument>(), label);
}

}  // namespace

std::optional<int> menuEntry(const QDBusArgument& item, const QString& label) {
    const auto found = findEntry(item, label);
    if (!found) return std::nullopt;
    return found->first;
}

bool shownInTrayMenu(QDBusConnection& bus, const QString& item, const QString& label) {
    const auto entry = trayMenuEntry(bus, item, label);
    return entry && entry->second;
}

bool chooseInTrayMenu(QDBusConnection& bus, const QString& item, const QString& label) {
    const auto found = trayMenuEntry(bus, item, label);
    if (!found) return false;
    const std::optional<int> entry = found->first;
    QDBusMessage click = QDBusMessage::createMethodCall(
        item, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"));
    // Event takes the id, the event name, a data variant and a timestamp; 0u makes the timestamp
    // go out as an unsigned integer.
    click.setArguments({*entry, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    return bus.call(click).type() == QDBusMessage::ReplyMessage;
}

}  // namespace glidra::test
