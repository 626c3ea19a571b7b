#pragma once

#include "platform/UserDefaults.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace glidra::sim {

// User defaults in memory. Tests preload any kind of value (garbage included),
// read back which keys the program wrote or removed, make writes fail, and
// restart to see what was made durable.
class SimUserDefaults final : public UserDefaults {
public:
    std::optional<DefaultsValue> value(const QString& key) const override;
    bool apply(const std::vector<DefaultsChange>& changes) override;
    QString failure() const override { return failure_; }
    DefaultsFindings findings() const override { return findings_; }
    QString location() const override { return QStringLiteral("/sim/settings.json"); }
    std::optional<QString> keepCopy() override;
    // The durable values, with the changes not yet made durable on top.
    bool reload() override;

    // Puts a value in place, durably, without counting it as a write of the
    // program.
    void preload(const QString& key, const DefaultsValue& value) {
        values_.insert(key, value);
        durable_.insert(key, value);
    }

    const QStringList& writtenKeys() const { return written_; }
    const QStringList& removedKeys() const { return removed_; }
    // How many writes the program made, each of one or more keys.
    int writes() const { return writes_; }
    void clearLog() {
        written_.clear();
        removed_.clear();
        writes_ = 0;
    }
    QStringList keys() const { return values_.keys(); }

    // Makes every later write fail for `reason`: the change is kept in
    // memory but not made durable, until a write succeeds again.
    void setFailsWrites(bool fails, QString reason = QStringLiteral("No space left on device")) {
        failsWrites_ = fails;
        failureReason_ = std::move(reason);
    }
    // As if the store had found at start what it could not read.
    void setFindings(DefaultsFindings findings) { findings_ = std::move(findings); }
    // The copies kept so far, each the values as they were then.
    const std::vector<QHash<QString, DefaultsValue>>& copies() const { return copies_; }
    // What the next launch of the program would find: the values as the
    // last successful write left them.
    void restart() {
        values_ = durable_;
        unsaved_.clear();
    }
    // As another process of the user writes: durable, and seen here only
    // after a reload.
    void writeElsewhere(const QString& key, const std::optional<DefaultsValue>& value) {
        if (value) {
            durable_.insert(key, *value);
        } else {
            durable_.remove(key);
        }
    }
    // Makes reloading fail, as a file that cannot be read now does.
    void setFailsReloads(bool fails) { failsReloads_ = fails; }

private:
    QHash<QString, DefaultsValue> values_;
    QHash<QString, DefaultsValue> durable_;
    QSet<QString> unsaved_;
    bool failsReloads_ = false;
    QStringList written_;
    QStringList removed_;
    int writes_ = 0;
    bool failsWrites_ = false;
    QString failureReason_;
    QString failure_;
    DefaultsFindings findings_;
    std::vector<QHash<QString, DefaultsValue>> copies_;
};

}  // namespace glidra::sim
