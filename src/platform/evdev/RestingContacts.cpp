#include "platform/evdev/RestingContacts.h"

#include "platform/evdev/EvdevCodes.h"

#include <algorithm>
#include <cmath>

namespace glidra::evdev {

namespace {

// Frame times come in microseconds.
constexpr double kTimeTolerance = 1e-6;

}  // namespace

RestingContacts::RestingContacts(const DeviceDescription& device, int slots)
    : surface_(device.surfaceDimensions().value_or(kAssumedSurface)), states_(std::size_t(std::max(slots, 0))) {
    // Corners of a box say nothing of one finger.
    if (device.isSemiMultitouch()) return;
    const auto usable = [](const std::optional<AxisRange>& range) {
        return range && range->maximum > range->minimum ? range : std::nullopt;
    };
    // A pressure pad's pressure is how hard a finger presses, not how much
    // of it lies on the pad.
    if (!device.isPressurePad()) pressure_ = usable(device.axis(kAbsMtPressure));
    size_ = usable(device.axis(kAbsMtTouchMajor));
}

void RestingContacts::reset() {
    const std::size_t count = states_.size();
    states_.assign(count, State{});
}

float RestingContacts::heaviness(const Contact& contact) const {
    float heaviest = 0;
    if (pressure_ && contact.pressure) heaviest = pressure_->fraction(*contact.pressure) / kThumbFraction;
    if (size_ && contact.touchMajor) {
        // A size axis with a resolution counts in the pad's units, and so in
        // millimetres; without one, only its range says what is large.
        const float size = size_->resolution > 0 ? float(*contact.touchMajor - size_->minimum) /
                                                       float(size_->resolution) / kThumbMillimetres
                                                 : size_->fraction(*contact.touchMajor) / kThumbFraction;
        heaviest = std::max(heaviest, size);
    }
    return heaviest;
}

bool RestingContacts::heavyEnough(const State& state, const Contact& contact) const {
    return state.heaviest >= kPalmFactor || (state.heaviest >= 1.0f && contact.y <= kThumbBand);
}

float RestingContacts::millimetres(float dx, float dy) const {
    return std::hypot(dx * surface_.width, dy * surface_.height);
}

float RestingContacts::travel(const Contact& contact) const {
    return millimetres(contact.x - contact.landedX, contact.y - contact.landedY);
}

bool RestingContacts::outlasts(std::size_t candidate, std::span<const Contact> contacts) const {
    const Contact& self = contacts[candidate];
    int others = 0;
    bool landedFirst = true;
    float othersTravel = 0;
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        const Contact& other = contacts[i];
        if (i == candidate || !other.touching || states_[i].resting) continue;
        ++others;
        landedFirst = landedFirst && other.landedAt - self.landedAt >= kLead - kTimeTolerance;
        othersTravel += travel(other);
    }
    if (others == 0) return false;
    return landedFirst || (othersTravel / float(others) >= kAccompaniedTravel && travel(self) < kStillness);
}

void RestingContacts::judge(std::span<const Contact> contacts, bool buttonHeld) {
    const std::size_t count = std::min(contacts.size(), states_.size());
    for (std::size_t i = 0; i < count; ++i) {
        const Contact& contact = contacts[i];
        State& state = states_[i];
        if (!contact.touching || contact.trackingId != state.trackingId) {
            // A new finger in the slot, or none on the surface: whatever was
            // known of the last one ends with it.
            state = State{};
            if (contact.touching) state.trackingId = contact.trackingId;
        }
        if (!contact.touching || !judges()) continue;
        if (!buttonHeld) state.heaviest = std::max(state.heaviest, heaviness(contact));
    }
    if (!judges()) return;
    for (std::size_t i = 0; i < count; ++i) {
        const Contact& contact = contacts[i];
        State& state = states_[i];
        if (!contact.touching || state.atWork) continue;
        if (state.resting) {
            if (millimetres(contact.x - state.restX, contact.y - state.restY) >= kPurposefulMotion) {
                state.resting = false;
                state.atWork = true;
            }
            continue;
        }
        // Most contacts are fingertips: nothing more to judge.
        if (!heavyEnough(state, contact)) continue;
        if (travel(contact) >= kPurposefulMotion) {
            state.atWork = true;
            continue;
        }
        if (outlasts(i, contacts.first(count))) {
            state.resting = true;
            state.restX = contact.x;
            state.restY = contact.y;
        }
    }
}

}  // namespace glidra::evdev
