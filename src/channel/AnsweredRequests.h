#pragma once

#include "common/Completion.h"
#include "platform/LogCategories.h"
#include "platform/Scheduler.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <cstdint>
#include <functional>
#include <map>

namespace glidra::channel {

// How long the engine waits for the windows to answer one of its requests:
// they may be busy or stuck, and an action never waits on them for longer.
inline constexpr double kAnswerSeconds = 5.0;

// The engine's requests that the windows carry out and answer: each is
// numbered, and fails when it could not be sent, when no answer comes
// within kAnswerSeconds, or when the windows go first. Main thread only.
template <typename Result>
class AnsweredRequests {
public:
    // `failed` is what a request that failed comes to; `what` names the
    // requests in the log. `context` outlives this.
    AnsweredRequests(Scheduler& scheduler, QObject* context, Result failed, const char* what)
        : scheduler_(scheduler), context_(context), failed_(failed), what_(what) {}
    ~AnsweredRequests() { failAll(); }
    AnsweredRequests(const AnsweredRequests&) = delete;
    AnsweredRequests& operator=(const AnsweredRequests&) = delete;

    // Numbers a request and hands it to `send`, which says whether it went.
    QCoro::Task<Result> ask(std::function<bool(std::uint32_t request)> send) {
        const std::uint32_t request = ++next_;
        Waiting& waiting = waiting_[request];
        const Completion<Result> answer = waiting.answer;
        if (!send(request)) {
            waiting_.erase(request);
            co_return failed_;
        }
        waiting.limit = scheduler_.after(kAnswerSeconds, context_, [this, request] {
            const auto it = waiting_.find(request);
            if (it == waiting_.end()) return;
            qCWarning(lcActions) << "the windows did not answer" << what_ << "in time";
            it->second.answer.resolve(failed_);
            waiting_.erase(it);
        });
        co_return co_await answer;
    }

    // The windows' answer; an unknown or late request is ignored.
    void answer(std::uint32_t request, Result result) {
        const auto it = waiting_.find(request);
        if (it == waiting_.end()) return;
        it->second.limit.cancel();
        it->second.answer.resolve(result);
        waiting_.erase(it);
    }

    // The windows went: every request waiting has failed.
    void failAll() {
        for (auto& [request, waiting] : waiting_) {
            waiting.limit.cancel();
            waiting.answer.resolve(failed_);
        }
        waiting_.clear();
    }

private:
    struct Waiting {
        Completion<Result> answer;
        TimerHandle limit;
    };

    Scheduler& scheduler_;
    QObject* context_;
    const Result failed_;
    const char* what_;
    std::uint32_t next_ = 0;
    std::map<std::uint32_t, Waiting> waiting_;
};

}  // namespace glidra::channel
