/*
 * Keeps user defaults in memory as two tables: values_ is what the program sees, durable_ what
 * survived the last successful write or a write from elsewhere. apply changes values_ at once and
 * marks the keys unsaved, and only a successful write copies them to durable_; reload and restart
 * rebuild values_ from durable_.
 */
#include "platform/sim/SimUserDefaults.h"

namespace glidra::sim {

std::optional<DefaultsValue> SimUserDefaults::value(const QString& key) const {
    const auto it = values_.constFind(key);
    if (it == values_.constEnd()) return std::nullopt;
    return *it;
}

bool SimUserDefaults::apply(const std::vector<DefaultsChange>& changes) {
    for (const DefaultsChange& change : changes) {
        // Keys are marked unsaved before the write can fail, so a failed write leaves them pending
        // for the next successful one or a reload.
        unsaved_.insert(change.key);
        if (change.value) {
            values_.insert(change.key, *change.value);
            written_.append(change.key);
        } else {
            values_.remove(change.key);
            removed_.append(change.key);
        }
    }
    // Counted whether the write then fails or succeeds.
    ++writes_;
    if (failsWrites_) {
        failure_ = failureReason_;
        return false;
    }
    // Like the file, a write carries every change made so far, and only
    // those: what another process wrote stays.
    copyValues(durable_, values_, unsaved_);
    unsaved_.clear();
    failure_.clear();
    return true;
}

bool SimUserDefaults::reload() {
    if (failsReloads_) return false;
    QHash<QString, DefaultsValue> values = durable_;
    copyValues(values, values_, unsaved_);
    values_ = std::move(values);
    return true;
}

std::optional<QString> SimUserDefaults::keepCopy() {
    // Nothing durable means no copy; the first copy gets ".old-format" and the second
    // ".old-format-2".
    if (durable_.isEmpty()) return std::nullopt;
    copies_.push_back(durable_);
    return location() +
           (copies_.size() == 1 ? QStringLiteral(".old-format") : QStringLiteral(".old-format-%1").arg(copies_.size()));
}

}  // namespace glidra::sim
