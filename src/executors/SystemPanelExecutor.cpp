/*
 * Maps the two panel actions to the keys GNOME Shell opens them on and posts a key down and key
 * up. desktopPanelKeys is static and depends only on its arguments; openPanel turns its result
 * into the posted keys and a notice.
 */
#include "executors/SystemPanelExecutor.h"

#include "actions/ShortcutKeyOption.h"
#include "common/Localized.h"
#include "platform/EventPoster.h"

#include <QStringList>

namespace glidra {

std::optional<SystemPanelExecutor::PanelKeys> SystemPanelExecutor::desktopPanelKeys(GestureAction action,
                                                                                    const QString& currentDesktop) {
    constexpr std::uint16_t kKeyS = 1;
    constexpr std::uint16_t kKeyV = 9;
    constexpr std::uint64_t kSuper = 0x100000;
    // The variable may list several desktops separated by colons: for example "ubuntu:GNOME"
    // splits into two names and matches, case-insensitively; empty parts are dropped.
    const QStringList running = currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (!running.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive)) return std::nullopt;
    if (action == GestureAction::openControlCenter) return PanelKeys{kKeyS, kSuper};
    if (action == GestureAction::openNotificationCenter) return PanelKeys{kKeyV, kSuper};
    return std::nullopt;
}

HUDNotice SystemPanelExecutor::openPanel(GestureAction action, const QString& currentDesktop) {
    const QString symbol = symbolName(action);
    const auto keys = desktopPanelKeys(action, currentDesktop);
    // Trying again cannot help here: the action library says so at the
    // action as well.
    if (!keys) return {localized(GLIDRA_TEXT("此桌面不支持打开系统面板")), symbol, HUDNotice::Kind::information};
    // postKeyEvents gives a key down and key up pair, or nothing; the down is posted before the
    // up.
    const auto events = ShortcutKeyOption::postKeyEvents(poster_, keys->keyCode, keys->flags, 0);
    if (!events) return {localized(GLIDRA_TEXT("系统面板按键暂不可用")), symbol, HUDNotice::Kind::error};
    poster_.post(events->first);
    poster_.post(events->second);
    // Success shows the action's own title with its symbol.
    return {title(action), symbol, HUDNotice::Kind::success};
}

}  // namespace glidra
