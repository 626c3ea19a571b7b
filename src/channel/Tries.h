#pragma once

#include "channel/ChannelMessages.h"
#include "channel/TryGate.h"
#include "common/Completion.h"
#include "gestures/GestureBinding.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <map>

namespace glidra::channel {

// Whether a try of the action runs in the engine: the actions that post the
// desktop's own keys, and the window screenshot, which holds gestures back
// while the user picks a window. The other one the settings window offers
// to try, opening an application, needs no input and runs in the windows.
bool triedInEngine(GestureAction action);

// The engine's side of "试一下": a try of one of the engine's actions runs
// through the dispatcher as a gesture would, but only when the gate finds
// the user's own press before it; anything else is answered with an error
// and runs nothing.
class EngineTries final : public QObject {
    Q_OBJECT

public:
    using Perform = std::function<QCoro::Task<HUDNotice>(GestureBinding)>;
    using Send = std::function<bool(const EngineMessage&)>;

    EngineTries(TryGate& gate, Perform perform, Send send, QObject* parent = nullptr);

    // A try the windows asked for.
    void request(const asked::TryAction& tried);

private:
    QCoro::Task<void> run(std::uint32_t request, GestureBinding binding);

    TryGate& gate_;
    Perform perform_;
    Send send_;
};

// The windows' side: asks the engine to try an action and waits for its
// answer; while the engine is gone every try ends as an error that ran
// nothing.
class RemoteTries final : public QObject {
    Q_OBJECT

public:
    using Ask = std::function<bool(const WindowsMessage&)>;

    explicit RemoteTries(Ask ask, QObject* parent = nullptr);
    ~RemoteTries() override;

    QCoro::Task<HUDNotice> perform(GestureBinding binding);
    // The engine's answer to one of ours; an unknown request is ignored.
    void answered(const shown::TryAnswered& answer);
    // The engine went: every try waiting is answered.
    void engineGone();

private:
    Ask ask_;
    std::uint32_t next_ = 0;
    std::map<std::uint32_t, Completion<HUDNotice>> waiting_;
};

}  // namespace glidra::channel
