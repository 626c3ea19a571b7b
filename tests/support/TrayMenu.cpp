#include "support/TrayMenu.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>

namespace glidra::test {

std::optional<int> menuEntry(const QDBusArgument& item, const QString& label) {
    int id = 0;
    QVariantMap properties;
    item.beginStructure();
    item >> id >> properties;
    std::optional<int> found;
    if (properties.value(QStringLiteral("label")).toString() == label) found = id;
    item.beginArray();
    while (!item.atEnd()) {
        QDBusVariant child;
        item >> child;
        const auto inChild = menuEntry(child.variant().value<QDBusArgument>(), label);
        if (!found) found = inChild;
    }
    item.endArray();
    item.endStructure();
    return found;
}

bool chooseInTrayMenu(QDBusConnection& bus, const QString& item, const QString& label) {
    QDBusMessage layout = QDBusMessage::createMethodCall(
        item, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
    layout.setArguments({0, -1, QStringList()});
    const QDBusMessage reply = bus.call(layout);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2) return false;
    const auto entry = menuEntry(reply.arguments().at(1).value<QDBusArgument>(), label);
    if (!entry) return false;
    QDBusMessage click = QDBusMessage::createMethodCall(
        item, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"));
    click.setArguments({*entry, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    return bus.call(click).type() == QDBusMessage::ReplyMessage;
}

}  // namespace glidra::test
