#pragma once

#include <QTest>
#include <QWidget>

namespace glidra::test {

// Makes `window` the active window, as the user's click on it would, and
// waits until the platform has made it so.
inline bool activate(QWidget& window) {
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

}  // namespace glidra::test
