#pragma once

#include "platform/evdev/AxisRange.h"
#include "platform/evdev/DeviceDescription.h"
#include "platform/evdev/EvdevEvent.h"
#include "platform/evdev/Frame.h"
#include "platform/evdev/Recording.h"
#include "platform/evdev/RestingContacts.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace glidra::evdev {

// Turns the event stream of a multitouch touchpad (protocol B) into contact
// frames. A plain value: feed it one event at a time, in the order the device
// reports them; every SYN_REPORT returns the frame it closes. A recording and
// a live device are fed the same way.
//
// Slots. ABS_MT_SLOT selects the slot that the following ABS_MT_* events
// describe, and stays selected across frames; before any ABS_MT_SLOT the slot
// is 0. Only changes are reported, so every slot keeps its last values, also
// when it gets a new tracking id. ABS_MT_TRACKING_ID -1 frees the slot. What
// the device held before its first event (a live node's slots when it is
// opened) comes in through seed(). A slot that has a tracking id but lacks an
// axis it has never reported (a recording starts in mid-stream, a slot's
// first touch repeats the value its last one left, or a semi-multitouch pad
// names a second finger without placing it) is held back until it has
// reported both: its true place is unknown, and a guess would read as motion
// once the value comes. While the pad counts more fingers than it has slots,
// such a finger counts among the missing ones below instead.
// ABS_MT_SLOT values outside the device's slots are ignored together with the
// ABS_MT_* events that follow them.
//
// Positions. ABS_MT_POSITION_X/Y are mapped across the device's advertised
// ranges: x = 0 at the left edge, y = 0 at the bottom edge (the device counts
// from the top). Values a little outside the range, which old pads report,
// are clamped into 0...1.
//
// Touching. With TouchSignal::touchKey a tracked contact touches while
// BTN_TOUCH is down; before that it only hovers and is delivered with touching
// false. With TouchSignal::tracking every tracked contact touches (pads that
// never report BTN_TOUCH). TouchSignal::automatic behaves as tracking until
// the first BTN_TOUCH event and as touchKey from then on. A slot reporting
// ABS_MT_DISTANCE above 0 hovers in every mode.
//
// Brushes. On a pad that reports ABS_MT_PRESSURE, a finger that merely brushes
// the surface is no touch. Once the pad has seen kLearnedContacts deliberate
// contacts, a new contact touches only when its pressure reaches half the
// median peak pressure of the last ones (up to kPeakMemory of them), or when
// it has lasted kBrushTime, whichever comes first; until then it hovers, and
// one that lifts before either never touched. A contact that becomes
// deliberate touches first where it landed, so the motion it made meanwhile
// still counts; its age is judged one frame interval ahead, so that it
// touches within kBrushTime of landing. Before the pad has seen enough
// contacts, every contact touches at once.
//
// More fingers than slots. BTN_TOOL_FINGER, _DOUBLETAP, _TRIPLETAP, _QUADTAP
// and _QUINTTAP give the true finger count (1 to 5). When every slot is
// tracked and the count is higher, the missing fingers are synthesized: they
// sit at the centroid of the tracked contacts, carry their mean pressure and
// their touch state, and have ids of Frame::kSyntheticIdBase and above. An id
// stays with its synthesized finger until the count drops (the last one added
// goes first).
//
// Fingers named but not placed. When the count is higher than the contacts
// placed and a tracked slot lacks an axis, that slot's finger stands in at the
// centroid the same way, under its own id, so that a tap with it counts it
// (a recording that begins in mid-touch may never send the axis that did not
// change). Once the pad places it, it keeps its id and moves as the pad says
// from where it stood in: its true place, taken at once, would read as a
// jump. On semi-multitouch pads such a slot counts among the synthesized
// fingers instead, for the corners of a box have no place of their own.
//
// Resting thumbs and palms (RestingContacts) are delivered touching and
// resting: on the surface, but no finger at work. Synthesized fingers sit at
// the centroid of the fingers at work. When a contact is set aside while
// fingers were already at work beside it, those fingers carry on under new
// ids (Frame::kRenamedIdBase and above): the gesture they began with it is
// not theirs, and begins again from them.
//
// Ids. A contact's id is its tracking id, except where the pad loses a finger
// for a frame or two in mid-touch and finds it again under a new tracking id.
// Pads of one or two slots do so wholesale (the count goes 3, 2, 3, or a slot
// is freed and gets a new tracking id): there a finger that comes while
// others stay down takes the id of the last one that left, a tracked finger
// that of a tracked one, a synthesized finger that of a synthesized one, so
// the gesture in progress keeps its fingers. On pads of more slots a finger
// that lands within kReturnDistance of where one left, within kReturnTime,
// while others stay down, takes that one's id. Once no contact touches,
// every finger that comes is a new one with a new id.
//
// Lost events. After SYN_DROPPED the assembler cannot know what happened in
// the gap, so no gesture may complete from a touch that spanned it. The frame
// that closes the damaged packet is marked interrupted; from it on, every
// contact is withheld (frames carry no contacts) until no finger touches any
// more. The events of the damaged packet are still applied: they are the
// freshest values there are, and a libevdev resynchronisation delivers the
// true state at exactly that place. If, while withholding, the pad reports
// neither BTN_TOUCH nor any BTN_TOOL_* key, slots still tracked are stale
// (their release was lost) and are freed.
//
// Pressure. One rule for every device: the fraction of the device's pressure
// range (ABS_MT_PRESSURE per contact, or else ABS_PRESSURE of the pad for
// every contact) times a full scale in the raw units of the force-press
// thresholds: kPressurePadFullScale (1000) on a pad with
// INPUT_PROP_PRESSUREPAD, whose pressure is a force, so that the light,
// standard and firm thresholds (200, 350, 550) sit at 20, 35 and 55 % of its
// range; kOrdinaryPadFullScale (100) elsewhere, where "pressure" is contact
// size, so that no touch of an ordinary pad can reach the light threshold.
//
// Buttons. BTN_LEFT, BTN_RIGHT and BTN_MIDDLE (a clickpad's physical press)
// are reported as the state after each frame and as the changes within it.
//
// Semi-multitouch pads (INPUT_PROP_SEMI_MT) report the corners of the
// fingers' bounding box in their two slots. The box keeps the fingers'
// centroid and spread, but the line between its corners follows the box's
// shape, not the fingers, and a turn of the hand can even reverse it. So two
// such contacts are passed on level: at the centroid's height, the box's
// diagonal apart (moved inwards where that would leave the pad), the lower id
// on the left. Pinches and slides read from them as from the fingers; turns
// do not.
//
// A device without ABS_MT_POSITION_X/Y axes gives frames without contacts.
class FrameAssembler {
public:
    enum class TouchSignal { automatic, touchKey, tracking };

    struct Options {
        TouchSignal touchSignal = TouchSignal::automatic;
    };

    static constexpr float kPressurePadFullScale = 1000.0f;
    static constexpr float kOrdinaryPadFullScale = 100.0f;

    // The brush rule above.
    static constexpr int kLearnedContacts = 5;
    static constexpr int kPeakMemory = 9;
    static constexpr double kBrushTime = 0.040;

    // A finger that lands this close to where one left, this soon after,
    // while others stay down, is that finger found again.
    static constexpr double kReturnTime = 0.050;
    static constexpr float kReturnDistance = 6.0f;  // millimetres

    // What the device holds before its first event: for a live node, the
    // kernel's state when it was opened (its slots' values, the slot it has
    // selected, the touch keys held down).
    struct DeviceState {
        struct SlotValues {
            std::int32_t trackingId = -1;
            std::int32_t x = 0;
            std::int32_t y = 0;
            std::int32_t pressure = 0;
            std::int32_t distance = 0;

            friend bool operator==(const SlotValues&, const SlotValues&) = default;
        };
        // In slot order; slots beyond the device's are ignored.
        std::vector<SlotValues> slots;
        int currentSlot = 0;
        // BTN_TOUCH and the BTN_TOOL_* keys that are down.
        std::vector<std::uint16_t> heldKeys;

        friend bool operator==(const DeviceState&, const DeviceState&) = default;
    };

    FrameAssembler(const DeviceDescription& device, Options options);
    explicit FrameAssembler(const DeviceDescription& device) : FrameAssembler(device, Options{}) {}

    // One event; returns the frame that a SYN_REPORT closes, else nothing.
    std::optional<Frame> feed(const EvdevEvent& event);
    std::optional<Frame> feed(double time, std::uint16_t type, std::uint16_t code, std::int32_t value);
    // The same into `frame`, which is overwritten only when a SYN_REPORT
    // closes it (then true), in the storage it already has: a reader that
    // keeps its frame allocates nothing once the frame has grown.
    bool feed(const EvdevEvent& event, Frame& frame);

    // Forgets every slot, key and button, as if just created.
    void reset();
    // Takes `state` as what the device held before the events to come: every
    // slot's values count as reported. Call before the first event.
    void seed(const DeviceState& state);

    int slotCount() const { return slotCount_; }
    const Options& options() const { return options_; }

    // A recording says whether its pad reports BTN_TOUCH: touchKey if any of
    // its events is BTN_TOUCH, else tracking.
    static Options optionsFor(const Recording& recording);
    static Options optionsFor(bool reportsTouchKey);
    // Every frame of a recording, with optionsFor(recording).
    static std::vector<Frame> assemble(const Recording& recording);
    // The pressure rule above.
    static float rawPressure(std::int32_t value, const AxisRange& range, bool pressurePad);

private:
    // Its values as the device last reported them, and what the assembler
    // keeps about them.
    struct Slot : DeviceState::SlotValues {
        // The id delivered for the finger with tracking id deliveredFor.
        std::int32_t deliveredFor = -1;
        std::int32_t deliveredId = -1;
        bool hasX = false;
        bool hasY = false;
        bool hasPressure = false;
        // Not part of what a live node is seeded with: known once reported.
        std::int32_t touchMajor = 0;
        bool hasTouchMajor = false;
        // The finger a stand-in was delivered for before the pad placed it,
        // where it stood last, and once placed how far its true place lies
        // from there.
        std::int32_t standInFor = -1;
        float standInX = 0;
        float standInY = 0;
        bool offsetKnown = false;
        float offsetX = 0;
        float offsetY = 0;
        // The brush rule, for the current stretch of this finger on the
        // surface: whose it is, when it landed and where, the highest
        // pressure it reached, whether it is deliberate, and whether it
        // became so in this frame (then it touches where it landed).
        std::int32_t stretchFor = -1;  // the tracking id on the surface, or -1
        bool deliberate = false;
        bool landsNow = false;
        double landedAt = 0;
        float landedX = 0;
        float landedY = 0;
        float peakPressure = 0;
        // Whether it reaches the surface at this frame (reachesSurface), and
        // its pressure while it does.
        bool onSurface = false;
        float pressureNow = 0;
        // Where the finger has kept within RestingContacts::kStillness
        // since stillSince, in the device's units.
        std::int32_t stillX = 0;
        std::int32_t stillY = 0;
        double stillSince = 0;
        // Where it was delivered last, and when: a finger that lands there
        // soon after it lifted is the same finger.
        float deliveredX = 0;
        float deliveredY = 0;
        bool deliveredAtWork = false;
    };

    // A finger that left while others stayed down: its id, and on pads of
    // more slots where and when it left.
    struct Departed {
        std::int32_t id = -1;
        float x = 0;
        float y = 0;
        double time = 0;
    };

    void key(std::uint16_t code, std::int32_t value);
    void absolute(std::uint16_t code, std::int32_t value);
    void finish(double time, Frame& frame);
    void judgeBrushes(double time);
    void judgeResting();
    void endStretch(Slot& slot);
    // The median peak of the remembered contacts, halved, once enough are:
    // worked out when a peak is remembered, not for every frame.
    std::optional<float> learnedBrushThreshold() const;
    float pressureOf(const Slot& slot) const;
    bool reachesSurface(const Slot& slot) const;
    bool touchKeyDecides() const;
    int fingerCount() const;
    bool anyContactTouching();
    // Both clear `out` first.
    void contacts(std::vector<Frame::Contact>& out);
    void placedContacts(std::vector<Frame::Contact>& out);
    static void levelCorners(Frame::Contact& a, Frame::Contact& b);
    // The slot's finger now delivers under slot.deliveredId.
    void deliverSlot(Slot& slot);
    // Where the slot's finger is delivered: where the pad places it, or
    // where it landed, shifted by what it stood in for.
    std::pair<float, float> deliveredPlace(Slot& slot);
    void depart(std::vector<std::int32_t>& departed, std::int32_t id) const;
    static std::optional<std::int32_t> takeLast(std::vector<std::int32_t>& ids);
    // The id of the finger that left where `slot`'s finger lands, a moment
    // before, if any.
    std::optional<std::int32_t> takeReturning(const Slot& slot);
    // A contact beside them was set aside: the fingers at work carry on
    // under new ids, so that what they began with it begins again.
    void renameFingersAtWork();

    Options options_;
    bool hasPositions_ = false;
    AxisRange xRange_;
    AxisRange yRange_;
    std::optional<AxisRange> slotPressureRange_;
    std::optional<AxisRange> padPressureRange_;
    bool pressurePad_ = false;
    bool semiMultitouch_ = false;

    std::vector<Slot> slots_;
    int slotCount_ = 0;    // slots_.size(), which a frame asks for often
    int currentSlot_ = 0;  // -1: an ABS_MT_SLOT outside the device's slots
    bool touchKey_ = false;
    bool touchKeySeen_ = false;
    unsigned toolKeys_ = 0;  // bit n: the tool key of n + 1 fingers is down
    bool toolKeySeen_ = false;
    std::int32_t padPressure_ = 0;
    Frame::Buttons buttons_;
    std::vector<Frame::ButtonChange> buttonChanges_;
    std::vector<std::int32_t> syntheticIds_;
    std::int32_t nextSynthetic_ = 0;
    // Pads of one or two slots lose and find fingers in mid-touch: ids of the
    // fingers that left a slot, or the count, while others stayed down.
    bool reusesDepartedIds_ = false;
    std::vector<std::int32_t> departedSlotIds_;
    std::vector<Departed> departedFingers_;
    std::int32_t nextRenamed_ = 0;
    // RestingContacts::kStillness in the device's units, per axis.
    SurfaceDimensions surface_;
    std::int32_t stillUnitsX_ = 0;
    std::int32_t stillUnitsY_ = 0;
    // Contacts on the surface and no brush at the last frame, and of those
    // the ones in RestingContacts::kThumbBand or as firm as a palm.
    int touching_ = 0;
    int lowOrHeavy_ = 0;
    // Where the band begins, in the device's units (counted downwards).
    std::int32_t lowUnits_ = 0;
    // A contact was set aside beside fingers at work: they take new ids.
    bool renamePending_ = false;
    // A slot's tracking id changed since the last frame: a finger may have
    // left.
    bool fingersChanged_ = false;
    std::vector<std::int32_t> departedSyntheticIds_;
    bool dropped_ = false;      // SYN_DROPPED seen; the next SYN_REPORT closes the damaged packet
    bool withholding_ = false;  // contacts withheld until no finger touches
    // The peak pressures of the last deliberate contacts, a ring; the time
    // of the last frame, for the brush rule's look ahead.
    std::array<float, kPeakMemory> peaks_{};
    int peakCount_ = 0;
    int nextPeak_ = 0;
    std::optional<float> brushThreshold_;  // learnedBrushThreshold() of the peaks above
    // The peak pressure of a palm, RestingContacts::kPalmFactor times the
    // fingers' (twice the brush threshold), once that is learnt.
    float palmPeak_ = std::numeric_limits<float>::infinity();
    std::optional<double> lastFrameTime_;
    // anyContactTouching()'s contacts, kept for their storage.
    std::vector<Frame::Contact> scratch_;
    RestingContacts resting_;
    // What judgeResting() hands it, one per slot, kept for its storage.
    std::vector<RestingContacts::Contact> restingScratch_;
};

}  // namespace glidra::evdev
