/*
 * Draws the tray icon: the hand symbol alone, or with a dot when something needs attention, red
 * while the engine is disconnected and orange while any of four held states is on. It emits
 * changed both on engine status changes and on application palette changes, so the holder can
 * redraw. image() picks the badged or plain picture from badgeColor() and takes light or dark from
 * the application palette.
 */
#include "app/GlidraMenuBarIcon.h"

#include "app/UiContext.h"
#include "channel/EngineStatus.h"
#include "views/kit/KitColour.h"
#include "views/kit/Symbols.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace glidra {

namespace {

bool isDarkAppearance() { return kit::isDark(QApplication::palette()); }

QColor symbolColour(bool isDark) { return isDark ? Qt::white : Qt::black; }

// The panel's colour is not the application's: a light application theme
// on a dark panel is common. The strokes follow the palette and carry a
// halo of the other colour, so the symbol stands out on either panel.
void paintOutlinedSymbol(QPainter& painter, const QRectF& box, QStringView symbol, bool isDark) {
    // Eight copies offset by the halo width, one in each direction around the symbol, paint the
    // outline in the opposite colour, and the symbol is then painted on top of them.
    constexpr qreal halo = GlidraMenuBarIcon::kHaloWidth;
    for (const QPointF offset :
         {QPointF(-halo, 0), QPointF(halo, 0), QPointF(0, -halo), QPointF(0, halo), QPointF(-halo, -halo),
          QPointF(halo, -halo), QPointF(-halo, halo), QPointF(halo, halo)}) {
        kit::paintSymbol(painter, box.translated(offset), symbol, symbolColour(!isDark));
    }
    kit::paintSymbol(painter, box, symbol, symbolColour(isDark));
}

}  // namespace

GlidraMenuBarIcon::GlidraMenuBarIcon(UiContext& context, QObject* parent) : QObject(parent), context_(context) {
    connect(&context_.engine, &channel::EngineStatus::changed, this, &GlidraMenuBarIcon::changed);
    // The desktop gives no colour-scheme signal: a theme change arrives as a
    // new application palette.
    qApp->installEventFilter(this);
}

GlidraMenuBarIcon::~GlidraMenuBarIcon() {
    // qApp may already be gone when this object is destroyed.
    if (qApp) qApp->removeEventFilter(this);
}

bool GlidraMenuBarIcon::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) Q_EMIT changed();
    // Passes the event on, so the filter only watches and never consumes.
    return QObject::eventFilter(watched, event);
}

std::optional<QColor> GlidraMenuBarIcon::badgeColor() const {
    const auto palette = QApplication::palette();
    // Disconnection is tested first, so red wins over any orange state.
    if (!context_.engine.isConnected()) return kit::colour(kit::KitColour::red, palette);
    const auto& status = context_.engine.current();
    if (status.keyboardLocked || status.keepingAwake || status.microphoneMuted || status.desktopIconsHidden) {
        return kit::colour(kit::KitColour::orange, palette);
    }
    return std::nullopt;
}

QImage GlidraMenuBarIcon::badgedSymbolImage(bool isDark, const QColor& color, const QString& symbol,
                                            qreal devicePixelRatio) {
    // With no resource for the symbol, the canvas takes the fallback size and only the dot is
    // drawn.
    const bool loads = !kit::symbolResource(symbol).isEmpty();
    const int w = loads ? kSymbolSide : kMissingSymbolSide;
    const int h = w;
    // Four extra units on the right hold the 4-unit dot: with w = 16 the canvas is 20 wide and the
    // dot spans x 15 to 19, leaving one unit at the edge. The symbol is centred vertically when
    // kMinimumHeight is taller.
    const int canvasWidth = w + 4;
    const int canvasHeight = std::max(h, kMinimumHeight);

    // Pixel size is scaled by the ratio, and setting the ratio lets the painter work in logical
    // units.
    QImage image(QSize(canvasWidth, canvasHeight) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (loads) {
        paintOutlinedSymbol(painter, QRectF(0, (canvasHeight - h) * 0.5, w, h), symbol, isDark);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // y grows downwards here: 1 in from the top edge.
    painter.drawEllipse(QRectF(canvasWidth - 5, 1, 4, 4));
    return image;
}

QImage GlidraMenuBarIcon::plainSymbolImage(bool isDark, qreal devicePixelRatio) {
    QImage image(QSize(kSymbolSide, kSymbolSide) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The plain image has no room for a dot and always draws the same symbol.
    paintOutlinedSymbol(painter, QRectF(0, 0, kSymbolSide, kSymbolSide), u"hand.draw", isDark);
    return image;
}

QImage GlidraMenuBarIcon::image() const {
    const bool dark = isDarkAppearance();
    const auto badge = badgeColor();
    return badge ? badgedSymbolImage(dark, *badge) : plainSymbolImage(dark);
}

// The image is rebuilt on every call, with nothing cached.
QIcon GlidraMenuBarIcon::icon() const { return QIcon(QPixmap::fromImage(image())); }

}  // namespace glidra
