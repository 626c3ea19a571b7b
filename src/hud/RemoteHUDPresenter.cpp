/*
 * Routes the engine's HUD messages to desktop panels, one per HUD id, each built by the factory on
 * the first message that names it. Every show message first stores its position on the panel,
 * which the panel's settings read back, then forwards the content; a hide reaches only a panel
 * that already exists.
 */
#include "hud/RemoteHUDPresenter.h"

namespace glidra {

namespace {

// The engine may name many HUDs over a long run; the windows keep no more
// panels than the engine has owners for at once.
constexpr std::size_t kMaximumPanels = 64;

}  // namespace

RemoteHUDPresenter::Panel& RemoteHUDPresenter::panel(std::uint32_t id, HUDPosition position) {
    auto it = panels_.find(id);
    if (it == panels_.end()) {
        // The map is ordered by id, so at the cap the panel with the smallest id goes, not the
        // least recently used one.
        if (panels_.size() >= kMaximumPanels) panels_.erase(panels_.begin());
        auto made = std::make_unique<Panel>();
        Panel* raw = made.get();
        // The position lambda reads through the raw pointer; the Panel lives on the heap behind
        // its unique_ptr, so the map moving its entries never moves the Panel.
        made->hud = makeHUD_(AdjustmentHUDSettings{[] { return true; }, [raw] { return raw->position; }});
        it = panels_.emplace(id, std::move(made)).first;
    }
    it->second->position = position;
    return *it->second;
}

void RemoteHUDPresenter::present(const channel::EngineMessage& message) {
    using namespace channel;
    if (const auto* m = std::get_if<shown::HudNotice>(&message)) {
        panel(m->hud, m->position).hud->show(m->notice);
    } else if (const auto* m = std::get_if<shown::HudAdjustment>(&message)) {
        panel(m->hud, m->position).hud->showAdjustment(m->side, m->value);
    } else if (const auto* m = std::get_if<shown::HudVideoProgress>(&message)) {
        panel(m->hud, m->position).hud->showVideoProgress(m->state);
    } else if (const auto* m = std::get_if<shown::HudHidden>(&message)) {
        if (const auto it = panels_.find(m->hud); it != panels_.end()) it->second->hud->hide();
    }
}

void RemoteHUDPresenter::hideAll() {
    for (auto& [id, panel] : panels_) panel->hud->hide();
}

}  // namespace glidra
