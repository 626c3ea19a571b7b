/*
 * Carries the engine's status between the two processes. On the engine's side, StatusPublisher
 * reads the status and sends it only when it differs from the last one the windows took. On the
 * windows' side, EngineStatus keeps the last status and touches told, emits change signals, and
 * turns the windows' requests into messages through ask_. It remembers activities, pressure
 * watchers and practice mode so tellAgain() can replay them to a restarted engine, and it numbers
 * gesture-learning requests so that stale answers are ignored. ReportedInputAccess and
 * ReportedDesktopIntegration read fields of the current status.
 */
#include "channel/EngineStatus.h"

#include <algorithm>
#include <utility>

namespace glidra::channel {

StatusPublisher::StatusPublisher(std::function<shown::Status()> read, Send send, QObject* parent)
    : QObject(parent), read_(std::move(read)), send_(std::move(send)) {
    // told_ starts empty and compares unequal to any status, so the first refresh always sends.
    refresh();
}

void StatusPublisher::refresh() {
    shown::Status status = read_();
    if (told_ == status) return;
    // A failed send leaves told_ as it was, so the next refresh tries again.
    if (send_(status)) told_ = std::move(status);
}

EngineStatus::EngineStatus(Ask ask, QObject* parent) : QObject(parent), ask_(std::move(ask)) {}

void EngineStatus::apply(const shown::Status& status) {
    if (status == status_) return;
    // These comparisons are made before status_ is overwritten.
    const bool learned = status.learnedGesture != status_.learnedGesture;
    const bool access = status.inputAccess != status_.inputAccess;
    const bool companion = status.companion != status_.companion;
    status_ = status;
    // changed() comes first, then the narrower signals.
    Q_EMIT changed();
    if (learned) Q_EMIT learnedGestureChanged();
    if (access) Q_EMIT inputAccessChanged();
    if (companion) Q_EMIT companionChanged();
}

void EngineStatus::apply(const shown::Touches& touches) {
    if (touches == touches_) return;
    touches_ = touches;
    Q_EMIT touchesChanged();
}

void EngineStatus::apply(const shown::LearningAnswered& answer) {
    // Example: with request 3 awaited, an answer for 2 is dropped; after stopLearningGesture()
    // every answer is dropped, since 0 is never a request.
    if (answer.request == 0 || answer.request != awaitedLearning_) return;
    awaitedLearning_ = 0;
    Q_EMIT learningAnswered(answer.started, answer.why);
}

void EngineStatus::engineGone() {
    // The user left practice mode on in the engine that went; the next one
    // takes it up.
    practisedBeforeGone_ = practisedBeforeGone_ || status_.practiceMode;
    // A default status with the connection set to reconnecting; its text becomes the refusal's
    // reason below.
    shown::Status gone;
    gone.connection = TrackpadConnectionState::reconnecting;
    apply(gone);
    apply(shown::Touches{});
    // No answer comes from a gone engine: the awaited one is a refusal.
    if (std::exchange(awaitedLearning_, 0) != 0) Q_EMIT learningAnswered(false, gone.text);
}

void EngineStatus::recheckInputAccess() { ask_(asked::RecheckInputAccess{}); }

void EngineStatus::tellAgain() {
    // Each remembered activity is told again as on.
    for (const asked::Activity activity : activities_) ask_(asked::SettingsActivity{activity, true});
    // A single WatchPressure on, however many watchers there are.
    if (pressureWatchers_ > 0) ask_(asked::WatchPressure{true});
    // The flag is cleared so practice mode is replayed only once.
    if (std::exchange(practisedBeforeGone_, false)) ask_(asked::PracticeMode{true});
}

void EngineStatus::setSystemSwipesOff(bool off) { ask_(asked::SystemSwipesOff{off}); }

void EngineStatus::watchPressure(bool on) {
    const int before = pressureWatchers_;
    // Clamped at 0. Messages go out only when the count crosses zero: 0→1 sends on, 1→2 and 2→1
    // send nothing, 1→0 sends off.
    pressureWatchers_ = std::max(0, pressureWatchers_ + (on ? 1 : -1));
    if ((before == 0) != (pressureWatchers_ == 0)) ask_(asked::WatchPressure{pressureWatchers_ > 0});
}

void EngineStatus::setPracticeMode(bool on) { ask_(asked::PracticeMode{on}); }

void EngineStatus::startLearningGesture() {
    // Never 0, which stands for none.
    learningRequests_ = learningRequests_ == UINT32_MAX ? 1 : learningRequests_ + 1;
    awaitedLearning_ = learningRequests_;
    // When the request cannot be sent and is still the awaited one, it is answered at once as a
    // refusal, with the current status text as the reason.
    if (!ask_(asked::LearnGesture{learningRequests_, true}) && awaitedLearning_ == learningRequests_) {
        awaitedLearning_ = 0;
        Q_EMIT learningAnswered(false, status_.text);
    }
}

void EngineStatus::stopLearningGesture() {
    // Clearing first drops any answer to the request that was started.
    awaitedLearning_ = 0;
    ask_(asked::LearnGesture{0, false});
}

bool EngineStatus::isConnected() const {
    // Every other connection state counts as not connected.
    return status_.connection == TrackpadConnectionState::idle || status_.connection == TrackpadConnectionState::active;
}

void EngineStatus::toggleEnabled() {
    // Chooses by the last controlEnabled the engine reported.
    if (status_.controlEnabled) {
        ask_(asked::Pause{});
    } else {
        ask_(asked::Resume{});
    }
}

void EngineStatus::reconnect() { ask_(asked::Reconnect{}); }

void EngineStatus::undo(asked::Undo effect) { ask_(asked::UndoEffect{effect}); }

// The set keeps each activity once; the message is sent even when nothing changed.
void EngineStatus::setActivity(asked::Activity activity, bool on) {
    if (on) {
        activities_.insert(activity);
    } else {
        activities_.erase(activity);
    }
    ask_(asked::SettingsActivity{activity, on});
}

void EngineStatus::dismissIssue(asked::Issue issue, const QString& text) { ask_(asked::DismissIssue{issue, text}); }

bool ReportedInputAccess::hasInputGrant(InputGrant grant) const {
    // Reads the access the engine last told, not a fresh check.
    const shown::InputAccessState& access = engine_.current().inputAccess;
    switch (grant) {
        case InputGrant::touchpad:
            return access.touchpad;
        case InputGrant::keyboards:
            return access.keyboards;
        case InputGrant::virtualInput:
            return access.virtualInput;
    }
    // Reached only for a value outside the enumerators.
    return false;
}

ReportedDesktopIntegration::ReportedDesktopIntegration(EngineStatus& engine, QObject* parent)
    : DesktopIntegration(parent), engine_(engine) {
    // The engine's companion changes are passed on as this interface's changed().
    connect(&engine_, &EngineStatus::companionChanged, this, &DesktopIntegration::changed);
}

std::optional<DesktopIntegration::UnfitCompanion> ReportedDesktopIntegration::unfitCompanion() const {
    const shown::CompanionState& state = engine_.current().companion;
    // No unfitness only when both are absent; when one is present, the other is given as a null
    // QString.
    if (!state.unfitDesktopVersion && !state.unfitFittingBuild) return std::nullopt;
    return UnfitCompanion{state.unfitDesktopVersion.value_or(QString()), state.unfitFittingBuild.value_or(QString())};
}

// Completes at once with true.
QCoro::Task<bool> ReportedDesktopIntegration::giveBackSystemSwipes() { co_return true; }

}  // namespace glidra::channel
