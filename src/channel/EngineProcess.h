#pragma once

#include "platform/Clock.h"
#include "platform/Scheduler.h"

#include <QObject>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

class QProcess;

namespace glidra::channel {

// The windows' hold on the engine: starts the engine program with its end
// of a fresh socket pair as descriptor 3, and starts it again when it dies,
// unless it keeps dying (then it gives up and says so). The engine ends by
// itself when the windows' end closes, so stopping is closing. Main thread
// only.
class EngineProcess final : public QObject {
    Q_OBJECT

public:
    // The engine's exit status when it ends with the input service: it went
    // for good (the package is being removed), and Glidra ends.
    static constexpr int kServiceGoneStatus = 3;

    struct Options {
        QString program;
        QStringList arguments;
        // Waits before each new start; more than `startsPerMinute` starts in
        // a minute give up.
        double restartDelay = 1.0;
        int startsPerMinute = 5;
        // In place of `arguments` for every start after the first.
        std::optional<QStringList> restartArguments{};
    };
    // `connected` gets the windows' end of each start's channel (a
    // descriptor it then owns).
    EngineProcess(Options options, const Clock& clock, Scheduler& scheduler, std::function<void(int)> connected,
                  QObject* parent = nullptr);
    ~EngineProcess() override;

    // False when no socket or no process could be made; nothing is retried.
    bool start();
    // Closes nothing of the channel (its owner does) but starts no more, and
    // waits up to `seconds` for the engine to end before it is killed. How
    // the engine ended: its exit status, -1 when it crashed or was killed;
    // 0 when none ran.
    int stop(double seconds = 2.0);
    bool isRunning() const;
    // The engine's process id, or 0.
    qint64 processId() const;

Q_SIGNALS:
    void exited(int status);
    // The engine died too often; no more starts.
    void gaveUp();
    // A start found no program to run (or could not run it).
    void startFailed();

private:
    void finished(int status);

    Options options_;
    const Clock& clock_;
    Scheduler& scheduler_;
    std::function<void(int)> connected_;
    QProcess* process_ = nullptr;
    std::deque<double> starts_;
    TimerHandle restart_;
    bool stopping_ = false;
    bool started_ = false;
};

}  // namespace glidra::channel
