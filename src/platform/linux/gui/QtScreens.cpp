/*
 * Lists the displays Qt knows, primary first, each with its full and available area turned from
 * Qt's logical coordinates into device pixels around that screen's own top left.
 */
#include "platform/linux/gui/QtScreens.h"

#include <QGuiApplication>
#include <QScreen>

namespace glidra::linux_platform {

QRectF QtScreens::devicePixels(const QRectF& logical, const QPointF& screenTopLeft, double devicePixelRatio) {
    // Only the offset from the screen's corner is scaled: corner (1920,0), ratio 2 and logical top
    // left (2020,50) give (1920+200, 0+100) = (2120,100).
    return QRectF(screenTopLeft + (logical.topLeft() - screenTopLeft) * devicePixelRatio,
                  logical.size() * devicePixelRatio);
}

std::vector<ScreenInfo> QtScreens::screens() const {
    std::vector<ScreenInfo> result;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return result;
    QList<QScreen*> screens = QGuiApplication::screens();
    // The primary display leads, as the window coordinates start on it.
    if (QScreen* primary = QGuiApplication::primaryScreen(); primary && screens.removeOne(primary)) {
        screens.prepend(primary);
    }
    for (QScreen* screen : screens) {
        const QPointF origin = screen->geometry().topLeft();
        const double ratio = screen->devicePixelRatio();
        result.push_back({screen->name(), devicePixels(screen->geometry(), origin, ratio),
                          devicePixels(screen->availableGeometry(), origin, ratio)});
    }
    return result;
}

}  // namespace glidra::linux_platform
