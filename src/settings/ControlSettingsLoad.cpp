// Loading ControlSettings: every key read, what cannot be used moved aside
// and told once, values of an earlier version's form rewritten once.

#include "common/Localized.h"
#include "common/LongJsonLists.h"
#include "gestures/GestureRuleValidator.h"
#include "gestures/RuleDiagnostics.h"
#include "platform/LogCategories.h"
#include "settings/ControlSettings.h"
#include "settings/SettingsKeys.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <utility>

namespace glidra {

// One limit: a list the store cuts is never one the validator would take.
static_assert(GestureRuleValidator::maximumRules == std::size_t(UserDefaults::maximumListEntries));

namespace {

// Reads the key as a string and hands it to enumFromRaw. A key that is absent or holds no string
// gives nullopt, so each caller's value_or supplies the default.
template <typename E>
std::optional<E> storedCase(const UserDefaults& defaults, QLatin1StringView key) {
    const auto raw = defaults.string(key);
    if (!raw) return std::nullopt;
    return enumFromRaw<E>(*raw);
}

// A finite value is brought into range; a non-finite one gives the default.
double clampedOrDefault(double value, double minimum, double maximum, double fallback) {
    // The finite check comes first because std::clamp passes NaN through unchanged. For example,
    // 7.5 with a range of 0 to 5 gives 5, while infinity gives the fallback rather than 5.
    if (!std::isfinite(value)) return fallback;
    return std::clamp(value, minimum, maximum);
}

// The defaults, each replaced by the first stored binding of its trigger, so
// the list always holds one binding per trigger in trigger order.
std::vector<GestureBinding> mergedWithDefaults(const std::vector<GestureBinding>& stored) {
    std::vector<GestureBinding> bindings = GestureBinding::defaultBindings();
    for (GestureBinding& binding : bindings) {
        // Example: defaults for triggers A, B and C with stored [B1, X, B2] give [A, B1, C]. X is
        // dropped because no default has its trigger, and B2 is ignored because find_if stops at
        // B1.
        const auto match = std::find_if(stored.begin(), stored.end(),
                                        [&](const GestureBinding& b) { return b.trigger == binding.trigger; });
        if (match != stored.end()) binding = *match;
    }
    return bindings;
}

// A stored value as one entry of a list of values set aside: data that is
// JSON as that JSON, other data as the file writes data.
QJsonValue asEntry(const DefaultsValue& stored) {
    // Turns each alternative of the stored variant into one JSON value, so a value of any type can
    // be appended to a list of values set aside.
    return std::visit(
        [](const auto& v) -> QJsonValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QByteArray>) {
                // Bytes that parse as a JSON array or object go in as that JSON. Any other bytes
                // are wrapped as base64 under "data", so they are not lost.
                QJsonParseError error{};
                const QJsonDocument document = QJsonDocument::fromJson(v, &error);
                if (error.error == QJsonParseError::NoError) {
                    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
                }
                return QJsonObject{{QStringLiteral("data"), QString::fromLatin1(v.toBase64())}};
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                // The explicit qint64 conversion selects QJsonValue's integer constructor for the
                // stored 64-bit value.
                return qint64(v);
            } else if constexpr (std::is_same_v<T, double>) {
                // JSON has no NaN or infinity.
                return std::isfinite(v) ? QJsonValue(v) : QJsonValue(QString::number(v));
            } else {
                // The remaining alternatives, including QJsonValue itself, go straight to a
                // QJsonValue constructor.
                return QJsonValue(v);
            }
        },
        stored);
}

// What became of a list's entries past the limit: moved to a file of their
// own, or left in the copy kept for an earlier version.
QString pastLimitText(const DefaultsFindings::ListPastLength& list, bool inOlderCopy) {
    // list.entries is the count beyond the limit, as storedJson records it, not the list's full
    // length.
    const QString count = QString::number(list.entries);
    // Rules get their own wording, naming the validator's limit. The static_assert keeps that
    // limit equal to the store's limit.
    if (list.key == settings_key::rules) {
        const QString limit = QString::number(GestureRuleValidator::maximumRules);
        return inOlderCopy
                   ? localized(GLIDRA_TEXT("手势超过 Glidra 能保存的 %1 个，超出的 %2 个只保留在旧版设置的副本 "
                                           "%3 中，现不生效。"))
                         .arg(limit, count, list.keptAs)
                   : localized(GLIDRA_TEXT("手势超过 Glidra 能保存的 %1 个，超出的 %2 个已原样移到 %3，现不生效；"
                                           "删去不用的手势后，可从中移回。"))
                         .arg(limit, count, list.keptAs);
    }
    const QString limit = QString::number(UserDefaults::maximumListEntries);
    return inOlderCopy
               ? localized(GLIDRA_TEXT("设置 %1 超过 %2 项，超出的 %3 项只保留在旧版设置的副本 %4 中，现不生效。"))
                     .arg(list.key, limit, count, list.keptAs)
               : localized(GLIDRA_TEXT("设置 %1 超过 %2 项，超出的 %3 项已原样移到 %4，现不生效。"))
                     .arg(list.key, limit, count, list.keptAs);
}

bool hasShape(const QJsonValue& value, QJsonValue::Type shape) { return value.type() == shape; }

}  // namespace

// The order is: capture the store's failure, read each key with its default, rewrite or set aside
// what cannot be used, migrate and normalize the rules, drop legacy keys, then finishLoad. The
// collected changes are applied there.
void ControlSettings::load() {
    namespace key = settings_key;
    namespace fallback = settings_default;

    // A store that could not be read says so before anything is written.
    lastWriteFailure_ = defaults_.failure();
    // Whatever loading writes goes to the store in one write, at the end.
    loading_ = true;

    recognitionLevel_ =
        storedCase<GestureRecognitionLevel>(defaults_, key::recognitionLevel).value_or(fallback::recognitionLevel);
    loadDisabledApplications();
    typingProtectionEnabled_ =
        defaults_.boolean(key::typingProtectionEnabled).value_or(fallback::typingProtectionEnabled);
    operationHintPosition_ =
        storedCase<HUDPosition>(defaults_, key::operationHintPosition).value_or(fallback::operationHintPosition);
    showOperationHints_ = defaults_.boolean(key::showOperationHints).value_or(fallback::showOperationHints);
    // True when the backup key holds data or JSON. Data is rewritten as JSON only if it parses as
    // an object.
    hasConfigurationBackup_ = rewriteOlderForm(key::configurationBeforeImport);
    forcePressLevel_ = storedCase<ForcePressLevel>(defaults_, key::forcePressLevel).value_or(fallback::forcePressLevel);
    loadEdgeConfigurations();
    loadRules();
    loadBindings();
    // Only the rewrite matters here. Whether the key exists is not kept.
    rewriteOlderForm(key::heldMicrophone);

    // Held in memory only: the keys keep their values until the next
    // assignment.
    sensitivity_ = clampedOrDefault(defaults_.number(key::sensitivity).value_or(fallback::sensitivity),
                                    fallback::minimumSensitivity, fallback::maximumSensitivity, fallback::sensitivity);
    // edgeWidth_ must be final before the migration below, which takes it as a float.
    edgeWidth_ = clampedOrDefault(defaults_.number(key::edgeWidth).value_or(fallback::edgeWidth),
                                  fallback::minimumEdgeWidth, fallback::maximumEdgeWidth, fallback::edgeWidth);

    locksPointerDuringEdgeAdjustments_ = defaults_.boolValue(key::locksPointerDuringEdgeAdjustments);
    restoreEnabled_ = defaults_.boolValue(key::restoreEnabled);

    // setRules is called only when the migration changed something, so an unchanged list queues no
    // write.
    auto migrated = migrateFinderQuickLookRules(rules_, float(edgeWidth_));
    if (migrated != rules_) setRules(std::move(migrated));
    normalizeRules();

    // A legacy key is removed only if present, so absent keys add nothing to the single write.
    for (const QLatin1StringView legacy : key::legacy) {
        if (defaults_.value(legacy)) removeValue(legacy);
    }

    // loading_ is cleared before finishLoad, so the write finishLoad makes is not treated as one
    // more change collected by loading.
    loading_ = false;
    finishLoad();
}

bool ControlSettings::reload() {
    // If the store cannot be read again, no member is touched and no signal is sent.
    if (!defaults_.reload()) {
        qCWarning(lcSettings).noquote() << "the settings could not be read again from" << defaults_.location()
                                        << "- the settings in effect stay as they were";
        return false;
    }
    const auto recognitionLevel = recognitionLevel_;
    // load appends to disabledApplications_, edgeConfigurations_ and rules_, so these are emptied
    // first; otherwise a reload would double every entry. bindings_ is assigned whole by load, so
    // a copy is enough.
    const auto disabledApplications = std::exchange(disabledApplications_, {});
    const auto hasConfigurationBackup = hasConfigurationBackup_;
    const auto edgeConfigurations = std::exchange(edgeConfigurations_, {});
    const auto rules = std::exchange(rules_, {});
    const auto bindings = bindings_;
    const auto forcePressLevel = forcePressLevel_;
    const auto typingProtectionEnabled = typingProtectionEnabled_;
    const auto operationHintPosition = operationHintPosition_;
    const auto showOperationHints = showOperationHints_;
    const auto sensitivity = sensitivity_;
    const auto edgeWidth = edgeWidth_;
    const auto locksPointer = locksPointerDuringEdgeAdjustments_;
    const auto restoreEnabled = restoreEnabled_;
    const auto lastWriteFailure = lastWriteFailure_;
    // setAsideNow_ is not reset, so the difference after load counts only what this reload set
    // aside.
    const qsizetype setAsideBefore = setAsideNow_;
    {
        // What the load assigns on its way is told once, below.
        const QSignalBlocker quiet(this);
        reloading_ = true;
        // Cleared so that finishLoad reports a rewrite only if this reading found the older form.
        olderForm_ = false;
        load();
        // While reloading_ is true, finishLoad skips tellWhatWasNotUsed.
        reloading_ = false;
    }
    if (setAsideNow_ > setAsideBefore) {
        qCWarning(lcSettings).noquote() << "the settings read again held" << setAsideNow_ - setAsideBefore
                                        << "entries that cannot be used - kept aside, the others in effect";
    }
    // Emits through a pointer to member, so each comparison below pairs with its signal in a
    // single line.
    const auto tell = [this](bool changed, void (ControlSettings::*signal)()) {
        if (changed) Q_EMIT(this->*signal)();
    };
    tell(recognitionLevel != recognitionLevel_, &ControlSettings::recognitionLevelChanged);
    tell(disabledApplications != disabledApplications_, &ControlSettings::disabledApplicationsChanged);
    tell(hasConfigurationBackup != hasConfigurationBackup_, &ControlSettings::hasConfigurationBackupChanged);
    tell(edgeConfigurations != edgeConfigurations_, &ControlSettings::edgeConfigurationsChanged);
    tell(rules != rules_, &ControlSettings::rulesChanged);
    tell(bindings != bindings_, &ControlSettings::bindingsChanged);
    tell(forcePressLevel != forcePressLevel_, &ControlSettings::forcePressLevelChanged);
    tell(typingProtectionEnabled != typingProtectionEnabled_, &ControlSettings::typingProtectionEnabledChanged);
    tell(operationHintPosition != operationHintPosition_, &ControlSettings::operationHintPositionChanged);
    tell(showOperationHints != showOperationHints_, &ControlSettings::showOperationHintsChanged);
    tell(sensitivity != sensitivity_, &ControlSettings::sensitivityChanged);
    tell(edgeWidth != edgeWidth_, &ControlSettings::edgeWidthChanged);
    tell(locksPointer != locksPointerDuringEdgeAdjustments_,
         &ControlSettings::locksPointerDuringEdgeAdjustmentsChanged);
    tell(restoreEnabled != restoreEnabled_, &ControlSettings::restoreEnabledChanged);
    // Can differ because load resets lastWriteFailure_ from the store, and finishLoad may record
    // the result of its write.
    tell(lastWriteFailure != lastWriteFailure_, &ControlSettings::lastWriteFailureChanged);
    return true;
}

void ControlSettings::finishLoad() {
    if (olderForm_) {
        // An earlier version reads only the form it wrote: it gets the file
        // as it was, beside the new one.
        const auto copy = olderCopy_ ? olderCopy_ : defaults_.keepCopy();
        qCInfo(lcSettings).noquote() << "the settings are rewritten with rules, bindings and edges as JSON"
                                     << (copy ? QStringLiteral("- as they were, they are kept as %1").arg(*copy)
                                              : QStringLiteral("- no copy of them as they were could be kept"));
    }
    // std::exchange leaves loadChanges_ empty for the next load. An empty list skips the write,
    // and noteWrite records the outcome of a non-empty one.
    std::vector<DefaultsChange> changes = std::exchange(loadChanges_, {});
    if (!changes.empty()) noteWrite(defaults_.apply(changes));
    if (!reloading_) tellWhatWasNotUsed();
}

// Returns the key's value as JSON of the requested shape. JSON already of that shape is returned
// as is. Bytes that parse to that shape are rewritten as JSON. Anything else, such as an object
// where an array is wanted, or a number, goes aside whole and gives nullopt.
std::optional<QJsonValue> ControlSettings::storedJson(QLatin1StringView key, QJsonValue::Type shape) {
    const auto stored = defaults_.value(key);
    if (!stored) return std::nullopt;
    if (const auto* json = std::get_if<QJsonValue>(&*stored); json && hasShape(*json, shape)) return *json;
    if (const auto* data = std::get_if<QByteArray>(&*stored)) {
        // An earlier version's list of any length: its entries past the
        // limit stay in the copy kept for that version, and are not parsed.
        QByteArray cut;
        // Only arrays are searched for a list past the limit. findLongJsonList works on the raw
        // bytes, before any parsing.
        const auto longList =
            shape == QJsonValue::Array ? findLongJsonList(*data, UserDefaults::maximumListEntries) : std::nullopt;
        if (longList) {
            // The copy is made before the bytes are cut, so it holds the full list. If no copy can
            // be kept, cut stays null and the whole list is parsed.
            if (!olderCopy_) olderCopy_ = defaults_.keepCopy();
            if (olderCopy_) {
                cut = withoutTheRest(*data, {*longList});
                // Example: a list of 130 entries against a limit of 100 records 30, with the name
                // of the copy that still holds them.
                olderPastLimit_.push_back(
                    {QString(key), longList->entries - UserDefaults::maximumListEntries, *olderCopy_});
            }
        }
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(cut.isNull() ? *data : cut, &error);
        if (error.error == QJsonParseError::NoError &&
            (shape == QJsonValue::Array ? document.isArray() : document.isObject())) {
            const QJsonValue json = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
            // Marks the load so that finishLoad keeps a copy for the earlier version and logs the
            // rewrite.
            olderForm_ = true;
            writeValue(key, json);
            return json;
        }
    }
    // Not one entry can be told from another: the value goes aside whole,
    // and the default stands.
    setAside(key, QJsonArray{asEntry(*stored)});
    // Removed after the copy is written, so the default stands while the value sits under the copy
    // key.
    removeValue(key);
    return std::nullopt;
}

// Returns whether a backup exists in either form. Data that is not a JSON object still counts as
// present and is left as it is.
bool ControlSettings::rewriteOlderForm(QLatin1StringView key) {
    if (const auto data = defaults_.data(key)) {
        const QJsonDocument document = QJsonDocument::fromJson(*data);
        if (document.isObject()) {
            olderForm_ = true;
            writeValue(key, QJsonValue(document.object()));
        }
        return true;
    }
    return defaults_.json(key).has_value();
}

// Appends entries to the key's copy. An earlier copy that is a JSON array is continued. Any other
// earlier value, including bytes holding an array, becomes one first entry.
void ControlSettings::setAside(QLatin1StringView key, const QJsonArray& entries) {
    // Empty input writes nothing and leaves the count unchanged.
    if (entries.isEmpty()) return;
    const QString copyKey = settings_key::unreadableCopy(key);
    QJsonArray copy;
    if (const auto earlier = defaults_.value(copyKey)) {
        const QJsonValue json = asEntry(*earlier);
        // What earlier versions kept there (the whole value) stays first.
        if (json.isArray() && std::holds_alternative<QJsonValue>(*earlier)) {
            copy = json.toArray();
        } else {
            copy.append(json);
        }
    }
    for (const QJsonValue& entry : entries) copy.append(entry);
    writeValue(copyKey, QJsonValue(copy));
    // Counts entries set aside during this run. reload and tellWhatWasNotUsed both read this
    // count.
    setAsideNow_ += entries.size();
}

// keep sees each entry with its index and decides whether it stays. If every entry stays, the
// stored value is not rewritten. Otherwise the rejected entries reach the copy before the key is
// rewritten with only the kept ones.
template <typename Keep>
void ControlSettings::loadList(QLatin1StringView key, Keep keep) {
    const auto stored = storedJson(key, QJsonValue::Array);
    if (!stored) return;
    const QJsonArray entries = stored->toArray();
    QJsonArray kept;
    QJsonArray aside;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (keep(entries.at(i), i)) {
            kept.append(entries.at(i));
        } else {
            aside.append(entries.at(i));
        }
    }
    if (aside.isEmpty()) return;
    setAside(key, aside);
    writeValue(key, QJsonValue(kept));
}

void ControlSettings::loadDisabledApplications() {
    // One check object serves all entries, so admit sees them in list order. An entry goes aside
    // if it fails to decode or admit refuses it.
    ConfigurationArchive::ApplicationCheck check;
    loadList(settings_key::disabledApplications, [&](const QJsonValue& entry, qsizetype i) {
        // The index in the path places any decoding diagnostic at the entry's position in the
        // stored list.
        auto application = json::decode<DisabledApplication>(entry, JsonPath().index(i));
        if (!application || !check.admit(*application)) return false;
        disabledApplications_.push_back(std::move(application).value());
        return true;
    });
}

void ControlSettings::loadRules() {
    GestureRuleValidator validator;
    // The validator lives across the whole list, so its admitted count grows entry by entry.
    loadList(settings_key::rules, [&](const QJsonValue& entry, qsizetype i) {
        // Past the limit nothing is taken, whatever it holds.
        if (validator.admitted() >= GestureRuleValidator::maximumRules) return false;
        auto rule = json::decode<GestureRule>(entry, JsonPath().index(i));
        if (!rule || validator.admit(*rule)) return false;
        rules_.push_back(std::move(rule).value());
        return true;
    });
}

void ControlSettings::loadBindings() {
    std::vector<GestureBinding> stored;
    bool present = false;
    // present becomes true once keep runs, that is, when the stored list has at least one entry.
    // Entries that fail to decode go aside. If all of them fail, the merge below still yields
    // exactly the defaults.
    loadList(settings_key::bindings, [&](const QJsonValue& entry, qsizetype i) {
        present = true;
        auto binding = json::decode<GestureBinding>(entry, JsonPath().index(i));
        if (!binding) return false;
        stored.push_back(std::move(binding).value());
        return true;
    });
    // An empty list stands for the defaults as an absent one does.
    bindings_ = present ? mergedWithDefaults(stored) : GestureBinding::defaultBindings();
}

// Entries are named rather than ordered, so loadList does not apply. An entry goes aside if it
// fails to decode or isValidEdge rejects its name and value.
void ControlSettings::loadEdgeConfigurations() {
    const QLatin1StringView key = settings_key::edgeConfigurations;
    const auto stored = storedJson(key, QJsonValue::Object);
    if (!stored) return;
    const QJsonObject entries = stored->toObject();
    QJsonObject kept;
    QJsonArray aside;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        auto configuration = EdgeConfiguration::fromJson(it.value(), JsonPath().key(it.key()));
        if (configuration && ConfigurationArchive::isValidEdge(it.key(), *configuration)) {
            edgeConfigurations_.emplace(it.key(), std::move(configuration).value());
            kept.insert(it.key(), it.value());
        } else {
            // Wrapped with its name, so the copy keeps which edge the value belonged to.
            aside.append(QJsonObject{{it.key(), it.value()}});
        }
    }
    if (aside.isEmpty()) return;
    setAside(key, aside);
    writeValue(key, QJsonValue(kept));
}

// --- Telling -------------------------------------------------------------------

void ControlSettings::tellWhatWasNotUsed() {
    // A damaged or oversized file replaces every other notice with its own and returns. Nothing
    // more is told then.
    const DefaultsFindings found = defaults_.findings();
    const QString file = defaults_.location();
    const QString fileName = QFileInfo(file).fileName();
    switch (found.document) {
        case DefaultsFindings::Document::damaged:
            unreadableNotice_ =
                localized(GLIDRA_TEXT("设置文件已损坏，现使用默认设置；原文件已保留为 %1，改正后退出 Glidra，"
                                      "将它改名为 %2 即可恢复。"))
                    .arg(found.keptAs, fileName);
            return;
        case DefaultsFindings::Document::tooLarge:
            unreadableNotice_ =
                localized(GLIDRA_TEXT("设置文件超过 Glidra 能读取的 %1，现使用默认设置；原文件已保留为 %2。"
                                      "删去其中不用的手势，使它小于 %1，退出 Glidra 后将它改名为 %3 即可恢复。"))
                    .arg(defaultsSizeText(found.sizeLimit), found.keptAs, fileName);
            return;
        case DefaultsFindings::Document::usable:
            break;
    }

    // Found once, when the store moves them: told at this start whatever
    // else was told before.
    QString pastLimit;
    // Past-limit text is built first. It becomes the whole notice when nothing else is found, and
    // is appended otherwise.
    for (const auto& list : found.listsPastLength) pastLimit += pastLimitText(list, false);
    for (const auto& list : olderPastLimit_) pastLimit += pastLimitText(list, true);
    unreadableNotice_ = pastLimit;

    // A key the settings do not use loses nothing by being unreadable.
    QStringList places;
    int entries = 0;
    // Only unreadable keys the settings know are counted. Each counts as one entry.
    for (const QString& unreadable : found.unreadableKeys) {
        if (!settings_key::isKnown(unreadable)) continue;
        places << unreadable;
        ++entries;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QLatin1StringView listKey : {settings_key::disabledApplications, settings_key::edgeConfigurations,
                                            settings_key::rules, settings_key::bindings}) {
        const QString copyKey = settings_key::unreadableCopy(listKey);
        const auto copy = defaults_.value(copyKey);
        if (!copy) continue;
        const auto* json = std::get_if<QJsonValue>(&*copy);
        // A copy holding an array counts its elements. Any other value counts as one, because
        // setAside would make it one entry.
        const qsizetype count = json && json->isArray() ? json->toArray().size() : 1;
        if (count == 0) continue;
        places << copyKey;
        entries += int(count);
        // The fingerprint covers each copy key with its count, for example "key=3;". Adding an
        // entry therefore changes the fingerprint.
        hash.addData(QStringLiteral("%1=%2;").arg(copyKey).arg(count).toUtf8());
    }
    // Nothing unreadable and nothing set aside: the notice keeps only the past-limit text.
    if (entries == 0) return;
    // The '\0' after each name keeps adjacent names from running together in the hash.
    for (const QString& unreadable : found.unreadableKeys) hash.addData(unreadable.toUtf8() + '\0');
    const QString fingerprint = QString::fromLatin1(hash.result().toHex());
    // Told once, and again only when they change or more are set aside.
    if (setAsideNow_ == 0 && defaults_.string(settings_key::setAsideTold) == fingerprint) return;

    qCWarning(lcSettings).noquote() << QStringLiteral(
                                           "%1 stored settings are not in effect: kept in %2 under %3 (%4 set aside "
                                           "by this start)")
                                           .arg(entries)
                                           .arg(file, places.join(QStringLiteral(", ")))
                                           .arg(setAsideNow_);
    untold_ = fingerprint;
    unreadableNotice_ = localized(GLIDRA_TEXT("设置文件 %1 中有 %2 项设置未能使用，现不生效，已原样保留在该文件的 "
                                              "%3 中；改正后移回原处即可生效。"))
                            .arg(file, QString::number(entries), places.join(localized(GLIDRA_TEXT("、"))));
    // Moving rules back cannot succeed while the list is full, so the notice says so only when the
    // rules' copy is among the places.
    const bool atLimit = rules_.size() >= GestureRuleValidator::maximumRules &&
                         places.contains(settings_key::unreadableCopy(settings_key::rules));
    if (atLimit) {
        unreadableNotice_ += localized(GLIDRA_TEXT("手势最多 %1 个，移回之前请先删去不用的手势。"))
                                 .arg(QString::number(GestureRuleValidator::maximumRules));
    }
    // Past-limit text comes after the main notice, so the count and places are read first.
    unreadableNotice_ += pastLimit;
}

}  // namespace glidra
