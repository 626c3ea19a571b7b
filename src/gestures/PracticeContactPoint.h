#pragma once

#include <QString>

namespace glidra {

// One contact as the practice view draws it; the id is unique across
// devices ("device:contact"), so the view can key its drawing by it.
// Positions are pad fractions (0...1, y growing upward).
struct PracticeContactPoint {
    QString id;
    float x = 0;
    float y = 0;
    float pressure = 0;

    friend bool operator==(const PracticeContactPoint&, const PracticeContactPoint&) = default;
};

}  // namespace glidra
