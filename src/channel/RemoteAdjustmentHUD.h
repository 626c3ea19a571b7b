#pragma once

#include "channel/ChannelMessages.h"
#include "dispatch/AdjustmentHUD.h"

#include <functional>

namespace glidra::channel {

// The engine's HUD: what it would show goes to the windows, which draw it.
// The engine asks its settings whether and where, so the windows need none.
class RemoteAdjustmentHUD final : public AdjustmentHUD {
public:
    using Send = std::function<bool(const EngineMessage&)>;

    RemoteAdjustmentHUD(std::uint32_t id, AdjustmentHUDSettings settings, Send send);
    ~RemoteAdjustmentHUD() override;

    // One HUD per owner, each with an id of its own; `send` must outlive them.
    static AdjustmentHUDFactory factory(Send send);

    void show(const HUDNotice& notice) override;
    void showAdjustment(EdgeGesture::Side side, float value) override;
    void showVideoProgress(const BrowserVideoState& state) override;
    void hide() override;

private:
    bool shown() const { return !settings_.shouldShow || settings_.shouldShow(); }
    HUDPosition position() const { return settings_.position ? settings_.position() : HUDPosition::middle; }

    std::uint32_t id_;
    AdjustmentHUDSettings settings_;
    Send send_;
};

}  // namespace glidra::channel
