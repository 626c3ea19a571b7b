/*
 * Turns the settings into a JSON archive and back, refusing any archive that the settings could
 * not hold. validate is the shared gate: encoded runs it before writing, and decode runs it after
 * parsing, so both directions refuse the same archives with the same errors. decode checks the
 * size first, then that the text is a JSON object, then format and schemaVersion, then the full
 * decode through fromJson, and validate last. The device overload only bounds how much it reads
 * and hands the bytes to the byte overload.
 */
#include "settings/ConfigurationArchive.h"

#include "gestures/EdgeLocation.h"
#include "gestures/GestureRuleValidator.h"
#include "gestures/GestureTrigger.h"
#include "settings/SettingsKeys.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cmath>

#ifndef GLIDRA_VERSION
// Used only when the build does not define GLIDRA_VERSION.
#define GLIDRA_VERSION "1.0"
#endif

namespace glidra {

namespace {

using Error = ConfigurationArchiveError;

bool inRange(double value, double minimum, double maximum) {
    // isfinite makes NaN and infinities fail, so any non-number that reaches the archive is
    // refused rather than compared.
    return std::isfinite(value) && value >= minimum && value <= maximum;
}

bool hasValidDisabledApplications(const std::optional<std::vector<DisabledApplication>>& applications) {
    // An archive without the key has nothing to check and passes.
    if (!applications) return true;
    // One check for the whole list, so it counts and remembers across entries and refuses
    // duplicates and entries past the limit.
    ConfigurationArchive::ApplicationCheck check;
    return std::all_of(applications->begin(), applications->end(),
                       [&check](const DisabledApplication& application) { return check.admit(application); });
}

// Why the rules cannot be imported, if they cannot: past the limit the
// settings could not hold them, whatever they are.
std::optional<Error> rulesRefusal(const std::vector<GestureRule>& rules) {
    // The count is checked before any rule, so an oversized list gets tooManyGestures even when
    // its rules are also invalid.
    if (rules.size() > GestureRuleValidator::maximumRules) return Error::tooManyGestures;
    GestureRuleValidator validator;
    const bool valid = std::all_of(rules.begin(), rules.end(),
                                   [&validator](const GestureRule& rule) { return !validator.admit(rule); });
    return valid ? std::nullopt : std::optional(Error::invalidGestures);
}

// Exactly one binding per trigger, in any order.
bool hasCompleteBindings(const std::vector<GestureBinding>& bindings) {
    const auto all = enumAllCases<GestureTrigger>();
    // With the counts equal, the set reaching the same size proves each trigger appears once: a
    // duplicate would leave one trigger out and the set one short.
    if (bindings.size() != all.size()) return false;
    QSet<GestureTrigger> triggers;
    for (const GestureBinding& binding : bindings) triggers.insert(binding.trigger);
    return triggers.size() == qsizetype(all.size());
}

JsonResult<std::map<QString, EdgeConfiguration>> decodeEdges(const QJsonValue& json, const JsonPath& path) {
    // A missing or null value is reported as a missing key at this path, not as a value of the
    // wrong type.
    if (json.isUndefined() || json.isNull()) {
        return Failure{jsonError(JsonError::Kind::missingKey, path, QStringLiteral("required key is missing"))};
    }
    auto object = json::decodeObject(json, path);
    if (!object) return Failure{object.error()};
    std::map<QString, EdgeConfiguration> edges;
    for (auto it = object->constBegin(); it != object->constEnd(); ++it) {
        // Each edge is decoded under its own key in the path, so an error names the edge; the
        // first failure ends the decode.
        auto configuration = EdgeConfiguration::fromJson(it.value(), path.key(it.key()));
        if (!configuration) return Failure{configuration.error()};
        edges.emplace(it.key(), std::move(configuration).value());
    }
    return edges;
}

}  // namespace

bool ConfigurationArchive::ApplicationCheck::admit(const DisabledApplication& application) {
    // Only the first maximumDisabledApplications entries can be admitted; every later one is
    // refused.
    if (admitted_ >= maximumDisabledApplications) return false;
    // A blank or whitespace-only identifier is refused and not remembered.
    if (application.bundleIdentifier.trimmed().isEmpty()) return false;
    if (seen_.contains(application.bundleIdentifier)) return false;
    seen_.insert(application.bundleIdentifier);
    ++admitted_;
    return true;
}

bool ConfigurationArchive::isValidEdge(const QString& name, const EdgeConfiguration& configuration) {
    // An edge whose name is not an EdgeLocation makes the whole edge invalid, whatever its
    // configuration.
    const auto edge = enumFromRaw<EdgeLocation>(name);
    if (!edge) return false;
    // custom has no actions of its own; it only describes a split edge.
    if (!configuration.isSplit && configuration.mergedMode == EdgeControlMode::custom) return false;
    if (configuration.splitBindings) {
        const auto& split = *configuration.splitBindings;
        const auto own = triggers(*edge);
        // The split bindings must be exactly this edge's two triggers; with own as A and B, both
        // A,B and B,A pass, while A,A or three entries fail.
        if (split.size() != 2) return false;
        const bool inOrder = split[0].trigger == own[0] && split[1].trigger == own[1];
        const bool swapped = split[0].trigger == own[1] && split[1].trigger == own[0];
        if (!inOrder && !swapped) return false;
    }
    return true;
}

QString ConfigurationArchive::currentAppVersion() {
    const QString version = QCoreApplication::applicationVersion();
    // An application without a version set falls back to the compiled-in one.
    return version.isEmpty() ? QStringLiteral(GLIDRA_VERSION) : version;
}

QString ConfigurationArchive::exportDate(const QDateTime& time) {
    // Converted to UTC first, so the text always ends in Z and carries whole seconds only.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

ArchiveResult<Done> ConfigurationArchive::validate() const {
    // The checks run in this order and the first failure decides the error, so a wrong format is
    // reported before any bad value.
    if (format != formatName) return Failure{Error::invalidFile};
    if (schemaVersion != currentSchemaVersion) return Failure{Error::unsupportedVersion};
    // The same ranges that loading clamps to.
    namespace bounds = settings_default;
    if (!inRange(sensitivity, bounds::minimumSensitivity, bounds::maximumSensitivity)) {
        return Failure{Error::invalidValues};
    }
    if (!inRange(edgeWidth, bounds::minimumEdgeWidth, bounds::maximumEdgeWidth)) return Failure{Error::invalidValues};
    if (!hasValidDisabledApplications(disabledApplications)) return Failure{Error::invalidValues};
    if (const auto refusal = rulesRefusal(gestures)) return Failure{*refusal};
    if (!hasCompleteBindings(bindings)) return Failure{Error::invalidEdges};
    for (const auto& [name, configuration] : edges) {
        if (!isValidEdge(name, configuration)) return Failure{Error::invalidEdges};
    }
    return Done{};
}

ArchiveResult<QByteArray> ConfigurationArchive::encoded() const {
    // Nothing is written for an archive that decode would refuse.
    if (auto valid = validate(); !valid) return Failure{valid.error()};
    // QJsonObject keeps its keys sorted and the writer leaves "/" as it is,
    // so paths and addresses stay readable in the file.
    QByteArray data = QJsonDocument(toJson().toObject()).toJson(QJsonDocument::Indented);
    // Checked after formatting, so the limit applies to the indented text as written.
    if (data.size() > maximumSize) return Failure{Error::tooLarge};
    return data;
}

ArchiveResult<ConfigurationArchive> ConfigurationArchive::decode(const QByteArray& data) {
    // Checked before parsing, so an oversized input costs no JSON work.
    if (data.size() > maximumSize) return Failure{Error::tooLarge};

    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) return Failure{Error::invalidFile};
    const QJsonObject object = document.object();
    // An empty object is refused here as a file, before it could fail as a missing format.
    if (object.isEmpty()) return Failure{Error::invalidFile};

    // Format and version are checked before the rest, so a document of a
    // newer version says so instead of failing on a field it added.
    const QJsonValue format = object.value(u"format");
    if (!format.isString() || format.toString() != formatName) return Failure{Error::invalidFile};
    const QJsonValue version = object.value(u"schemaVersion");
    // JSON numbers are doubles, so 2 and 2.0 both match a current version of 2; a missing or text
    // version is unsupported rather than invalid.
    if (!version.isDouble() || version.toDouble() != double(currentSchemaVersion)) {
        return Failure{Error::unsupportedVersion};
    }

    auto archive = fromJson(object, JsonPath());
    // Any shape error from fromJson becomes invalidFile; the path it carries is not passed on.
    if (!archive) return Failure{Error::invalidFile};
    if (auto valid = archive->validate(); !valid) return Failure{valid.error()};
    return std::move(archive).value();
}

ArchiveResult<ConfigurationArchive> ConfigurationArchive::decode(QIODevice& device) {
    // A seekable device that reports more bytes left than the limit is refused without reading.
    if (!device.isSequential() && device.size() - device.pos() > maximumSize) return Failure{Error::tooLarge};
    // Read in pieces up to one byte past the limit: the size a device
    // reports may be wrong (special files) or unknown (pipes).
    constexpr qint64 chunkSize = 1 << 16;
    QByteArray data;
    // The loop stops once data holds maximumSize + 1 bytes; the byte overload then sees it is too
    // large. At exactly maximumSize bytes, wanted is 1, so one more byte decides it.
    while (data.size() <= maximumSize) {
        const qint64 wanted = std::min<qint64>(chunkSize, maximumSize + 1 - data.size());
        const QByteArray chunk = device.read(wanted);
        // An empty read means the end of the data or a read error; whatever was read is decoded as
        // it is.
        if (chunk.isEmpty()) break;
        data.append(chunk);
    }
    return decode(data);
}

QJsonValue ConfigurationArchive::toJson() const {
    QJsonObject edgeObject;
    // Edges are built as an object keyed by edge name and added after the writer's fields.
    for (const auto& [name, configuration] : edges) edgeObject.insert(name, configuration.toJson());
    QJsonObject object = JsonObjectWriter()
                             .set(u"format", format)
                             .set(u"schemaVersion", schemaVersion)
                             .set(u"exportedAt", exportedAt)
                             .set(u"appVersion", appVersion)
                             .set(u"gestures", gestures)
                             .set(u"bindings", bindings)
                             .set(u"sensitivity", sensitivity)
                             .set(u"edgeWidth", edgeWidth)
                             .set(u"forcePressLevel", forcePressLevel)
                             .set(u"showOperationHints", showOperationHints)
                             .set(u"recognitionLevel", recognitionLevel)
                             .set(u"disabledApplications", disabledApplications)
                             .set(u"typingProtectionEnabled", typingProtectionEnabled)
                             .set(u"operationHintPosition", operationHintPosition)
                             .set(u"locksPointerDuringEdgeAdjustments", locksPointerDuringEdgeAdjustments)
                             .object();
    object.insert(u"edges", edgeObject);
    return object;
}

JsonResult<ConfigurationArchive> ConfigurationArchive::fromJson(const QJsonValue& json, const JsonPath& path) {
    JsonObjectReader in(json, path);
    ConfigurationArchive archive;
    archive.format = in.required<QString>(u"format");
    archive.schemaVersion = in.required<qint64>(u"schemaVersion");
    archive.exportedAt = in.required<QString>(u"exportedAt");
    archive.appVersion = in.required<QString>(u"appVersion");
    archive.gestures = in.required<std::vector<GestureRule>>(u"gestures");
    archive.bindings = in.required<std::vector<GestureBinding>>(u"bindings");
    // Edges are decoded only while the required fields so far have been read, and a failure goes
    // into the reader so the single check at the end returns it.
    if (!in.failed()) {
        auto edges = decodeEdges(in.object().value(u"edges"), in.path().key(u"edges"));
        if (edges) {
            archive.edges = std::move(edges).value();
        } else {
            in.fail(edges.error());
        }
    }
    archive.sensitivity = in.required<double>(u"sensitivity");
    archive.edgeWidth = in.required<double>(u"edgeWidth");
    archive.forcePressLevel = in.required<ForcePressLevel>(u"forcePressLevel");
    // The optional keys may be absent from the file.
    archive.showOperationHints = in.optional<bool>(u"showOperationHints");
    archive.recognitionLevel = in.optional<GestureRecognitionLevel>(u"recognitionLevel");
    archive.disabledApplications = in.optional<std::vector<DisabledApplication>>(u"disabledApplications");
    archive.typingProtectionEnabled = in.optional<bool>(u"typingProtectionEnabled");
    archive.operationHintPosition = in.optional<HUDPosition>(u"operationHintPosition");
    archive.locksPointerDuringEdgeAdjustments = in.optional<bool>(u"locksPointerDuringEdgeAdjustments");
    if (in.failed()) return Failure{in.error()};
    return archive;
}

}  // namespace glidra
