/*
 * Turns icons into the pixel lists a StatusNotifierItem publishes and teaches QtDBus the
 * structures of the item and its exported menu. Each type has a pair of streaming operators that
 * write and read its fields in one fixed order inside a D-Bus structure; both directions must keep
 * to the same order and to the signatures in the header. registerStatusNotifierTypes has to run
 * before any of these values crosses the bus.
 */
#include "platform/linux/gui/StatusNotifierTypes.h"

#include <QDBusMetaType>
#include <QIcon>
#include <QImage>
#include <QtEndian>

#include <algorithm>
#include <mutex>

namespace glidra::linux_platform {

SniIconPixmaps iconPixmaps(const QIcon& icon) {
    SniIconPixmaps images;
    // Sizes go smallest first; QIcon::pixmap can return an image smaller than asked, so what is
    // kept is the image's own size, not the requested one.
    for (const int side : {16, 22, 24, 32, 48, 64}) {
        const QImage image = icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull()) continue;
        SniIconPixmap pixmap{image.width(), image.height(), {}};
        // Requests that yield the same dimensions are kept once, the first found.
        if (std::any_of(images.cbegin(), images.cend(), [&pixmap](const SniIconPixmap& known) {
                return known.width == pixmap.width && known.height == pixmap.height;
            })) {
            continue;
        }
        // Four bytes per pixel: a 24 by 24 image takes 2304 bytes.
        pixmap.bytes.resize(qsizetype(image.width()) * image.height() * 4);
        auto* out = reinterpret_cast<uchar*>(pixmap.bytes.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
            // Each ARGB32 pixel is read as a native 32-bit word and written big-endian, so alpha
            // comes first in the bytes whatever the host's byte order.
            for (int x = 0; x < image.width(); ++x, out += 4) qToBigEndian<quint32>(line[x], out);
        }
        images.append(std::move(pixmap));
    }
    return images;
}

void registerStatusNotifierTypes() {
    // call_once reduces repeated calls, concurrent ones included, to one registration.
    static std::once_flag once;
    std::call_once(once, [] {
        qDBusRegisterMetaType<SniIconPixmap>();
        qDBusRegisterMetaType<SniIconPixmaps>();
        qDBusRegisterMetaType<SniToolTip>();
        qDBusRegisterMetaType<DBusMenuLayoutItem>();
        qDBusRegisterMetaType<DBusMenuItem>();
        qDBusRegisterMetaType<DBusMenuItems>();
        qDBusRegisterMetaType<DBusMenuItemKeys>();
        qDBusRegisterMetaType<DBusMenuItemKeysList>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        qDBusRegisterMetaType<DBusMenuEvents>();
        // The lists by the names the D-Bus objects' signatures give them.
        qRegisterMetaType<SniIconPixmaps>("glidra::linux_platform::SniIconPixmaps");
        qRegisterMetaType<DBusMenuItems>("glidra::linux_platform::DBusMenuItems");
        qRegisterMetaType<DBusMenuItemKeysList>("glidra::linux_platform::DBusMenuItemKeysList");
        qRegisterMetaType<DBusMenuEvents>("glidra::linux_platform::DBusMenuEvents");
    });
}

QDBusArgument& operator<<(QDBusArgument& argument, const SniIconPixmap& value) {
    argument.beginStructure();
    argument << value.width << value.height << value.bytes;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, SniIconPixmap& value) {
    argument.beginStructure();
    argument >> value.width >> value.height >> value.bytes;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const SniToolTip& value) {
    argument.beginStructure();
    // Field order here is the wire order of (sa(iiay)ss); the images go through the registered
    // list type and so the SniIconPixmap operators.
    argument << value.iconName << value.images << value.title << value.description;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, SniToolTip& value) {
    argument.beginStructure();
    argument >> value.iconName >> value.images >> value.title >> value.description;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayoutItem& value) {
    argument.beginStructure();
    argument << value.id << value.properties;
    // Children go in an array of variants, each wrapping a whole DBusMenuLayoutItem, so nesting of
    // any depth recurses through the variant's registered type.
    argument.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const DBusMenuLayoutItem& child : value.children) argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayoutItem& value) {
    argument.beginStructure();
    argument >> value.id >> value.properties;
    argument.beginArray();
    // Cleared first so reading into a reused value does not add to its old children.
    value.children.clear();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        // qdbus_cast unpacks the variant's argument into a DBusMenuLayoutItem, calling this
        // operator again for each nested level.
        value.children.append(qdbus_cast<DBusMenuLayoutItem>(child.variant()));
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

// Same layout as DBusMenuItemKeys except the properties are a map of values, not a list of names.
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItem& value) {
    argument.beginStructure();
    argument << value.id << value.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItem& value) {
    argument.beginStructure();
    argument >> value.id >> value.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemKeys& value) {
    argument.beginStructure();
    argument << value.id << value.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemKeys& value) {
    argument.beginStructure();
    argument >> value.id >> value.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& value) {
    argument.beginStructure();
    // timestamp is unsigned, which QtDBus sends as u, matching (isvu).
    argument << value.id << value.eventId << value.data << value.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& value) {
    argument.beginStructure();
    argument >> value.id >> value.eventId >> value.data >> value.timestamp;
    argument.endStructure();
    return argument;
}

}  // namespace glidra::linux_platform
