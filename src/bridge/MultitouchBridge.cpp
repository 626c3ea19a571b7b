#include "bridge/MultitouchBridge.h"

#include "platform/LogCategories.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace glidra {

namespace {
constexpr int kMaximumDisplays = 16;
}  // namespace

MultitouchBridge::MultitouchBridge(MultitouchFramework& framework, DisplayBrightness& displays, const Clock& clock,
                                   MainThreadInbox& inbox)
    : framework_(framework), displays_(displays), clock_(clock), inbox_(inbox) {
    if (const auto& failure = inbox_.wakeUpFailure()) {
        qCCritical(lcInput) << "cannot make the wake-up for input from the device threads:" << failure->c_str()
                            << "; every wake-up takes a queued call instead";
    }
}

MultitouchBridge::~MultitouchBridge() { stop(); }

bool MultitouchBridge::start(TouchFrameSink& sink) {
    stop();
    if (!frameworkLoaded_) {
        if (!framework_.load()) return false;
        frameworkLoaded_ = true;
    }
    devices_ = framework_.createDeviceList();
    hasDeviceList_ = true;
    if (devices_.empty()) {
        stop();
        return false;
    }
    sink_ = &sink;
    {
        std::lock_guard lock(mutex_);
        listening_ = true;
    }
    int started = 0;
    for (MultitouchDevice device : devices_) {
        framework_.registerFrameSink(device, *this);
        if (framework_.startDevice(device) == 0) ++started;
    }
    if (started > 0) return true;
    stop();
    return false;
}

void MultitouchBridge::stop() {
    {
        // Cleared before anything is unregistered, so a frame that arrives
        // during the stop is dropped.
        std::lock_guard lock(mutex_);
        listening_ = false;
        lastFrameTime_ = 0;
    }
    sink_ = nullptr;
    if (!hasDeviceList_) return;
    for (MultitouchDevice device : devices_) {
        framework_.unregisterFrameSink(device, *this);
        framework_.stopDevice(device);
    }
    // No device hands a frame over any more: what they queued is all there
    // is to forget.
    inbox_.dropFramesFor(*this);
    framework_.releaseDeviceList(devices_);
    devices_.clear();
    hasDeviceList_ = false;
}

double MultitouchBridge::secondsSinceLastFrame() const {
    std::lock_guard lock(mutex_);
    if (lastFrameTime_ > 0) return clock_.uptime() - lastFrameTime_;
    return std::numeric_limits<double>::infinity();
}

std::uint64_t MultitouchBridge::frameCount() const {
    std::lock_guard lock(mutex_);
    return frameCount_;
}

void MultitouchBridge::receiveFrame(const ContactFrame& frame) {
    std::lock_guard lock(mutex_);
    if (!listening_) return;
    const auto device = reinterpret_cast<quintptr>(frame.device);
    if (frame.interrupted) {
        // Events were lost: first one contact without a position, which every
        // recogniser and tracker takes as a glitch that abandons the gesture
        // in progress, so that the frame after it is no lift that ends one.
        const float nowhere = std::numeric_limits<float>::quiet_NaN();
        const TouchPoint lost{0, nowhere, nowhere, 0};
        lastFrameTime_ = clock_.uptime();
        ++frameCount_;
        inbox_.postFrame(*this, device, std::span(&lost, 1), frame.time);
    }
    // On the stack: the driver's thread must not allocate per frame.
    std::array<TouchPoint, kMaximumContacts> points;
    std::int32_t kept = 0;
    for (const TouchContact& contact : frame.contacts) {
        if (kept == kMaximumContacts) break;
        // A hovering finger, or a thumb or palm at rest, makes no gesture.
        if (!contact.atWork()) continue;
        const float pressure = contact.pressure > 0 && std::isfinite(contact.pressure) ? contact.pressure : 0.0f;
        points[std::size_t(kept++)] = TouchPoint{contact.id, contact.x, contact.y, pressure};
    }
    if (kept > 0) {
        lastFrameTime_ = clock_.uptime();
        ++frameCount_;
    }
    inbox_.postFrame(*this, device, std::span(points.data(), std::size_t(kept)), frame.time);
}

void MultitouchBridge::receiveQueuedFrame(const MainThreadInbox::Frame& frame) {
    if (sink_ != nullptr) {
        sink_->receiveTouches(reinterpret_cast<MultitouchDevice>(frame.device), frame.contacts, frame.timestamp);
    }
}

std::optional<SurfaceDimensions> MultitouchBridge::surfaceDimensions(MultitouchDevice device) {
    // Only a device of the list still holds a valid reference.
    if (std::find(devices_.begin(), devices_.end(), device) == devices_.end()) return std::nullopt;
    return framework_.surfaceDimensions(device);
}

std::optional<float> MultitouchBridge::stepBuiltInBrightness(float delta) {
    if (!displaysLoaded_) {
        if (!displays_.load()) return std::nullopt;
        displaysLoaded_ = true;
    }
    const auto online = displays_.onlineDisplays(kMaximumDisplays);
    if (!online || online->empty()) return std::nullopt;
    for (DisplayId display : *online) {
        if (!displays_.isBuiltin(display)) continue;
        const auto current = displays_.brightness(display);
        if (!current) continue;
        float next = *current + delta;
        next = std::isnan(next) ? 0.0f : std::max(0.0f, std::min(1.0f, next));
        if (!displays_.setBrightness(display, next)) return std::nullopt;
        return next;
    }
    return std::nullopt;
}

}  // namespace glidra
