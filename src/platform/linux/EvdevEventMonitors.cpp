/*
 * Keeps event handlers in a map keyed by token, each marked local or global. The first add takes a
 * lease on `classes_` and registers one hub observer. Removing the last entry gives both back. The
 * observer drops events of other device classes. deliver then hands what `accepts_` lets through
 * to the handlers of the one scope that the focus picks.
 */
#include "platform/linux/EvdevEventMonitors.h"

namespace glidra::linux_platform {

EvdevEventMonitors::EvdevEventMonitors(EvdevInputHub& hub, InputDeviceClasses classes,
                                       std::function<bool(const InputEvent&)> accepts, const OwnWindowFocus* focus)
    : hub_(hub), classes_(classes), accepts_(std::move(accepts)), focus_(focus) {}

EvdevEventMonitors::~EvdevEventMonitors() {
    // The observer captures `this`, so it has to leave the hub before the monitors go away; 0
    // means none is registered.
    if (observer_ != 0) hub_.removeObserver(observer_);
}

std::uint64_t EvdevEventMonitors::add(Scope scope, Handler handler) {
    const std::uint64_t token = nextToken_++;
    entries_.emplace(token, Entry{scope, std::move(handler)});
    if (!lease_) {
        lease_ = hub_.acquire(classes_);
        observer_ = hub_.addObserver([this](const ObservedInput& observed, const InputEvent& passed) {
            if ((observed.classes & classes_) != 0) deliver(passed);
        });
    }
    return token;
}

void EvdevEventMonitors::remove(std::uint64_t token) {
    // Erasing an unknown token returns 0 and changes nothing; only removing the final entry
    // releases the observer and the lease.
    if (entries_.erase(token) == 0 || !entries_.empty()) return;
    hub_.removeObserver(observer_);
    observer_ = 0;
    lease_.reset();
}

int EvdevEventMonitors::installed(Scope scope) const {
    int count = 0;
    for (const auto& [token, entry] : entries_) count += entry.scope == scope ? 1 : 0;
    return count;
}

void EvdevEventMonitors::deliver(const InputEvent& event) {
    if (!accepts_(event)) return;
    // Without a focus object the scope is always global.
    const Scope scope = focus_ && focus_->focused() ? Scope::local : Scope::global;
    // Handlers may remove monitors, their own included.
    std::vector<std::uint64_t> tokens;
    for (const auto& [token, entry] : entries_) {
        if (entry.scope == scope) tokens.push_back(token);
    }
    for (const std::uint64_t token : tokens) {
        const auto it = entries_.find(token);
        if (it == entries_.end()) continue;
        const Handler handler = it->second.handler;
        handler(event);
    }
}

}  // namespace glidra::linux_platform
