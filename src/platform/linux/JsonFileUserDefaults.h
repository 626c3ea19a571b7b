#pragma once

#include "platform/UserDefaults.h"
#include "common/LongJsonLists.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

namespace glidra::linux_platform {

// The user defaults as one typed JSON document (normally
// ~/.config/Glidra/settings.json). A write takes the document as it is on
// disk, under a lock file, puts in only the keys this process changed, and
// replaces it atomically: a crash never leaves it truncated, and two
// processes do not undo each other's changes. A document that was read but
// cannot be decoded is moved aside, never overwritten, and the store starts
// empty; one that cannot be read at all is left alone, and the store runs on
// what it holds in memory, refusing every write, with failure() saying why.
//
// Each key maps to an object naming its kind, so kinds survive the trip,
// and what the program keeps as JSON (rules, bindings, edges) stands in the
// file as JSON a person can read and mend, one key to a line and one entry
// of a list to a line:
//   {
//   "edgeWidth": {"double":0.08},
//   "freeformRules": {"json": [
//   {"action":"missionControl","gesture":{...},...},
//   {"action":"openURL",...}
//   ]},
//   "restoreEnabled": {"bool":true}
//   }
// Earlier versions wrote those as base64 data ({"data": "W3si..."}), which
// still reads; they read none of the "json" entries, and keep them in the
// file as they are.
//
// A list longer than maximumListEntries is not read past that length: the
// entries past it are moved, as they were, to a file beside
// (settings.json.freeformRules-past-limit-<time>), and findings() names it.
//
// The file and its folder are for the user alone. At start the store takes
// away any access others have to them, and removes the temporary copies that
// a save cut short by a kill left beside the file.
class JsonFileUserDefaults final : public UserDefaults {
public:
    // A larger document is not read: it is set aside as a damaged one is.
    // Nor is one written: a save that would pass it is refused.
    static constexpr qint64 kMaximumDocumentSize = 64 * 1024 * 1024;

    // `lockTimeout` is how long a write waits for another process's write.
    explicit JsonFileUserDefaults(QString path, std::chrono::milliseconds lockTimeout = std::chrono::seconds(5),
                                  qint64 maximumDocumentSize = kMaximumDocumentSize,
                                  qsizetype maximumListEntries = UserDefaults::maximumListEntries);

    // The standard location: $XDG_CONFIG_HOME/Glidra/settings.json.
    static QString standardPath();

    std::optional<DefaultsValue> value(const QString& key) const override;
    bool apply(const std::vector<DefaultsChange>& changes) override;
    QString failure() const override { return failure_; }
    DefaultsFindings findings() const override { return findings_; }
    QString location() const override { return path_; }
    // Beside the file, as settings.json.old-format (numbered when one is
    // there already), for the user alone.
    std::optional<QString> keepCopy() override;
    // A document that cannot be read or decoded now is left as it is: the
    // next write of this process deals with it.
    bool reload() override;

    const QString& path() const { return path_; }
    // Where an undecodable document was moved, if one was.
    const QString& setAsidePath() const { return setAsidePath_; }

private:
    enum class Reading { absent, read, undecodable, tooLarge, failed };
    enum class SetAsideAt { load, save };
    struct Document {
        Reading reading = Reading::absent;
        QJsonObject object;  // when read
        QString failure;     // when failed
        // When lists ran past the length read: the text as read, those
        // lists, and the text without their rest, which was parsed.
        QByteArray text;
        std::vector<LongJsonList> longLists;
        QByteArray cutText;
        // Data values taken out of the text before parsing, by key; decoded
        // when asked for (nothing where the text is no base64).
        std::vector<std::pair<QString, std::optional<QByteArray>>> data;
    };
    // An earlier version's rules are one base64 value as long as the list:
    // parsed, it would take several times its size. Data values are taken
    // out of the text and decoded from it at start, and left out of the
    // document at a save that replaces them all.
    enum class DataValues { parsed, decoded, takenOut };
    Document read(DataValues dataValues) const;
    void load();
    void tidyAtStart();
    bool save();
    bool setAside(Reading reading, SetAsideAt when);
    // Moves the rest of a long list to a file of its own: false, with the
    // failure, when it cannot.
    bool keepRest(const Document& document, const LongJsonList& list);
    bool fail(QString reason);

    QString path_;
    std::chrono::milliseconds lockTimeout_;
    qint64 maximumDocumentSize_;
    qsizetype maximumListEntries_;
    QString setAsidePath_;
    QHash<QString, DefaultsValue> values_;
    // Set or removed by this process and not yet saved.
    QSet<QString> changed_;
    QString failure_;
    // Why the document could not be read at start; every write is refused.
    QString readFailure_;
    DefaultsFindings findings_;
};

}  // namespace glidra::linux_platform
