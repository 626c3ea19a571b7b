#include "platform/linux/JsonFileUserDefaults.h"

#include "platform/LogCategories.h"
#include "platform/PrivateFiles.h"
#include "platform/StorageCondition.h"
#include "platform/linux/AtomicFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLockFile>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <utility>

namespace glidra::linux_platform {

namespace {

QString text(const char* sourceText) { return QCoreApplication::translate("Glidra", sourceText); }

QString unreadableText(const QString& path, const QString& reason) {
    return text("无法读取设置文件 %1：%2").arg(path, reason);
}

QString fullDiskText(const QString& folder) { return text("设置文件夹 %1 所在的磁盘已满。").arg(folder); }

// A read-only or full disk in words of its own; nothing when the folder's
// file system reports neither.
std::optional<QString> storageProblem(const QString& folder) {
    switch (storageCondition(folder)) {
        case StorageCondition::readOnly:
            return text("设置文件夹 %1 所在的磁盘是只读的。").arg(folder);
        case StorageCondition::full:
            return fullDiskText(folder);
        case StorageCondition::usable:
            break;
    }
    return std::nullopt;
}

std::optional<DefaultsValue> decodeEntry(const QJsonValue& entry) {
    if (!entry.isObject()) return std::nullopt;
    const QJsonObject object = entry.toObject();
    if (object.size() != 1) return std::nullopt;
    const QString kind = object.constBegin().key();
    const QJsonValue v = object.constBegin().value();
    if (kind == QLatin1String("bool") && v.isBool()) return DefaultsValue(v.toBool());
    if (kind == QLatin1String("integer") && v.isDouble()) {
        const double d = v.toDouble();
        if (std::trunc(d) == d && std::fabs(d) < 9.2e18) return DefaultsValue(std::int64_t(v.toInteger()));
        return std::nullopt;
    }
    // Non-finite doubles have no JSON form; they are written as strings.
    if (kind == QLatin1String("double")) {
        if (v.isDouble()) return DefaultsValue(v.toDouble());
        if (v.isString()) {
            const QString text = v.toString();
            if (text == QLatin1String("nan")) return DefaultsValue(std::nan(""));
            if (text == QLatin1String("inf")) return DefaultsValue(HUGE_VAL);
            if (text == QLatin1String("-inf")) return DefaultsValue(-HUGE_VAL);
        }
        return std::nullopt;
    }
    if (kind == QLatin1String("string") && v.isString()) return DefaultsValue(v.toString());
    if (kind == QLatin1String("data") && v.isString()) {
        auto decoded = QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded) return DefaultsValue(*decoded);
    }
    if (kind == QLatin1String("json")) return DefaultsValue(v);
    return std::nullopt;
}

QJsonValue encodeEntry(const DefaultsValue& value) {
    return std::visit(
        [](const auto& v) -> QJsonValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                return QJsonObject{{QStringLiteral("bool"), v}};
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return QJsonObject{{QStringLiteral("integer"), qint64(v)}};
            } else if constexpr (std::is_same_v<T, double>) {
                if (std::isnan(v)) return QJsonObject{{QStringLiteral("double"), QStringLiteral("nan")}};
                if (std::isinf(v)) {
                    return QJsonObject{
                        {QStringLiteral("double"), v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf")}};
                }
                return QJsonObject{{QStringLiteral("double"), v}};
            } else if constexpr (std::is_same_v<T, QString>) {
                return QJsonObject{{QStringLiteral("string"), v}};
            } else if constexpr (std::is_same_v<T, QByteArray>) {
                return QJsonObject{{QStringLiteral("data"), QString::fromLatin1(v.toBase64())}};
            } else {
                return QJsonObject{{QStringLiteral("json"), v}};
            }
        },
        value);
}

// One value as compact JSON.
QByteArray compact(const QJsonValue& value) {
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

// The document as a person reads it, and nearly as small as compact JSON:
// one key to a line, and a JSON list (the rules) one entry to a line.
QByteArray laidOut(const QJsonObject& document) {
    QByteArray bytes = "{";
    for (auto it = document.constBegin(); it != document.constEnd(); ++it) {
        bytes += it == document.constBegin() ? "\n" : ",\n";
        bytes += compact(it.key()) + ": ";
        const QJsonObject entry = it.value().toObject();
        const QJsonValue json = entry.value(u"json");
        if (entry.size() != 1 || !json.isArray() || json.toArray().isEmpty()) {
            bytes += compact(it.value());
            continue;
        }
        bytes += "{\"json\": [";
        const QJsonArray list = json.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) bytes += (i == 0 ? "\n" : ",\n") + compact(list.at(i));
        bytes += "\n]}";
    }
    bytes += "\n}\n";
    return bytes;
}

}  // namespace

JsonFileUserDefaults::JsonFileUserDefaults(QString path, std::chrono::milliseconds lockTimeout,
                                           qint64 maximumDocumentSize, qsizetype maximumListEntries)
    : path_(std::move(path)),
      lockTimeout_(lockTimeout),
      maximumDocumentSize_(maximumDocumentSize),
      maximumListEntries_(maximumListEntries) {
    findings_.sizeLimit = maximumDocumentSize_;
    tidyAtStart();
    load();
}

QString JsonFileUserDefaults::standardPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Glidra/settings.json");
}

JsonFileUserDefaults::Document JsonFileUserDefaults::read(DataValues dataValues) const {
    QFile file(path_);
    if (!file.exists()) return {Reading::absent, {}, {}, {}, {}, {}, {}};
    if (!file.open(QIODevice::ReadOnly))
        return {Reading::failed, {}, unreadableText(path_, file.errorString()), {}, {}, {}, {}};
    // QIODevice::read(n) allocates all n bytes first; the file is read as
    // long as it is, one past the limit at most.
    QByteArray bytes;
    bytes.reserve(qsizetype(std::min(file.size(), maximumDocumentSize_) + 1));
    char chunk[16 * 1024];
    while (bytes.size() <= maximumDocumentSize_) {
        const qint64 n =
            file.read(chunk, std::min<qint64>(qint64(sizeof chunk), maximumDocumentSize_ + 1 - bytes.size()));
        if (n <= 0) break;
        bytes.append(chunk, qsizetype(n));
    }
    if (file.error() != QFileDevice::NoError)
        return {Reading::failed, {}, unreadableText(path_, file.errorString()), {}, {}, {}, {}};
    if (bytes.size() > maximumDocumentSize_) return {Reading::tooLarge, {}, {}, {}, {}, {}, {}};
    // Parsed, every entry of a list takes several times its text: the rest
    // of a long list is taken out before, and stays text.
    Document read{Reading::read, {}, {}, {}, findLongJsonLists(bytes, maximumListEntries_), {}, {}};
    if (!read.longLists.empty()) {
        read.cutText = withoutTheRest(bytes, read.longLists);
        read.text = std::exchange(bytes, read.cutText);
    }
    if (auto taken = dataValues == DataValues::parsed ? std::nullopt : takeOutJsonDataMembers(bytes)) {
        for (const JsonDataMembers::Member& member : taken->members) {
            std::optional<QByteArray> value;
            if (dataValues == DataValues::decoded) {
                const QByteArray base64 = QByteArray::fromRawData(member.base64.data(), member.base64.size());
                auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
                if (decoded) value = std::move(decoded.decoded);
            }
            read.data.emplace_back(member.key, std::move(value));
        }
        bytes = std::move(taken->rest);
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {Reading::undecodable, {}, {}, {}, {}, {}, {}};
    read.object = document.object();
    return read;
}

void JsonFileUserDefaults::load() {
    const Document document = read(DataValues::decoded);
    switch (document.reading) {
        case Reading::absent:
            return;
        case Reading::failed:
            // Perhaps only its permissions are wrong: the user's settings
            // stay as they are, and nothing is written over them.
            readFailure_ = failure_ = document.failure;
            qCWarning(lcSettings).noquote() << failure_ << "- the settings are not saved until it can be read";
            return;
        case Reading::undecodable:
        case Reading::tooLarge:
            // Kept for inspection; the defaults load instead.
            if (!setAside(document.reading, SetAsideAt::load)) {
                readFailure_ = failure_;
                return;
            }
            findings_.document = document.reading == Reading::tooLarge ? DefaultsFindings::Document::tooLarge
                                                                       : DefaultsFindings::Document::damaged;
            findings_.keptAs = setAsidePath_;
            return;
        case Reading::read:
            break;
    }
    for (auto it = document.object.constBegin(); it != document.object.constEnd(); ++it) {
        if (auto value = decodeEntry(it.value())) {
            values_.insert(it.key(), *value);
        } else {
            findings_.unreadableKeys.append(it.key());
        }
    }
    for (const auto& [key, data] : document.data) {
        if (data) {
            values_.insert(key, *data);
        } else {
            // In the order the document's keys have, as the others are.
            auto& unreadable = findings_.unreadableKeys;
            unreadable.insert(std::lower_bound(unreadable.cbegin(), unreadable.cend(), key), key);
        }
    }
    if (!findings_.unreadableKeys.isEmpty()) {
        qCInfo(lcSettings).noquote() << "the settings file" << path_ << "holds values of no known kind under"
                                     << findings_.unreadableKeys.join(QStringLiteral(", "))
                                     << "- kept in the file as they are, and not used";
    }
    if (document.longLists.empty()) return;
    for (const LongJsonList& list : document.longLists) {
        if (!keepRest(document, list)) {
            // A write would lose the rest: none is made.
            readFailure_ = failure_;
            return;
        }
    }
    // The file as read without the rests, rewritten now: read again, the
    // lists would be cut again at every start and every write.
    QLockFile lock(path_ + QStringLiteral(".lock"));
    if (lock.tryLock(int(lockTimeout_.count())) &&
        !writeFileAtomically(path_, document.cutText, kPrivateFilePermissions)) {
        return;
    }
    // Else the next write puts in the lists as read.
    for (const LongJsonList& list : document.longLists) changed_.insert(list.key);
}

bool JsonFileUserDefaults::keepRest(const Document& document, const LongJsonList& list) {
    QString name = list.key;
    for (QChar& c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_')) c = QLatin1Char('_');
    }
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = path_ + QLatin1Char('.') + name + QStringLiteral("-past-limit-") + stamp;
    QString aside = base;
    for (int n = 2; QFileInfo::exists(aside); ++n) aside = base + QLatin1Char('-') + QString::number(n);
    const qsizetype entries = list.entries - maximumListEntries_;
    if (const auto failure =
            writeFileAtomically(aside, {"[\n", theRest(document.text, list), "\n]\n"}, kPrivateFilePermissions)) {
        failure_ =
            text("无法将设置文件中超出的 %1 项移到 %2：%3").arg(QString::number(entries), aside, failure->description);
        qCWarning(lcSettings).noquote() << failure_;
        return false;
    }
    findings_.listsPastLength.push_back({list.key, entries, aside});
    qCWarning(lcSettings).noquote() << "the settings file" << path_ << "holds" << entries << "entries under" << list.key
                                    << "past the" << maximumListEntries_ << "that are read - moved as they were to"
                                    << aside;
    return true;
}

std::optional<QString> JsonFileUserDefaults::keepCopy() {
    if (!QFileInfo::exists(path_)) return std::nullopt;
    QString copy = path_ + QStringLiteral(".old-format");
    for (int n = 2; QFileInfo::exists(copy); ++n) copy = path_ + QStringLiteral(".old-format-") + QString::number(n);
    QFile file(path_);
    if (!file.copy(copy)) {
        qCWarning(lcSettings).noquote() << "cannot keep a copy of" << path_ << "as" << copy << "-"
                                        << file.errorString();
        return std::nullopt;
    }
    // A copy takes the default mode: the settings are the user's alone.
    QFile(copy).setPermissions(kPrivateFilePermissions);
    return copy;
}

void JsonFileUserDefaults::tidyAtStart() {
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QFileInfo(folder).isDir()) return;
    for (const QString& failure : tightenPrivateFile(path_)) {
        qCWarning(lcSettings).noquote() << "cannot keep the settings for the user alone:" << failure;
    }
    // No save is under way while the lock is ours; one that a kill cut short
    // left its copy behind.
    QLockFile lock(path_ + QStringLiteral(".lock"));
    if (!lock.tryLock(0)) return;
    for (const QString& failure : removeInterruptedSaves(path_)) {
        qCWarning(lcSettings).noquote() << "cannot remove what an interrupted save left:" << failure;
    }
}

bool JsonFileUserDefaults::setAside(Reading reading, SetAsideAt when) {
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path_ + QStringLiteral(".unreadable-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n) {
        aside = path_ + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
    }
    QFile file(path_);
    if (file.rename(aside)) {
        setAsidePath_ = aside;
        const QString what = reading == Reading::tooLarge
                                 ? QStringLiteral("is larger than the %1 bytes that are read").arg(maximumDocumentSize_)
                                 : QStringLiteral("is not a settings document");
        // At a save the values this process holds are written whole in its
        // place; at start nothing was read, and the defaults stand.
        const QString instead = when == SetAsideAt::load ? QStringLiteral("the defaults take its place")
                                                         : QStringLiteral("the settings held in memory replace it");
        qCWarning(lcSettings).noquote() << "the settings file" << path_ << what << "- kept as" << aside << "-"
                                        << instead;
        return true;
    }
    failure_ = text("无法将损坏的设置文件 %1 移到一旁：%2").arg(path_, file.errorString());
    qCWarning(lcSettings).noquote() << failure_;
    return false;
}

bool JsonFileUserDefaults::fail(QString reason) {
    // Every change tries again; the same failure is told once.
    if (reason != failure_) qCWarning(lcSettings).noquote() << "cannot save the settings to" << path_ << "-" << reason;
    failure_ = std::move(reason);
    return false;
}

bool JsonFileUserDefaults::save() {
    if (!readFailure_.isEmpty()) return fail(readFailure_);
    const QString folder = QFileInfo(path_).absolutePath();
    if (!makePrivateFolder(folder)) {
        return fail(storageProblem(folder).value_or(text("无法创建文件夹：%1").arg(folder)));
    }

    QLockFile lock(path_ + QStringLiteral(".lock"));
    if (!lock.tryLock(int(lockTimeout_.count()))) {
        switch (lock.error()) {
            case QLockFile::LockFailedError:
                return fail(text("设置文件正被另一个 Glidra 进程写入。"));
            case QLockFile::PermissionError:
                return fail(storageProblem(folder).value_or(text("没有写入设置文件夹 %1 的权限。").arg(folder)));
            case QLockFile::NoError:
            case QLockFile::UnknownError:
                break;
        }
        return fail(storageProblem(folder).value_or(text("无法锁定设置文件 %1。").arg(path_)));
    }
    // Another process may have changed other keys since: only ours go in.
    Document document = read(DataValues::takenOut);
    const bool keepsData = std::any_of(document.data.cbegin(), document.data.cend(),
                                       [&](const auto& data) { return !changed_.contains(data.first); });
    // A data value this process does not replace is written back as it was.
    if (keepsData) document = read(DataValues::parsed);
    switch (document.reading) {
        case Reading::absent:
        case Reading::read:
            break;
        case Reading::failed:
            return fail(document.failure);
        case Reading::undecodable:
        case Reading::tooLarge:
            // Damaged since it was loaded: kept aside, and all this process
            // holds is written in its place.
            if (!setAside(document.reading, SetAsideAt::save)) return false;
            for (auto it = values_.constBegin(); it != values_.constEnd(); ++it) changed_.insert(it.key());
            break;
    }
    for (const LongJsonList& list : document.longLists) {
        // A list this process writes takes the file's place; the rest of
        // the one it read at start was kept then.
        if (changed_.contains(list.key)) continue;
        if (!keepRest(document, list)) return false;
    }
    for (const QString& key : std::as_const(changed_)) {
        const auto it = values_.constFind(key);
        if (it == values_.constEnd()) {
            document.object.remove(key);
        } else {
            document.object.insert(key, encodeEntry(*it));
        }
    }

    // Never larger than a load reads: a document written past the limit
    // would be set aside at the next start, every value with it.
    const QByteArray bytes = laidOut(document.object);
    if (bytes.size() > maximumDocumentSize_) {
        // The same words every time, whatever the size: told once.
        return fail(text("设置超过 Glidra 能读取的 %1，因此没有写入，设置文件保持原样。")
                        .arg(defaultsSizeText(maximumDocumentSize_)));
    }
    // A save that fails leaves the file as it was: the changes stay in
    // memory and go in with the next write.
    if (const auto failure = writeFileAtomically(path_, bytes, kPrivateFilePermissions)) {
        // Judged as the write stopped: the cancelled save has given its
        // blocks back, so the disk no longer looks full, but was.
        if (failure->error == QFileDevice::ResourceError) return fail(fullDiskText(folder));
        return fail(storageProblem(folder).value_or(text("无法写入设置文件 %1：%2").arg(path_, failure->description)));
    }
    changed_.clear();
    if (!failure_.isEmpty()) qCInfo(lcSettings).noquote() << "the settings are saved to" << path_ << "again";
    failure_.clear();
    return true;
}

bool JsonFileUserDefaults::reload() {
    // Nothing read at start is nothing to read over.
    if (!readFailure_.isEmpty()) return false;
    const Document document = read(DataValues::decoded);
    if (document.reading != Reading::read && document.reading != Reading::absent) return false;
    QHash<QString, DefaultsValue> values;
    for (auto it = document.object.constBegin(); it != document.object.constEnd(); ++it) {
        if (auto value = decodeEntry(it.value())) values.insert(it.key(), *value);
    }
    for (const auto& [key, data] : document.data) {
        if (data) values.insert(key, *data);
    }
    copyValues(values, values_, changed_);
    values_ = std::move(values);
    return true;
}

std::optional<DefaultsValue> JsonFileUserDefaults::value(const QString& key) const {
    const auto it = values_.constFind(key);
    if (it == values_.constEnd()) return std::nullopt;
    return *it;
}

bool JsonFileUserDefaults::apply(const std::vector<DefaultsChange>& changes) {
    for (const DefaultsChange& change : changes) {
        if (change.value) {
            values_.insert(change.key, *change.value);
        } else {
            values_.remove(change.key);
        }
        changed_.insert(change.key);
    }
    return save();
}

}  // namespace glidra::linux_platform
