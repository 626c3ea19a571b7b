#pragma once

#include "platform/MultitouchFramework.h"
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
// Real thumbs press barely more than fingertips, on some pads less, and their
// touch size is that of a fingertip: what marks one is where and when it came
// and that it stays while the fingers work. So a contact rests when it has
// kept within kStillness of one place since kLead or more before every other
// contact at work landed, presses no lighter than kLightFraction of what the
// pad's fingers press (where the pad says), and either
//  - lies in the bottom kThumbBand of the pad (anywhere, when it presses
//    kPalmFactor times what the fingers press: a palm) and kApart or more
//    from every finger at work: fingers that click together lie side by
//    side, a thumb lies away from them; or
//  - two or more fingers at work have moved kAccompaniedTravel on average
//    since they landed, together, while it stayed: it does not go with them.
// Once resting, it stays so until it moves kPurposefulMotion from where it
// began to rest: from then on it is a finger at work until it lifts.
//
// A contact that begins to rest is reported (setAside()): when it was at work
// with the fingers beside it, the gesture they began with it is not theirs.
//
// A pad whose slots are the corners of a box (semi-multitouch) has no resting
// contact: the corners are no fingers of their own.
class RestingContacts {
public:
    static constexpr float kThumbBand = 0.25f;
    static constexpr double kLead = 0.3;
    static constexpr float kStillness = 2.0f;           // millimetres
    static constexpr float kApart = 25.0f;              // millimetres
    static constexpr float kPurposefulMotion = 7.0f;    // millimetres
    static constexpr float kAccompaniedTravel = 10.0f;  // millimetres
    // The fingers' centroid went at least this share of their mean travel:
    // they moved one way, not towards each other.
    static constexpr float kTogether = 0.75f;
    static constexpr float kLightFraction = 0.5f;
    static constexpr float kPalmFactor = 1.6f;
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
        // Since when it has kept within kStillness of where it is.
        double stillSince = 0;
        // Fractions of the pad, y upwards.
        float landedX = 0;
        float landedY = 0;
        float x = 0;
        float y = 0;
        // How firmly it pressed at most, against what the pad's fingers
        // press (1: as firmly); unknown where the pad says no pressure or
        // has not yet learnt its fingers.
        std::optional<float> weight;
    };

    RestingContacts(const DeviceDescription& device, int slots);

    bool judges() const { return judges_; }
    // Whether any contact holds a verdict (resting, or at work after it
    // rested): then every frame is judged, else only frames with two or more
    // contacts need be.
    bool holdsVerdicts() const { return verdicts_ > 0; }

    // Judges the contacts of one frame, one per slot in slot order.
    void judge(std::span<const Contact> contacts);
    // As judged at the last frame.
    bool resting(std::size_t slot) const { return slot < states_.size() && states_[slot].resting; }
    // Whether a contact, or the one in `slot`, began to rest at the last
    // frame.
    bool setAside() const { return setAside_; }
    bool setAside(std::size_t slot) const { return slot < states_.size() && states_[slot].setAsideNow; }
    void reset();

private:
    struct State {
        std::int32_t trackingId = -1;
        bool resting = false;
        bool atWork = false;  // moved with purpose after it rested: a finger until it lifts
        bool setAsideNow = false;
        float restX = 0;
        float restY = 0;
    };

    bool rests(std::size_t candidate, std::span<const Contact> contacts) const;
    float millimetres(float dx, float dy) const;
    void forget(State& state);

    bool judges_ = false;
    SurfaceDimensions surface_;
    std::vector<State> states_;
    int verdicts_ = 0;
    bool setAside_ = false;
};

}  // namespace glidra::evdev
