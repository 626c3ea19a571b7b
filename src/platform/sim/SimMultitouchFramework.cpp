/*
 * Keeps an in-memory multitouch driver whose devices live in devices_, each identified to callers
 * by the address of a heap int that also gives its number in the log. One mutex guards all state,
 * but sinks are always called after it is released, so a delivery is counted in
 * deliveriesUnderWay_ before the lock is dropped and counted down by endDelivery afterwards.
 * stopDevice marks the device stopped and then blocks on deliveryEnded_ until that count for the
 * device is zero. Frames held in flight are delivered when unregisterFrameSink runs, before the
 * sink is removed.
 */
#include "platform/sim/SimMultitouchFramework.h"

#include <algorithm>
#include <array>

namespace glidra::sim {

MultitouchDevice SimMultitouchFramework::addDevice() {
    std::lock_guard lock(mutex_);
    // The int lives on the heap, so its address stays the same when devices_ reallocates; numbers
    // start at 1 and are never reused, so after removing device 1 the next one added is still
    // logged as the next number.
    devices_.push_back(Device{std::make_unique<int>(nextIndex_++), false, false, {}, std::nullopt});
    return devices_.back().address.get();
}

void SimMultitouchFramework::removeDevice(MultitouchDevice device) {
    std::lock_guard lock(mutex_);
    // A removed device's handle becomes unknown to every other method, but its entries in
    // deliveriesUnderWay_ and framesInFlight_ stay.
    std::erase_if(devices_, [device](const Device& d) { return d.address.get() == device; });
}

void SimMultitouchFramework::setStartFails(MultitouchDevice device, bool fails) {
    std::lock_guard lock(mutex_);
    if (int i = indexOf(device); i >= 0) devices_[std::size_t(i)].startFails = fails;
}

void SimMultitouchFramework::setSurfaceDimensions(MultitouchDevice device,
                                                  std::optional<SurfaceDimensions> dimensions) {
    std::lock_guard lock(mutex_);
    if (int i = indexOf(device); i >= 0) devices_[std::size_t(i)].surface = dimensions;
}

std::optional<SurfaceDimensions> SimMultitouchFramework::surfaceDimensions(MultitouchDevice device) {
    std::lock_guard lock(mutex_);
    const int i = indexOf(device);
    return i >= 0 ? devices_[std::size_t(i)].surface : std::nullopt;
}

int SimMultitouchFramework::deviceCount() const {
    std::lock_guard lock(mutex_);
    return int(devices_.size());
}

// The caller must hold mutex_; -1 means the handle is unknown, and callers then ignore the request
// or answer as for no device.
int SimMultitouchFramework::indexOf(MultitouchDevice device) const {
    for (std::size_t i = 0; i < devices_.size(); ++i) {
        if (devices_[i].address.get() == device) return int(i);
    }
    return -1;
}

bool SimMultitouchFramework::load() {
    std::lock_guard lock(mutex_);
    // Every call is counted, failing ones included.
    ++loadCount_;
    return !loadFails_;
}

std::vector<MultitouchDevice> SimMultitouchFramework::createDeviceList() {
    std::lock_guard lock(mutex_);
    // Each list handed out raises openLists_ and releaseDeviceList lowers it, so a test sees 0
    // again only when every list was released.
    ++openLists_;
    std::vector<MultitouchDevice> list;
    for (const auto& d : devices_) list.push_back(d.address.get());
    return list;
}

void SimMultitouchFramework::registerFrameSink(MultitouchDevice device, ContactFrameSink& sink) {
    std::lock_guard lock(mutex_);
    if (int i = indexOf(device); i >= 0) {
        // The same sink registered twice is stored twice and so receives each frame twice.
        devices_[std::size_t(i)].sinks.push_back(&sink);
        // Nothing is logged for an unknown device.
        log_.push_back("register " + std::to_string(*devices_[std::size_t(i)].address));
    }
}

int SimMultitouchFramework::startDevice(MultitouchDevice device) {
    std::lock_guard lock(mutex_);
    const int i = indexOf(device);
    if (i < 0) return -1;
    auto& d = devices_[std::size_t(i)];
    // Logged before the failure check, so a start that fails still appears as "start N".
    log_.push_back("start " + std::to_string(*d.address));
    if (d.startFails) return -1;
    d.started = true;
    return 0;
}

void SimMultitouchFramework::unregisterFrameSink(MultitouchDevice device, ContactFrameSink& sink) {
    std::vector<ContactFrameSink*> sinks;
    std::vector<Frame> inFlight;
    {
        std::lock_guard lock(mutex_);
        // The held frames are taken out even when they end up going nowhere, so a later unregister
        // delivers none of them again.
        if (auto held = framesInFlight_.find(device); held != framesInFlight_.end()) {
            inFlight = std::move(held->second);
            framesInFlight_.erase(held);
        }
        // Sinks are copied only when there are frames to hand over, so an unregister with nothing
        // in flight counts no delivery.
        if (int i = indexOf(device); i >= 0 && !inFlight.empty()) sinks = devices_[std::size_t(i)].sinks;
        // Counted before the lock is dropped, so a stopDevice that starts meanwhile waits for
        // these frames; they go out whether or not the device was started.
        if (!sinks.empty()) ++deliveriesUnderWay_[device];
    }
    if (!sinks.empty()) {
        // The sink being unregistered is still in the copied list, so it receives the frames in
        // flight before it is removed.
        for (const Frame& frame : inFlight) callOut(sinks, ContactFrame{device, frame.timestamp, frame.contacts});
        endDelivery(device);
    }

    std::lock_guard lock(mutex_);
    if (int i = indexOf(device); i >= 0) {
        auto& registered = devices_[std::size_t(i)].sinks;
        // Only the first registration of the sink is removed; a second one stays.
        if (auto it = std::find(registered.begin(), registered.end(), &sink); it != registered.end()) {
            registered.erase(it);
        }
        log_.push_back("unregister " + std::to_string(*devices_[std::size_t(i)].address));
    }
}

void SimMultitouchFramework::stopDevice(MultitouchDevice device) {
    std::unique_lock lock(mutex_);
    if (int i = indexOf(device); i >= 0) {
        // Cleared first, so deliveries that begin after this return early and only those already
        // counted are waited for.
        devices_[std::size_t(i)].started = false;
        log_.push_back("stop " + std::to_string(*devices_[std::size_t(i)].address));
    }
    // The wait releases mutex_, which lets endDelivery lower the count; a sink that calls this for
    // its own device while a delivery to it is running would leave the count above zero.
    deliveryEnded_.wait(lock, [&] {
        const auto underWay = deliveriesUnderWay_.find(device);
        return underWay == deliveriesUnderWay_.end() || underWay->second == 0;
    });
}

void SimMultitouchFramework::releaseDeviceList(const std::vector<MultitouchDevice>&) {
    std::lock_guard lock(mutex_);
    --openLists_;
}

void SimMultitouchFramework::deliver(MultitouchDevice device, std::span<const TouchContact> contacts, double timestamp,
                                     bool interrupted) {
    // The sinks as they were when the delivery began, copied out of the
    // lock; a device rarely has more than one.
    std::array<ContactFrameSink*, kInlineSinks> inlineSinks{};
    std::vector<ContactFrameSink*> moreSinks;
    std::span<ContactFrameSink* const> sinks;
    {
        std::lock_guard lock(mutex_);
        const int i = indexOf(device);
        // A frame for an unknown or stopped device is dropped without counting a delivery.
        if (i < 0 || !devices_[std::size_t(i)].started) return;
        const auto& registered = devices_[std::size_t(i)].sinks;
        // Up to kInlineSinks sinks are copied into the stack array; a fifth sink moves the copy
        // into the heap vector.
        if (registered.size() <= inlineSinks.size()) {
            std::copy(registered.begin(), registered.end(), inlineSinks.begin());
            sinks = std::span(inlineSinks.data(), registered.size());
        } else {
            moreSinks = registered;
            sinks = moreSinks;
        }
        // Counted while still locked, so no stopDevice can return between the copy and the
        // call-out.
        ++deliveriesUnderWay_[device];
    }
    callOut(sinks, ContactFrame{device, timestamp, contacts, interrupted});
    endDelivery(device);
}

void SimMultitouchFramework::holdFrameInFlight(MultitouchDevice device, std::vector<TouchContact> contacts,
                                               double timestamp) {
    std::lock_guard lock(mutex_);
    // Frames pile up per device in the order held; the device is not looked up, so frames for an
    // unknown handle just wait there.
    framesInFlight_[device].push_back(Frame{std::move(contacts), timestamp});
}

void SimMultitouchFramework::callOut(std::span<ContactFrameSink* const> sinks, const ContactFrame& frame) {
    for (ContactFrameSink* sink : sinks) sink->receiveFrame(frame);
}

void SimMultitouchFramework::endDelivery(MultitouchDevice device) {
    std::lock_guard lock(mutex_);
    // notify_all wakes every waiter, and each stopDevice rechecks the count of its own device.
    if (--deliveriesUnderWay_[device] == 0) deliveryEnded_.notify_all();
}

int SimMultitouchFramework::registrationCount(MultitouchDevice device) const {
    std::lock_guard lock(mutex_);
    const int i = indexOf(device);
    // An unknown device reports 0 registrations.
    return i < 0 ? 0 : int(devices_[std::size_t(i)].sinks.size());
}

bool SimMultitouchFramework::isStarted(MultitouchDevice device) const {
    std::lock_guard lock(mutex_);
    const int i = indexOf(device);
    return i >= 0 && devices_[std::size_t(i)].started;
}

std::vector<std::string> SimMultitouchFramework::log() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller can read it without the lock.
    return log_;
}

}  // namespace glidra::sim
