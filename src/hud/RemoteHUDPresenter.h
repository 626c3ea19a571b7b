#pragma once

#include "channel/ChannelMessages.h"
#include "dispatch/AdjustmentHUD.h"

#include <map>
#include <memory>

namespace glidra {

// Draws the engine's HUDs in the windows: one panel for each HUD the engine
// names, made on its first message, shown where the engine's settings place
// it (the engine has already asked whether to show it at all).
class RemoteHUDPresenter {
public:
    // `makeHUD` builds the desktop's panels; it must outlive the presenter.
    explicit RemoteHUDPresenter(AdjustmentHUDFactory makeHUD) : makeHUD_(std::move(makeHUD)) {}

    // The HUD messages of the engine; others are not the HUD's.
    void present(const channel::EngineMessage& message);
    // The engine went: nothing of it stays on screen.
    void hideAll();

private:
    struct Panel {
        HUDPosition position = HUDPosition::middle;
        std::unique_ptr<AdjustmentHUD> hud;
    };
    Panel& panel(std::uint32_t id, HUDPosition position);

    AdjustmentHUDFactory makeHUD_;
    // Kept by id, each with the position of its latest message.
    std::map<std::uint32_t, std::unique_ptr<Panel>> panels_;
};

}  // namespace glidra
