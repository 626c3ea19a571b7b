#include "app/SettingsRelay.h"

#include "platform/LogCategories.h"
#include "settings/ControlSettings.h"

#include <QTimer>

namespace glidra {

namespace {
// The channel takes nothing only while the engine is busy or gone; an
// engine started again reads the settings at its start.
constexpr int kRetryMilliseconds = 200;
constexpr int kMaximumRetries = 50;
}  // namespace

SettingsRelay::SettingsRelay(ControlSettings& settings, channel::EngineStatus::Ask ask, QObject* parent)
    : QObject(parent), ask_(std::move(ask)) {
    // What the engine works with; the write failure and the notice are the
    // window's own to show.
    for (const auto changed :
         {&ControlSettings::recognitionLevelChanged, &ControlSettings::disabledApplicationsChanged,
          &ControlSettings::hasConfigurationBackupChanged, &ControlSettings::edgeConfigurationsChanged,
          &ControlSettings::rulesChanged, &ControlSettings::bindingsChanged, &ControlSettings::forcePressLevelChanged,
          &ControlSettings::typingProtectionEnabledChanged, &ControlSettings::operationHintPositionChanged,
          &ControlSettings::showOperationHintsChanged, &ControlSettings::sensitivityChanged,
          &ControlSettings::edgeWidthChanged, &ControlSettings::locksPointerDuringEdgeAdjustmentsChanged}) {
        connect(&settings, changed, this, &SettingsRelay::schedule);
    }
}

void SettingsRelay::schedule() {
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(this, &SettingsRelay::send, Qt::QueuedConnection);
}

void SettingsRelay::send() {
    if (ask_(channel::asked::ReloadSettings{})) {
        pending_ = false;
        retries_ = 0;
        return;
    }
    if (++retries_ > kMaximumRetries) {
        qCWarning(lcSettings) << "the engine took no word of the changed settings: it works on without them";
        pending_ = false;
        retries_ = 0;
        return;
    }
    QTimer::singleShot(kRetryMilliseconds, this, &SettingsRelay::send);
}

}  // namespace glidra
