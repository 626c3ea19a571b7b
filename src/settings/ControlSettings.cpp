/*
 * Implements the writing side of the settings and the held-microphone entry. Each setter goes
 * through assign, which stores the value, writes its key through a lambda and signals only on a
 * real change. Every write and removal passes writeValue or removeValue: while loading, the change
 * is queued in loadChanges_; otherwise noteWrite records success or failure in lastWriteFailure_.
 * JSON-valued keys go through writeData, which refuses NaN or infinity anywhere in the value.
 * saved() turns the last failure into the result that import and undo return.
 */
#include "settings/ControlSettings.h"

#include "common/Localized.h"
#include "gestures/GestureRuleValidator.h"
#include "gestures/RuleDiagnostics.h"
#include "platform/LogCategories.h"
#include "settings/SettingsKeys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <utility>

namespace glidra {

namespace {

// JSON has no form for NaN or infinity; a value holding one cannot be
// encoded, and the key keeps what it held.
bool isEncodable(const QJsonValue& value) {
    // Recurses through arrays and objects; strings, bools and null pass. For example [1, {"x":
    // inf}] fails at the nested double, and so the whole value fails.
    switch (value.type()) {
        case QJsonValue::Double:
            return std::isfinite(value.toDouble());
        case QJsonValue::Array: {
            const QJsonArray array = value.toArray();
            return std::all_of(array.begin(), array.end(), [](const QJsonValue& v) { return isEncodable(v); });
        }
        case QJsonValue::Object: {
            const QJsonObject object = value.toObject();
            return std::all_of(object.begin(), object.end(), [](const QJsonValue& v) { return isEncodable(v); });
        }
        default:
            return true;
    }
}

}  // namespace

// Loading runs inside the constructor, so no caller sees the fields before the store's values are
// in them.
ControlSettings::ControlSettings(UserDefaults& defaults, QObject* parent) : QObject(parent), defaults_(defaults) {
    load();
}

QJsonValue ControlSettings::encodeEdgeConfigurations(const EdgeConfigurationMap& configurations) {
    QJsonObject object;
    for (const auto& [name, configuration] : configurations) object.insert(name, configuration.toJson());
    return object;
}

// --- Writing -------------------------------------------------------------------

bool ControlSettings::writeValue(const QString& key, const DefaultsValue& value) {
    // Reported as written without touching the store; the queued change is sent later with the
    // rest of the load's changes, so no failure is noted here.
    if (loading_) {
        loadChanges_.push_back(DefaultsChange{key, value});
        return true;
    }
    return noteWrite(defaults_.setValue(key, value));
}

bool ControlSettings::removeValue(const QString& key) {
    if (loading_) {
        // A nullopt value in the queue stands for removing the key.
        loadChanges_.push_back(DefaultsChange{key, std::nullopt});
        return true;
    }
    return noteWrite(defaults_.removeValue(key));
}

bool ControlSettings::noteWrite(bool written) {
    // A success clears any earlier failure. A failure whose store gives no reason still gets a
    // text, so lastWriteFailure_ is never empty after a failed write.
    if (written) {
        setLastWriteFailure({});
    } else {
        const QString reason = defaults_.failure();
        setLastWriteFailure(reason.isEmpty() ? localized(GLIDRA_TEXT("未知错误")) : reason);
    }
    return written;
}

void ControlSettings::setLastWriteFailure(QString failure) {
    // Signals only when the text changes, so the same failure repeated emits once.
    if (lastWriteFailure_ == failure) return;
    lastWriteFailure_ = std::move(failure);
    Q_EMIT lastWriteFailureChanged();
}

void ControlSettings::unreadableNoticeShown() {
    // Writes the fingerprint of the shown notice once: exchange empties untold_, so later calls
    // return early and write nothing.
    if (unreadableNotice_.isEmpty() || untold_.isEmpty()) return;
    writeValue(settings_key::setAsideTold, std::exchange(untold_, QString()));
}

void ControlSettings::dismissUnreadableNotice() {
    if (unreadableNotice_.isEmpty()) return;
    unreadableNotice_.clear();
    Q_EMIT unreadableNoticeChanged();
}

TransferResult ControlSettings::saved() const {
    // The store carries a failed change again with its next write, so only
    // the last write tells whether everything was saved.
    if (lastWriteFailure_.isEmpty()) return Done{};
    return Failure{ConfigurationTransferError{ConfigurationArchiveError::notSaved, lastWriteFailure_}};
}

// --- Setters -------------------------------------------------------------------

template <typename T, typename Write>
void ControlSettings::assign(T& field, T value, void (ControlSettings::*changed)(), Write write) {
    // Not `!=` on purpose: for doubles both agree, and `==` is what the
    // value types define.
    const bool differs = !(field == value);
    // The write runs even when nothing changed. Because the signal comes after it, observers of
    // the change already find lastWriteFailure updated for this write.
    field = std::move(value);
    write();
    if (differs) Q_EMIT(this->*changed)();
}

void ControlSettings::writeData(QLatin1StringView key, const QJsonValue& json) {
    // QJsonDocument would write null and make the whole key unreadable.
    if (!isEncodable(json)) {
        setLastWriteFailure(localized(GLIDRA_TEXT("设置中含有无效的数值。")));
        return;
    }
    writeValue(key, json);
}

void ControlSettings::setRecognitionLevel(GestureRecognitionLevel level) {
    // The lambda reads the field rather than the argument, because assign has already moved the
    // value into the field.
    assign(recognitionLevel_, level, &ControlSettings::recognitionLevelChanged,
           [&] { writeValue(settings_key::recognitionLevel, enumRaw(recognitionLevel_)); });
}

void ControlSettings::setDisabledApplications(std::vector<DisabledApplication> applications) {
    assign(disabledApplications_, std::move(applications), &ControlSettings::disabledApplicationsChanged,
           [&] { saveDisabledApplications(); });
}

void ControlSettings::saveDisabledApplications() {
    writeData(settings_key::disabledApplications, json::encode(disabledApplications_));
}

void ControlSettings::setHasConfigurationBackup(bool hasBackup) {
    // Only memory and the signal change; nothing is written to the store.
    if (hasConfigurationBackup_ == hasBackup) return;
    hasConfigurationBackup_ = hasBackup;
    Q_EMIT hasConfigurationBackupChanged();
}

void ControlSettings::setEdgeConfigurations(EdgeConfigurationMap configurations) {
    assign(edgeConfigurations_, std::move(configurations), &ControlSettings::edgeConfigurationsChanged,
           [&] { writeData(settings_key::edgeConfigurations, encodeEdgeConfigurations(edgeConfigurations_)); });
}

void ControlSettings::setRules(std::vector<GestureRule> rules) {
    // Refused here, where it would be stored: a rule JSON cannot hold would
    // keep the whole list from being saved, or be written as null and cost
    // every rule at the next load.
    bool refused = false;
    // For each rule JSON cannot hold, the current rule with the same id takes its place at that
    // position; without one, it is dropped. For example, current [A] and new [A', B'], both with
    // non-finite coordinates, give [A].
    for (auto it = rules.begin(); it != rules.end();) {
        if (isEncodable(it->toJson())) {
            ++it;
            continue;
        }
        refused = true;
        const auto current =
            std::find_if(rules_.begin(), rules_.end(), [&](const GestureRule& rule) { return rule.id == it->id; });
        if (current != rules_.end()) {
            *it++ = *current;
        } else {
            it = rules.erase(it);
        }
    }
    // The editor and the import stop short of the limit; whatever comes past
    // it is not stored, as loading would set it aside.
    const bool overLimit = rules.size() > GestureRuleValidator::maximumRules;
    // Keeps the first maximumRules entries in list order, the order that decides ties.
    if (overLimit) rules.resize(GestureRuleValidator::maximumRules);
    assign(rules_, std::move(rules), &ControlSettings::rulesChanged, [&] { saveRules(); });
    // Set after the saving write, so these texts replace whatever that write recorded, including a
    // success that cleared it. When both apply, the limit text is the one left.
    if (refused) setLastWriteFailure(localized(GLIDRA_TEXT("规则的触发区域坐标无效。")));
    if (overLimit) setLastWriteFailure(GestureRuleValidator::limitText());
}

void ControlSettings::saveRules() { writeData(settings_key::rules, json::encode(rules_)); }

void ControlSettings::setBindings(std::vector<GestureBinding> bindings) {
    assign(bindings_, std::move(bindings), &ControlSettings::bindingsChanged,
           [&] { writeData(settings_key::bindings, json::encode(bindings_)); });
}

void ControlSettings::setForcePressLevel(ForcePressLevel level) {
    assign(forcePressLevel_, level, &ControlSettings::forcePressLevelChanged,
           [&] { writeValue(settings_key::forcePressLevel, enumRaw(forcePressLevel_)); });
}

void ControlSettings::setTypingProtectionEnabled(bool enabled) {
    assign(typingProtectionEnabled_, enabled, &ControlSettings::typingProtectionEnabledChanged,
           [&] { writeValue(settings_key::typingProtectionEnabled, typingProtectionEnabled_); });
}

void ControlSettings::setOperationHintPosition(HUDPosition position) {
    assign(operationHintPosition_, position, &ControlSettings::operationHintPositionChanged,
           [&] { writeValue(settings_key::operationHintPosition, enumRaw(operationHintPosition_)); });
}

void ControlSettings::setShowOperationHints(bool show) {
    assign(showOperationHints_, show, &ControlSettings::showOperationHintsChanged,
           [&] { writeValue(settings_key::showOperationHints, showOperationHints_); });
}

void ControlSettings::setSensitivity(double sensitivity) {
    assign(sensitivity_, sensitivity, &ControlSettings::sensitivityChanged,
           [&] { writeValue(settings_key::sensitivity, sensitivity_); });
}

void ControlSettings::setEdgeWidth(double width) {
    assign(edgeWidth_, width, &ControlSettings::edgeWidthChanged,
           [&] { writeValue(settings_key::edgeWidth, edgeWidth_); });
}

void ControlSettings::setLocksPointerDuringEdgeAdjustments(bool locks) {
    assign(locksPointerDuringEdgeAdjustments_, locks, &ControlSettings::locksPointerDuringEdgeAdjustmentsChanged,
           [&] { writeValue(settings_key::locksPointerDuringEdgeAdjustments, locksPointerDuringEdgeAdjustments_); });
}

void ControlSettings::setRestoreEnabled(bool enabled) {
    assign(restoreEnabled_, enabled, &ControlSettings::restoreEnabledChanged,
           [&] { writeValue(settings_key::restoreEnabled, restoreEnabled_); });
}

std::optional<HeldMicrophone> ControlSettings::heldMicrophone() const {
    QJsonObject object;
    // Prefers the JSON value. An older data form is parsed as a JSON document; one that is no
    // object yields an empty object, which then fails the device check.
    if (const auto stored = defaults_.json(settings_key::heldMicrophone)) {
        object = stored->toObject();
    } else if (const auto older = defaults_.data(settings_key::heldMicrophone)) {
        object = QJsonDocument::fromJson(*older).object();
    } else {
        return std::nullopt;
    }
    const QJsonValue device = object.value(u"device");
    const QJsonValue control = object.value(u"control");
    const auto previous = json::decodeFloat(object.value(u"previous"), JsonPath().key(QStringLiteral("previous")));
    // Requires a non-empty device name and a previous level that decodes. The control must be
    // exactly "volume" or "mute"; anything else is treated like an absent entry.
    if (!device.isString() || device.toString().isEmpty() || !previous) return std::nullopt;
    HeldMicrophone held{device.toString(), AudioControl::mute, previous.value()};
    if (control == QLatin1String("volume")) {
        held.control = AudioControl::volume;
    } else if (control != QLatin1String("mute")) {
        return std::nullopt;
    }
    return held;
}

void ControlSettings::setHeldMicrophone(const std::optional<HeldMicrophone>& held) {
    if (!held) {
        // Removes only when a value is stored, so clearing an absent entry writes nothing and
        // cannot record a failure.
        if (defaults_.value(settings_key::heldMicrophone)) removeValue(settings_key::heldMicrophone);
        return;
    }
    const QJsonObject object{
        {QStringLiteral("device"), held->device},
        {QStringLiteral("control"),
         held->control == AudioControl::volume ? QStringLiteral("volume") : QStringLiteral("mute")},
        {QStringLiteral("previous"), json::fromFloat(held->previous)},
    };
    // Stored as a JSON object, the form heldMicrophone tries first; previous goes through
    // json::fromFloat, the counterpart of the decodeFloat used when reading.
    writeValue(settings_key::heldMicrophone, QJsonValue(object));
}

}  // namespace glidra
