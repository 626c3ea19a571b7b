#pragma once

#include "platform/MultitouchFramework.h"
#include "platform/evdev/AxisRange.h"
#include "platform/evdev/DeviceDescription.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace glidra::evdev {

// Tells a thumb or a palm at rest on a touchpad from the fingers at work. A
// hand often keeps its thumb on the bottom of a clickpad while a finger
// clicks, or while two fingers scroll above it; counted as a finger, the
// thumb makes every click a two-finger click and every scroll a gesture of
// three. Linux reports every contact on the pad, so this is where they part.
//
// A contact rests while all of this holds:
//  - it is heavy: its ABS_MT_TOUCH_MAJOR, or its ABS_MT_PRESSURE on a pad
//    whose pressure is contact size (not INPUT_PROP_PRESSUREPAD, where it is
//    force), has reached kThumbFraction of the axis's range (a size axis with
//    a resolution: kThumbMillimetres) at a frame with no button held (a press
//    makes every finger firmer), and it lies in the bottom kThumbBand of the
//    pad; or, anywhere on the pad, kPalmFactor times that;
//  - it has kept within kPurposefulMotion of where it landed;
//  - another contact is at work beside it, and this one landed kLead or more
//    before every such one, or those have moved kAccompaniedTravel on
//    average since they landed while this one kept within kStillness.
// Once resting, it stays so until it moves kPurposefulMotion from where it
// began to rest: from then on, as when it moved that far before it was ever
// judged, it is a finger at work until it lifts.
//
// A pad that reports neither size nor pressure per contact, or whose slots
// are the corners of a box (semi-multitouch), has no resting contact: where a
// contact lies and when it came cannot tell a thumb from a finger that rests
// a while and then clicks together with another.
class RestingContacts {
public:
    static constexpr float kThumbBand = 0.25f;
    static constexpr float kThumbFraction = 0.5f;
    static constexpr float kThumbMillimetres = 15.0f;
    static constexpr float kPalmFactor = 1.6f;
    static constexpr double kLead = 0.3;
    static constexpr float kPurposefulMotion = 7.0f;    // millimetres
    static constexpr float kAccompaniedTravel = 10.0f;  // millimetres
    static constexpr float kStillness = 2.0f;           // millimetres
    // Distances on a pad that does not say its size are taken as on one of
    // this size.
    static constexpr SurfaceDimensions kAssumedSurface{100.0f, 65.0f};

    // One slot as the assembler sees it at a frame.
    struct Contact {
        // The finger in the slot; -1 when there is none.
        std::int32_t trackingId = -1;
        // On the surface and no brush: a finger at work unless it rests.
        bool touching = false;
        double landedAt = 0;
        // Fractions of the pad, y upwards.
        float landedX = 0;
        float landedY = 0;
        float x = 0;
        float y = 0;
        std::optional<std::int32_t> pressure;
        std::optional<std::int32_t> touchMajor;
    };

    RestingContacts(const DeviceDescription& device, int slots);

    // Whether the pad says enough of its contacts to tell any of them apart.
    bool judges() const { return pressure_.has_value() || size_.has_value(); }

    // Judges the contacts of one frame, one per slot in slot order.
    void judge(std::span<const Contact> contacts, bool buttonHeld);
    // As judged at the last frame.
    bool resting(std::size_t slot) const { return slot < states_.size() && states_[slot].resting; }
    void reset();

private:
    struct State {
        std::int32_t trackingId = -1;
        // The largest heaviness seen with no button held: 1 is a thumb's.
        float heaviest = 0;
        bool resting = false;
        bool atWork = false;  // moved with purpose: a finger until it lifts
        float restX = 0;
        float restY = 0;
    };

    float heaviness(const Contact& contact) const;
    bool heavyEnough(const State& state, const Contact& contact) const;
    bool outlasts(std::size_t candidate, std::span<const Contact> contacts) const;
    float millimetres(float dx, float dy) const;
    float travel(const Contact& contact) const;

    std::optional<AxisRange> pressure_;
    std::optional<AxisRange> size_;
    SurfaceDimensions surface_;
    std::vector<State> states_;
};

}  // namespace glidra::evdev
