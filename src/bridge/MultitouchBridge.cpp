#include "bridge/MultitouchBridge.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>

namespace glidra {

namespace {
std::atomic<MultitouchBridge*> sharedBridge{nullptr};
constexpr int kMaximumDisplays = 16;
}  // namespace

MultitouchBridge::MultitouchBridge(MultitouchFramework& framework, DisplayBrightness& displays, const Clock& clock)
    : framework_(framework), displays_(displays), clock_(clock) {}

MultitouchBridge::~MultitouchBridge() {
    MultitouchBridge* self = this;
    sharedBridge.compare_exchange_strong(self, nullptr);
    stop();
}

void MultitouchBridge::setShared(MultitouchBridge* bridge) { sharedBridge.store(bridge); }

MultitouchBridge* MultitouchBridge::shared() { return sharedBridge.load(); }

bool MultitouchBridge::start(FrameHandler handler, std::uint64_t context) {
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
    {
        std::lock_guard lock(mutex_);
        handler_ = handler;
        context_ = context;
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
        handler_ = nullptr;
        lastFrameTime_ = 0;
    }
    if (!hasDeviceList_) return;
    for (MultitouchDevice device : devices_) {
        framework_.unregisterFrameSink(device, *this);
        framework_.stopDevice(device);
    }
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
    if (handler_ == nullptr) return;
    if (frame.interrupted) {
        // Events were lost: first one contact without a position, which every
        // recogniser and tracker takes as a glitch that abandons the gesture
        // in progress, so that the frame after it is no lift that ends one.
        const float nowhere = std::numeric_limits<float>::quiet_NaN();
        const TouchPoint lost{0, nowhere, nowhere, 0};
        lastFrameTime_ = clock_.uptime();
        ++frameCount_;
        handler_(frame.device, &lost, 1, context_, frame.time);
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
    handler_(frame.device, points.data(), kept, context_, frame.time);
}

std::optional<SurfaceDimensions> MultitouchBridge::surfaceDimensions(MultitouchDevice device) {
    // Only a device of the list still holds a valid reference.
    if (std::find(devices_.begin(), devices_.end(), device) == devices_.end()) return std::nullopt;
    return framework_.surfaceDimensions(device);
}

bool MultitouchBridge::stepBuiltInBrightness(float* level, float delta) {
    if (!displaysLoaded_) {
        if (!displays_.load()) return false;
        displaysLoaded_ = true;
    }
    const auto online = displays_.onlineDisplays(kMaximumDisplays);
    if (!online || online->empty()) return false;
    for (DisplayId display : *online) {
        if (!displays_.isBuiltin(display)) continue;
        const auto current = displays_.brightness(display);
        if (!current) continue;
        float next = *current + delta;
        next = std::isnan(next) ? 0.0f : std::max(0.0f, std::min(1.0f, next));
        *level = next;
        return displays_.setBrightness(display, next);
    }
    return false;
}

}  // namespace glidra

using glidra::MultitouchBridge;

extern "C" {

bool glidraMTStart(glidra::FrameHandler handler, std::uint64_t context) {
    MultitouchBridge* bridge = MultitouchBridge::shared();
    return bridge != nullptr && bridge->start(handler, context);
}

void glidraMTStop(void) {
    if (MultitouchBridge* bridge = MultitouchBridge::shared()) bridge->stop();
}

double glidraMTSecondsSinceLastFrame(void) {
    MultitouchBridge* bridge = MultitouchBridge::shared();
    return bridge != nullptr ? bridge->secondsSinceLastFrame() : std::numeric_limits<double>::infinity();
}

std::uint64_t glidraMTFrameCount(void) {
    MultitouchBridge* bridge = MultitouchBridge::shared();
    return bridge != nullptr ? bridge->frameCount() : 0;
}

bool glidraStepBuiltInBrightness(float* level, float delta) {
    MultitouchBridge* bridge = MultitouchBridge::shared();
    return bridge != nullptr && level != nullptr && bridge->stepBuiltInBrightness(level, delta);
}

bool glidraMTSurfaceDimensions(void* device, float* width, float* height) {
    MultitouchBridge* bridge = MultitouchBridge::shared();
    if (bridge == nullptr || width == nullptr || height == nullptr) return false;
    const auto dimensions = bridge->surfaceDimensions(device);
    if (!dimensions) return false;
    *width = dimensions->width;
    *height = dimensions->height;
    return true;
}
}
