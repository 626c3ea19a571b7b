#pragma once

#include "platform/Screens.h"

#include <optional>
#include <vector>

namespace glidra::linux_platform {

class XcbConnection;

// The displays as the X server's RandR monitors give them, in the server's
// own pixels, the coordinates of the window adapters; the parts panels
// leave free come from the window manager's work area (_NET_WORKAREA of the
// current desktop). Asked anew each time: displays come and go. Without a
// display, or on a server without RandR 1.5, the root window is the one
// display.
class XRandrScreens final : public Screens {
public:
    // The connection is not owned; null for no display.
    explicit XRandrScreens(XcbConnection* connection) : connection_(connection) {}

    std::vector<ScreenInfo> screens() const override;

    struct Monitor {
        QString name;
        QRectF frame;
        bool primary = false;
    };
    // The displays of the monitors: the primary one first (the window
    // coordinates start on it), each one's free part inside the work area,
    // all of it where the work area leaves it nothing.
    static std::vector<ScreenInfo> arrange(const std::vector<Monitor>& monitors, std::optional<QRectF> workArea);

private:
    std::vector<Monitor> monitors() const;
    std::optional<QRectF> workArea() const;

    XcbConnection* connection_;
};

}  // namespace glidra::linux_platform
