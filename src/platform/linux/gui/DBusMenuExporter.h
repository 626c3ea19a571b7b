#pragma once

#include "platform/linux/gui/StatusNotifierTypes.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <utility>
#include <vector>

class QAction;
class QMenu;

namespace glidra::linux_platform {

// A menu of the program's, exported on the session bus as
// com.canonical.dbusmenu, the way a StatusNotifierItem's host shows it: the
// panel draws the entries and sends the clicks back. Entries follow the
// menu's actions (text, shown or hidden, enabled, checked, separators,
// submenus). As the protocol has it, an entry's changed properties are
// announced with ItemsPropertiesUpdated (what a host that fetched the entry
// before must read again: GNOME's AppIndicator takes a new layout revision
// for a change of the menu's shape alone), and entries added or removed as a
// new layout revision. The object's public slots, signals and properties are
// the interface.
class DBusMenuExporter final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)

public:
    // `menu` outlives the exporter or is deleted first; it stays the caller's.
    explicit DBusMenuExporter(QMenu* menu, QObject* parent = nullptr);
    ~DBusMenuExporter() override;

    // Puts the menu on `bus` at `path`; false when the path is taken.
    bool exportOn(QDBusConnection bus, const QString& path);

    uint version() const { return 3; }
    QString textDirection() const;
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }
    uint revision() const { return revision_; }

    // The entry's id for `action`, or -1 when it is not in the menu.
    int idOf(const QAction* action) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

public Q_SLOTS:
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   glidra::linux_platform::DBusMenuLayoutItem& layout);
    glidra::linux_platform::DBusMenuItems GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames);
    QDBusVariant GetProperty(int id, const QString& name);
    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    QList<int> EventGroup(const glidra::linux_platform::DBusMenuEvents& events);
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

    // The protocol's signals, declared for introspection; sent by tell().
Q_SIGNALS:
    void ItemsPropertiesUpdated(const glidra::linux_platform::DBusMenuItems& updatedProperties,
                                const glidra::linux_platform::DBusMenuItemKeysList& removedProperties);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    // The menu an id opens: the root for 0, a submenu's for its action.
    QMenu* menuOf(int id) const;
    QAction* actionOf(int id) const;
    int idFor(QAction* action);
    QVariantMap propertiesOf(QAction* action, const QStringList& names) const;
    DBusMenuLayoutItem layoutOf(int id, QMenu* menu, int depth, const QStringList& names);
    void watch(QMenu* menu);
    // Announces what changed once the current burst of changes is over.
    void changed();
    void announce();
    // Sends the menu's signal `member` on every connection it is exported on.
    void tell(const QString& member, const QVariantList& arguments);
    // A host read the entry's properties: all of them (`names` empty), as
    // they are now, or some.
    void fetched(int id, const QStringList& names, const QVariantMap& properties) {
        if (names.isEmpty()) {
            told_.insert(id, properties);
        } else {
            fetched_.insert(id);
        }
    }
    bool handleEvent(int id, const QString& eventId);

    QPointer<QMenu> menu_;
    QHash<int, QPointer<QAction>> actions_;
    QHash<const QAction*, int> ids_;
    int nextId_ = 1;
    uint revision_ = 1;
    bool announcing_ = false;
    bool layoutChanged_ = false;
    QList<QPointer<QAction>> changedActions_;
    // What hosts last read of each entry: the whole of it, or only a part.
    QHash<int, QVariantMap> told_;
    QSet<int> fetched_;
    std::vector<std::pair<QDBusConnection, QString>> exports_;
};

}  // namespace glidra::linux_platform
