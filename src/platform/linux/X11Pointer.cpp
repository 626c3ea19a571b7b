#include "platform/linux/X11Pointer.h"

#include "platform/linux/XcbConnection.h"
#include "platform/linux/XcbReply.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace glidra::linux_platform {

std::optional<QPointF> X11Pointer::location() const {
    if (!connection_ || !connection_->isConnected()) return std::nullopt;
    xcb_connection_t* x = connection_->native();
    const auto reply = owned(xcb_query_pointer_reply(x, xcb_query_pointer(x, connection_->root()), nullptr));
    // Off this screen of the display (same_screen false) the root position
    // means nothing here.
    if (!reply || !reply->same_screen) return std::nullopt;
    return QPointF(reply->root_x, reply->root_y);
}

bool X11Pointer::warp(QPointF location) const {
    if (!connection_ || !connection_->isConnected()) return false;
    if (!std::isfinite(location.x()) || !std::isfinite(location.y())) return false;
    // X coordinates are 16-bit; a point beyond them lands at the edge.
    const auto coordinate = [](double value) {
        return std::int16_t(std::lround(std::clamp(value, -32768.0, 32767.0)));
    };
    xcb_connection_t* x = connection_->native();
    xcb_warp_pointer(x, XCB_WINDOW_NONE, connection_->root(), 0, 0, 0, 0, coordinate(location.x()),
                     coordinate(location.y()));
    xcb_flush(x);
    return !xcb_connection_has_error(x);
}

}  // namespace glidra::linux_platform
