/*
 * Builds touchpad frames from a stream of evdev events. Key and absolute events only update held
 * state (per-slot values, the touch and tool keys, buttons, pad pressure), and each SYN_REPORT
 * runs finish, which fills a Frame from that state. finish works in a fixed order: it judges
 * brushes first, because resting and contact building both read each slot's deliberate flag; then
 * resting contacts; then it either withholds contacts after SYN_DROPPED or builds them. Delivered
 * ids persist across frames in slots_, the departed-id lists and syntheticIds_, and deliberate
 * contacts' peak pressures teach the brush threshold and palm peak. reset clears all of this, and
 * seed primes it from a device's current state.
 */
#include "platform/evdev/FrameAssembler.h"

#include "platform/evdev/EvdevCodes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <tuple>

namespace glidra::evdev {

namespace {

// Bit of toolKeys_ for a BTN_TOOL_* code: the finger count minus one.
int toolBit(std::uint16_t code) {
    // Returns -1 for any other code, which lets key() fall through to the button check. For
    // example, BTN_TOOL_TRIPLETAP sets bit 2, and fingerCount then reads 3.
    switch (code) {
        case kBtnToolFinger:
            return 0;
        case kBtnToolDoubletap:
            return 1;
        case kBtnToolTripletap:
            return 2;
        case kBtnToolQuadtap:
            return 3;
        case kBtnToolQuinttap:
            return 4;
        default:
            return -1;
    }
}

// Only the three physical buttons map, so key() ignores every other key code.
std::optional<Frame::Button> button(std::uint16_t code) {
    switch (code) {
        case kBtnLeft:
            return Frame::Button::left;
        case kBtnRight:
            return Frame::Button::right;
        case kBtnMiddle:
            return Frame::Button::middle;
        default:
            return std::nullopt;
    }
}

// Returns a reference so that key() can compare and update the held state in place. Middle leaves
// the switch and reaches the final return.
bool& buttonState(Frame::Buttons& buttons, Frame::Button b) {
    switch (b) {
        case Frame::Button::left:
            return buttons.left;
        case Frame::Button::right:
            return buttons.right;
        case Frame::Button::middle:
            break;
    }
    return buttons.middle;
}

// Beyond this, a gap between frames is a pad that rested, not its report
// rate: the brush rule looks ahead by no more.
constexpr double kLongestLookAhead = 0.020;
// Frame times come in microseconds.
constexpr double kTimeTolerance = 1e-6;

}  // namespace

// Without both MT position axes, the ranges keep their defaults and placedContacts emits no
// contact. Per-slot pressure wins: the pad-wide ABS_PRESSURE axis is looked up only when no slot
// pressure axis exists.
FrameAssembler::FrameAssembler(const DeviceDescription& device, Options options)
    : options_(options), resting_(device, device.slotCount()) {
    const auto x = device.axis(kAbsMtPositionX);
    const auto y = device.axis(kAbsMtPositionY);
    hasPositions_ = x && y;
    if (hasPositions_) {
        xRange_ = *x;
        yRange_ = *y;
    }
    slotPressureRange_ = device.axis(kAbsMtPressure);
    if (!slotPressureRange_) padPressureRange_ = device.axis(kAbsPressure);
    pressurePad_ = device.isPressurePad();
    semiMultitouch_ = device.isSemiMultitouch();
    slots_.resize(static_cast<std::size_t>(device.slotCount()));
    slotCount_ = device.slotCount();
    restingScratch_.resize(slots_.size());
    // Pads with at most two slots hand a departing id straight to the next finger as a stack.
    // Larger pads give an id back only to a finger that returns near where one left
    // (takeReturning).
    reusesDepartedIds_ = slotCount() <= 2;
    surface_ = device.surfaceDimensions().value_or(RestingContacts::kAssumedSurface);
    // Converts millimetres to device units, truncated by the int conversion. For instance, a span
    // of 1000 units over a 100 mm width is 10 units per millimetre, so 2 mm becomes 20 units.
    const auto units = [](const AxisRange& range, float millimetres, float across) {
        return std::int32_t(float(range.maximum - range.minimum) / across * millimetres);
    };
    stillUnitsX_ = units(xRange_, RestingContacts::kStillness, surface_.width);
    stillUnitsY_ = units(yRange_, RestingContacts::kStillness, surface_.height);
    // The device counts y downwards; rounded down, the band errs wide.
    lowUnits_ =
        yRange_.minimum +
        std::int32_t(std::floor(double(yRange_.maximum - yRange_.minimum) * (1.0 - RestingContacts::kThumbBand)));
}

// Returns to a fresh assembler's state but keeps the ranges worked out from the device. palmPeak_
// goes back to infinity, so no contact counts as heavy until a threshold is learnt again.
void FrameAssembler::reset() {
    const auto count = slots_.size();
    slots_.assign(count, Slot{});
    currentSlot_ = 0;
    touchKey_ = false;
    touchKeySeen_ = false;
    toolKeys_ = 0;
    toolKeySeen_ = false;
    padPressure_ = 0;
    buttons_ = {};
    buttonChanges_.clear();
    syntheticIds_.clear();
    nextSynthetic_ = 0;
    departedSlotIds_.clear();
    departedSyntheticIds_.clear();
    departedFingers_.clear();
    nextRenamed_ = 0;
    touching_ = 0;
    lowOrHeavy_ = 0;
    renamePending_ = false;
    fingersChanged_ = false;
    dropped_ = false;
    withholding_ = false;
    peaks_ = {};
    peakCount_ = 0;
    nextPeak_ = 0;
    brushThreshold_.reset();
    palmPeak_ = std::numeric_limits<float>::infinity();
    lastFrameTime_.reset();
    resting_.reset();
}

// Slots beyond the assembler's own count are dropped, and negative tracking ids become -1.
// fingersChanged_ makes the next contact pass compare the slots with what was delivered. Buttons
// are not replayed, so the first frame reports no button change.
void FrameAssembler::seed(const DeviceState& state) {
    const std::size_t count = std::min(state.slots.size(), slots_.size());
    for (std::size_t i = 0; i < count; ++i) {
        Slot& slot = slots_[i];
        static_cast<DeviceState::SlotValues&>(slot) = state.slots[i];
        if (slot.trackingId < 0) slot.trackingId = -1;
        fingersChanged_ = true;
        // The kernel holds these, so it sends none of them again until they
        // change.
        slot.hasX = true;
        slot.hasY = true;
        slot.hasPressure = true;
    }
    // An out-of-range current slot falls back to 0, so events for the current slot still land
    // somewhere valid.
    currentSlot_ = state.currentSlot >= 0 && state.currentSlot < slotCount() ? state.currentSlot : 0;
    for (const std::uint16_t code : state.heldKeys) {
        // Only BTN_TOUCH and the tool keys are replayed through key(), so touchKeySeen_ and
        // toolKeySeen_ become set as they would from live events.
        if (code == kBtnTouch || toolBit(code) >= 0) key(code, 1);
    }
}

std::optional<Frame> FrameAssembler::feed(const EvdevEvent& event) {
    return feed(event.time, event.type, event.code, event.value);
}

// Builds a new Frame on each call; the reference overload below lets a caller reuse one.
std::optional<Frame> FrameAssembler::feed(double time, std::uint16_t type, std::uint16_t code, std::int32_t value) {
    Frame frame;
    if (feed(EvdevEvent{time, type, code, value}, frame)) return frame;
    return std::nullopt;
}

// Returns true only on SYN_REPORT, after frame has been filled. Every other event only changes
// held state, and event types other than SYN, KEY and ABS are ignored.
bool FrameAssembler::feed(const EvdevEvent& event, Frame& frame) {
    const std::uint16_t code = event.code;
    const std::int32_t value = event.value;
    switch (event.type) {
        case kEvSyn:
            if (code == kSynReport) {
                finish(event.time, frame);
                return true;
            }
            if (code == kSynDropped) {
                // The next frame is marked interrupted. Id lists are emptied so that no id carries
                // across the gap to a different finger.
                dropped_ = true;
                withholding_ = true;
                syntheticIds_.clear();
                departedSlotIds_.clear();
                departedSyntheticIds_.clear();
                departedFingers_.clear();
            }
            return false;
        case kEvKey:
            key(code, value);
            return false;
        case kEvAbs:
            absolute(code, value);
            return false;
        default:
            return false;
    }
}

// BTN_TOUCH also records that it was seen, which switches automatic mode over to it
// (touchKeyDecides).
void FrameAssembler::key(std::uint16_t code, std::int32_t value) {
    const bool down = value != 0;  // 2 is autorepeat: still down
    if (code == kBtnTouch) {
        touchKey_ = down;
        touchKeySeen_ = true;
        return;
    }
    if (const int bit = toolBit(code); bit >= 0) {
        toolKeySeen_ = true;
        if (down) {
            toolKeys_ |= 1u << bit;
        } else {
            toolKeys_ &= ~(1u << bit);
        }
        return;
    }
    if (const auto b = button(code)) {
        bool& state = buttonState(buttons_, *b);
        // A change is recorded only when the state flips, so a repeated press event adds no second
        // change.
        if (state != down) {
            state = down;
            buttonChanges_.push_back({*b, down});
        }
    }
}

void FrameAssembler::absolute(std::uint16_t code, std::int32_t value) {
    // Pad-wide pressure, kept whatever the current slot is; pressureOf uses it only without
    // per-slot pressure.
    if (code == kAbsPressure) {
        padPressure_ = value;
        return;
    }
    if (code == kAbsMtSlot) {
        // An invalid slot sets -1, so the per-slot events that follow are dropped until a valid
        // slot is selected.
        currentSlot_ = value >= 0 && value < slotCount() ? value : -1;
        return;
    }
    if (currentSlot_ < 0) return;
    Slot& slot = slots_[static_cast<std::size_t>(currentSlot_)];
    switch (code) {
        case kAbsMtTrackingId:
            // Marks fingers as changed even when the value is unchanged; placedContacts compares
            // ids to tell whether a finger left.
            slot.trackingId = value < 0 ? -1 : value;
            fingersChanged_ = true;
            break;
        case kAbsMtPositionX:
            slot.x = value;
            slot.hasX = true;
            break;
        case kAbsMtPositionY:
            slot.y = value;
            slot.hasY = true;
            break;
        case kAbsMtPressure:
            slot.pressure = value;
            slot.hasPressure = true;
            break;
        case kAbsMtDistance:
            slot.distance = value;
            break;
        case kAbsMtTouchMajor:
            slot.touchMajor = value;
            slot.hasTouchMajor = true;
            break;
        default:
            break;
    }
}

// In automatic mode, BTN_TOUCH decides only once the device has sent one.
bool FrameAssembler::touchKeyDecides() const {
    switch (options_.touchSignal) {
        case TouchSignal::touchKey:
            return true;
        case TouchSignal::tracking:
            return false;
        case TouchSignal::automatic:
            break;
    }
    return touchKeySeen_;
}

// For example, with the finger and tripletap bits held (0b101), the count is 3.
int FrameAssembler::fingerCount() const {
    // The highest tool key down counts.
    return std::bit_width(toolKeys_);
}

// The button changes and the interrupted flag move into this frame and are then cleared, so each
// one is reported once.
void FrameAssembler::finish(double time, Frame& frame) {
    frame.time = time;
    frame.buttons = buttons_;
    frame.buttonChanges.assign(buttonChanges_.begin(), buttonChanges_.end());
    buttonChanges_.clear();
    frame.contacts.clear();
    frame.interrupted = dropped_;
    dropped_ = false;
    judgeBrushes(time);
    // One contact alone rests beside nothing, and of two only one that lies
    // low or presses as a palm may: most frames end here.
    if (touching_ >= 3 || (touching_ == 2 && lowOrHeavy_ > 0) || resting_.holdsVerdicts()) judgeResting();
    if (withholding_) {
        // With neither BTN_TOUCH nor a tool key down nothing is near the pad:
        // a slot still tracked lost its release in the gap.
        if (toolKeySeen_ && toolKeys_ == 0 && !touchKey_) {
            for (auto& slot : slots_) slot.trackingId = -1;
            fingersChanged_ = true;
        }
        // Runs the full contact pass into scratch_, so delivery state keeps pace while this
        // frame's contact list stays empty.
        if (anyContactTouching()) return;
        withholding_ = false;
        syntheticIds_.clear();  // none of them was ever delivered
    }
    contacts(frame.contacts);
}

// Slot pressure counts only once the slot has reported one. Otherwise every slot shares the pad's
// pressure, and with neither axis the pressure is 0.
float FrameAssembler::pressureOf(const Slot& slot) const {
    if (slotPressureRange_)
        return slot.hasPressure ? rawPressure(slot.pressure, *slotPressureRange_, pressurePad_) : 0.0f;
    if (padPressureRange_) return rawPressure(padPressure_, *padPressureRange_, pressurePad_);
    return 0.0f;
}

// A contact with a positive distance hovers and does not reach the surface.
bool FrameAssembler::reachesSurface(const Slot& slot) const {
    return slot.trackingId >= 0 && slot.hasX && slot.hasY && (!touchKeyDecides() || touchKey_) && slot.distance <= 0;
}

// Half the median of the remembered deliberate peaks. Example: peaks 0.2, 0.4, 0.6, 0.8:
// nth_element puts 0.6 at the middle, the largest below it is 0.4, so the median is 0.5 and the
// threshold 0.25.
std::optional<float> FrameAssembler::learnedBrushThreshold() const {
    if (!slotPressureRange_ || peakCount_ < kLearnedContacts) return std::nullopt;
    std::array<float, kPeakMemory> peaks = peaks_;
    const auto end = peaks.begin() + peakCount_;
    const auto middle = peaks.begin() + peakCount_ / 2;
    std::nth_element(peaks.begin(), middle, end);
    float median = *middle;
    if (peakCount_ % 2 == 0) median = (median + *std::max_element(peaks.begin(), middle)) / 2;
    return median / 2;
}

void FrameAssembler::endStretch(Slot& slot) {
    // Only deliberate stretches teach the threshold, through a ring of kPeakMemory peaks. The palm
    // peak is twice the threshold (the median) times kPalmFactor, and it is never set on a
    // pressure pad.
    if (slot.deliberate && slotPressureRange_) {
        peaks_[std::size_t(nextPeak_)] = slot.peakPressure;
        nextPeak_ = (nextPeak_ + 1) % kPeakMemory;
        peakCount_ = std::min(peakCount_ + 1, kPeakMemory);
        brushThreshold_ = learnedBrushThreshold();
        if (brushThreshold_ && !pressurePad_) palmPeak_ = *brushThreshold_ * 2 * RestingContacts::kPalmFactor;
    }
    slot.stretchFor = -1;
    slot.deliberate = false;
    slot.landsNow = false;
}

void FrameAssembler::judgeBrushes(double time) {
    const std::optional<float> threshold = brushThreshold_;
    // The age a contact will have by the next frame decides, so that none
    // waits longer than kBrushTime.
    const double lookAhead = lastFrameTime_ ? std::clamp(time - *lastFrameTime_, 0.0, kLongestLookAhead) : 0.0;
    lastFrameTime_ = time;
    int touching = 0;
    int lowOrHeavy = 0;
    for (Slot& slot : slots_) {
        // Most slots hold no finger, and had none (endStretch cleared what
        // the last one left).
        if (slot.trackingId < 0 && slot.stretchFor < 0) continue;
        slot.landsNow = false;
        const bool onSurface = reachesSurface(slot);
        slot.onSurface = onSurface;
        // A lift, or a new tracking id in the same slot, closes the old stretch before the new one
        // can begin below.
        if (slot.stretchFor >= 0 && (!onSurface || slot.trackingId != slot.stretchFor)) endStretch(slot);
        if (!onSurface) continue;
        const float pressure = pressureOf(slot);
        slot.pressureNow = pressure;
        if (slot.stretchFor < 0) {
            slot.stretchFor = slot.trackingId;
            slot.landedAt = time;
            slot.landedX = xRange_.fraction(slot.x);
            slot.landedY = 1.0f - yRange_.fraction(slot.y);
            slot.peakPressure = pressure;
            slot.stillX = slot.x;
            slot.stillY = slot.y;
            slot.stillSince = time;
        } else {
            slot.peakPressure = std::max(slot.peakPressure, pressure);
            // Stillness restarts only when the contact moves beyond the still units from its
            // anchor, so small jitter keeps its still time.
            if (std::abs(slot.x - slot.stillX) > stillUnitsX_ || std::abs(slot.y - slot.stillY) > stillUnitsY_) {
                slot.stillX = slot.x;
                slot.stillY = slot.y;
                slot.stillSince = time;
            }
        }
        // A finger that already stood in for itself counted as touching.
        const bool stoodIn = slot.standInFor == slot.trackingId;
        if (!slot.deliberate && (stoodIn || !threshold || pressure >= *threshold ||
                                 time - slot.landedAt + lookAhead >= kBrushTime - kTimeTolerance)) {
            slot.deliberate = true;
            // Set when the contact became deliberate after its first frame, so deliveredPlace
            // reports its landing point once rather than where it has drifted to.
            slot.landsNow = time > slot.landedAt && !stoodIn;
        }
        if (!slot.deliberate) continue;
        ++touching;
        // Device y counts downwards, so a large y is low on the pad. palmPeak_ stays infinite
        // until a threshold is learnt.
        if (slot.y >= lowUnits_ || slot.peakPressure >= palmPeak_) ++lowOrHeavy;
    }
    touching_ = touching;
    lowOrHeavy_ = lowOrHeavy;
}

// Slots that are not touching keep stale fields in the scratch copy; only trackingId and touching
// are written for them.
void FrameAssembler::judgeResting() {
    if (!resting_.judges()) return;
    // What the pad's fingers press, where it says and has learnt it.
    const std::optional<float> fingers =
        brushThreshold_ && !pressurePad_ && *brushThreshold_ > 0 ? std::optional(*brushThreshold_ * 2) : std::nullopt;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const Slot& slot = slots_[i];
        RestingContacts::Contact& c = restingScratch_[i];
        c.trackingId = slot.trackingId;
        c.touching = reachesSurface(slot) && slot.deliberate;
        if (!c.touching) continue;
        c.landedAt = slot.landedAt;
        c.stillSince = slot.stillSince;
        c.landedX = slot.landedX;
        c.landedY = slot.landedY;
        c.x = xRange_.fraction(slot.x);
        c.y = 1.0f - yRange_.fraction(slot.y);
        c.weight = fingers ? std::optional(slot.peakPressure / *fingers) : std::nullopt;
    }
    resting_.judge(restingScratch_);
    // Stays pending until the next contact pass runs renameFingersAtWork.
    renamePending_ = renamePending_ || resting_.setAside();
}

bool FrameAssembler::anyContactTouching() {
    contacts(scratch_);
    return std::any_of(scratch_.begin(), scratch_.end(), [](const Frame::Contact& c) { return c.touching; });
}

// The two points are placed on one horizontal line at their mean height, keeping their distance.
// Example: (0.9, 0.2) and (0.9, 0.8) have a spread of 0.6; left becomes clamp(0.6, 0, 0.4) = 0.4,
// and the contacts go to x 0.4 and 1.0. The lower id takes the left.
void FrameAssembler::levelCorners(Frame::Contact& a, Frame::Contact& b) {
    const float cx = (a.x + b.x) / 2;
    const float cy = (a.y + b.y) / 2;
    const float spread = std::hypot(b.x - a.x, b.y - a.y);
    // Keep the spread where the pad allows: shift inwards rather than clamp.
    const float left = std::clamp(cx - spread / 2, 0.0f, std::max(0.0f, 1.0f - spread));
    Frame::Contact& first = a.id <= b.id ? a : b;
    Frame::Contact& second = a.id <= b.id ? b : a;
    first.x = left;
    second.x = std::min(1.0f, left + spread);
    first.y = cy;
    second.y = cy;
}

// Last in, first out: the most recently departed id is handed out first.
std::optional<std::int32_t> FrameAssembler::takeLast(std::vector<std::int32_t>& ids) {
    if (ids.empty()) return std::nullopt;
    const std::int32_t id = ids.back();
    ids.pop_back();
    return id;
}

// Ids are recorded only on pads that reuse them.
void FrameAssembler::depart(std::vector<std::int32_t>& departed, std::int32_t id) const {
    if (reusesDepartedIds_) departed.push_back(id);
}

void FrameAssembler::contacts(std::vector<Frame::Contact>& out) {
    placedContacts(out);
    // Nothing touches: the touch is over, and a finger that comes now is new.
    if (std::none_of(out.begin(), out.end(), [](const Frame::Contact& c) { return c.touching; })) {
        departedSlotIds_.clear();
        departedSyntheticIds_.clear();
        departedFingers_.clear();
    }
}

// Picks the nearest finger that departed within kReturnTime and lies within kReturnDistance
// millimetres; on equal distance the later entry wins. The entry is erased so that its id is given
// back once.
std::optional<std::int32_t> FrameAssembler::takeReturning(const Slot& slot) {
    if (departedFingers_.empty()) return std::nullopt;
    const double now = lastFrameTime_.value_or(0);
    const float x = xRange_.fraction(slot.x);
    const float y = 1.0f - yRange_.fraction(slot.y);
    auto nearest = departedFingers_.end();
    float nearestDistance = kReturnDistance;
    for (auto it = departedFingers_.begin(); it != departedFingers_.end(); ++it) {
        if (now - it->time > kReturnTime + kTimeTolerance) continue;
        const float distance = std::hypot((x - it->x) * surface_.width, (y - it->y) * surface_.height);
        if (distance <= nearestDistance) {
            nearest = it;
            nearestDistance = distance;
        }
    }
    if (nearest == departedFingers_.end()) return std::nullopt;
    const std::int32_t id = nearest->id;
    departedFingers_.erase(nearest);
    return id;
}

void FrameAssembler::deliverSlot(Slot& slot) {
    if (slot.deliveredFor == slot.trackingId) return;
    slot.deliveredFor = slot.trackingId;
    const auto returning = reusesDepartedIds_ ? takeLast(departedSlotIds_) : takeReturning(slot);
    slot.deliveredId = returning.value_or(slot.trackingId);
    slot.standInFor = -1;
    slot.offsetKnown = false;
}

void FrameAssembler::renameFingersAtWork() {
    renamePending_ = false;
    // Only a contact that was at work with them took part in their gesture.
    const auto withThem = [this](std::size_t i) {
        const Slot& slot = slots_[i];
        return slot.trackingId >= 0 && slot.deliveredFor == slot.trackingId && slot.deliveredAtWork;
    };
    bool wasAtWork = false;
    // Renaming happens only if a contact set aside had been at work alongside others.
    for (std::size_t i = 0; i < slots_.size(); ++i) wasAtWork = wasAtWork || (resting_.setAside(i) && withThem(i));
    if (!wasAtWork) return;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (!withThem(i) || resting_.resting(i)) continue;
        slots_[i].deliveredId = Frame::kRenamedIdBase + nextRenamed_;
        // Wraps within the renamed range, so renamed ids stay below kSyntheticIdBase.
        nextRenamed_ = (nextRenamed_ + 1) % (Frame::kSyntheticIdBase - Frame::kRenamedIdBase);
    }
}

std::pair<float, float> FrameAssembler::deliveredPlace(Slot& slot) {
    float x = slot.landsNow ? slot.landedX : xRange_.fraction(slot.x);
    float y = slot.landsNow ? slot.landedY : 1.0f - yRange_.fraction(slot.y);
    if (slot.standInFor != slot.trackingId) return {x, y};
    if (!slot.offsetKnown) {
        slot.offsetKnown = true;
        slot.offsetX = x - slot.standInX;
        slot.offsetY = y - slot.standInY;
    }
    x = std::clamp(x - slot.offsetX, 0.0f, 1.0f);
    y = std::clamp(y - slot.offsetY, 0.0f, 1.0f);
    return {x, y};
}

void FrameAssembler::placedContacts(std::vector<Frame::Contact>& out) {
    out.clear();
    if (!hasPositions_) return;

    // Fingers that left their slot go first, so that one landing in the same
    // frame can take the id of one that left. Only a changed tracking id
    // tells that one left.
    if (fingersChanged_) {
        fingersChanged_ = false;
        for (Slot& slot : slots_) {
            // Only slots whose delivered id belongs to a tracking id that has since changed count
            // as departed.
            if (slot.deliveredFor < 0 || slot.deliveredFor == slot.trackingId) continue;
            if (reusesDepartedIds_) {
                departedSlotIds_.push_back(slot.deliveredId);
            } else {
                const double now = lastFrameTime_.value_or(0);
                // Old entries are pruned on the way in, so the list holds only fingers that can
                // still return.
                std::erase_if(departedFingers_,
                              [now](const Departed& d) { return now - d.time > kReturnTime + kTimeTolerance; });
                departedFingers_.push_back({slot.deliveredId, slot.deliveredX, slot.deliveredY, now});
            }
            slot.deliveredFor = -1;
        }
    }
    if (renamePending_) renameFingersAtWork();

    const bool touching = !touchKeyDecides() || touchKey_;
    int tracked = 0;
    int unplaced = 0;
    // Only the contacts the pad placed, which are all of them but the ones
    // held back; and of those, the fingers at work.
    int located = 0;
    int atWork = 0;
    double sumX = 0;
    double sumY = 0;
    double workX = 0;
    double workY = 0;
    double workPressure = 0;
    bool undecided = false;
    for (std::size_t i = 0, count = slots_.size(); i < count; ++i) {
        Slot& slot = slots_[i];
        if (slot.trackingId < 0) continue;
        ++tracked;
        if (!slot.hasX || !slot.hasY) {
            ++unplaced;
            continue;
        }
        deliverSlot(slot);
        Frame::Contact c;
        c.id = slot.deliveredId;
        // Both worked out for the brush rule already, this frame.
        const bool onSurface = slot.onSurface;
        c.pressure = onSurface ? slot.pressureNow : pressureOf(slot);
        c.touching = onSurface && slot.deliberate;
        c.resting = c.touching && resting_.resting(i);
        undecided = undecided || (onSurface && !slot.deliberate);
        std::tie(c.x, c.y) = deliveredPlace(slot);
        slot.deliveredX = c.x;
        slot.deliveredY = c.y;
        slot.deliveredAtWork = c.atWork();
        sumX += c.x;
        sumY += c.y;
        ++located;
        if (!c.resting) {
            workX += c.x;
            workY += c.y;
            workPressure += c.pressure;
            ++atWork;
        }
        out.push_back(c);
    }
    if (located == 0) {
        out.clear();
        syntheticIds_.clear();
        return;
    }
    // Made-up fingers stand with the fingers at work, not with a resting thumb.
    const int around = atWork > 0 ? atWork : located;
    const auto cx = static_cast<float>((atWork > 0 ? workX : sumX) / around);
    const auto cy = static_cast<float>((atWork > 0 ? workY : sumY) / around);
    double pressureSum = workPressure;
    if (atWork == 0) {
        for (const auto& c : out) pressureSum += c.pressure;
    }
    const auto pressure = static_cast<float>(pressureSum / around);
    if (semiMultitouch_ && out.size() == 2) levelCorners(out[0], out[1]);

    // Counted beyond its slots, the pad has lost track of where its fingers
    // are; counted beyond what it placed, it names a finger it has not placed.
    const int fingers = fingerCount();
    // Example: 2 slots, both tracked, with the tripletap key down gives 3 − 2 = 1 finger beyond
    // the slots.
    const int beyondSlots = tracked >= slotCount() && fingers > tracked ? fingers - tracked : 0;
    int standIns = 0;
    int synthesized = beyondSlots;
    if (semiMultitouch_) {
        // On a semi-multitouch pad, every counted finger it did not place is made up, but only
        // once the count exceeds the slots.
        if (beyondSlots > 0) synthesized = fingers - located;
    } else if (unplaced > 0 && fingers > located) {
        standIns = std::min(unplaced, fingers - located - beyondSlots);
    }
    // They touch as the tracked fingers do: not while one of those may still
    // be a brush.
    const bool standInsTouch = touching && !undecided;
    for (Slot& slot : slots_) {
        if (standIns <= 0) break;
        if (slot.trackingId < 0 || (slot.hasX && slot.hasY)) continue;
        deliverSlot(slot);
        slot.standInFor = slot.trackingId;
        slot.standInX = cx;
        slot.standInY = cy;
        out.push_back(Frame::Contact::standInAt(slot.deliveredId, cx, cy, pressure, standInsTouch));
        --standIns;
    }

    // Surplus made-up ids go newest first and are kept for reuse on small pads.
    while (static_cast<int>(syntheticIds_.size()) > std::max(synthesized, 0)) {
        depart(departedSyntheticIds_, syntheticIds_.back());
        syntheticIds_.pop_back();
    }
    if (synthesized <= 0) return;
    while (static_cast<int>(syntheticIds_.size()) < synthesized) {
        // A reused id brings the same made-up finger back rather than starting a new one.
        if (const auto returning = takeLast(departedSyntheticIds_)) {
            syntheticIds_.push_back(*returning);
            continue;
        }
        syntheticIds_.push_back(Frame::kSyntheticIdBase + nextSynthetic_);
        // Wraps so that made-up ids stay in their own range above every tracking id.
        nextSynthetic_ = (nextSynthetic_ + 1) % Frame::kSyntheticIdBase;
    }
    for (const std::int32_t id : syntheticIds_) {
        out.push_back(Frame::Contact::standInAt(id, cx, cy, pressure, standInsTouch));
    }
}

FrameAssembler::Options FrameAssembler::optionsFor(const Recording& recording) {
    return optionsFor(recording.reportsTouchKey());
}

// BTN_TOUCH decides touching when the recording reports it; otherwise tracking ids alone do.
FrameAssembler::Options FrameAssembler::optionsFor(bool reportsTouchKey) {
    return Options{reportsTouchKey ? TouchSignal::touchKey : TouchSignal::tracking};
}

// Uses a fresh assembler for each recording and keeps one frame per SYN_REPORT, in event order.
std::vector<Frame> FrameAssembler::assemble(const Recording& recording) {
    FrameAssembler assembler(recording.device, optionsFor(recording));
    std::vector<Frame> frames;
    for (const auto& event : recording.events) {
        if (auto frame = assembler.feed(event)) frames.push_back(std::move(*frame));
    }
    return frames;
}

// The axis fraction is scaled by the full scale for the pad's kind.
float FrameAssembler::rawPressure(std::int32_t value, const AxisRange& range, bool pressurePad) {
    return range.fraction(value) * (pressurePad ? kPressurePadFullScale : kOrdinaryPadFullScale);
}

}  // namespace glidra::evdev
