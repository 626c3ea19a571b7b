#include "gestures/SystemGestureAdvice.h"

#include "common/Localized.h"

#include <algorithm>
#include <array>
#include <optional>

namespace glidra {

namespace {

using Kind = GestureDescriptor::Kind;

SystemGestureAdvice entry(const char* id, const char* risk, const char* resolution) {
    return {QString::fromLatin1(id), localized(risk), localized(resolution)};
}

bool isAnyOf(Kind kind, std::initializer_list<Kind> kinds) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Actions whose accidental run loses work or locks the user out.
constexpr std::array dangerousActions = {
    GestureAction::closeWindow,
    GestureAction::closeTab,
    GestureAction::cut,
    GestureAction::lockScreen,
    GestureAction::sleepComputer,
    GestureAction::toggleKeyboardLock,
    GestureAction::startCleaningMode,
    GestureAction::forceQuitApplications,
    GestureAction::mouseHoldLeft,
    GestureAction::mouseToggleDrag,
    GestureAction::runShortcut,
    GestureAction::customShortcut,
};

// What a tap of `fingers` clicks where the desktop clicks on taps; nothing
// where it does not, or did not say. A desktop that says nothing of its
// button map has libinput's.
enum class TapClick { left, right, middle };

std::optional<TapClick> tapClick(qint64 fingers, const TouchpadTapSettings& taps) {
    if (taps.tapToClick != true || fingers < 1 || fingers > 3) return std::nullopt;
    if (fingers == 1) return TapClick::left;
    const bool rightSecond = taps.buttonMap != TouchpadTapSettings::ButtonMap::leftMiddleRight;
    return (fingers == 2) == rightSecond ? TapClick::right : TapClick::middle;
}

const char* tapRisk(qint64 fingers, TapClick click) {
    if (fingers == 1) return GLIDRA_TEXT("桌面开启了轻触点击：一指轻点会同时产生一次左键点击，触及指针下方的按钮或链接。");
    if (fingers == 2) {
        return click == TapClick::right
                   ? GLIDRA_TEXT("桌面开启了轻触点击：双指轻点会同时产生一次右键点击，在指针处打开菜单。")
                   : GLIDRA_TEXT("桌面开启了轻触点击：双指轻点会同时产生一次中键点击，可能在指针处粘贴选中的文字。");
    }
    return click == TapClick::right
               ? GLIDRA_TEXT("桌面开启了轻触点击：三指轻点会同时产生一次右键点击，在指针处打开菜单。")
               : GLIDRA_TEXT("桌面开启了轻触点击：三指轻点会同时产生一次中键点击，可能在指针处粘贴选中的文字。");
}

// KWin picks a swipe's axis by where the fingers moved most: a slanted
// rule's swipe may go either way.
bool mayGoSideways(GestureDescriptor::Direction direction) {
    using D = GestureDescriptor::Direction;
    return direction != D::up && direction != D::down;
}
bool mayGoUpOrDown(GestureDescriptor::Direction direction) {
    using D = GestureDescriptor::Direction;
    return direction != D::left && direction != D::right;
}

// KWin's touchpad swipes on Wayland, on Plasma 5.27 to 6.7: three fingers
// in every direction and four fingers sideways switch virtual desktops, once
// the desktops lie in two or more columns (sideways) or rows (up and down);
// four fingers up and down open the overview and its desktop grid (on 5.27
// the desktop grid and the window overview). No setting turns the switches
// off, and no KWin script can take them from KWin.
std::optional<SystemGestureAdvice> plasmaSwipe(qint64 fingers, GestureDescriptor::Direction direction) {
    using D = GestureDescriptor::Direction;
    const char* sidewaysOnly = GLIDRA_TEXT(
        "KWin 没有关闭这组滑动的设置；虚拟桌面只排成一列（例如只有一个桌面）时它不起作用。否则请为 Glidra "
        "换一个手势，例如轻点、按下或五指滑动。");
    if (fingers == 3) {
        if (!mayGoUpOrDown(direction)) {
            return entry("system-spaces",
                         GLIDRA_TEXT("三指左右滑动会同时让 KWin 切换虚拟桌面（虚拟桌面排成两列或更多时）。"),
                         sidewaysOnly);
        }
        if (!mayGoSideways(direction)) {
            return entry("system-spaces",
                         GLIDRA_TEXT("三指上下滑动会同时让 KWin 切换虚拟桌面（虚拟桌面排成两行或更多时）。"),
                         GLIDRA_TEXT("KWin 没有关闭这组滑动的设置；虚拟桌面只排成一行时它不起作用。否则请为 Glidra "
                                     "换一个手势，例如轻点、按下或五指滑动。"));
        }
        return entry("system-spaces",
                     GLIDRA_TEXT("三指斜向滑动会同时让 KWin 切换虚拟桌面（虚拟桌面多于一行或一列时）。"),
                     GLIDRA_TEXT("KWin 没有关闭这组滑动的设置；只有一个虚拟桌面时它不起作用。否则请为 Glidra "
                                 "换一个手势，例如轻点、按下或五指滑动。"));
    }
    if (fingers != 4) return std::nullopt;
    if (direction == D::left || direction == D::right) {
        return entry("system-spaces",
                     GLIDRA_TEXT("四指左右滑动会同时让 KWin 切换虚拟桌面（虚拟桌面排成两列或更多时）。"), sidewaysOnly);
    }
    if (direction == D::up) {
        return entry("system-spaces", GLIDRA_TEXT("四指上滑会同时打开 KWin 的概览（Plasma 5.27 为桌面网格）。"),
                     GLIDRA_TEXT("可在系统设置的“桌面特效”中关闭“概览”（Plasma 5.27 为“桌面网格”），"
                                 "或为 Glidra 换一个手势。"));
    }
    if (direction == D::down) {
        return entry("system-spaces", GLIDRA_TEXT("四指下滑会同时打开 KWin 的桌面网格（Plasma 5.27 为窗口总览）。"),
                     GLIDRA_TEXT("可在系统设置的“桌面特效”中关闭“概览”（Plasma 5.27 为“窗口总览”），"
                                 "或为 Glidra 换一个手势。"));
    }
    return entry("system-spaces",
                 GLIDRA_TEXT("四指斜向滑动会同时让 KWin 切换虚拟桌面，或打开概览和桌面网格。"),
                 GLIDRA_TEXT("可在系统设置的“桌面特效”中关闭“概览”，但切换虚拟桌面的滑动没有开关；"
                             "请为 Glidra 换一个手势。"));
}

// KWin's touchpad pinches: four fingers in open the overview on 5.27; three
// fingers in and out zoom the screen from 6.7 on (the zoom effect, on by
// default).
std::optional<SystemGestureAdvice> plasmaPinch(Kind kind, qint64 fingers) {
    if (fingers == 4 && kind == Kind::pinchIn) {
        return entry("system-pinch", GLIDRA_TEXT("在 Plasma 5.27 中，四指捏合会同时打开 KWin 的概览。"),
                     GLIDRA_TEXT("可在系统设置的“桌面特效”中关闭“概览”，或为 Glidra 换一个手势。"));
    }
    if (fingers == 3 && (kind == Kind::pinchIn || kind == Kind::pinchOut)) {
        return entry("system-pinch",
                     GLIDRA_TEXT("在 Plasma 6.7 及以后，三指捏合或张开会同时让 KWin 缩放整个屏幕。"),
                     GLIDRA_TEXT("可在系统设置的“桌面特效”中关闭“缩放”，或为 Glidra 换一个手势。"));
    }
    return std::nullopt;
}

}  // namespace

std::vector<SystemGestureAdvice> SystemGestureAdvice::advice(const GestureRule& rule, SystemGestureDesktop desktop,
                                                             const TouchpadTapSettings& taps) {
    const Kind kind = rule.gesture.kind;
    const qint64 fingers = rule.gesture.fingers;
    const bool gnome = desktop == SystemGestureDesktop::gnome;
    const bool plasma = desktop == SystemGestureDesktop::plasmaWayland;
    std::vector<SystemGestureAdvice> list;

    // The first ones overlap what the touchpad driver does with one finger
    // count each; at most one of them applies.
    if (kind == Kind::forcePress && fingers == 1) {
        list.push_back(entry("force-lookup", GLIDRA_TEXT("一指用力按下时容易把触控板按到底，同时产生一次系统点击。"),
                             GLIDRA_TEXT("用力按住即可触发，不必按到底；若常常同时点击，可换用多指手势。")));
    } else if (kind == Kind::tap && fingers == 3) {
        // A desktop that said it does not click on taps makes nothing of it.
        if (const auto click = tapClick(fingers, taps)) {
            const char* resolution =
                gnome    ? GLIDRA_TEXT("可在设置 → 鼠标和触摸板中关闭轻触点击，或改用四指手势。")
                : plasma ? GLIDRA_TEXT("可在系统设置 → 输入设备 → 触摸板中关闭轻触点击，或改用四指手势。")
                         : GLIDRA_TEXT("可在桌面的触控板设置中关闭轻触点击，或改用四指手势。");
            list.push_back(entry("three-tap", tapRisk(fingers, *click), resolution));
        } else if (taps.tapToClick != false) {
            const char* resolution =
                gnome ? GLIDRA_TEXT("检查设置 → 鼠标和触摸板中的轻触点击开关；按需要手动关闭，或改用四指手势。")
                : plasma
                    ? GLIDRA_TEXT("检查系统设置 → 输入设备 → 触摸板中的轻触点击设置；按需要手动调整，或改用四指手势。")
                    : GLIDRA_TEXT("检查桌面的触控板设置中的轻触点击；按需要手动调整，或改用四指手势。");
            list.push_back(entry(
                "three-tap",
                GLIDRA_TEXT("开启轻触点击时，三指轻点会同时产生一次中键点击，可能在光标处粘贴选中的文字。"),
                resolution));
        }
    } else if (fingers == 2 && isAnyOf(kind, {Kind::swipe, Kind::holdSwipe, Kind::tapSwipe, Kind::pinchIn,
                                              Kind::pinchOut, Kind::rotateClockwise, Kind::rotateCounterclockwise})) {
        const char* resolution =
            gnome ? GLIDRA_TEXT(
                        "建议换用三指或四指手势；也可在设置 → 鼠标和触摸板中手动检查双指滚动，"
                        "并在目标应用中练习确认。")
            : plasma ? GLIDRA_TEXT(
                           "建议换用三指或四指手势；也可在系统设置 → 输入设备 → 触摸板中手动检查滚动方式，"
                           "并在目标应用中练习确认。")
                     : GLIDRA_TEXT(
                           "建议换用三指或四指手势；也可在桌面的触控板设置中手动检查滚动方式，"
                           "并在目标应用中练习确认。");
        list.push_back(entry("two-motion", GLIDRA_TEXT("双指移动可能同时滚动页面、缩放或旋转内容。"), resolution));
    }

    if (plasma) {
        if (auto pinch = plasmaPinch(kind, fingers)) list.push_back(std::move(*pinch));
    }

    if (isAnyOf(kind, {Kind::swipe, Kind::holdSwipe, Kind::tapSwipe})) {
        if (gnome && fingers == 3) {
            list.push_back(entry(
                "system-spaces",
                GLIDRA_TEXT("三指滑动可能同时触发 GNOME 的手势：上下滑动打开活动概览和应用列表，左右滑动切换工作区。"),
                GLIDRA_TEXT("打开下方的“Glidra 控制开启时关闭 GNOME 三指滑动”（需要启用 Glidra 的 GNOME Shell "
                            "扩展），或为 Glidra 改用四指滑动。")));
        } else if (plasma) {
            if (auto swipe = plasmaSwipe(fingers, rule.gesture.direction)) list.push_back(std::move(*swipe));
        } else if (desktop == SystemGestureDesktop::unknown && (fingers == 3 || fingers == 4)) {
            list.push_back(entry("system-spaces", GLIDRA_TEXT("三指或四指滑动可能同时触发桌面自带的触控板手势。"),
                                 GLIDRA_TEXT("检查桌面的手势设置中的对应方向和指头数量；"
                                             "手动调整系统手势或为 Glidra 换一个手势。")));
        }
    }

    // A tap clicks only where the desktop clicks on taps; a press always.
    const auto tapClicks = kind == Kind::tap ? tapClick(fingers, taps) : std::nullopt;
    if (kind == Kind::click || (kind == Kind::tap && fingers < 3 && taps.tapToClick != false)) {
        list.push_back(entry("ordinary-click",
                             tapClicks ? tapRisk(fingers, *tapClicks)
                                       : GLIDRA_TEXT("普通点按或按下可能同时产生系统点击，触及指针下方的按钮或链接。"),
                             GLIDRA_TEXT("建议使用多指或长按手势，或限制到指定应用与区域；"
                                         "在安全的空白位置练习，确认没有额外点击。")));
    }

    const bool dangerous =
        std::find(dangerousActions.begin(), dangerousActions.end(), rule.action) != dangerousActions.end();
    if (dangerous && rule.requiredModifiers == 0 && fingers <= 2 && (kind == Kind::tap || kind == Kind::click)) {
        list.push_back(
            {QStringLiteral("low-effort-danger"),
             localized(GLIDRA_TEXT("低门槛手势绑定“%1”可能因误触中断操作或影响内容。")).arg(title(rule.action)),
             localized(GLIDRA_TEXT("建议改成长按、多指手势，或增加修饰键，并先在安全的空白位置试一试；"
                                   "识别级别选“稳健”可减少移动误判。"))});
    }
    return list;
}

}  // namespace glidra
