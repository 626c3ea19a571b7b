#include "channel/RemoteAdjustmentHUD.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace glidra::channel {

RemoteAdjustmentHUD::RemoteAdjustmentHUD(std::uint32_t id, AdjustmentHUDSettings settings, Send send)
    : id_(id), settings_(std::move(settings)), send_(std::move(send)) {}

// A HUD that goes takes its panel with it.
RemoteAdjustmentHUD::~RemoteAdjustmentHUD() { hide(); }

AdjustmentHUDFactory RemoteAdjustmentHUD::factory(Send send) {
    auto next = std::make_shared<std::uint32_t>(0);
    return [send = std::move(send), next](AdjustmentHUDSettings settings) -> std::unique_ptr<AdjustmentHUD> {
        return std::make_unique<RemoteAdjustmentHUD>(++*next, std::move(settings), send);
    };
}

namespace {

// What the windows accept: a level between empty and full, times of a video
// no page plays beyond; anything else (NaN among it) is shown as nothing.
float level(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }
double playbackTime(double seconds) { return std::isfinite(seconds) ? std::clamp(seconds, 0.0, 1e7) : 0.0; }

}  // namespace

// As the desktop's own HUD: one switched off hides what it shows.
void RemoteAdjustmentHUD::show(const HUDNotice& notice) {
    if (!shown()) return hide();
    send_(shown::HudNotice{id_, notice, position()});
}

void RemoteAdjustmentHUD::showAdjustment(EdgeGesture::Side side, float value) {
    if (!shown()) return hide();
    send_(shown::HudAdjustment{id_, side, level(value), position()});
}

void RemoteAdjustmentHUD::showVideoProgress(const BrowserVideoState& state) {
    if (!shown()) return hide();
    send_(shown::HudVideoProgress{id_, {playbackTime(state.time), playbackTime(state.duration)}, position()});
}

void RemoteAdjustmentHUD::hide() { send_(shown::HudHidden{id_}); }

}  // namespace glidra::channel
