/*
 * Paints the widget as one rounded rectangle of its named colour, with a hairline optional. The
 * setters repaint only when the value changes. Colours are looked up from the palette on each
 * paint.
 */
#include "views/kit/RoundedBox.h"

#include <QPainter>

namespace glidra::kit {

RoundedBox::RoundedBox(KitColour fill, double radius, QWidget* parent)
    : QWidget(parent), fill_(fill), radius_(radius) {}

void RoundedBox::setFillOpacity(double opacity) {
    if (opacity == fillOpacity_) return;
    fillOpacity_ = opacity;
    update();
}

void RoundedBox::setOutline(std::optional<KitColour> outline) {
    if (outline == outline_) return;
    outline_ = outline;
    update();
}

void RoundedBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(outline_ ? QPen(kit::colour(*outline_, palette()), 1) : QPen(Qt::NoPen));
    // faded() scales the colour's own alpha, so a translucent style such as quaternaryFill fades
    // further still.
    painter.setBrush(faded(kit::colour(fill_, palette()), float(fillOpacity_)));
    // Half a pixel in, so that the hairline lies whole on the pixels.
    const QRectF shape = outline_ ? QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(rect());
    painter.drawRoundedRect(shape, radius_, radius_);
}

}  // namespace glidra::kit
