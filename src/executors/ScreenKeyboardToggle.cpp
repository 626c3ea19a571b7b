/*
 * Turns on the desktop's on-screen keyboard setting and reports the result.
 */
#include "executors/ScreenKeyboardToggle.h"

#include "actions/GestureAction.h"
#include "common/Localized.h"

namespace glidra {

HUDNotice ScreenKeyboardToggle::show() {
    const QString symbol = symbolName(GestureAction::openAccessibilityKeyboard);
    if (!setting_.exists()) {
        return {localized(GLIDRA_TEXT("此桌面不支持打开悬浮键盘")), symbol, HUDNotice::Kind::information};
    }
    // When the setting is already on, switchOn() is never called; otherwise the result is read
    // back after switching it on.
    if (setting_.isOn() || (setting_.switchOn() && setting_.isOn())) {
        return {localized(GLIDRA_TEXT("已显示悬浮键盘")), symbol, HUDNotice::Kind::success};
    }
    return {localized(GLIDRA_TEXT("无法打开悬浮键盘")), symbol, HUDNotice::Kind::error};
}

}  // namespace glidra
