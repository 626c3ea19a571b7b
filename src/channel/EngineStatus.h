#pragma once

#include "channel/ChannelMessages.h"
#include "platform/DesktopIntegration.h"
#include "platform/InputAccess.h"

#include <QObject>

#include <functional>
#include <optional>
#include <set>

namespace glidra::channel {

// The engine's side: tells the windows its status at the start and whenever
// it changes. `read` gathers it from the engine's objects; whoever owns them
// calls refresh() on each of their changes.
class StatusPublisher final : public QObject {
    Q_OBJECT

public:
    // False when the windows are gone or take nothing more.
    using Send = std::function<bool(const EngineMessage&)>;

    StatusPublisher(std::function<shown::Status()> read, Send send, QObject* parent = nullptr);

    // Tells the status when it differs from what the windows last took; a
    // status they did not take is told again at the next refresh.
    void refresh();

private:
    std::function<shown::Status()> read_;
    Send send_;
    std::optional<shown::Status> told_;
};

// The windows' side: the engine's status as it last told it, and the
// requests that change it. Before the engine's first word it reads as at
// launch (control off); once the engine is gone, as a touchpad not heard.
class EngineStatus final : public QObject {
    Q_OBJECT

public:
    using Ask = std::function<bool(const WindowsMessage&)>;

    explicit EngineStatus(Ask ask, QObject* parent = nullptr);

    // From the engine.
    void apply(const shown::Status& status);
    void apply(const shown::Touches& touches);
    void apply(const shown::LearningAnswered& answer);
    void engineGone();

    const shown::Status& current() const { return status_; }
    bool isEnabled() const { return status_.controlEnabled; }
    bool isListening() const { return status_.listening; }
    TrackpadConnectionState connectionState() const { return status_.connection; }
    // A touchpad is heard: idle or active.
    bool isConnected() const;
    const QString& text() const { return status_.text; }
    bool practiceMode() const { return status_.practiceMode; }
    bool isLearningGesture() const { return status_.learningGesture; }
    const std::optional<GestureDescriptor>& learnedGesture() const { return status_.learnedGesture; }
    const QString& lastRecognizedGesture() const { return status_.lastRecognizedGesture; }
    double pressureProgress() const { return status_.pressureProgress; }
    bool hasForcePressSignal() const { return status_.forcePressSignal; }
    const shown::Touches& touches() const { return touches_; }

    // Pauses control while it is on, resumes it while it is off.
    void toggleEnabled();
    void reconnect();
    void undo(asked::Undo effect);
    void dismissIssue(asked::Issue issue, const QString& text);
    void recheckInputAccess();
    void setSystemSwipesOff(bool off);
    // A view showing the press's progress appears (on) or goes; the engine
    // tells the progress while any is shown.
    void watchPressure(bool on);
    void setPracticeMode(bool on);
    // Asks the engine to begin learning a gesture, answered by
    // learningAnswered (the answer to an earlier request is not told); or
    // to stop.
    void startLearningGesture();
    void stopLearningGesture();

    // An engine started anew knows nothing of the windows yet: what they
    // are doing, whether a panel shows the press, and practice mode where
    // the engine that went had it on, are told again.
    void tellAgain();

    // What the settings window is doing, told to the engine; what it last
    // told.
    void setActivity(asked::Activity activity, bool on);
    bool isActive(asked::Activity activity) const { return activities_.contains(activity); }

Q_SIGNALS:
    void changed();
    // Also told by changed(); apart for those who wait for one gesture, and
    // for the explanations of input access.
    void learnedGestureChanged();
    void inputAccessChanged();
    void companionChanged();
    void touchesChanged();
    void learningAnswered(bool started, const QString& why);

private:
    Ask ask_;
    shown::Status status_;
    shown::Touches touches_;
    int pressureWatchers_ = 0;
    std::uint32_t learningRequests_ = 0;
    // The request whose answer is awaited; 0 for none.
    std::uint32_t awaitedLearning_ = 0;
    std::set<asked::Activity> activities_;
    bool practisedBeforeGone_ = false;
};

// The engine's input access as the windows know it: what the engine last
// told. The windows have none of their own; asking afresh is asking the
// engine for a recheck, whose answer comes as inputAccessChanged().
class ReportedInputAccess final : public InputAccess {
public:
    explicit ReportedInputAccess(const EngineStatus& engine) : engine_(engine) {}

    bool isProcessTrusted() const override { return engine_.current().inputAccess.trusted; }
    bool hasInputGrant(InputGrant grant) const override;
    InputService inputService() const override { return engine_.current().inputAccess.service; }

private:
    const EngineStatus& engine_;
};

// The program's add-on inside the desktop as the engine, which talks to it,
// tells it; the user's choice about the desktop's swipes is the engine's to
// keep and to carry out. Before the engine's first word: a desktop unknown,
// with no add-on.
class ReportedDesktopIntegration final : public DesktopIntegration {
    Q_OBJECT

public:
    explicit ReportedDesktopIntegration(EngineStatus& engine, QObject* parent = nullptr);

    SystemGestureDesktop gestureDesktop() const override { return engine_.current().companion.desktop; }
    Companion companion() const override { return engine_.current().companion.companion; }
    bool isCompanionConnected() const override { return engine_.current().companion.connected; }
    std::optional<UnfitCompanion> unfitCompanion() const override;
    bool isBusNameHeldByAnother() const override { return engine_.current().companion.busNameHeldByAnother; }
    bool systemSwipesOff() const override { return engine_.current().companion.systemSwipesOff; }
    void setSystemSwipesOff(bool off) override { engine_.setSystemSwipesOff(off); }
    // The engine follows control itself.
    void setGestureControlOn(bool) override {}
    bool canSwitchOffSystemSwipes() const override { return engine_.current().companion.canSwitchOffSystemSwipes; }
    // Nothing of the windows' to give back: the engine does at its end.
    QCoro::Task<bool> giveBackSystemSwipes() override;

private:
    EngineStatus& engine_;
};

}  // namespace glidra::channel
