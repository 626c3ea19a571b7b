#include "platform/sim/SimUserDefaults.h"

namespace glidra::sim {

std::optional<DefaultsValue> SimUserDefaults::value(const QString& key) const {
    const auto it = values_.constFind(key);
    if (it == values_.constEnd()) return std::nullopt;
    return *it;
}

bool SimUserDefaults::apply(const std::vector<DefaultsChange>& changes) {
    for (const DefaultsChange& change : changes) {
        if (change.value) {
            values_.insert(change.key, *change.value);
            written_.append(change.key);
        } else {
            values_.remove(change.key);
            removed_.append(change.key);
        }
    }
    ++writes_;
    if (failsWrites_) {
        failure_ = failureReason_;
        return false;
    }
    // Like the file, a write carries every change made so far.
    durable_ = values_;
    failure_.clear();
    return true;
}

std::optional<QString> SimUserDefaults::keepCopy() {
    if (durable_.isEmpty()) return std::nullopt;
    copies_.push_back(durable_);
    return location() +
           (copies_.size() == 1 ? QStringLiteral(".old-format") : QStringLiteral(".old-format-%1").arg(copies_.size()));
}

}  // namespace glidra::sim
