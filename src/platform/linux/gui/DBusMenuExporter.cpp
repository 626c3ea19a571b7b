/*
 * Exports a QMenu over com.canonical.dbusmenu by giving each QAction an integer id the first time
 * a layout request walks over it; id 0 is the root menu. Hosts read entries through GetLayout,
 * GetGroupProperties and GetProperty, and what they read is recorded in told_ (whole entries) or
 * fetched_ (partial reads). The event filter on every watched menu queues changes, and one queued
 * announce() per burst turns them into ItemsPropertiesUpdated and LayoutUpdated. Those signals go
 * out through tell() only on connections registered with exportOn(). Changes to entries no host
 * has read yet are not announced.
 */
#include "platform/linux/gui/DBusMenuExporter.h"

#include "platform/LogCategories.h"

#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QDBusMessage>
#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMenu>

#include <algorithm>

namespace glidra::linux_platform {

namespace {

// Qt marks a mnemonic with "&", the panels with "_"; a literal "_" doubles.
QString labelOf(QString text) {
    // Underscores are doubled before "&" is turned into "_", so only real mnemonics become single
    // underscores: "Save_As &File" becomes "Save__As _File", "&&" becomes "&", and a trailing lone
    // "&" becomes "_".
    text.replace(QLatin1Char('_'), QStringLiteral("__"));
    QString label;
    label.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) {
            label += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
            label += QLatin1Char('&');
            ++i;
        } else {
            label += QLatin1Char('_');
        }
    }
    return label;
}

// An empty list asks for every property, as the protocol's getters do.
bool wanted(const QStringList& names, const char* name) {
    return names.isEmpty() || names.contains(QLatin1String(name));
}

// Every property an entry may have; those at the protocol's default are left
// out.
constexpr const char* kProperties[] = {"type",        "label",        "enabled",         "visible",
                                       "toggle-type", "toggle-state", "children-display"};

}  // namespace

DBusMenuExporter::DBusMenuExporter(QMenu* menu, QObject* parent) : QObject(parent), menu_(menu) {
    registerStatusNotifierTypes();
    if (menu_) watch(menu_);
}

DBusMenuExporter::~DBusMenuExporter() = default;

// It may be called for several buses or paths; each successful registration is kept so that tell()
// reaches all of them.
bool DBusMenuExporter::exportOn(QDBusConnection bus, const QString& path) {
    const bool exported = bus.registerObject(
        path, this,
        QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals | QDBusConnection::ExportAllProperties);
    if (exported) exports_.emplace_back(bus, path);
    return exported;
}

// Sent as messages made here rather than emitted: Qt relays an exported
// signal to its D-Bus thread, which then reads the entries this thread has
// just written, handed over inside Qt where ThreadSanitizer sees no hand-off.
// Made on this thread, the message carries only its own bytes across.
void DBusMenuExporter::tell(const QString& member, const QVariantList& arguments) {
    // Before any successful exportOn() the list is empty and nothing is sent.
    for (const auto& [bus, path] : exports_) {
        QDBusMessage message = QDBusMessage::createSignal(path, QStringLiteral("com.canonical.dbusmenu"), member);
        message.setArguments(arguments);
        QDBusConnection(bus).send(message);
    }
}

QString DBusMenuExporter::textDirection() const {
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr");
}

// Ids come only from idFor() during a layout walk, so an action in the menu that no host has laid
// out yet also gives -1.
int DBusMenuExporter::idOf(const QAction* action) const { return ids_.value(action, -1); }

void DBusMenuExporter::watch(QMenu* menu) { menu->installEventFilter(this); }

// The event is passed on to the base filter, so the menu still handles it. The same action may be
// queued several times; announce() drops the repeats.
bool DBusMenuExporter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ActionAdded:
        case QEvent::ActionRemoved:
            layoutChanged_ = true;
            changed();
            break;
        case QEvent::ActionChanged:
            changedActions_.append(static_cast<QActionEvent*>(event)->action());
            changed();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

// announcing_ is cleared at the start of announce(), so a change made during the announcement
// queues a new one.
void DBusMenuExporter::changed() {
    if (announcing_) return;
    announcing_ = true;
    // One announcement for a burst: the menu's sync changes several entries.
    QMetaObject::invokeMethod(this, &DBusMenuExporter::announce, Qt::QueuedConnection);
}

void DBusMenuExporter::announce() {
    announcing_ = false;
    DBusMenuItems updated;
    DBusMenuItemKeysList removed;
    // The list is swapped out before the walk. An entry is skipped when its action has gone, when
    // it has no id, when no host has read it, or when it is already in `updated`.
    for (const QPointer<QAction>& action : std::exchange(changedActions_, {})) {
        // An entry no host has seen yet is read whole when it is.
        const int id = action ? idOf(action) : -1;
        const bool whole = told_.contains(id);
        if (id < 0 || !(whole || fetched_.contains(id)) ||
            std::any_of(updated.begin(), updated.end(), [id](const auto& item) { return item.id == id; })) {
            continue;
        }
        const QVariantMap now = propertiesOf(action, {});
        // Of an entry the host fetched only some properties of, everything
        // is told again.
        const QVariantMap before = told_.value(id);
        QVariantMap changedProperties;
        for (auto it = now.constBegin(); it != now.constEnd(); ++it) {
            // For an entry read whole, only values that differ from the last told ones go out. For
            // a partly read entry, every current property goes out.
            if (!whole || before.value(it.key()) != it.value()) changedProperties.insert(it.key(), it.value());
        }
        // Back at the protocol's default: the host drops what it held.
        QStringList gone;
        for (const char* name : kProperties) {
            const QString key = QString::fromLatin1(name);
            // A property absent now is removed if it was told before. For a partly read entry,
            // every absent property is removed, because what the host holds is unknown.
            if (!now.contains(key) && (!whole || before.contains(key))) gone.append(key);
        }
        // The full current state is stored, so the next change to this entry is compared property
        // by property.
        told_.insert(id, now);
        if (!changedProperties.isEmpty()) updated.append(DBusMenuItem{id, changedProperties});
        if (!gone.isEmpty()) removed.append(DBusMenuItemKeys{id, gone});
    }
    if (!updated.isEmpty() || !removed.isEmpty()) {
        tell(QStringLiteral("ItemsPropertiesUpdated"), {QVariant::fromValue(updated), QVariant::fromValue(removed)});
    }
    // The revision is raised before it is sent; parent 0 tells hosts to reread from the root.
    if (std::exchange(layoutChanged_, false)) tell(QStringLiteral("LayoutUpdated"), {++revision_, 0});
}

int DBusMenuExporter::idFor(QAction* action) {
    const auto known = ids_.constFind(action);
    if (known != ids_.constEnd()) return *known;
    // Ids start at 1 because 0 is the root, and they are never handed out twice. The destroyed
    // handler below removes both mappings.
    const int id = nextId_++;
    ids_.insert(action, id);
    actions_.insert(id, action);
    connect(action, &QObject::destroyed, this, [this, id, action] {
        ids_.remove(action);
        actions_.remove(id);
    });
    // A submenu is watched once its action has an id, so its changes are heard as well.
    if (action->menu()) watch(action->menu());
    return id;
}

QAction* DBusMenuExporter::actionOf(int id) const { return actions_.value(id); }

QMenu* DBusMenuExporter::menuOf(int id) const {
    if (id == 0) return menu_;
    QAction* action = actionOf(id);
    return action ? action->menu() : nullptr;
}

QVariantMap DBusMenuExporter::propertiesOf(QAction* action, const QStringList& names) const {
    QVariantMap properties;
    const auto put = [&](const char* name, QVariant value) {
        if (wanted(names, name)) properties.insert(QString::fromLatin1(name), std::move(value));
    };
    // A separator carries only its type and gets no label.
    if (action->isSeparator()) {
        put("type", QStringLiteral("separator"));
    } else {
        put("label", labelOf(action->text()));
    }
    // Only what differs from the protocol's defaults.
    if (!action->isEnabled()) put("enabled", false);
    if (!action->isVisible()) put("visible", false);
    if (action->isCheckable()) {
        // A checkable action in an exclusive group is shown as a radio item; any other checkable
        // action is a checkmark.
        put("toggle-type", action->actionGroup() && action->actionGroup()->isExclusive() ? QStringLiteral("radio")
                                                                                         : QStringLiteral("checkmark"));
        put("toggle-state", action->isChecked() ? 1 : 0);
    }
    if (action->menu()) put("children-display", QStringLiteral("submenu"));
    return properties;
}

// A negative depth walks the whole tree, and 0 returns the item alone. With depth 1, the item
// comes back with its direct children, but without the children's children. Every child reached is
// given an id and recorded through fetched().
DBusMenuLayoutItem DBusMenuExporter::layoutOf(int id, QMenu* menu, int depth, const QStringList& names) {
    DBusMenuLayoutItem item;
    item.id = id;
    // The root has no action; its only property is children-display.
    if (id == 0) {
        if (wanted(names, "children-display"))
            item.properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    } else if (QAction* action = actionOf(id)) {
        item.properties = propertiesOf(action, names);
        fetched(id, names, item.properties);
    }
    if (!menu || depth == 0) return item;
    for (QAction* action : menu->actions()) {
        const int child = idFor(action);
        item.children.append(layoutOf(child, action->menu(), depth < 0 ? depth : depth - 1, names));
    }
    return item;
}

uint DBusMenuExporter::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                 DBusMenuLayoutItem& layout) {
    // For an unknown parent, the reply is an empty item with id 0 and the current revision.
    if (parentId != 0 && !actionOf(parentId)) {
        layout = DBusMenuLayoutItem{};
        return revision_;
    }
    layout = layoutOf(parentId, menuOf(parentId), recursionDepth, propertyNames);
    return revision_;
}

DBusMenuItems DBusMenuExporter::GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames) {
    DBusMenuItems items;
    for (const int id : ids) {
        if (id == 0) {
            // The root is answered whatever names are asked for. Unknown ids are left out of the
            // reply without an error.
            items.append(DBusMenuItem{0, {{QStringLiteral("children-display"), QStringLiteral("submenu")}}});
        } else if (QAction* action = actionOf(id)) {
            items.append(DBusMenuItem{id, propertiesOf(action, propertyNames)});
            fetched(id, propertyNames, items.back().properties);
        }
    }
    return items;
}

QDBusVariant DBusMenuExporter::GetProperty(int id, const QString& name) {
    QAction* action = actionOf(id);
    if (!action) return QDBusVariant(QVariant());
    // propertiesOf() omits defaults, so a property at its default, or any property of id 0, comes
    // back as an invalid variant. This read is not recorded in told_ or fetched_.
    return QDBusVariant(propertiesOf(action, {name}).value(name));
}

void DBusMenuExporter::Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp) {
    Q_UNUSED(data);
    Q_UNUSED(timestamp);
    handleEvent(id, eventId);
}

QList<int> DBusMenuExporter::EventGroup(const DBusMenuEvents& events) {
    QList<int> unknown;
    for (const DBusMenuEvent& event : events) {
        // Only ids for which handleEvent() returns false are reported back.
        if (!handleEvent(event.id, event.eventId)) unknown.append(event.id);
    }
    return unknown;
}

bool DBusMenuExporter::handleEvent(int id, const QString& eventId) {
    QMenu* menu = menuOf(id);
    QAction* action = actionOf(id);
    // It returns false only for a nonzero id with no action; ignored events still count as
    // handled.
    if (id != 0 && !action) return false;
    if (eventId == QLatin1String("clicked")) {
        // Clicks on a submenu's entry, or on a disabled or hidden entry, are accepted but do
        // nothing.
        if (!action || action->menu() || !action->isEnabled() || !action->isVisible()) return true;
        qCDebug(lcServices) << "panel menu entry chosen:" << action->objectName();
        // After the answer to the panel: what the entry does may end the
        // program.
        QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
    } else if (eventId == QLatin1String("opened") && menu) {
        Q_EMIT menu->aboutToShow();
    } else if (eventId == QLatin1String("closed") && menu) {
        Q_EMIT menu->aboutToHide();
    }
    return true;
}

bool DBusMenuExporter::AboutToShow(int id) {
    // The entries are announced as they change: nothing to fetch first.
    if (QMenu* menu = menuOf(id)) Q_EMIT menu->aboutToShow();
    // false tells the host that the layout needs no refresh before showing.
    return false;
}

QList<int> DBusMenuExporter::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
    for (const int id : ids) {
        if (QMenu* menu = menuOf(id)) {
            Q_EMIT menu->aboutToShow();
        } else {
            // An id that opens no menu is listed as an error, and that includes an ordinary entry
            // without a submenu.
            idErrors.append(id);
        }
    }
    // The empty list means no menu needs its layout refreshed.
    return {};
}

}  // namespace glidra::linux_platform
