#pragma once

#include <cstdint>

namespace glidra {

// One contact of a touchpad frame as the frame source reports it, with what
// the source knows of it named: whether it touches, rests or only stands in
// for a finger the pad counted. Positions are in trackpad coordinates: 0...1,
// x from the left edge, y from the bottom edge upwards.
struct TouchContact {
    // The kernel's tracking id, stable while the finger stays down, or that
    // of the finger it is found to be again; a stand-in made up from the
    // finger count, or a finger whose gesture began again when a contact
    // beside it was set aside, has an id no tracking id reaches.
    std::int32_t id = 0;
    float x = 0;
    float y = 0;
    // In the raw pressure units of the force-press thresholds.
    float pressure = 0;
    // On the surface; false while the finger only hovers, or may still be a
    // brush.
    bool touching = false;
    // A thumb or palm at rest: on the surface but no finger at work, so in no
    // finger count, click or motion.
    bool resting = false;
    // No slot stands behind it, or none that has placed it: the pad counted
    // more fingers than it has slots, or than it has placed, and this one
    // sits at the centroid of the fingers at work.
    bool standIn = false;

    // The contacts gestures are made of: touching and not resting.
    bool atWork() const { return touching && !resting; }

    // A finger at work at (x, y).
    static TouchContact finger(std::int32_t id, float x, float y, float pressure = 0) {
        TouchContact contact{id, x, y, pressure};
        contact.touching = true;
        return contact;
    }
    // A finger the pad counted but did not place, at (x, y).
    static TouchContact standInAt(std::int32_t id, float x, float y, float pressure, bool touching) {
        TouchContact contact{id, x, y, pressure};
        contact.touching = touching;
        contact.standIn = true;
        return contact;
    }

    friend bool operator==(const TouchContact&, const TouchContact&) = default;
};

}  // namespace glidra
