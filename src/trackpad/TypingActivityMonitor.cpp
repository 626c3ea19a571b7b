/*
 * Watches key presses to hold off touchpad gestures while the user types. Key-down events from the
 * local monitor, and from the global one when input access is granted, go to handleKeyDown, which
 * stores the time of each counted typing key in policy_.lastTypingAt and calls onTyping_ when
 * typing resumes after a gap of at least kTypingWindow. shouldSuppress reads that time per device:
 * a touch that begins within the window blocks its device until the fingers lift. stop() resets
 * policy_, forgetting the typing time and the blocked devices together.
 */
#include "trackpad/TypingActivityMonitor.h"

#include "platform/Clock.h"
#include "platform/EventMarkers.h"
#include "platform/InputAccess.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace glidra {

namespace {

// These two tables add codes that count as typing to every code below 52; any other key never
// starts the window.
constexpr std::array<std::uint16_t, 21> kTypingKeypadKeyCodes = {65, 67, 69, 71, 75, 76, 78, 81, 82, 83, 84,
                                                                 85, 86, 87, 88, 89, 91, 92, 93, 94, 95};
constexpr std::array<std::uint16_t, 9> kTypingNavigationKeyCodes = {115, 116, 117, 119, 121, 123, 124, 125, 126};
// Key events whose flags share any bit with this mask are ignored.
constexpr std::uint64_t kCommandOrControl = 0x140000;

bool withinWindow(double previous, double now) {
    // previous <= now rejects a time later than now; the comparison is strict, so a gap of exactly
    // kTypingWindow is already outside.
    return previous <= now && now - previous < TypingActivityMonitor::kTypingWindow;
}

}  // namespace

TypingActivityMonitor::TypingActivityMonitor(const Clock& clock, KeyEventMonitor& keys, const InputAccess& trust,
                                             std::int64_t ownProcessId, std::function<bool()> isEnabled,
                                             std::function<void()> onTyping)
    : clock_(clock),
      keys_(keys),
      trust_(trust),
      ownProcessId_(ownProcessId),
      isEnabled_(std::move(isEnabled)),
      onTyping_(std::move(onTyping)) {}

TypingActivityMonitor::~TypingActivityMonitor() {
    // The handlers point at this monitor: none may outlive it.
    if (local_) keys_.removeMonitor(*local_);
    if (global_) keys_.removeMonitor(*global_);
}

void TypingActivityMonitor::start() {
    stop();
    installGlobalMonitor();
    local_ = keys_.addLocalKeyDownMonitor([this](const InputEvent& event) { handleKeyDown(event); });
}

void TypingActivityMonitor::stop() {
    if (local_) keys_.removeMonitor(*local_);
    if (global_) keys_.removeMonitor(*global_);
    local_.reset();
    global_.reset();
    // start() calls this, so each start also forgets the last typing time.
    policy_ = TypingProtectionPolicy{};
}

void TypingActivityMonitor::installGlobalMonitor() {
    // Replaces any earlier global monitor, so a repeated call after access is granted never
    // doubles the handler; without access none remains.
    if (global_) keys_.removeMonitor(*global_);
    global_.reset();
    // Other applications' keys reach us only with access to the keyboards.
    if (!trust_.isProcessTrusted()) return;
    global_ = keys_.addGlobalKeyDownMonitor([this](const InputEvent& event) { handleKeyDown(event); });
}

bool TypingActivityMonitor::isTypingKey(std::uint16_t keyCode) {
    // e.g. 51 counts, while 52 does not, since neither table lists it.
    return keyCode < 52 ||
           std::find(kTypingKeypadKeyCodes.begin(), kTypingKeypadKeyCodes.end(), keyCode) !=
               kTypingKeypadKeyCodes.end() ||
           std::find(kTypingNavigationKeyCodes.begin(), kTypingNavigationKeyCodes.end(), keyCode) !=
               kTypingNavigationKeyCodes.end();
}

void TypingActivityMonitor::handleKeyDown(const InputEvent& event) {
    if (!isEnabled_()) return;
    const double now = clock_.uptime();
    const double previous = policy_.lastTypingAt;
    // Our own synthesised keys never count: by process, by the device they
    // came back through, or by their marker.
    const bool ownEvent = event.sourceProcessId == ownProcessId_ || event.origin == EventOrigin::ownProcess ||
                          event.origin == EventOrigin::ownVirtualDevice || event.userData == kShortcutEventMarker;
    // Non-finite uptime, own events and masked keys leave lastTypingAt unchanged.
    if (!std::isfinite(now) || ownEvent || (event.flags & kCommandOrControl) != 0) return;
    if (!isTypingKey(event.keyCode)) return;
    policy_.lastTypingAt = now;
    // previous is read before the update, so onTyping_ fires only for the first counted key after
    // a pause.
    if (!withinWindow(previous, now) && onTyping_) onTyping_();
}

bool TypingActivityMonitor::isWithinTypingWindow() const {
    const double now = clock_.uptime();
    return std::isfinite(now) && withinWindow(policy_.lastTypingAt, now);
}

bool TypingActivityMonitor::shouldSuppress(DeviceId device, bool touching) {
    // With control off nothing is suppressed and all blocks are dropped, so switching on again
    // starts without leftover blocks.
    if (!isEnabled_()) {
        policy_.blockedDevices.clear();
        return false;
    }
    // A blocked device stays blocked for the whole touch, even once the typing window has passed.
    if (policy_.blockedDevices.contains(device)) {
        // The lifting frame is still ignored; the next contact starts fresh.
        if (!touching) policy_.blockedDevices.erase(device);
        return true;
    }
    // A lift never blocks a device; only a touching frame inside the window does.
    if (!touching) return false;
    if (isWithinTypingWindow()) {
        policy_.blockedDevices.insert(device);
        return true;
    }
    return false;
}

}  // namespace glidra
