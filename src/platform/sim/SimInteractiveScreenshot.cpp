/*
 * Fakes an interactive screenshot. launch() waits on its answers, then either fails or keeps a
 * Record that is shared by the launch list and the returned Selection. The test then ends the
 * latest selection with pickWindow() or end(), or replays an end for any launch with
 * deliverLateEnd(). Reports go through the application's event queue, so the finished callback
 * runs later and not inside the test's call.
 */
#include "platform/sim/SimInteractiveScreenshot.h"

#include "platform/sim/SimClipboard.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace glidra::sim {

namespace {

class SimSelection final : public InteractiveScreenshot::Selection {
public:
    explicit SimSelection(std::shared_ptr<SimInteractiveScreenshot::Record> record) : record_(std::move(record)) {}
    // Marks the record so that end() no longer reports.
    ~SimSelection() override { record_->abandoned = true; }
    bool isRunning() const override { return record_->running; }
    // Ended by the program: nothing is reported.
    void terminate() override {
        ++record_->terminations;
        record_->running = false;
    }

private:
    std::shared_ptr<SimInteractiveScreenshot::Record> record_;
};

void report(const std::shared_ptr<SimInteractiveScreenshot::Record>& record, int status) {
    auto finished = record->finished;
    // Queued, so it needs a QCoreApplication and runs only when its event loop processes events.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [finished, status] { finished(status); }, Qt::QueuedConnection);
}

}  // namespace

QCoro::Task<std::unique_ptr<InteractiveScreenshot::Selection>> SimInteractiveScreenshot::launch(Finished finished) {
    co_await answers.turn();
    if (failsToLaunch_) co_return std::unique_ptr<Selection>();
    auto record = std::make_shared<Record>();
    record->finished = std::move(finished);
    launches_.push_back(record);
    co_return std::unique_ptr<Selection>(std::make_unique<SimSelection>(record));
}

void SimInteractiveScreenshot::pickWindow() {
    // The image is copied before the end is reported.
    clipboard_.copyImage();
    end(0);
}

void SimInteractiveScreenshot::end(int status) {
    // Only the latest launch is ended, and only if it is still running.
    if (launches_.empty()) return;
    const auto& record = launches_.back();
    if (!record->running) return;
    record->running = false;
    if (!record->abandoned) report(record, status);
}

// Reports even if the selection was abandoned or has already ended.
void SimInteractiveScreenshot::deliverLateEnd(std::size_t index, int status) {
    const auto& record = launches_.at(index);
    record->running = false;
    report(record, status);
}

}  // namespace glidra::sim
