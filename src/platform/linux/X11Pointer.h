#pragma once

#include <QPointF>

#include <optional>

namespace glidra::linux_platform {

class XcbConnection;

// The pointer of an X display, in the server's own pixels (the coordinates
// the screens and the window adapters give): read and moved by plain X
// requests. Only an X11 desktop lets a program do either anywhere; through
// XWayland the pointer is known over X windows only. Without a display both
// fail.
class X11Pointer {
public:
    // The connection is not owned; null for no display.
    explicit X11Pointer(XcbConnection* connection) : connection_(connection) {}

    std::optional<QPointF> location() const;
    // False when the server could not be asked.
    bool warp(QPointF location) const;

private:
    XcbConnection* connection_;
};

}  // namespace glidra::linux_platform
