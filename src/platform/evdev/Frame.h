#pragma once

#include "platform/TouchContact.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace glidra::evdev {

// One contact frame of a touchpad: everything the pad reported up to one
// SYN_REPORT. Positions are in trackpad coordinates: 0...1, x from the left
// edge, y from the bottom edge upwards.
struct Frame {
    // A contact as the frame sources hand it on; a stand-in's id is
    // kSyntheticIdBase or above, which no tracking id reaches.
    using Contact = TouchContact;

    enum class Button { left, right, middle };

    struct ButtonChange {
        Button button = Button::left;
        bool pressed = false;

        friend bool operator==(const ButtonChange&, const ButtonChange&) = default;
    };

    struct Buttons {
        bool left = false;
        bool right = false;
        bool middle = false;

        friend bool operator==(const Buttons&, const Buttons&) = default;
    };

    static constexpr std::int32_t kSyntheticIdBase = 1 << 24;
    // A finger at work whose gesture began again, for a contact beside it
    // was set aside, carries on under an id from here up to
    // kSyntheticIdBase, which no tracking id reaches either.
    static constexpr std::int32_t kRenamedIdBase = 1 << 23;

    // The driver's timestamp of the SYN_REPORT, in seconds.
    double time = 0;
    // Tracked contacts in slot order, then the stand-ins.
    std::vector<Contact> contacts;
    // Physical buttons (the press of a clickpad) after this frame...
    Buttons buttons;
    // ...and their changes within it, in event order.
    std::vector<ButtonChange> buttonChanges;
    // Events were lost (SYN_DROPPED) before this frame. Every contact that was
    // down then is gone from this frame on and stays withheld until all
    // fingers have lifted: the gestures in progress are abandoned here, and
    // this frame is not the lift that ends them (ContactFrame::interrupted
    // tells the sink so).
    bool interrupted = false;

    int touchingCount() const {
        return static_cast<int>(
            std::count_if(contacts.begin(), contacts.end(), [](const Contact& c) { return c.touching; }));
    }

    friend bool operator==(const Frame&, const Frame&) = default;
};

}  // namespace glidra::evdev
