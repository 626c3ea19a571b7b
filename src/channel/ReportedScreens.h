#pragma once

#include "platform/Screens.h"

#include <optional>

namespace glidra::channel {

// The displays as the windows last reported them: their toolkit knows a
// Wayland desktop's outputs, which the engine cannot ask. Until they report,
// the X server's view where there is one.
class ReportedScreens final : public Screens {
public:
    // `fallback` (may be null) outlives this.
    explicit ReportedScreens(const Screens* fallback) : fallback_(fallback) {}

    void apply(std::vector<ScreenInfo> screens) { reported_ = std::move(screens); }
    std::vector<ScreenInfo> screens() const override {
        if (reported_) return *reported_;
        return fallback_ ? fallback_->screens() : std::vector<ScreenInfo>();
    }

private:
    const Screens* fallback_;
    std::optional<std::vector<ScreenInfo>> reported_;
};

}  // namespace glidra::channel
