#include "channel/EngineStatus.h"

namespace glidra::channel {

StatusPublisher::StatusPublisher(std::function<shown::Status()> read, Send send, QObject* parent)
    : QObject(parent), read_(std::move(read)), send_(std::move(send)) {
    refresh();
}

void StatusPublisher::refresh() {
    shown::Status status = read_();
    if (told_ == status) return;
    if (send_(status)) told_ = std::move(status);
}

EngineStatus::EngineStatus(Ask ask, QObject* parent) : QObject(parent), ask_(std::move(ask)) {}

void EngineStatus::apply(const shown::Status& status) {
    if (status == status_) return;
    status_ = status;
    Q_EMIT changed();
}

void EngineStatus::engineGone() {
    shown::Status gone;
    gone.connection = TrackpadConnectionState::reconnecting;
    apply(gone);
}

bool EngineStatus::isConnected() const {
    return status_.connection == TrackpadConnectionState::idle || status_.connection == TrackpadConnectionState::active;
}

void EngineStatus::toggleEnabled() {
    if (status_.controlEnabled) {
        ask_(asked::Pause{});
    } else {
        ask_(asked::Resume{});
    }
}

void EngineStatus::reconnect() { ask_(asked::Reconnect{}); }

void EngineStatus::undo(asked::Undo effect) { ask_(asked::UndoEffect{effect}); }

void EngineStatus::setActivity(asked::Activity activity, bool on) {
    if (on) {
        activities_.insert(activity);
    } else {
        activities_.erase(activity);
    }
    ask_(asked::SettingsActivity{activity, on});
}

void EngineStatus::dismissIssue(asked::Issue issue, const QString& text) { ask_(asked::DismissIssue{issue, text}); }

}  // namespace glidra::channel
