#pragma once

#include "channel/EngineStatus.h"

#include <QObject>

namespace glidra {

class DesktopIntegration;
class InputAccess;
class TrackpadController;
class KeyboardLockController;
class KeepAwakeController;
class MicrophoneMuteController;
class DesktopIconsController;

namespace engine {

// The effects some actions leave in force until they are undone.
struct LastingEffects {
    KeyboardLockController& keyboardLock;
    KeepAwakeController& keepAwake;
    MicrophoneMuteController& microphone;
    DesktopIconsController& desktopIcons;
};

// What the windows see of gesture control, the touchpad and the lasting
// effects: told to them at the start and at every change, and changed only
// by the requests they may make. None of those posts an event or grabs a
// device; a pause stops what a paused engine would not do either.
class StatusReporter final : public QObject {
    Q_OBJECT

public:
    // `inputAccess` is the engine's own, told as it is at every status.
    // `desktop` is the engine's add-on in the desktop, told as it is and
    // asked for the user's choice about the desktop's swipes.
    StatusReporter(TrackpadController& controller, LastingEffects effects, const InputAccess& inputAccess,
                   DesktopIntegration& desktop, channel::StatusPublisher::Send send, QObject* parent = nullptr);

    channel::shown::Status status() const;

    // The windows' requests.
    void pause();
    void resume();
    void reconnect();
    void undo(channel::asked::Undo effect);
    void dismissIssue(const channel::asked::DismissIssue& dismissed);
    void settingsActivity(const channel::asked::SettingsActivity& activity);
    // Typing protection takes up input access granted since it started.
    void systemSwipesOff(bool off);
    void recheckInputAccess();
    // The press's progress is told only while a window shows it: it changes
    // up to twenty times a second while fingers rest.
    void watchPressure(bool on);
    void practiceMode(bool on);
    // Learning switches control on when it is off, and off again when the
    // settings window ends setting up the gesture; answered at once.
    void learnGesture(const channel::asked::LearnGesture& asked);

private:
    void tellTouches();

    TrackpadController& controller_;
    LastingEffects effects_;
    const InputAccess& inputAccess_;
    DesktopIntegration& desktop_;
    channel::StatusPublisher::Send send_;
    // Control was switched on to learn a gesture.
    bool switchedOnToLearn_ = false;
    bool pressureWatched_ = false;
    // Last: it reads the status, all of the above, as it is made.
    channel::StatusPublisher publisher_;
};

}  // namespace engine
}  // namespace glidra
