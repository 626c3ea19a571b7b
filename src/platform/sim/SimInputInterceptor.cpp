/*
 * Simulates the event-tap chain. The interceptor owns a shared Registry of tap entries, newest
 * first. Each Installation holds a weak pointer to that registry and a shared pointer to its own
 * entry, so an installation may outlive the interceptor. deliver() and disableAll() walk a copy of
 * the list. Tap state lives in two flags: installed, cleared when the installation is destroyed,
 * and enabled, which is granted only while the registry allows it. An event passes through the
 * matching enabled taps in order, and each tap may change it or swallow it.
 */
#include "platform/sim/SimInputInterceptor.h"

#include <algorithm>

namespace glidra::sim {

namespace {

// Starts installed but disabled; install() enables it right after.
struct Entry {
    InputInterceptor::EventMask mask = 0;
    InputInterceptor::EventHandler onEvent;
    InputInterceptor::DisabledHandler onDisabled;
    bool installed = true;
    bool enabled = false;
};

}  // namespace

struct SimInputInterceptor::Registry {
    std::vector<std::shared_ptr<Entry>> taps;  // the head of the stream first
    std::vector<InputEvent> delivered;
    bool installFails = false;
    bool refusesToEnable = false;
    int installCount = 0;
};

class SimInputInterceptor::SimInstallation final : public InputInterceptor::Installation {
public:
    SimInstallation(std::weak_ptr<Registry> registry, std::shared_ptr<Entry> entry)
        : registry_(std::move(registry)), entry_(std::move(entry)) {}

    // The flags are cleared first, so copies of the list still held by a running deliver or
    // disableAll skip this entry. The entry is removed from the list only if the registry still
    // exists.
    ~SimInstallation() override {
        entry_->installed = false;
        entry_->enabled = false;
        if (const auto registry = registry_.lock()) std::erase(registry->taps, entry_);
    }

    void setEnabled(bool enabled) override {
        const auto registry = registry_.lock();
        // Turning it off always works. Turning it on needs the entry still installed, the registry
        // alive and enabling not refused.
        entry_->enabled = enabled && entry_->installed && registry && !registry->refusesToEnable;
    }
    bool isEnabled() const override { return entry_->enabled; }

private:
    std::weak_ptr<Registry> registry_;
    std::shared_ptr<Entry> entry_;
};

SimInputInterceptor::SimInputInterceptor() : registry_(std::make_shared<Registry>()) {}

SimInputInterceptor::~SimInputInterceptor() = default;

std::unique_ptr<InputInterceptor::Installation> SimInputInterceptor::install(EventMask mask, EventHandler onEvent,
                                                                             DisabledHandler onDisabled) {
    if (registry_->installFails) return nullptr;
    auto entry = std::make_shared<Entry>(Entry{mask, std::move(onEvent), std::move(onDisabled)});
    // Put at the front, so the newest tap sees events first.
    registry_->taps.insert(registry_->taps.begin(), entry);
    ++registry_->installCount;
    auto installation = std::make_unique<SimInstallation>(registry_, entry);
    // Under setRefusesToEnable the tap stays installed but disabled.
    installation->setEnabled(true);
    return installation;
}

std::optional<InputEvent> SimInputInterceptor::deliver(const InputEvent& event) {
    // A snapshot: handlers may remove taps, their own included, and post
    // events that pass through the taps still installed.
    const auto taps = registry_->taps;
    InputEvent current = event;
    for (const auto& entry : taps) {
        // The mask is tested against the type as earlier taps left it, so a tap that rewrites the
        // type changes which later taps match.
        if (!entry->installed || !entry->enabled || !contains(entry->mask, current.type)) continue;
        const EventHandler handler = entry->onEvent;
        // Called on a copy of the handler, not on the one stored in the entry.
        const auto passed = handler(current);
        // A swallowed event stops here and is not added to delivered.
        if (!passed) return std::nullopt;
        current = *passed;
    }
    registry_->delivered.push_back(current);
    return current;
}

void SimInputInterceptor::disableAll(DisabledReason reason) {
    const auto taps = registry_->taps;
    for (const auto& entry : taps) {
        // Already disabled taps are skipped and not told.
        if (!entry->installed || !entry->enabled) continue;
        entry->enabled = false;
        const DisabledHandler handler = entry->onDisabled;
        if (handler) handler(reason);
    }
}

void SimInputInterceptor::setInstallFails(bool fails) { registry_->installFails = fails; }

void SimInputInterceptor::setRefusesToEnable(bool refuses) { registry_->refusesToEnable = refuses; }

// Counts disabled taps too.
int SimInputInterceptor::installedCount() const { return int(registry_->taps.size()); }

int SimInputInterceptor::enabledCount() const {
    return int(std::count_if(registry_->taps.begin(), registry_->taps.end(),
                             [](const auto& entry) { return entry->enabled; }));
}

int SimInputInterceptor::installCount() const { return registry_->installCount; }

std::vector<InputInterceptor::EventMask> SimInputInterceptor::installedMasks() const {
    std::vector<EventMask> masks;
    for (const auto& entry : registry_->taps) masks.push_back(entry->mask);
    return masks;
}

const std::vector<InputEvent>& SimInputInterceptor::delivered() const { return registry_->delivered; }

void SimInputInterceptor::clearDelivered() { registry_->delivered.clear(); }

InputEvent SimInputInterceptor::userKey(InputEvent::Type type, std::uint16_t keyCode, std::uint64_t flags) {
    InputEvent event;
    event.type = type;
    event.keyCode = keyCode;
    event.flags = flags;
    event.origin = EventOrigin::hardware;
    return event;
}

InputEvent SimInputInterceptor::userMouse(InputEvent::Type type, QPointF location) {
    InputEvent event;
    event.type = type;
    event.location = location;
    event.origin = EventOrigin::hardware;
    // Right buttons get 1 and other buttons 2; every other type keeps the default button.
    if (type == InputEvent::Type::rightMouseDown || type == InputEvent::Type::rightMouseUp) event.mouseButton = 1;
    if (type == InputEvent::Type::otherMouseDown || type == InputEvent::Type::otherMouseUp) event.mouseButton = 2;
    return event;
}

}  // namespace glidra::sim
