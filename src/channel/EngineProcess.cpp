/*
 * Starts the engine program as a child process with one end of a fresh socket pair placed as
 * descriptor 3, and passes the other end to `connected`. When the engine ends on its own,
 * finished() schedules a new start through the scheduler after restartDelay. start() keeps the
 * times of recent starts and gives up once too many fall within a minute. stop() sets stopping_ so
 * that no restart follows, cancels any pending one, waits, and kills an engine that does not end
 * in time.
 */
#include "channel/EngineProcess.h"

#include "channel/ChannelSocket.h"
#include "platform/LogCategories.h"

#include <QProcess>

#include <fcntl.h>
#include <unistd.h>

namespace glidra::channel {

namespace {

// The descriptor the engine finds its channel on.
constexpr int kChannelDescriptor = 3;
// The sliding window for counting starts, in seconds of clock_.uptime().
constexpr double kMinute = 60.0;

}  // namespace

EngineProcess::EngineProcess(Options options, const Clock& clock, Scheduler& scheduler,
                             std::function<void(int)> connected, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      clock_(clock),
      scheduler_(scheduler),
      connected_(std::move(connected)) {}

EngineProcess::~EngineProcess() { stop(); }

bool EngineProcess::isRunning() const { return process_ && process_->state() != QProcess::NotRunning; }

qint64 EngineProcess::processId() const { return process_ ? process_->processId() : 0; }

bool EngineProcess::start() {
    // A running engine keeps its channel; no new pair is made.
    if (isRunning()) return true;
    // Cleared so that a direct start() after stop() can restart the engine again.
    stopping_ = false;
    const double now = clock_.uptime();
    while (!starts_.empty() && now - starts_.front() > kMinute) starts_.pop_front();
    if (int(starts_.size()) >= options_.startsPerMinute) {
        qCWarning(lcServices) << "the engine ended" << starts_.size()
                              << "times within a minute: it is not started again";
        Q_EMIT gaveUp();
        return false;
    }
    starts_.push_back(now);

    const auto [windowsEnd, engineEnd] = ChannelSocket::pair();
    if (windowsEnd < 0) {
        qCWarning(lcServices) << "no socket for the engine's channel:" << qt_error_string(errno);
        return false;
    }
    // isRunning() was false, so any earlier process has ended.
    delete process_;
    process_ = new QProcess(this);
    process_->setProgram(options_.program);
    // The first start uses arguments; every later one uses restartArguments when it is set.
    process_->setArguments(started_ && options_.restartArguments ? *options_.restartArguments : options_.arguments);
    started_ = true;
    process_->setProcessChannelMode(QProcess::ForwardedChannels);
    process_->setInputChannelMode(QProcess::ForwardedInputChannel);
    // In the child, between fork and exec: only async-signal-safe calls.
    process_->setChildProcessModifier([engineEnd = engineEnd] {
        // When the pair already put the engine's end at 3, dup2 onto itself would leave
        // close-on-exec set, so the flag is cleared directly instead.
        if (engineEnd == kChannelDescriptor) {
            ::fcntl(kChannelDescriptor, F_SETFD, 0);
        } else {
            // dup2 leaves the copy open across exec.
            ::dup2(engineEnd, kChannelDescriptor);
        }
    });
    connect(process_, &QProcess::finished, this,
            [this](int code, QProcess::ExitStatus status) { finished(status == QProcess::NormalExit ? code : -1); });
    process_->start();
    ::close(engineEnd);
    if (!process_->waitForStarted()) {
        qCWarning(lcServices).noquote() << "the engine" << options_.program
                                        << "did not start:" << process_->errorString();
        ::close(windowsEnd);
        Q_EMIT startFailed();
        return false;
    }
    // Ownership of the windows' end passes to connected_.
    connected_(windowsEnd);
    return true;
}

void EngineProcess::finished(int status) {
    Q_EMIT exited(status);
    if (stopping_) return;
    // Setting stopping_ also keeps a restart from being scheduled for this ending.
    if (status == kServiceGoneStatus) {
        stopping_ = true;
        return;
    }
    qCWarning(lcServices).nospace() << "the engine ended (" << status << "): it is started again";
    // The handle is kept so stop() can cancel it; the lambda checks stopping_ again because stop()
    // may have run in between.
    restart_ = scheduler_.after(options_.restartDelay, this, [this] {
        if (!stopping_) start();
    });
}

int EngineProcess::stop(double seconds) {
    stopping_ = true;
    restart_.cancel();
    if (!isRunning()) return 0;
    // The engine ends on the channel's hang-up; one that does not is ended.
    if (!process_->waitForFinished(int(seconds * 1000))) {
        qCWarning(lcServices) << "the engine did not end within" << seconds << "s of its windows' quit: it is ended";
        process_->kill();
        process_->waitForFinished();
        // A killed engine reports -1, like a crash.
        return -1;
    }
    return process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
}

}  // namespace glidra::channel
