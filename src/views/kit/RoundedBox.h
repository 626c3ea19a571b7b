#pragma once

#include "views/kit/KitColour.h"

#include <QWidget>

#include <optional>

namespace glidra::kit {

// A container painted as a rounded rectangle of a named colour: the shape
// behind group boxes, banners and cards.
class RoundedBox : public QWidget {
    Q_OBJECT
public:
    RoundedBox(KitColour fill, double radius, QWidget* parent = nullptr);

    KitColour fill() const { return fill_; }
    double radius() const { return radius_; }

    // Scales the fill colour's own alpha, for boxes drawn fainter than the
    // named style (1 by default).
    void setFillOpacity(double opacity);
    double fillOpacity() const { return fillOpacity_; }

    // Draws a hairline of `outline` around the box, for a box that must
    // stand out however close a theme's colours put its fill to the ground.
    void setOutline(std::optional<KitColour> outline);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitColour fill_;
    double radius_;
    double fillOpacity_ = 1;
    std::optional<KitColour> outline_;
};

}  // namespace glidra::kit
