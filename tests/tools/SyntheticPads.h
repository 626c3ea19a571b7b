#pragma once

#include "gestures/GestureRule.h"
#include "replay/Replay.h"
#include "support/RecordingBuilder.h"

#include <cstdint>
#include <string>

// What the tests of made-up recordings share: the pads they are made on and
// what the engine makes of them.
namespace glidra::replay::synthetic {

using test::RecordingBuilder;
using test::SyntheticPad;

// Every gesture the engine reports for a recording, joined by "; ", or
// "none": the kind and fingers, the direction of the kinds that have one, and
// the count of a tap other than 1. In practice mode, unless `options` say.
inline std::string replayed(const RecordingBuilder& pad, const ReplayOptions& options = {}) {
    std::string seen;
    for (const ReplayedGesture& r : replay(pad.recording(), options).gestures) {
        std::string gesture = std::string(enumRow(r.gesture.kind).raw) + " " + std::to_string(r.gesture.fingers);
        if (usesDirection(r.gesture.kind)) gesture += std::string(" ") + enumRow(r.gesture.direction).raw;
        if (r.gesture.kind == GestureDescriptor::Kind::tap && r.gesture.tapCount != 1) {
            gesture += " x" + std::to_string(r.gesture.tapCount);
        }
        seen += (seen.empty() ? "" : "; ") + gesture;
    }
    return seen.empty() ? "none" : seen;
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

// A rule that binds `gesture` to an action that the simulated system carries
// out at once.
inline GestureRule ruleFor(GestureDescriptor gesture, GestureAction action) {
    GestureRule rule;
    rule.gesture = gesture;
    rule.action = action;
    return rule;
}

}  // namespace glidra::replay::synthetic
