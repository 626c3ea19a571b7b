#pragma once

#include "gestures/GestureRule.h"
#include "replay/Replay.h"
#include "support/RecordingBuilder.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// What the tests of made-up recordings share: the pads they are made on and
// what the engine makes of them.
namespace glidra::replay::synthetic {

using test::RecordingBuilder;
using test::SyntheticPad;

// Every gesture the engine reports for a recording, joined by "; ", or
// "none": the kind and fingers, the direction of the kinds that have one, and
// the count of a tap other than 1. In practice mode, unless `options` say.
inline std::string replayed(const evdev::Recording& recording, const ReplayOptions& options = {}) {
    std::string seen;
    for (const ReplayedGesture& r : replay(recording, options).gestures) {
        std::string gesture = std::string(enumRow(r.gesture.kind).raw) + " " + std::to_string(r.gesture.fingers);
        if (usesDirection(r.gesture.kind)) gesture += std::string(" ") + enumRow(r.gesture.direction).raw;
        if (r.gesture.kind == GestureDescriptor::Kind::tap && r.gesture.tapCount != 1) {
            gesture += " x" + std::to_string(r.gesture.tapCount);
        }
        seen += (seen.empty() ? "" : "; ") + gesture;
    }
    return seen.empty() ? "none" : seen;
}
inline std::string replayed(const RecordingBuilder& pad, const ReplayOptions& options = {}) {
    return replayed(pad.recording(), options);
}

// `times` copies of `one`, joined as replayed() joins them.
inline std::string repeated(const std::string& one, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += (i == 0 ? "" : "; ") + one;
    return all;
}

// A finger's place in millimetres from the pad's left and bottom edges.
struct Millimetres {
    float x = 0;
    float y = 0;
};

// Places the finger of `slot` at `at` millimetres.
inline void placeAt(RecordingBuilder& recording, const SyntheticPad& pad, int slot, std::int32_t id, Millimetres at) {
    recording.place(slot, id, at.x / pad.width, at.y / pad.height);
}

// Before the recording began, `slot` was left at `at` millimetres.
inline void heldAt(RecordingBuilder& recording, const SyntheticPad& pad, int slot, Millimetres at) {
    recording.held(slot, at.x / pad.width, at.y / pad.height);
}

// Pads of recordings that other people made, with the sizes and resolutions
// they report; pressure on a 0-255 axis.
inline const SyntheticPad kChromebookPixel{
    .slots = 5, .width = 102.0f, .height = 68.0f, .unitsPerMillimetre = 20, .maximumPressure = 255};
inline const SyntheticPad kSamsung{.slots = 2,
                                   .width = 107.0f,
                                   .height = 68.0f,
                                   .unitsPerMillimetre = 12,
                                   .yUnitsPerMillimetre = 10,
                                   .maximumPressure = 255};
inline const SyntheticPad kLenovo{
    .slots = 5, .width = 101.0f, .height = 66.0f, .unitsPerMillimetre = 40, .maximumPressure = 255};

// The Chromebook Pixel's pad as one of its recordings describes it: the
// length of each contact too, on a 0-1878 axis.
inline const SyntheticPad kPixelWithSizes = [] {
    SyntheticPad pad = kChromebookPixel;
    pad.maximumTouchMajor = 1878;
    return pad;
}();

// One finger in a frame: where it is, how firmly it presses and how long its
// contact is (on pads with those axes).
struct Finger {
    int slot = 0;
    std::int32_t id = 0;
    Millimetres at;
    std::int32_t pressure = 0;
    std::int32_t size = 0;
};

// Places the fingers of one frame; slots not named are lifted when they held a
// finger in the frame before.
class Hand {
public:
    Hand(RecordingBuilder& recording, const SyntheticPad& pad) : recording_(recording), pad_(pad) {}

    // One frame at `time` with `fingers` down.
    void frame(double time, const std::vector<Finger>& fingers) {
        std::vector<int> down;
        for (const Finger& f : fingers) {
            placeAt(recording_, pad_, f.slot, f.id, f.at);
            if (pad_.maximumPressure > 0) recording_.press(f.slot, f.pressure);
            if (pad_.maximumTouchMajor > 0) recording_.size(f.slot, f.size);
            down.push_back(f.slot);
        }
        for (const int slot : slotsDown_) {
            if (std::find(down.begin(), down.end(), slot) == down.end()) recording_.lift(slot);
        }
        slotsDown_ = down;
        recording_.fingers(int(fingers.size())).report(time);
    }
    void button(bool pressed) { recording_.button(pressed); }

private:
    RecordingBuilder& recording_;
    SyntheticPad pad_;
    std::vector<int> slotsDown_;
};

// A resting thumb as real pads report it: 6 to 12 mm from the bottom edge,
// pressing 70 to 100 of 255 once it has settled (a quarter to two fifths of
// the range, barely more than a fingertip) and as long as one (8 of 1878),
// still but for a tenth of a millimetre.
inline Finger thumb(std::int32_t id, Millimetres at, int frame) {
    const std::int32_t settle = std::min(frame, 3);
    const float jitter = 0.1f * float(frame % 2);
    return Finger{0, id, {at.x + jitter, at.y}, 70 + 10 * settle, 7 + settle / 3};
}

// A fingertip in `slot`, pressing a little firmer as it lands: 96 to 108 of
// 255, 5 to 7 of 1878 long.
inline Finger fingertip(int slot, std::int32_t id, Millimetres at, int frame) {
    return Finger{slot, id, at, std::min(96 + 4 * frame, 108), std::min(5 + frame, 7)};
}

// A rule that binds `gesture` to an action that the simulated system carries
// out at once.
inline GestureRule ruleFor(GestureDescriptor gesture, GestureAction action) {
    GestureRule rule;
    rule.gesture = gesture;
    rule.action = action;
    return rule;
}

}  // namespace glidra::replay::synthetic
