/*
 * Decides, frame by frame, which contacts rest. judge() first clears the state of every slot whose
 * finger lifted or changed. It then either turns a resting contact into one at work, or asks
 * rests() whether a contact begins to rest. verdicts_ counts the slots that are resting or at
 * work: judge() raises it and forget() lowers it. Distances arrive as fractions of the pad and are
 * turned into millimetres.
 */
#include "platform/evdev/RestingContacts.h"

#include <algorithm>
#include <cmath>

namespace glidra::evdev {

namespace {

// Frame times come in microseconds.
constexpr double kTimeTolerance = 1e-6;

}  // namespace

// Semi-multitouch pads never judge. A negative slot count gives no states.
RestingContacts::RestingContacts(const DeviceDescription& device, int slots)
    : judges_(!device.isSemiMultitouch()),
      surface_(device.surfaceDimensions().value_or(kAssumedSurface)),
      states_(std::size_t(std::max(slots, 0))) {}

void RestingContacts::reset() {
    const std::size_t count = states_.size();
    states_.assign(count, State{});
    verdicts_ = 0;
    setAside_ = false;
}

void RestingContacts::forget(State& state) {
    // A slot holding a verdict counts once in verdicts_, so the count drops before its state is
    // wiped.
    if (state.resting || state.atWork) --verdicts_;
    state = State{};
}

float RestingContacts::millimetres(float dx, float dy) const {
    // For example, dx 0.1 on a 100 mm wide pad with dy 0 gives 10 mm.
    return std::hypot(dx * surface_.width, dy * surface_.height);
}

bool RestingContacts::rests(std::size_t candidate, std::span<const Contact> contacts) const {
    const Contact& self = contacts[candidate];
    // Only a known weight can rule a contact out. An unknown weight lets it go on.
    if (self.weight && *self.weight < kLightFraction) return false;
    int others = 0;
    bool apart = true;
    float travel = 0;
    float dx = 0;
    float dy = 0;
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        const Contact& other = contacts[i];
        // A slot marked resting earlier in this same pass already counts as resting here.
        if (i == candidate || !other.touching || states_[i].resting) continue;
        // Still since before every finger at work came, by kLead.
        if (other.landedAt - self.stillSince < kLead - kTimeTolerance) return false;
        ++others;
        apart = apart && millimetres(other.x - self.x, other.y - self.y) >= kApart;
        travel += millimetres(other.x - other.landedX, other.y - other.landedY);
        dx += other.x - other.landedX;
        dy += other.y - other.landedY;
    }
    if (others == 0) return false;
    const bool low = self.y <= kThumbBand || (self.weight && *self.weight >= kPalmFactor);
    if (low && apart) return true;
    // For example, two fingers that each slid 12 mm the same way give a mean travel of 12 and a
    // centroid travel of 12 ≥ 9, so the contact rests. In a pinch the centroid barely moves, so it
    // does not.
    if (others < 2) return false;
    const float meanTravel = travel / float(others);
    const float together = millimetres(dx / float(others), dy / float(others));
    return meanTravel >= kAccompaniedTravel && together >= kTogether * meanTravel;
}

void RestingContacts::judge(std::span<const Contact> contacts) {
    if (!judges_) return;
    const std::size_t count = std::min(contacts.size(), states_.size());
    for (std::size_t i = 0; i < count; ++i) {
        const Contact& contact = contacts[i];
        State& state = states_[i];
        state.setAsideNow = false;
        if (!contact.touching || contact.trackingId != state.trackingId) {
            // A new finger in the slot, or none on the surface: whatever was
            // known of the last one ends with it.
            forget(state);
            if (contact.touching) state.trackingId = contact.trackingId;
        }
    }
    // Every stale state is cleared before any contact is judged, so rests() never reads a departed
    // finger.
    setAside_ = false;
    for (std::size_t i = 0; i < count; ++i) {
        const Contact& contact = contacts[i];
        State& state = states_[i];
        if (!contact.touching || state.atWork) continue;
        if (state.resting) {
            // The contact stays at work until it lifts, and its verdict still counts.
            if (millimetres(contact.x - state.restX, contact.y - state.restY) >= kPurposefulMotion) {
                state.resting = false;
                state.atWork = true;
            }
            continue;
        }
        if (!rests(i, contacts.first(count))) continue;
        state.resting = true;
        state.setAsideNow = true;
        state.restX = contact.x;
        state.restY = contact.y;
        ++verdicts_;
        setAside_ = true;
    }
}

}  // namespace glidra::evdev
