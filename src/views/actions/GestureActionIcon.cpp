/*
 * Paints an action's icon as a rounded square tile with a vertical gradient in the colour of the
 * action's category, and the action's symbol in white at its centre. The widget shows the icon at
 * a fixed square size, while the static `paint` lets other code draw the same icon with its own
 * painter at any position and size. The tint is found by searching the categories for the first
 * one that lists the action.
 */
#include "views/actions/GestureActionIcon.h"

#include "views/kit/Symbols.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace glidra {

namespace {

// Everyday and browsing share blue. The return after the switch covers a value outside the
// enumerators.
kit::KitColour categoryColour(GestureActionCategory category) {
    switch (category) {
        case GestureActionCategory::mouse:
            return kit::KitColour::teal;
        case GestureActionCategory::everyday:
        case GestureActionCategory::browsing:
            return kit::KitColour::blue;
        case GestureActionCategory::screenshots:
            return kit::KitColour::purple;
        case GestureActionCategory::applications:
            return kit::KitColour::indigo;
        case GestureActionCategory::music:
            return kit::KitColour::pink;
        case GestureActionCategory::video:
            return kit::KitColour::orange;
        case GestureActionCategory::editing:
            return kit::KitColour::green;
        case GestureActionCategory::custom:
            return kit::KitColour::gray;
    }
    return kit::KitColour::accent;
}

}  // namespace

GestureActionIcon::GestureActionIcon(GestureAction action, double size, QWidget* parent)
    : QWidget(parent), action_(action), size_(size) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(sizeHint());
}

void GestureActionIcon::setAction(GestureAction action) {
    // Setting the same action does not repaint.
    if (action == action_) return;
    action_ = action;
    update();
}

QSize GestureActionIcon::sizeHint() const {
    // A fractional size is rounded up, e.g. 31.5 gives a 32 by 32 widget.
    const int side = int(std::ceil(size_));
    return {side, side};
}

// Categories are tried in `enumAllCases` order, so an action listed in several takes the first
// one's colour; an action in none gets the accent colour.
kit::KitColour GestureActionIcon::tint(GestureAction action) {
    for (const auto category : enumAllCases<GestureActionCategory>()) {
        const auto actions = categoryActions(category);
        if (std::find(actions.begin(), actions.end(), action) != actions.end()) return categoryColour(category);
    }
    return kit::KitColour::accent;
}

void GestureActionIcon::paint(QPainter& painter, const QPointF& topLeft, double size, GestureAction action,
                              const QPalette& palette) {
    // Saved and restored so the caller's painter keeps its own hints, pen and brush.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(topLeft, QSizeF(size, size));
    // The colour's standard gradient: a little lighter at the top. Both ends
    // keep the white symbol legible; the light tints would not.
    const QColor white(Qt::white);
    const QColor base = kit::colour(tint(action), palette);
    QLinearGradient gradient(tile.topLeft(), tile.bottomLeft());
    // The top stop uses the base made 12 % lighter; both stops go through `kit::legible` against
    // white at the graphic contrast level.
    gradient.setColorAt(0, kit::legible(base.lighter(112), {white}, kit::graphicContrast));
    gradient.setColorAt(1, kit::legible(base, {white}, kit::graphicContrast));
    // For a 32-pixel tile the corner radius is 7.36 and the symbol box is 15.36 square, centred at
    // (16, 16), so it starts at (8.32, 8.32).
    const double radius = size * 0.23;
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(tile, radius, radius);
    const double glyph = size * 0.48;
    const QRectF symbolBox(tile.center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph));
    kit::paintSymbol(painter, symbolBox, symbolName(action), white);
    painter.restore();
}

void GestureActionIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QPointF(0, 0), size_, action_, palette());
}

}  // namespace glidra
