/*
 * Bridges the trackpad controller and the lasting effects to the settings windows' channel in both
 * directions. Outgoing, every watched change signal calls publisher_.refresh(), which takes its
 * snapshot from status(), while touch points and their origin go out directly through send_.
 * Incoming, the channel's requests map onto controller and effect calls: pausing and resuming,
 * undoing an effect, dismissing an issue, noting what the settings window is doing, and starting
 * or stopping gesture learning. Two flags carry state between calls: pressureWatched_ gates
 * pressure updates, and switchedOnToLearn_ records that learning switched control on, so leaving
 * gesture setup switches it back off.
 */
#include "engine/StatusReporter.h"

#include "executors/DesktopIconsController.h"
#include "executors/KeepAwakeController.h"
#include "executors/KeyboardLockController.h"
#include "executors/MicrophoneMuteController.h"
#include "platform/DesktopIntegration.h"
#include "platform/InputAccess.h"
#include "trackpad/GestureActivityPresenter.h"
#include "trackpad/TrackpadController.h"
#include "trackpad/TypingActivityMonitor.h"

#include <utility>

namespace glidra::engine {

// send_ carries the messages sent outside the status snapshot: touches and learning answers.
StatusReporter::StatusReporter(TrackpadController& controller, LastingEffects effects, const InputAccess& inputAccess,
                               DesktopIntegration& desktop, channel::StatusPublisher::Send send, QObject* parent)
    : QObject(parent),
      controller_(controller),
      effects_(effects),
      inputAccess_(inputAccess),
      desktop_(desktop),
      send_(send),
      publisher_([this] { return status(); }, std::move(send)) {
    // One refresh serves every plain change signal; status() reads every field, so which signal
    // fired does not matter.
    const auto refresh = [this] { publisher_.refresh(); };
    connect(&controller_, &TrackpadController::isEnabledChanged, this, refresh);
    connect(&controller_, &TrackpadController::isListeningChanged, this, refresh);
    connect(&controller_, &TrackpadController::connectionStateChanged, this, refresh);
    connect(&controller_, &TrackpadController::statusChanged, this, refresh);
    connect(&controller_, &TrackpadController::actionIssueChanged, this, refresh);
    connect(&controller_, &TrackpadController::videoControlIssueChanged, this, refresh);
    // What the practice page and the gesture capture show.
    connect(&controller_, &TrackpadController::learnedGestureChanged, this, refresh);
    connect(&controller_, &TrackpadController::lastRecognizedGestureChanged, this, refresh);
    // Pressure changes are ignored until a window asks for watchPressure(true); status() also
    // reports 0 while unwatched.
    connect(&controller_, &TrackpadController::pressureProgressChanged, this, [this] {
        if (pressureWatched_) publisher_.refresh();
    });
    connect(&controller_, &TrackpadController::hasForcePressSignalChanged, this, refresh);
    // At most every 0.05 s, and only while practising or learning.
    connect(&controller_.activity(), &GestureActivityPresenter::pointsChanged, this, &StatusReporter::tellTouches);
    // An origin change sends the same full touches message as a point change.
    connect(&controller_.activity(), &GestureActivityPresenter::originChanged, this, &StatusReporter::tellTouches);
    // What the summary names.
    for (const auto changed :
         {&TrackpadController::isSettingUpGestureChanged, &TrackpadController::isLearningGestureChanged,
          &TrackpadController::practiceModeChanged, &TrackpadController::isRecordingShortcutChanged,
          &TrackpadController::isReviewingConflictsChanged, &TrackpadController::isRequestingFeatureChanged,
          &TrackpadController::isTransferringConfigurationChanged,
          &TrackpadController::isShowingApplicationSwitcherChanged,
          &TrackpadController::isSelectingScreenshotChanged}) {
        connect(&controller_, changed, this, refresh);
    }
    // Each lasting effect's state signals, and the desktop integration's single changed signal,
    // feed the same refresh.
    connect(&effects_.keyboardLock, &KeyboardLockController::isLockedChanged, this, refresh);
    connect(&effects_.keepAwake, &KeepAwakeController::isActiveChanged, this, refresh);
    connect(&effects_.microphone, &MicrophoneMuteController::isActiveChanged, this, refresh);
    connect(&effects_.microphone, &MicrophoneMuteController::isMutedChanged, this, refresh);
    connect(&effects_.desktopIcons, &DesktopIconsController::isHiddenChanged, this, refresh);
    connect(&effects_.desktopIcons, &DesktopIconsController::isAvailableChanged, this, refresh);
    connect(&desktop_, &DesktopIntegration::changed, this, refresh);
}

// Builds a complete snapshot on each call; nothing is cached between calls.
channel::shown::Status StatusReporter::status() const {
    channel::shown::Status status;
    status.controlEnabled = controller_.isEnabled();
    status.listening = controller_.isListening();
    status.connection = controller_.connectionState();
    status.text = controller_.status();
    status.summary = controller_.menuStatusText();
    status.keyboardLocked = effects_.keyboardLock.isLocked();
    status.keepingAwake = effects_.keepAwake.isActive();
    status.microphoneMuted = effects_.microphone.isMuted();
    status.microphoneHeld = effects_.microphone.isActive();
    status.desktopIconsHidden = effects_.desktopIcons.isHidden();
    status.desktopIconsSwitchable = effects_.desktopIcons.isAvailable();
    status.actionIssue = controller_.actionIssue();
    status.videoControlIssue = controller_.videoControlIssue();
    status.practiceMode = controller_.practiceMode();
    status.learningGesture = controller_.isLearningGesture();
    status.learnedGesture = controller_.learnedGesture();
    status.lastRecognizedGesture = controller_.lastRecognizedGesture();
    // 0 while unwatched, whatever the controller holds.
    status.pressureProgress = pressureWatched_ ? controller_.pressureProgress() : 0;
    status.forcePressSignal = controller_.hasForcePressSignal();
    // Queried afresh for each snapshot, so a grant changed outside the program shows at the next
    // refresh.
    status.inputAccess = channel::shown::InputAccessState{
        inputAccess_.isProcessTrusted(),
        inputAccess_.hasInputGrant(InputGrant::touchpad),
        inputAccess_.hasInputGrant(InputGrant::keyboards),
        inputAccess_.hasInputGrant(InputGrant::virtualInput),
        inputAccess_.inputService(),
    };
    // Both version fields are set only when an unfit companion is reported and are nullopt
    // otherwise.
    const auto unfit = desktop_.unfitCompanion();
    status.companion = channel::shown::CompanionState{
        desktop_.gestureDesktop(),
        desktop_.companion(),
        desktop_.isCompanionConnected(),
        unfit ? std::optional(unfit->desktopVersion) : std::nullopt,
        unfit ? std::optional(unfit->fittingBuild) : std::nullopt,
        desktop_.isBusNameHeldByAnother(),
        desktop_.systemSwipesOff(),
        desktop_.canSwitchOffSystemSwipes(),
    };
    return status;
}

void StatusReporter::tellTouches() {
    // Sent directly rather than through the publisher, so touches never set off a full status
    // refresh.
    send_(channel::shown::Touches{controller_.activity().points(), controller_.activity().origin()});
}

void StatusReporter::pause() {
    // toggleEnabled is called only when the state differs, so pausing twice leaves control off,
    // and resume works the same way.
    if (controller_.isEnabled()) controller_.toggleEnabled();
}

void StatusReporter::resume() {
    if (!controller_.isEnabled()) controller_.toggleEnabled();
}

void StatusReporter::reconnect() { controller_.reconnect(); }

// The notices these return are not shown: the windows' menu is its own
// feedback.
void StatusReporter::undo(channel::asked::Undo effect) {
    // Each case acts only while the effect is in force, so undoing one already undone does
    // nothing.
    switch (effect) {
        case channel::asked::Undo::keyboardLock:
            if (effects_.keyboardLock.isLocked()) effects_.keyboardLock.unlock();
            return;
        case channel::asked::Undo::keepAwake:
            if (effects_.keepAwake.isActive()) (void)effects_.keepAwake.setActive(false);
            return;
        case channel::asked::Undo::microphone:
            if (effects_.microphone.isActive()) (void)effects_.microphone.restore();
            return;
        case channel::asked::Undo::desktopIcons:
            if (effects_.desktopIcons.isHidden()) (void)effects_.desktopIcons.toggle();
            return;
    }
}

void StatusReporter::dismissIssue(const channel::asked::DismissIssue& dismissed) {
    switch (dismissed.issue) {
        case channel::asked::Issue::action:
            // Cleared only if the current text matches what the window dismissed, so a newer issue
            // that replaced it meanwhile stays.
            if (controller_.actionIssue() == dismissed.text) controller_.setActionIssue(std::nullopt);
            return;
        case channel::asked::Issue::videoControl:
            if (controller_.videoControlIssue() == dismissed.text) controller_.setVideoControlIssue(std::nullopt);
            return;
    }
}

void StatusReporter::settingsActivity(const channel::asked::SettingsActivity& told) {
    using channel::asked::Activity;
    switch (told.activity) {
        case Activity::settingUpGesture:
            // Leaving setup stops learning and, if learnGesture switched control on for it,
            // switches control off again; std::exchange clears the flag even when control is
            // already off, so it is acted on once.
            if (!told.on) {
                if (controller_.isLearningGesture()) controller_.setLearningGesture(false);
                if (std::exchange(switchedOnToLearn_, false) && controller_.isEnabled()) controller_.toggleEnabled();
            }
            // Told in both directions, after the clean-up above when turning off.
            controller_.setSettingUpGesture(told.on);
            return;
        case Activity::recordingShortcut:
            controller_.setRecordingShortcut(told.on);
            return;
        case Activity::reviewingConflicts:
            controller_.setReviewingConflicts(told.on);
            return;
        case Activity::requestingFeature:
            controller_.setRequestingFeature(told.on);
            return;
        case Activity::transferringConfiguration:
            controller_.setTransferringConfiguration(told.on);
            return;
    }
}

void StatusReporter::systemSwipesOff(bool off) { desktop_.setSystemSwipesOff(off); }

void StatusReporter::recheckInputAccess() {
    // Reinstalls the typing monitor's global monitor only while control is enabled.
    if (controller_.isEnabled()) controller_.typingMonitor().installGlobalMonitor();
    // The user may have granted or taken back access meanwhile.
    publisher_.refresh();
}

void StatusReporter::watchPressure(bool on) {
    // The refresh switches the pressure field between the live value and 0 at once.
    pressureWatched_ = on;
    publisher_.refresh();
}

void StatusReporter::practiceMode(bool on) { controller_.setPracticeMode(on); }

void StatusReporter::learnGesture(const channel::asked::LearnGesture& asked) {
    if (!asked.on) {
        controller_.setLearningGesture(false);
        return;
    }
    // switchedOnToLearn_ is set only here, from whether the toggle actually enabled control; if
    // control was already on, the flag is left as it was.
    if (!controller_.isEnabled()) {
        controller_.toggleEnabled();
        switchedOnToLearn_ = controller_.isEnabled();
    }
    // Learning starts only when control is both enabled and listening; otherwise the answer
    // carries the controller's status text, and an empty string when started.
    const bool started = controller_.isEnabled() && controller_.isListening();
    if (started) {
        // Learning the same gesture again must still read as a change.
        controller_.setLearnedGesture(std::nullopt);
        controller_.setLearningGesture(true);
    }
    // Each request to learn gets one answer, tagged with the request it replies to.
    send_(channel::shown::LearningAnswered{asked.request, started, started ? QString() : controller_.status()});
}

}  // namespace glidra::engine
