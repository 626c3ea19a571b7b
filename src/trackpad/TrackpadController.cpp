/*
 * Keeps the trackpad engine's observable state and derived caches in step. Each setter stores a
 * value and emits its change signal only when the value really differs. The modal flags and the
 * screenshot selection also throw away every device session and in-flight action through
 * resetGestureState(). Caches that depend on the settings are emptied by settings signals and
 * rebuilt at their next use. The typing monitor, click monitor and listener recovery are built
 * only on first access, and the callbacks they get hold a QPointer, so they do nothing once the
 * controller is gone.
 */
#include "trackpad/TrackpadController.h"

#include "common/Localized.h"
#include "platform/Clock.h"
#include "platform/LogCategories.h"
#include "settings/ControlSettings.h"
#include "trackpad/GestureActivityPresenter.h"
#include "trackpad/TrackpadClickMonitor.h"
#include "trackpad/TypingActivityMonitor.h"

#include <QCoreApplication>
#include <QPointer>

namespace glidra {

TrackpadController::TrackpadController(Environment environment, QObject* parent)
    : QObject(parent),
      environment_(std::move(environment)),
      settings_(environment_.settings),
      lastRecognizedGesture_(localized(GLIDRA_TEXT("尚未识别手势"))),
      status_(localized(GLIDRA_TEXT("点击启用后，在触控板上操作。"))),
      activity_(std::make_unique<GestureActivityPresenter>(environment_.clock)),
      edgePointerLock_(environment_.pointer, environment_.clock) {
    // Every HUD reads the settings afresh at each presentation.
    ControlSettings* settings = &settings_;
    hud_ = environment_.makeHUD(AdjustmentHUDSettings{
        [settings] { return settings->showOperationHints(); },
        [settings] { return settings->operationHintPosition(); },
    });
    // What the frames derive from the settings is derived again after a
    // change, at its next use.
    connect(settings, &ControlSettings::rulesChanged, this, [this] { ruleIndex_ = GestureRuleIndex(); });
    // The bindings and the recognition level both feed the edge activation distance, so one lambda
    // serves both signals and only empties the optional.
    const auto edgesChanged = [this] { edgeActivationDistance_.reset(); };
    connect(settings, &ControlSettings::bindingsChanged, this, edgesChanged);
    connect(settings, &ControlSettings::recognitionLevelChanged, this, edgesChanged);
}

// ruleIndex_ is a cache filled from a const method: rulesChanged empties it and the next call here
// refills it, so callers must always go through this accessor.
const GestureRuleIndex& TrackpadController::ruleIndex() const {
    // Also rebuilt when the list was replaced by an equal one: the index
    // refers to the list's storage.
    if (!ruleIndex_.covers(settings_.rules())) ruleIndex_ = GestureRuleIndex(settings_.rules());
    return ruleIndex_;
}

TrackpadController::~TrackpadController() = default;

// --- setters -------------------------------------------------------------------

namespace {

// Returns whether the stored value changed, so setters stay silent on a repeat. For doubles, a NaN
// never compares equal to itself, so assigning NaN always counts as a change.
template <typename T>
bool assign(T& stored, T value) {
    if (stored == value) return false;
    stored = std::move(value);
    return true;
}

}  // namespace

void TrackpadController::setEnabled(bool value) {
    if (assign(isEnabled_, value)) Q_EMIT isEnabledChanged();
}

void TrackpadController::setListening(bool value) {
    if (assign(isListening_, value)) Q_EMIT isListeningChanged();
}

void TrackpadController::setConnectionState(TrackpadConnectionState value) {
    if (assign(connectionState_, value)) Q_EMIT connectionStateChanged();
}

// Two empty optionals compare equal, so clearing an already empty gesture emits nothing.
void TrackpadController::setLearnedGesture(std::optional<GestureDescriptor> value) {
    if (assign(learnedGesture_, std::move(value))) Q_EMIT learnedGestureChanged();
}

void TrackpadController::setLastRecognizedGesture(const QString& value) {
    if (assign(lastRecognizedGesture_, value)) Q_EMIT lastRecognizedGestureChanged();
}

void TrackpadController::setPressureProgress(double value) {
    if (assign(pressureProgress_, value)) Q_EMIT pressureProgressChanged();
}

void TrackpadController::setActionIssue(std::optional<QString> value) {
    if (assign(actionIssue_, std::move(value))) Q_EMIT actionIssueChanged();
}

void TrackpadController::setCurrentApplicationID(std::optional<QString> value) {
    if (assign(currentApplicationID_, std::move(value))) Q_EMIT currentApplicationIDChanged();
}

void TrackpadController::setVideoControlIssue(std::optional<QString> value) {
    if (assign(videoControlIssue_, std::move(value))) Q_EMIT videoControlIssueChanged();
}

void TrackpadController::setStatus(const QString& value) {
    if (assign(status_, value)) Q_EMIT statusChanged();
}

// The reset runs whether or not the flag changed: calling setPracticeMode(true) twice emits
// practiceModeChanged once but resets the gesture state twice.
void TrackpadController::setModalFlag(bool& flag, bool value, void (TrackpadController::*changed)()) {
    if (assign(flag, value)) Q_EMIT(this->*changed)();
    resetGestureState();
}

void TrackpadController::setPracticeMode(bool value) {
    setModalFlag(practiceMode_, value, &TrackpadController::practiceModeChanged);
}

void TrackpadController::setSettingUpGesture(bool value) {
    setModalFlag(isSettingUpGesture_, value, &TrackpadController::isSettingUpGestureChanged);
}

void TrackpadController::setLearningGesture(bool value) {
    setModalFlag(isLearningGesture_, value, &TrackpadController::isLearningGestureChanged);
}

void TrackpadController::setRequestingFeature(bool value) {
    setModalFlag(isRequestingFeature_, value, &TrackpadController::isRequestingFeatureChanged);
}

void TrackpadController::setReviewingConflicts(bool value) {
    setModalFlag(isReviewingConflicts_, value, &TrackpadController::isReviewingConflictsChanged);
}

void TrackpadController::setTransferringConfiguration(bool value) {
    setModalFlag(isTransferringConfiguration_, value, &TrackpadController::isTransferringConfigurationChanged);
}

void TrackpadController::setRecordingShortcut(bool value) {
    setModalFlag(isRecordingShortcut_, value, &TrackpadController::isRecordingShortcutChanged);
}

void TrackpadController::setShowingApplicationSwitcher(bool value) {
    setModalFlag(isShowingApplicationSwitcher_, value, &TrackpadController::isShowingApplicationSwitcherChanged);
}

// Not routed through setModalFlag because the snapshot of resting contacts must be taken after the
// flag is stored and before the reset.
void TrackpadController::setSelectingScreenshot(bool value) {
    if (assign(isSelectingScreenshot_, value)) Q_EMIT isSelectingScreenshotChanged();
    // Fingers resting when the selection starts stay ignored until they lift.
    if (isSelectingScreenshot_) screenshotSuppressedContacts_ = screenshotLiveContacts_;
    resetGestureState();
}

// --- reset and suspension ----------------------------------------------------

void TrackpadController::resetGestureState() {
    // Forced: whichever device holds the lock, it ends here.
    edgePointerLock_.release(std::nullopt, true);
    actionTasks_.cancelAll();
    ++actionEpoch_;  // unsigned: wraps at the 64-bit limit
    // Emitted on every reset, even when no action task was running.
    Q_EMIT actionEpochChanged();
    activity_->clear();
    environment_.executors.resetKeyboardBacklightStepper();
    environment_.executors.releaseMouseDrag();
    environment_.executors.resetMouseClickSequence();
    // Going through clickMonitor() means a reset builds the click monitor if it did not exist yet.
    clickMonitor().reset();
    environment_.videoScrubber->reset();
    // Each held tap is cancelled before the sessions are dropped, so no tap fires for a session
    // that no longer exists.
    for (auto& [device, session] : sessions_) session.cancelPendingTap();
    sessions_.clear();
    setPressureProgress(0);
    // Set to negative infinity so that any later time compares as newer than the last pressure
    // update.
    lastPressureUpdate_ = -std::numeric_limits<double>::infinity();
}

// Control is suspended while any of five flags is set. Setting up a gesture suspends it only when
// not learning: setting up alone is suspended, setting up while learning is not.
bool TrackpadController::isControlSuspended() const {
    if (isRequestingFeature_ || isReviewingConflicts_ || isTransferringConfiguration_ || isSelectingScreenshot_ ||
        isRecordingShortcut_) {
        return true;
    }
    return isSettingUpGesture_ && !isLearningGesture_;
}

// Does nothing for a device that has no session.
void TrackpadController::cancelPendingTap(DeviceId device) {
    if (DeviceSession* session = findSession(device)) session->cancelPendingTap();
}

DeviceSession* TrackpadController::findSession(DeviceId device) {
    const auto it = sessions_.find(device);
    return it != sessions_.end() ? &it->second : nullptr;
}

const DeviceSession* TrackpadController::session(DeviceId device) const {
    const auto it = sessions_.find(device);
    return it != sessions_.end() ? &it->second : nullptr;
}

bool TrackpadController::isTouching(DeviceId device) const {
    const DeviceSession* found = session(device);
    return found != nullptr && found->isTouching();
}

void TrackpadController::advanceGeneration() {
    ++generation_;  // unsigned: wraps at the 64-bit limit
    Q_EMIT generationChanged();
}

// --- helpers built on first use ----------------------------------------------

TypingActivityMonitor& TrackpadController::typingMonitor() {
    // Built once. If the controller is destroyed first, its callbacks report typing protection as
    // off and block nothing.
    if (!typingMonitor_) {
        QPointer<TrackpadController> self(this);
        typingMonitor_ = std::make_unique<TypingActivityMonitor>(
            environment_.clock, environment_.keyEvents, environment_.inputAccess, QCoreApplication::applicationPid(),
            [self] { return self && self->settings_.typingProtectionEnabled(); },
            [self] {
                if (self) self->blockTypingDevices();
            });
    }
    return *typingMonitor_;
}

// In practice or learning mode typing blocks nothing. Otherwise every device that is touching at
// this moment is blocked, then all gesture state is reset. typingMonitor_ is used directly; the
// call shown comes from the monitor's own callback, which can only run once the monitor is built.
void TrackpadController::blockTypingDevices() {
    if (practiceMode_ || isLearningGesture_) return;
    for (const auto& [device, session] : sessions_) {
        // Only devices with fingers down are blocked; a lifted device's session is skipped.
        if (session.isTouching()) typingMonitor_->blockDevice(device);
    }
    resetGestureState();
}

TrackpadClickMonitor& TrackpadController::clickMonitor() {
    if (!clickMonitor_) {
        QPointer<TrackpadController> self(this);
        // Raw pointers into environment_ are captured for the clock and executors, which the
        // lambdas read on each call.
        const Clock* clock = &environment_.clock;
        ExecutorServices* executors = &environment_.executors;
        clickMonitor_ = std::make_unique<TrackpadClickMonitor>(
            TrackpadClickMonitor::Services{environment_.mouseButtons, environment_.scheduler,
                                           QCoreApplication::applicationPid(),
                                           [executors] { executors->resetMouseClickSequence(); }},
            [clock] { return clock->uptime(); },
            [self](const GestureDescriptor& gesture, const GestureSessionContext& context) {
                // A click resolved after the controller is destroyed is dropped here.
                if (self) self->handleClick(gesture, context);
            });
    }
    return *clickMonitor_;
}

ListenerRecoveryService& TrackpadController::listenerRecovery() {
    // Built by the environment's factory, which is handed this controller, on the first request
    // only.
    if (!listenerRecovery_) listenerRecovery_ = environment_.makeListenerRecovery(*this);
    return *listenerRecovery_;
}

}  // namespace glidra
