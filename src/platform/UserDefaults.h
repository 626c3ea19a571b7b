#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace glidra {

// One stored value. The kinds stay apart: a Boolean never reads back as a
// number, nor data as a string, nor a JSON value as anything else, because
// the settings treat a value of the wrong kind as absent. A JSON value is
// what a person can read and mend in the file: rules, bindings, edges.
using DefaultsValue = std::variant<bool, std::int64_t, double, QString, QByteArray, QJsonValue>;

// One key set to a value, or removed (no value).
struct DefaultsChange {
    QString key;
    std::optional<DefaultsValue> value;
};

// What a store found at start and could not offer the program.
struct DefaultsFindings {
    enum class Document {
        usable,    // read, or there was none
        damaged,   // not a settings document: kept aside, the store started empty
        tooLarge,  // larger than a store reads: kept aside, the store started empty
    };
    Document document = Document::usable;
    // Where a document kept aside now is.
    QString keptAs;
    // The size past which a document is not read, in bytes.
    qint64 sizeLimit = 0;
    // Keys whose stored value is of no kind the store knows: left in the
    // document as they are, and not offered.
    QStringList unreadableKeys;
    // Lists longer than a store reads: the entries past its length, moved
    // as they were to a file of their own.
    struct ListPastLength {
        QString key;
        qsizetype entries = 0;
        QString keptAs;
        friend bool operator==(const ListPastLength&, const ListPastLength&) = default;
    };
    std::vector<ListPastLength> listsPastLength;
};

// The application's user defaults: a flat typed key-value store, written
// through at once.
class UserDefaults {
public:
    // The most entries a stored list keeps; the rules' limit. Read past it,
    // a list of any length would take the memory of every entry at start.
    static constexpr qsizetype maximumListEntries = 10'000;

    virtual ~UserDefaults() = default;

    virtual std::optional<DefaultsValue> value(const QString& key) const = 0;
    // Makes the changes durable together, in one write. False when they
    // could not be made durable: the store keeps them in memory either way
    // and carries them again with its next write, so a write that succeeds
    // makes every value the store holds durable.
    virtual bool apply(const std::vector<DefaultsChange>& changes) = 0;
    // Why the values are not durable, in words the user can be shown: the
    // reason the last write failed, or why the stored values could not be
    // read at start (every write then fails, so that they are never
    // replaced). Empty when the last write succeeded.
    virtual QString failure() const = 0;
    // What the store found at start but could not offer.
    virtual DefaultsFindings findings() const = 0;
    // Where the values are kept, as the user finds them (a file's path).
    virtual QString location() const = 0;
    // Keeps a copy of the stored values as they are now beside them, for a
    // program that reads only an older form, before values are rewritten
    // in a newer one. The copy's location; nothing when there is nothing to
    // copy or the copy failed.
    virtual std::optional<QString> keepCopy() = 0;
    // Reads the values again, as another process of the user may have
    // written them; the changes this store has not yet made durable keep
    // their values. False, and the values as they were, when the stored
    // values cannot be read now.
    virtual bool reload() = 0;

    bool setValue(const QString& key, const DefaultsValue& value) { return apply({DefaultsChange{key, value}}); }
    bool removeValue(const QString& key) { return apply({DefaultsChange{key, std::nullopt}}); }

    // Typed readings; a value of another kind reads as absent.
    std::optional<bool> boolean(const QString& key) const;
    std::optional<QString> string(const QString& key) const;
    std::optional<QByteArray> data(const QString& key) const;
    std::optional<QJsonValue> json(const QString& key) const;
    // A number of either kind as a double.
    std::optional<double> number(const QString& key) const;

    // The store's own Boolean reading: absent is false, a number is true when
    // not zero, a string is true when it reads "YES", "true" or a non-zero
    // integer, as the platform's defaults do.
    bool boolValue(const QString& key) const;
};

// Gives each of `keys` in `into` the value it has in `from`, or none where
// `from` has none: a store's own changes laid over values read from the file.
void copyValues(QHash<QString, DefaultsValue>& into, const QHash<QString, DefaultsValue>& from,
                const QSet<QString>& keys);

// A size as the user reads it, in the units of the stores' limits: MiB with
// one decimal, or bytes below one MiB. Never in the locale's digits.
QString defaultsSizeText(qint64 bytes);

}  // namespace glidra
