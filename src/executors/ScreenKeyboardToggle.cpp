#include "executors/ScreenKeyboardToggle.h"

namespace glidra {

bool ScreenKeyboardToggle::show() {
    if (!setting_.exists()) return false;
    if (setting_.isOn()) return true;
    return setting_.switchOn() && setting_.isOn();
}

}  // namespace glidra
