/*
 * Tells subscribers when a touchpad arrives or leaves, and answers whether any touchpad is present
 * and which ones could not be read, all from the shared EvdevInputHub. Each subscription is a Qt
 * connection to one of the hub's two signals, kept under a numeric id in subscriptions_ until
 * unsubscribe or destruction disconnects it. Presence comes from the hub's table while udev's
 * monitor runs, and otherwise from a fresh udev listing.
 */
#include "platform/linux/UdevMultitouchDeviceRegistry.h"

#include <algorithm>

namespace glidra::linux_platform {

UdevMultitouchDeviceRegistry::~UdevMultitouchDeviceRegistry() {
    // Disconnecting here stops the hub from calling handlers of a registry that is gone.
    for (const auto& [id, connection] : subscriptions_) QObject::disconnect(connection);
}

std::optional<MultitouchDeviceRegistry::Subscription> UdevMultitouchDeviceRegistry::subscribe(
    Change change, std::function<void()> handler) {
    // Arrival and removal only reach the hub through the monitor, so without it there is nothing
    // to subscribe to.
    if (!hub_.udev().watch()) return std::nullopt;
    const auto notify = [handler = std::move(handler)](const InputNode& node) {
        if (hasClass(node.classes, InputDeviceClass::touchpad)) handler();
    };
    // Ids start at 1 and only grow, so an id is never handed out twice.
    const Subscription id = nextId_++;
    // The hub is also the connection's context object, so the connection ends with the hub as
    // well.
    subscriptions_[id] = change == Change::arrival ? QObject::connect(&hub_, &EvdevInputHub::nodeArrived, &hub_, notify)
                                                   : QObject::connect(&hub_, &EvdevInputHub::nodeLeft, &hub_, notify);
    return id;
}

void UdevMultitouchDeviceRegistry::unsubscribe(Subscription subscription) {
    const auto it = subscriptions_.find(subscription);
    // An unknown or already removed id is ignored.
    if (it == subscriptions_.end()) return;
    QObject::disconnect(it->second);
    subscriptions_.erase(it);
}

std::optional<bool> UdevMultitouchDeviceRegistry::anyDevicePresent() const {
    // The hub's table follows udev's monitor, and costs nothing to read: the
    // heartbeat asks every two seconds, and a listing reads every input
    // device's folder in /sys. Without the monitor only a listing is fresh.
    if (hub_.udev().isWatching()) return !hub_.presentNodes(InputDeviceClass::touchpad).empty();
    const auto present = hub_.udev().list();
    // A failed listing means presence is unknown, not absent.
    if (!present) return std::nullopt;
    return std::any_of(present->begin(), present->end(),
                       [](const InputNode& node) { return hasClass(node.classes, InputDeviceClass::touchpad); });
}

std::vector<MultitouchDeviceRegistry::UnreadableDevice> UdevMultitouchDeviceRegistry::unreadableDevices() const {
    std::vector<UnreadableDevice> unreadable;
    for (const auto& [node, error] : hub_.refusedNodes(InputDeviceClass::touchpad)) {
        unreadable.push_back(UnreadableDevice{node.devnode.toStdString(), node.name.toStdString(), error});
    }
    return unreadable;
}

}  // namespace glidra::linux_platform
