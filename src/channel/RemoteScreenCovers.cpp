/*
 * Splits screen covers between the engine and the windows' process. RemoteScreenCovers keeps the
 * screen count, whether the windows are active and the frontmost application as last reported. It
 * numbers covers itself and turns each call into a message without waiting for a reply; its bool
 * pointer calls return only whether sending worked. ScreenCoversPresenter maps the engine's cover
 * ids to the local covers' ids, and tracks two pointer-hidden flags so that repeated messages do
 * nothing. It reports state at construction, on the covers' signals and after activation.
 * closeAll, which also runs at destruction, closes every mapped cover and shows the pointer in
 * both modes.
 */
#include "channel/RemoteScreenCovers.h"

#include <algorithm>

namespace glidra::channel {

RemoteScreenCovers::RemoteScreenCovers(Send send, QObject* parent) : ScreenCovers(parent), send_(std::move(send)) {}

void RemoteScreenCovers::apply(const asked::CoverState& state) {
    // std::exchange stores the new value and hands back the old one for comparison, so
    // screensChanged fires only on a different count. didBecomeActive fires only for a
    // false-to-true step.
    const bool screensChanged = std::exchange(screens_, state.screens) != state.screens;
    const bool becameActive = !std::exchange(active_, state.active) && state.active;
    // A change of the frontmost application alone emits nothing.
    frontmost_ = state.frontmost;
    if (screensChanged) Q_EMIT ScreenCovers::screensChanged();
    if (becameActive) Q_EMIT didBecomeActive();
}

ScreenCovers::CoverId RemoteScreenCovers::openCover(int screen, const std::optional<QString>& hint) {
    // Ids count up from 1; the presenter maps each to the id its local covers return.
    const CoverId cover = ++next_;
    // The screen index is clamped to 0..kMaximumScreens-1, so for example -2 is sent as 0.
    send_(shown::CoverOpened{cover, std::clamp(screen, 0, kMaximumScreens - 1), hint});
    return cover;
}

void RemoteScreenCovers::removeHint(CoverId cover) { send_(shown::CoverHintRemoved{cover}); }

void RemoteScreenCovers::closeCover(CoverId cover) { send_(shown::CoverClosed{cover}); }

bool RemoteScreenCovers::hidePointerInBackground() { return send_(shown::PointerHidden{true, true}); }

void RemoteScreenCovers::showPointerInBackground() { send_(shown::PointerHidden{false, true}); }

bool RemoteScreenCovers::hidePointer() { return send_(shown::PointerHidden{true, false}); }

void RemoteScreenCovers::showPointer() { send_(shown::PointerHidden{false, false}); }

void RemoteScreenCovers::activateSelf() { send_(shown::Activation{std::nullopt}); }

void RemoteScreenCovers::activate(const QString& application) { send_(shown::Activation{application}); }

ScreenCoversPresenter::ScreenCoversPresenter(ScreenCovers& covers, Ask ask, QObject* parent)
    : QObject(parent), covers_(covers), ask_(std::move(ask)) {
    connect(&covers_, &ScreenCovers::screensChanged, this, &ScreenCoversPresenter::tellState);
    connect(&covers_, &ScreenCovers::didBecomeActive, this, &ScreenCoversPresenter::tellState);
    tellState();
}

ScreenCoversPresenter::~ScreenCoversPresenter() { closeAll(); }

void ScreenCoversPresenter::tellState() {
    // The count is clamped to 0..kMaximumScreens, the same range openCover sends indexes for.
    ask_(asked::CoverState{std::clamp(covers_.screenCount(), 0, kMaximumScreens), covers_.isActiveApplication(),
                           covers_.frontmostApplication()});
}

void ScreenCoversPresenter::present(const EngineMessage& message) {
    if (const auto* m = std::get_if<shown::CoverOpened>(&message)) {
        // An id opened twice keeps one cover.
        if (!open_.contains(m->cover)) open_.emplace(m->cover, covers_.openCover(m->screen, m->hint));
    } else if (const auto* m = std::get_if<shown::CoverHintRemoved>(&message)) {
        if (const auto it = open_.find(m->cover); it != open_.end()) covers_.removeHint(it->second);
    } else if (const auto* m = std::get_if<shown::CoverClosed>(&message)) {
        if (const auto it = open_.find(m->cover); it != open_.end()) {
            covers_.closeCover(it->second);
            open_.erase(it);
        }
    } else if (const auto* m = std::get_if<shown::PointerHidden>(&message)) {
        // Background and foreground hiding are tracked apart. A message that matches the current
        // flag returns without touching the covers.
        bool& hidden = m->background ? pointerHiddenInBackground_ : pointerHidden_;
        if (hidden == m->hidden) return;
        hidden = m->hidden;
        if (m->background) {
            // The bool returned by hiding is dropped; the flag is set whether or not it succeeded.
            hidden ? void(covers_.hidePointerInBackground()) : covers_.showPointerInBackground();
        } else {
            hidden ? void(covers_.hidePointer()) : covers_.showPointer();
        }
    } else if (const auto* m = std::get_if<shown::Activation>(&message)) {
        if (m->application) {
            covers_.activate(*m->application);
        } else {
            covers_.activateSelf();
        }
        // State is told after either kind of activation, so the engine learns the new frontmost
        // application.
        tellState();
    }
}

void ScreenCoversPresenter::closeAll() {
    for (const auto& [cover, local] : open_) covers_.closeCover(local);
    open_.clear();
    // Going through present resets both flags and calls show only for a mode that was hidden.
    present(shown::PointerHidden{false, true});
    present(shown::PointerHidden{false, false});
}

}  // namespace glidra::channel
