#pragma once

#include "actions/GestureAction.h"
#include "notices/HUDNotice.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace glidra {

class EventPoster;

// Opens the desktop's quick settings (openControlCenter) or its notification
// list (openNotificationCenter) with the keys the desktop opens them on
// itself. GNOME Shell has such keys; no other desktop lets another program
// open its panels, and there the action says so. Main thread only.
class SystemPanelExecutor {
public:
    explicit SystemPanelExecutor(EventPoster& poster) : poster_(poster) {}

    // `currentDesktop`: the session's desktops, as XDG_CURRENT_DESKTOP names
    // them.
    HUDNotice openPanel(GestureAction action, const QString& currentDesktop);

    // The keys with which the desktop named by `currentDesktop` opens the
    // panel itself: on GNOME Shell, Super+S for the quick settings
    // (openControlCenter) and Super+V for the notification list
    // (openNotificationCenter); nothing elsewhere and for any other action.
    struct PanelKeys {
        std::uint16_t keyCode;
        std::uint64_t flags;
        friend bool operator==(const PanelKeys&, const PanelKeys&) = default;
    };
    static std::optional<PanelKeys> desktopPanelKeys(GestureAction action, const QString& currentDesktop);

private:
    EventPoster& poster_;
};

}  // namespace glidra
