/*
 * Lists the X server's displays for the Screens interface. monitors() asks RandR for its active
 * monitors when the server speaks version 1.5 or later, and otherwise takes the root window's size
 * as one display. workArea() reads the current desktop's rectangle from the root window's
 * _NET_WORKAREA. arrange() then combines the two, putting primary monitors first. Nothing is
 * cached: each screens() call queries the server again through the unowned connection.
 */
#include "platform/linux/XRandrScreens.h"

#include "platform/linux/EwmhProperties.h"
#include "platform/linux/XcbConnection.h"
#include "platform/linux/XcbReply.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace glidra::linux_platform {

namespace {

// Monitors came with RandR 1.5.
constexpr std::uint32_t kMonitorsMajor = 1;
constexpr std::uint32_t kMonitorsMinor = 5;

// Costs one round trip per atom and yields an empty string when the server gives no reply.
QString atomName(xcb_connection_t* x, xcb_atom_t atom) {
    const auto reply = owned(xcb_get_atom_name_reply(x, xcb_get_atom_name(x, atom), nullptr));
    if (!reply) return {};
    return QString::fromUtf8(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

}  // namespace

std::vector<ScreenInfo> XRandrScreens::arrange(const std::vector<Monitor>& monitors, std::optional<QRectF> workArea) {
    std::vector<Monitor> ordered = monitors;
    // The stable partition keeps the server's order within each group, so [A, B(primary), C]
    // becomes [B, A, C].
    std::stable_partition(ordered.begin(), ordered.end(), [](const Monitor& monitor) { return monitor.primary; });
    std::vector<ScreenInfo> result;
    for (const Monitor& monitor : ordered) {
        // Monitors of zero size are dropped entirely rather than reported.
        if (monitor.frame.isEmpty()) continue;
        QRectF visible = workArea ? monitor.frame.intersected(*workArea) : monitor.frame;
        // A work area that misses this monitor leaves its whole frame visible instead of an empty
        // rectangle.
        if (visible.isEmpty()) visible = monitor.frame;
        result.push_back({monitor.name, monitor.frame, visible});
    }
    return result;
}

std::vector<ScreenInfo> XRandrScreens::screens() const { return arrange(monitors(), workArea()); }

std::vector<XRandrScreens::Monitor> XRandrScreens::monitors() const {
    if (!connection_ || !connection_->isConnected()) return {};
    xcb_connection_t* x = connection_->native();
    const auto version =
        owned(xcb_randr_query_version_reply(x, xcb_randr_query_version(x, kMonitorsMajor, kMonitorsMinor), nullptr));
    // Any major version above 1 passes as well; a failed version query counts as having no
    // monitors.
    const bool hasMonitors =
        version && (version->major_version > kMonitorsMajor ||
                    (version->major_version == kMonitorsMajor && version->minor_version >= kMonitorsMinor));
    std::vector<Monitor> result;
    if (hasMonitors) {
        // The final 1 asks for active monitors only.
        const auto reply =
            owned(xcb_randr_get_monitors_reply(x, xcb_randr_get_monitors(x, connection_->root(), 1), nullptr));
        if (reply) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0;
                 xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t& info = *it.data;
                result.push_back(
                    {atomName(x, info.name), QRectF(info.x, info.y, info.width, info.height), info.primary != 0});
            }
        }
    }
    // Also reached when a new enough server reports no monitors at all.
    if (!result.empty()) return result;
    // No monitors to tell: the root window spans the screen.
    const auto geometry = owned(xcb_get_geometry_reply(x, xcb_get_geometry(x, connection_->root()), nullptr));
    if (!geometry) return {};
    return {{QStringLiteral("screen"), QRectF(0, 0, geometry->width, geometry->height), true}};
}

std::optional<QRectF> XRandrScreens::workArea() const {
    if (!connection_ || !connection_->isConnected()) return std::nullopt;
    const std::uint32_t cardinal = XCB_ATOM_CARDINAL;
    const auto areas = ewmh::items32(connection_->property(connection_->root(), "_NET_WORKAREA", cardinal), cardinal);
    // A missing _NET_CURRENT_DESKTOP falls back to desktop 0.
    const auto current =
        ewmh::items32(connection_->property(connection_->root(), "_NET_CURRENT_DESKTOP", cardinal), cardinal);
    // Four numbers a desktop: x, y, width, height.
    const std::size_t desktop = current.empty() ? 0 : current.front();
    // Desktop 2, for example, needs at least 12 numbers; fewer yields no work area.
    if (areas.size() < (desktop + 1) * 4) return std::nullopt;
    const std::uint32_t* area = areas.data() + desktop * 4;
    // Casting x and y to signed keeps negative origins, while width and height stay unsigned.
    return QRectF(std::int32_t(area[0]), std::int32_t(area[1]), area[2], area[3]);
}

}  // namespace glidra::linux_platform
