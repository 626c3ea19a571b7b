#include "channel/TryPresses.h"

namespace glidra::channel {

void TryPresses::setWatching(bool watching) {
    if (watching == isWatching()) return;
    if (!watching) {
        for (const auto token : buttonTokens_) buttons_.removeMonitor(token);
        for (const auto token : keyTokens_) keys_.removeMonitor(token);
        buttonTokens_.clear();
        keyTokens_.clear();
        return;
    }
    const auto pressed = [this](const InputEvent& event) {
        using Type = InputEvent::Type;
        if (event.type == Type::leftMouseDown || event.type == Type::rightMouseDown ||
            event.type == Type::otherMouseDown || event.type == Type::keyDown) {
            gate_.notePress();
        }
    };
    // Which monitors hear an event depends on the focus as the devices'
    // reader sees it; both kinds are asked.
    buttonTokens_ = {buttons_.addLocalMonitor(pressed), buttons_.addGlobalMonitor(pressed)};
    keyTokens_ = {keys_.addLocalKeyDownMonitor(pressed), keys_.addGlobalKeyDownMonitor(pressed)};
}

}  // namespace glidra::channel
