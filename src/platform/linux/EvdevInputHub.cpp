/*
 * Opens the evdev nodes that udev reports, while leases ask for their classes, and reads them on a
 * thread of its own. Whole SYN_REPORT packets go to a frame assembler (for touchpads) and to a
 * translator, whose events reach the filter and the observers on the main thread through the
 * inbox. When an input service's feed is open, keyboards and pointers arrive as text lines from it
 * instead, and grabbing them becomes a feed command. Node state is shared under `mutex_`, and the
 * reader rebuilds its poll set whenever `generation_` moves. While any grab is held, a heartbeat
 * feeds a watchdog; when the watchdog expires, every grab is released.
 */
#include "platform/linux/EvdevInputHub.h"

#include "common/MainThreadInbox.h"
#include "platform/LogCategories.h"
#include "platform/evdev/EvdevCodes.h"
#include "platform/linux/InputAccessTrust.h"

#include <QCoreApplication>

#include <linux/input-event-codes.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

namespace glidra::linux_platform {

namespace {

// The classes that leases count one by one; acquire, release and wanted look at no other bit of a
// classes value.
constexpr InputDeviceClass kClasses[] = {InputDeviceClass::touchpad, InputDeviceClass::keyboard,
                                         InputDeviceClass::pointer};

// The service's modifier bits and the keys that stand for them.
constexpr std::pair<unsigned, std::uint16_t> kServedModifiers[] = {
    {1u << 0, KEY_LEFTSHIFT}, {1u << 1, KEY_LEFTCTRL}, {1u << 2, KEY_LEFTALT}, {1u << 3, KEY_LEFTMETA}};

// The keys the service names; any other press stands as KEY_UNKNOWN.
std::uint16_t servedKeyCode(std::string_view name) {
    // Matching is exact and case-sensitive: "escape" gives KEY_ESC, but "Escape" gives
    // KEY_UNKNOWN; "return" stands for KEY_ENTER and "enter" for KEY_KPENTER.
    constexpr std::pair<std::string_view, std::uint16_t> names[] = {{"escape", KEY_ESC},   {"tab", KEY_TAB},
                                                                    {"left", KEY_LEFT},    {"right", KEY_RIGHT},
                                                                    {"return", KEY_ENTER}, {"enter", KEY_KPENTER}};
    for (const auto& [known, code] : names) {
        if (name == known) return code;
    }
    return KEY_UNKNOWN;
}

// The number after `prefix` in `line`, or -1 when the line is something else.
long numberAfter(std::string_view line, std::string_view prefix) {
    // For example, ("modifiers 5", "modifiers ") gives 5, while "modifiers 5x", "modifiers -1" and
    // "modifiers " give -1: the whole rest must parse and must not be negative.
    if (!line.starts_with(prefix)) return -1;
    line.remove_prefix(prefix.size());
    long value = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    return error == std::errc() && end == line.data() + line.size() && value >= 0 ? value : -1;
}

double monotonicNow() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds from CLOCK_MONOTONIC, which wall-clock changes do not move; the watchdog and the
    // calm-reading check both compare these values.
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// A node whose read failed is opened again after 100 ms, then twice as long
// after each further failure, up to 6.4 s; a node that read well for a
// minute starts from 100 ms again.
constexpr int kFirstReopenMs = 100;
constexpr int kReopenDoublings = 6;
constexpr double kCalmReadingSeconds = 60;

// The shift is capped: 0 failures gives 100 ms, 3 gives 800 ms, and 6 or more gives 100 << 6 =
// 6400 ms.
int reopenDelayMs(int failures) { return kFirstReopenMs << std::min(failures, kReopenDoublings); }

}  // namespace

EvdevInputHub::Lease::~Lease() {
    // Gives the classes back, which makes the hub close the nodes that no remaining lease wants.
    if (hub_) hub_->release(classes_);
}

EvdevInputHub::EvdevInputHub(QObject* parent) : EvdevInputHub(Options{}, parent) {}

// GrabOwner decides who holds which grab; the device work it asks for comes back here through
// applyGrab.
EvdevInputHub::EvdevInputHub(Options options, QObject* parent)
    : QObject(parent),
      options_(options),
      watchdog_(options.watchdogLimit),
      grabs_([this](const QByteArray& devnode, GrabOwner::Action action) { return applyGrab(devnode, action); }) {
    // The eventfd lets the main thread interrupt the reader's poll; it is non-blocking, so
    // draining it never stalls. If creating it fails, wakeFd_ stays negative and wake does
    // nothing.
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    heartbeat_.setInterval(options_.heartbeatIntervalMs);
    // Each tick proves the main thread is alive; the reader checks the watchdog for expiry.
    connect(&heartbeat_, &QTimer::timeout, this, [this] { watchdog_.beat(monotonicNow()); });
    connect(&udev_, &UdevInputDevices::nodeAdded, this, [this](const InputNode& node) { addNode(node); });
    connect(&udev_, &UdevInputDevices::nodeRemoved, this, [this](const InputNode& node) { removeNode(node.devnode); });
    if (!udev_.watch()) {
        qCWarning(lcInput) << "cannot watch udev for input devices: one that arrives later is found only when "
                              "listening starts again";
    }
    if (const auto present = udev_.list()) {
        for (const InputNode& node : *present) addNode(node);
    } else {
        qCWarning(lcInput) << "cannot list the input devices through udev (no udev, or no /sys)";
    }
    // feedAlive_ is set only when a service exists and handed out a feed; from then on serves()
    // sends keyboards and pointers through it.
    if (options_.service) feed_ = options_.service->openFeed();
    feedAlive_ = feed_ != nullptr;
    // The thread publishes its kernel thread id before it enters run.
    reader_ = std::thread([this] {
        readerThread_.store(std::int64_t(syscall(SYS_gettid)));
        readerThread_.notify_all();
        run();
    });
    // Blocks while readerThread_ is still 0, so the constructor returns only once the reader runs
    // and its id is known.
    readerThread_.wait(0);
}

EvdevInputHub::~EvdevInputHub() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so that the reader, which checks it under the same lock at the top of
        // each loop, cannot miss it.
        stopping_ = true;
    }
    // Interrupts a poll that may be waiting with no time-out, so the join below can finish.
    wake();
    if (reader_.joinable()) reader_.join();
    // What the reader posted for this hub and the main thread has not run.
    inbox_.dropWorkOf(this);
    {
        std::lock_guard lock(mutex_);
        // The reader has stopped by now, so every descriptor can be closed without a poll still
        // using it.
        for (auto& [devnode, node] : nodes_) closeLocked(*node);
    }
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void EvdevInputHub::wake() {
    // Adds 1 to the eventfd counter, which makes the reader's poll return; run reads the counter
    // back to zero.
    const std::uint64_t one = 1;
    if (wakeFd_ >= 0) [[maybe_unused]]
        const auto written = ::write(wakeFd_, &one, sizeof(one));
}

// --- nodes and leases ---------------------------------------------------------------

std::unique_ptr<EvdevInputHub::Lease> EvdevInputHub::acquire(InputDeviceClasses classes) {
    bool opened = false;
    for (const InputDeviceClass c : kClasses) {
        // A class counts as newly opened only when its lease count goes from 0 to 1.
        if (hasClass(classes, c) && leases_[c]++ == 0) opened = true;
    }
    // Without a udev watch the catalogue is only as fresh as its last listing.
    if (opened && !udev_.isWatching()) {
        if (const auto present = udev_.list()) {
            std::vector<QByteArray> gone;
            {
                std::lock_guard lock(mutex_);
                for (const auto& [devnode, node] : nodes_) {
                    const bool stays = std::any_of(present->begin(), present->end(),
                                                   [&](const InputNode& p) { return p.devnode == devnode; });
                    if (!stays) gone.push_back(devnode);
                }
            }
            // Vanished nodes are removed first; addNode then skips the devnodes that are already
            // known and adds only new ones.
            for (const QByteArray& devnode : gone) removeNode(devnode);
            for (const InputNode& node : *present) addNode(node);
        }
    }
    // Asks the service again for each leased served class, so it also opens devices that arrived
    // since the last request.
    watchServed();
    // Also tries again what could not be opened before: access may have come
    // (the udev rule installed) since.
    reconcile();
    return std::unique_ptr<Lease>(new Lease(*this, classes));
}

// Each class leased by this lease loses one count; reconcile closes the nodes that no class wants
// any more.
void EvdevInputHub::release(InputDeviceClasses classes) {
    for (const InputDeviceClass c : kClasses) {
        if (hasClass(classes, c)) --leases_[c];
    }
    reconcile();
}

// A suspended hub wants nothing. For example, a plain keyboard under a keyboard lease is not
// wanted while the service serves keyboards, but a touchpad that also reports keys is.
bool EvdevInputHub::wanted(const EvdevNode& node) const {
    if (suspended_) return false;
    const InputDeviceClasses classes = node.info().classes;
    for (const InputDeviceClass c : kClasses) {
        const auto it = leases_.find(c);
        if (!hasClass(classes, c) || it == leases_.end() || it->second == 0) continue;
        // A touchpad is ours to read whatever else it is; the service reads
        // the rest.
        if (serves(c) && !hasClass(classes, InputDeviceClass::touchpad)) continue;
        return true;
    }
    return false;
}

// Only keyboards and pointers come through the service's feed, and only while that feed is alive.
bool EvdevInputHub::serves(InputDeviceClass c) const {
    return feedAlive_ && (c == InputDeviceClass::keyboard || c == InputDeviceClass::pointer);
}

QByteArray EvdevInputHub::servedDevnode(InputDeviceClass c) {
    // These devnodes name no file: they stand for all of the service's keyboards or all of its
    // pointers, both in grabs and in the events that are translated from the feed.
    return c == InputDeviceClass::keyboard ? QByteArrayLiteral("glidra-inputd:keyboards")
                                           : QByteArrayLiteral("glidra-inputd:pointers");
}

void EvdevInputHub::watchServed() {
    // watchedServed_ records which classes were asked for, so that addNode asks again when a
    // matching device appears.
    if (!feedAlive_) return;
    // Asked again for every lease: the service then also opens a device that
    // arrived since.
    for (const InputDeviceClass c : {InputDeviceClass::keyboard, InputDeviceClass::pointer}) {
        const auto it = leases_.find(c);
        if (it == leases_.end() || it->second == 0) continue;
        feed_->send(c == InputDeviceClass::keyboard ? "keyboards watch" : "pointers watch");
        watchedServed_ |= unsigned(c);
    }
}

// Runs on the main thread after the service said "resumed": the leases are asked for again, then
// the nodes are reopened, then the grabs of the two served devnodes are sent again.
void EvdevInputHub::resumeServed() {
    watchServed();
    reconcile();
    for (const InputDeviceClass c : {InputDeviceClass::keyboard, InputDeviceClass::pointer}) {
        grabs_.reapply(servedDevnode(c));
    }
}

// Opens each wanted node that is closed and closes each open node that is no longer wanted, all
// under the lock.
void EvdevInputHub::reconcile() {
    std::vector<QByteArray> reopened;
    {
        std::lock_guard lock(mutex_);
        for (auto& [devnode, node] : nodes_) {
            const bool want = wanted(*node);
            if (want && !node->isOpen()) {
                openLocked(*node);
                if (node->isOpen()) reopened.push_back(devnode);
            } else if (!want && node->isOpen()) {
                closeLocked(*node);
            }
        }
    }
    // A node that was held when it closed is grabbed again.
    for (const QByteArray& devnode : reopened) grabs_.reapply(devnode);
    // A node opened or closed bumped generation_, so the woken reader rebuilds its poll set.
    wake();
}

bool EvdevInputHub::throughService(const EvdevNode& node) const {
    // Touchpads go through the service while it is connected; every other node is opened here
    // directly.
    return options_.service && options_.service->connected() &&
           hasClass(node.info().classes, InputDeviceClass::touchpad);
}

void EvdevInputHub::openLocked(EvdevNode& node) {
    const bool opened = throughService(node) ? node.adopt(options_.service->openTouchpad(node.devnode())) : node.open();
    if (!opened) {
        // errno is read right after the failed open, before logging can change it.
        const int error = errno;
        // Logged once per distinct error: a node refused with EACCES on every lease logs it only
        // once. loggedOpenError is also what refusedNodes reports.
        if (error != node.loggedOpenError) {
            node.loggedOpenError = error;
            qCWarning(lcInput).nospace() << "cannot open " << node.info().devnode.constData() << " ("
                                         << node.info().name.constData() << "): " << std::strerror(error)
                                         << missingAccessHint(error);
        }
        return;
    }
    node.loggedOpenError = 0;
    qCDebug(lcInput).nospace() << "reading " << node.info().devnode.constData() << " (" << node.info().name.constData()
                               << ")";
    // A fresh assembler for the new descriptor; the reader picks it up.
    node.restartFrames = true;
    // Tells the reader that the poll set is stale.
    ++generation_;
}

void EvdevInputHub::closeLocked(EvdevNode& node) {
    if (!node.isOpen()) return;
    node.close();
    // The service hears of the close only for the nodes it opened for us.
    if (throughService(node)) options_.service->closed(node.devnode());
    ++generation_;
}

void EvdevInputHub::addNode(const InputNode& info) {
    std::shared_ptr<EvdevNode> node;
    {
        std::lock_guard lock(mutex_);
        // A devnode that is already known is ignored, so listing and udev may both report it.
        if (nodes_.contains(info.devnode)) return;
        node = std::make_shared<EvdevNode>(info);
        nodes_.emplace(info.devnode, node);
        if (wanted(*node)) openLocked(*node);
    }
    // The service opens a keyboard or pointer that arrived when asked again.
    if ((info.classes & watchedServed_) != 0) watchServed();
    wake();
    Q_EMIT nodeArrived(info);
}

// Keeps a shared pointer, so the node's info is still valid for the signal after the map entry is
// gone.
void EvdevInputHub::removeNode(const QByteArray& devnode) {
    std::shared_ptr<EvdevNode> node;
    {
        std::lock_guard lock(mutex_);
        const auto it = nodes_.find(devnode);
        if (it == nodes_.end()) return;
        node = it->second;
        closeLocked(*node);
        nodes_.erase(it);
    }
    // Forgets every hold on the devnode, then lets the heartbeat stop if no grab is left.
    grabs_.forget(devnode);
    grabsChanged();
    wake();
    Q_EMIT nodeLeft(node->info());
}

void EvdevInputHub::setSuspended(bool suspended) {
    if (suspended_ == suspended) return;
    // The check above keeps a repeated call from running reconcile again.
    suspended_ = suspended;
    reconcile();
}

std::vector<InputNode> EvdevInputHub::presentNodes(InputDeviceClass c) const {
    std::lock_guard lock(mutex_);
    std::vector<InputNode> present;
    for (const auto& [devnode, node] : nodes_) {
        if (hasClass(node->info().classes, c)) present.push_back(node->info());
    }
    return present;
}

// Shares the nodes themselves; the reader may still be using them while the caller holds them.
std::vector<std::shared_ptr<EvdevNode>> EvdevInputHub::openNodes(InputDeviceClass c) const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<EvdevNode>> open;
    for (const auto& [devnode, node] : nodes_) {
        if (node->isOpen() && hasClass(node->info().classes, c)) open.push_back(node);
    }
    return open;
}

// Closed nodes whose last open failed, with that errno; a successful open resets loggedOpenError
// to 0 and drops the node from this list.
std::vector<std::pair<InputNode, int>> EvdevInputHub::refusedNodes(InputDeviceClass c) const {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<InputNode, int>> refused;
    for (const auto& [devnode, node] : nodes_) {
        if (!node->isOpen() && node->loggedOpenError != 0 && hasClass(node->info().classes, c)) {
            refused.emplace_back(node->info(), node->loggedOpenError);
        }
    }
    return refused;
}

std::shared_ptr<EvdevNode> EvdevInputHub::node(const QByteArray& devnode) const {
    std::lock_guard lock(mutex_);
    const auto it = nodes_.find(devnode);
    return it == nodes_.end() ? nullptr : it->second;
}

// --- frames, events, held keys ------------------------------------------------------------

void EvdevInputHub::setFrameSink(FrameSink sink) {
    // A lock of its own, since processPacket calls the sink on the reader thread.
    std::lock_guard lock(sinkMutex_);
    frameSink_ = std::move(sink);
}

// Only sets the flag; the reader rebuilds the assembler before its next read of the node.
void EvdevInputHub::restartFrames(EvdevNode& node) { node.restartFrames = true; }

EvdevInputHub::ObserverId EvdevInputHub::addObserver(Observer observer) {
    const ObserverId id = nextObserver_++;
    observers_.emplace(id, std::move(observer));
    // eventsWanted_ lets the reader skip posting batches that nobody would receive.
    eventsWanted_ = true;
    return id;
}

void EvdevInputHub::removeObserver(ObserverId id) {
    observers_.erase(id);
    // The reader still has to post events while a filter is set, even with no observer left.
    eventsWanted_ = !observers_.empty() || bool(filter_);
}

void EvdevInputHub::setFilter(Filter filter) {
    filter_ = std::move(filter);
    eventsWanted_ = !observers_.empty() || bool(filter_);
}

std::vector<std::uint16_t> EvdevInputHub::heldKeys(InputDeviceClass c) const {
    std::lock_guard lock(mutex_);
    std::vector<std::uint16_t> held;
    if (c == InputDeviceClass::keyboard && serves(c)) {
        // For example, servedModifiers_ equal to 5 (bits 0 and 2) yields KEY_LEFTSHIFT and
        // KEY_LEFTALT, followed by each open keyboard's own held keys; the same key from two
        // sources appears twice.
        for (const auto& [bit, code] : kServedModifiers) {
            if (servedModifiers_ & bit) held.push_back(code);
        }
    }
    for (const auto& [devnode, node] : nodes_) {
        if (!node->isOpen() || !hasClass(node->info().classes, c)) continue;
        const auto keys = node->heldKeys();
        held.insert(held.end(), keys.begin(), keys.end());
    }
    return held;
}

bool EvdevInputHub::capsLockLit() const {
    std::lock_guard lock(mutex_);
    // Lit if the service says so or if any open keyboard node has its LED on.
    if (serves(InputDeviceClass::keyboard) && servedCapsLock_) return true;
    return std::any_of(nodes_.begin(), nodes_.end(), [](const auto& entry) {
        return entry.second->isOpen() && hasClass(entry.second->info().classes, InputDeviceClass::keyboard) &&
               entry.second->capsLockLit();
    });
}

// Runs on the main thread. The filter may replace an event or drop it by returning nothing; the
// observers get the filtered event together with the raw observation.
void EvdevInputHub::deliver(const std::vector<ObservedInput>& batch) {
    for (const ObservedInput& observed : batch) {
        std::optional<InputEvent> passed = observed.event;
        if (filter_) passed = filter_(observed);
        if (!passed) continue;
        // Observers may remove themselves while they run.
        const auto observers = observers_;
        for (const auto& [id, observer] : observers) {
            if (observers_.contains(id)) observer(observed, *passed);
        }
    }
}

void EvdevInputHub::nodeFailed(const QByteArray& devnode, std::uint64_t openCount) {
    {
        std::lock_guard lock(mutex_);
        const auto it = nodes_.find(devnode);
        // A report about a descriptor that was since closed or reopened has a different openCount
        // and is ignored.
        if (it == nodes_.end() || it->second->openCount != openCount) return;
        EvdevNode& node = *it->second;
        closeLocked(node);
        // Only the device's removal ends reading: udev's word, or its node
        // gone from /dev. Anything else (a device or driver that handed out
        // part of an event, a passing error) is read again after a pause.
        if (::access(devnode.constData(), F_OK) != 0) {
            qCInfo(lcInput).nospace() << "stopped reading " << devnode.constData() << " ("
                                      << node.info().name.constData() << "): the device is gone";
        } else {
            const double now = monotonicNow();
            // After more than 60 s without a failure the backoff starts over, so the next reopen
            // comes after 100 ms again.
            if (now - node.lastReadFailure > kCalmReadingSeconds) node.readFailures = 0;
            node.lastReadFailure = now;
            const QString failure = QStringLiteral("reading %1 (%2) failed: %3; opening it again in %4 ms")
                                        .arg(QString::fromLocal8Bit(devnode), QString::fromUtf8(node.info().name),
                                             QString::fromLocal8Bit(std::strerror(node.readError)))
                                        .arg(reopenDelayMs(node.readFailures));
            // A warning once in a while; the retries that follow it quietly.
            if (node.readFailures == 0) {
                qCWarning(lcInput).noquote() << failure;
            } else {
                qCDebug(lcInput).noquote() << failure;
            }
            reopenLater(node);
        }
    }
    wake();
}

// The delay comes from the count before this failure; the count then rises, capped at 6. For
// example, the first failure waits 100 ms, the second 200 ms, the third 400 ms.
void EvdevInputHub::reopenLater(EvdevNode& node) {
    const int delay = reopenDelayMs(node.readFailures);
    node.readFailures = std::min(node.readFailures + 1, kReopenDoublings);
    // Captures the devnode rather than the node, which may be removed before the timer fires.
    QTimer::singleShot(delay, this, [this, devnode = node.devnode()] { reopen(devnode); });
}

void EvdevInputHub::reopen(const QByteArray& devnode) {
    {
        std::lock_guard lock(mutex_);
        const auto it = nodes_.find(devnode);
        // Removed meanwhile, opened again by a lease, or no longer wanted.
        if (it == nodes_.end() || it->second->isOpen() || !wanted(*it->second)) return;
        EvdevNode& node = *it->second;
        // Through the input service when it reads touchpads for us: asked
        // again, as for a first open.
        openLocked(node);
        if (!node.isOpen()) {
            // Gone without udev's word yet, which will follow; else tried
            // again, after a longer pause.
            if (::access(devnode.constData(), F_OK) == 0) reopenLater(node);
            return;
        }
        qCInfo(lcInput).nospace() << "reading " << devnode.constData() << " (" << node.info().name.constData()
                                  << ") again";
    }
    // A node that was held when it failed is grabbed again.
    grabs_.reapply(devnode);
    wake();
}

// --- grabs ----------------------------------------------------------------------------

bool EvdevInputHub::holdGrab(const QByteArray& devnode, GrabOwner::Holder holder) {
    // The watch begins before the first grab does: the reader may look the
    // moment the grab is there.
    if (!grabs_.anyGrab()) watchdog_.beat(monotonicNow());
    // Starting the beat only before the first grab keeps an already running watch from being
    // reset.
    const bool held = grabs_.hold(devnode, holder);
    grabsChanged();
    return held;
}

void EvdevInputHub::releaseGrab(const QByteArray& devnode, GrabOwner::Holder holder, GrabOwner::Action how) {
    grabs_.release(devnode, holder, how);
    grabsChanged();
}

void EvdevInputHub::releaseGrabs(GrabOwner::Holder holder) {
    grabs_.releaseHolder(holder);
    grabsChanged();
}

// The served devnodes answer from servedGrabbed_'s class bits; every other devnode answers from
// its node, and false if it is unknown.
bool EvdevInputHub::isGrabbedNow(const QByteArray& devnode) const {
    std::lock_guard lock(mutex_);
    for (const InputDeviceClass c : {InputDeviceClass::keyboard, InputDeviceClass::pointer}) {
        if (devnode == servedDevnode(c)) return (servedGrabbed_ & unsigned(c)) != 0;
    }
    const auto it = nodes_.find(devnode);
    return it != nodes_.end() && it->second->grabbed;
}

void EvdevInputHub::grabsChanged() {
    // The heartbeat runs exactly while some grab is held, so the watchdog can only expire then.
    if (grabs_.anyGrab()) {
        if (!heartbeat_.isActive()) heartbeat_.start();
    } else {
        heartbeat_.stop();
    }
    // The reader's poll needs a time-out while a grab is held.
    wake();
}

// Returns whether the action took effect or was safely deferred. Without a feed, a served grab
// fails but its release counts as done; a served class stays marked as grabbed only when the grab
// command was sent.
bool EvdevInputHub::applyGrab(const QByteArray& devnode, GrabOwner::Action action) {
    for (const InputDeviceClass c : {InputDeviceClass::keyboard, InputDeviceClass::pointer}) {
        if (devnode != servedDevnode(c)) continue;
        // The service waits for the keys to rise before it grabs, and lets go
        // at once: no touch of a keyboard or mouse moves the pointer.
        const bool grab = action == GrabOwner::Action::grab;
        if (!feedAlive_) return !grab;
        const bool keyboards = c == InputDeviceClass::keyboard;
        const bool sent = feed_->send(grab ? (keyboards ? "keyboards grab" : "pointers swallow")
                                           : (keyboards ? "keyboards release" : "pointers release"));
        std::lock_guard lock(mutex_);
        if (grab && sent) {
            servedGrabbed_ |= unsigned(c);
        } else {
            servedGrabbed_ &= ~unsigned(c);
        }
        return sent || !grab;
    }
    std::lock_guard lock(mutex_);
    const auto it = nodes_.find(devnode);
    // A missing or closed node cannot be grabbed, but releasing it counts as done.
    if (it == nodes_.end() || !it->second->isOpen()) return action != GrabOwner::Action::grab;
    EvdevNode& node = *it->second;
    switch (action) {
        case GrabOwner::Action::grab:
            node.ungrabPending = false;
            if (node.grabbed) return true;
            // A grab while a key or button is down waits: settlePendingGrab applies it after the
            // packet that lets everything go.
            if (node.holdsKeyOrButton()) {
                node.grabPending = true;
                return true;
            }
            // grabbed follows the kernel's answer, so a refused grab returns false.
            node.grabbed = node.setGrab(true);
            return node.grabbed;
        case GrabOwner::Action::release:
            node.grabPending = false;
            if (!node.grabbed) return true;
            // A release waits for keys, buttons and touches to lift, so that their release events
            // still reach us.
            if (node.holdsKeyOrButton() || node.holdsTouch()) {
                node.ungrabPending = true;
                return true;
            }
            node.setGrab(false);
            node.grabbed = false;
            return true;
        case GrabOwner::Action::releaseNow:
            // Drops both pending states and lets go at once, whatever is held.
            node.grabPending = false;
            node.ungrabPending = false;
            if (node.grabbed) node.setGrab(false);
            node.grabbed = false;
            return true;
    }
    return true;
}

// --- the reader thread -------------------------------------------------------------------

void EvdevInputHub::run() {
    // The poll set is laid out as: [0] the eventfd, [1] the feed while it is alive, then one entry
    // per open node in the order of `polled`, each with the openCount it had when the set was
    // built.
    std::vector<pollfd> fds;
    std::vector<std::pair<std::shared_ptr<EvdevNode>, std::uint64_t>> polled;
    // All ones never matches generation_, so the first pass builds the set; setting seen to this
    // value later forces a rebuild.
    std::uint64_t seen = ~std::uint64_t(0);
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            if (seen != generation_) {
                seen = generation_;
                fds.assign(1, pollfd{wakeFd_, POLLIN, 0});
                if (feedAlive_) fds.push_back(pollfd{feed_->fd(), POLLIN, 0});
                polled.clear();
                for (const auto& [devnode, node] : nodes_) {
                    // Failed nodes stay out of the set until nodeFailed has closed them and a
                    // reopen has bumped the generation.
                    if (!node->isOpen() || node->readFailed) continue;
                    fds.push_back(pollfd{node->fd(), POLLIN, 0});
                    polled.emplace_back(node, node->openCount.load());
                }
            }
        }
        // Blocked for good while nothing is grabbed: an idle device costs
        // nothing. While a grab is held, the watchdog looks in regularly.
        const bool watching = grabs_.anyGrab();
        // For example, a 500 ms heartbeat gives 250 ms; anything below 100 ms still gives 50 ms.
        const int timeout = watching ? std::max(50, options_.heartbeatIntervalMs / 2) : -1;
        for (auto& fd : fds) fd.revents = 0;
        const int ready = poll(fds.data(), nfds_t(fds.size()), timeout);
        // Any poll error other than an interrupted call ends the reader thread for good.
        if (ready < 0 && errno != EINTR) return;

        // Releasing all grabs happens here on the reader thread, because the main thread may be
        // stuck; updating the heartbeat and emitting the signal are left to the main thread.
        if (watching && watchdog_.expired(monotonicNow())) {
            grabs_.releaseAll();
            inbox_.post(this, [this] {
                grabsChanged();
                Q_EMIT grabsLost();
            });
        }
        if (ready <= 0) continue;
        if (fds[0].revents != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto got = ::read(wakeFd_, &count, sizeof(count));
        }
        // This is 1 or 2, depending on whether the feed's entry was added to the set.
        const std::size_t first = fds.size() - polled.size();
        if (first == 2 && fds[1].revents != 0) {
            readFeed();
            // A feed that closed must leave the set, so the set is rebuilt without it.
            if (!feedAlive_) seen = ~std::uint64_t(0);
        }
        for (std::size_t i = first; i < fds.size(); ++i) {
            if (fds[i].revents == 0) continue;
            // The descriptor was closed after the set was built; reading it now would be
            // pointless.
            if (fds[i].revents & POLLNVAL) {
                seen = ~std::uint64_t(0);  // closed under us: look again
                continue;
            }
            readNode(polled[i - first].first, polled[i - first].second);
            // A node that failed leaves the poll set at once, or its hang-up
            // would wake the poll again and again until it is closed.
            if (polled[i - first].first->readFailed) seen = ~std::uint64_t(0);
        }
    }
}

// Reads in rounds while the node reports more. Each round locks, checks that the node is still the
// same open descriptor, and reads; the events are then split into packets outside the lock. Events
// after the last SYN_REPORT are kept in partialPacket for the next call.
void EvdevInputHub::readNode(const std::shared_ptr<EvdevNode>& node, std::uint64_t openCount) {
    std::vector<evdev::EvdevEvent>& events = node->readEvents;
    events.clear();
    EvdevNode::ReadStatus status = EvdevNode::ReadStatus::more;
    bool grabbed = false;
    std::vector<ObservedInput> observed;
    if (node->readOpenCount != openCount) {
        // A packet begun on the old descriptor never ends.
        node->readOpenCount = openCount;
        node->partialPacket.clear();
    }
    while (status == EvdevNode::ReadStatus::more) {
        {
            std::lock_guard lock(mutex_);
            // Closed or reopened since the poll set was made.
            if (!node->isOpen() || node->openCount != openCount) return;
            // Before the read, so the assembler starts where the stream
            // stands: it is fed everything read from here on.
            if (node->restartFrames.exchange(false)) restart(*node);
            status = node->read(events);
            // Sampled under the lock, so every event in this round carries the grab state at the
            // time of the read.
            grabbed = node->grabbed;
        }
        // Whole packets only; the rest waits for its SYN_REPORT.
        std::vector<evdev::EvdevEvent>& packet = node->partialPacket;
        for (const evdev::EvdevEvent& event : events) {
            packet.push_back(event);
            if (event.type == evdev::kEvSyn && event.code == evdev::kSynReport) {
                processPacket(node, packet, grabbed, observed);
                packet.clear();
            }
        }
        events.clear();
    }
    // All translated events of this call go to the main thread as one batch.
    if (!observed.empty() && eventsWanted_) {
        inbox_.post(this, [this, batch = std::move(observed)] { deliver(batch); });
    }
    if (status == EvdevNode::ReadStatus::failed) {
        // Set here so run drops the node from the poll set at once. The translator forgets the
        // node's state, and the main thread closes the node and schedules its reopen.
        node->readFailed = true;
        translator_.forget(node.get());
        inbox_.post(
            this, [this, devnode = node->devnode(), openCount] { nodeFailed(devnode, openCount); });
    }
}

// Each line the service sends becomes one or more one-event packets, translated as if they came
// from the pseudo-devices servedKeyboard_ and servedPointer_.
void EvdevInputHub::readFeed() {
    std::vector<std::string> lines;
    const bool open = feed_->read(lines);
    std::vector<ObservedInput> observed;
    std::vector<evdev::EvdevEvent> packet;
    // Appends the SYN_REPORT that closes the packet, then marks the new events as grabbed per
    // servedGrabbed_, read under the lock.
    const auto translate = [&](InputDeviceClass c, std::initializer_list<evdev::EvdevEvent> events) {
        packet.assign(events);
        packet.push_back({0, evdev::kEvSyn, evdev::kSynReport, 0});
        const bool keyboard = c == InputDeviceClass::keyboard;
        const std::size_t from = observed.size();
        translator_.translate({keyboard ? &servedKeyboard_ : &servedPointer_, servedDevnode(c), unsigned(c)}, packet,
                              false, observed);
        bool grabbed = false;
        {
            std::lock_guard lock(mutex_);
            grabbed = (servedGrabbed_ & unsigned(c)) != 0;
        }
        for (std::size_t i = from; i < observed.size(); ++i) observed[i].grabbed = grabbed;
    };
    for (const std::string& text : lines) {
        // Names no key that types text: safe for the log.
        qCDebug(lcInput).nospace() << "the input service says: " << text.c_str();
        const std::string_view line = text;
        if (const long bits = numberAfter(line, "modifiers "); bits >= 0) {
            unsigned before = 0;
            {
                std::lock_guard lock(mutex_);
                before = std::exchange(servedModifiers_, unsigned(bits));
            }
            for (const auto& [bit, code] : kServedModifiers) {
                // Only the bits that changed become events. For example, going from 1 to 3 sends a
                // press of KEY_LEFTCTRL and nothing for shift.
                if ((before ^ unsigned(bits)) & bit) {
                    translate(InputDeviceClass::keyboard, {{0, EV_KEY, code, (unsigned(bits) & bit) ? 1 : 0}});
                }
            }
        } else if (line == "press" || line.starts_with("press ")) {
            // Only the press is told: the key rises with it.
            const std::uint16_t code = servedKeyCode(line.size() > 6 ? line.substr(6) : std::string_view());
            translate(InputDeviceClass::keyboard, {{0, EV_KEY, code, 1}});
            translate(InputDeviceClass::keyboard, {{0, EV_KEY, code, 0}});
        } else if (const long lit = numberAfter(line, "capslock "); lit >= 0) {
            {
                std::lock_guard lock(mutex_);
                servedCapsLock_ = lit != 0;
            }
            translate(InputDeviceClass::keyboard, {{0, EV_LED, LED_CAPSL, lit != 0 ? 1 : 0}});
        } else if (line.starts_with("button ")) {
            // For example, "button 272 1" leaves rest = "272 1": the space sits at 3, down is 1
            // and code is 272. A malformed line leaves code at -1 or down at -1, and nothing is
            // sent.
            const std::string_view rest = line.substr(7);
            const auto space = rest.find(' ');
            long code = -1;
            const long down = space == std::string_view::npos ? -1 : numberAfter(rest.substr(space), " ");
            if (space != std::string_view::npos) std::from_chars(rest.data(), rest.data() + space, code);
            // Only mouse buttons in BTN_MOUSE..BTN_TASK, and only with down 0 or 1, are passed on.
            if (code >= BTN_MOUSE && code <= BTN_TASK && (down == 0 || down == 1)) {
                translate(InputDeviceClass::pointer, {{0, EV_KEY, std::uint16_t(code), std::int32_t(down)}});
            }
        } else if (line == "suspended") {
            // Another user has the seat: the service took the grabs and the
            // touchpads back.
            std::lock_guard lock(mutex_);
            servedModifiers_ = 0;
            servedCapsLock_ = false;
            servedGrabbed_ = 0;
        } else if (line == "resumed") {
            // Ours again: what is leased and held is asked for anew, also
            // where logind told the program before the service knew.
            inbox_.post(this, [this] { resumeServed(); });
        } else if (line.starts_with("error")) {
            qCWarning(lcInput).nospace() << "the input service: " << text.c_str();
        }
    }
    if (!observed.empty() && eventsWanted_) {
        inbox_.post(this, [this, batch = std::move(observed)] { deliver(batch); });
    }
    // The feed closed: the served state is cleared, and the main thread runs reconcile. With
    // serves() now false, that opens keyboard and pointer nodes directly.
    if (open) return;
    feedAlive_ = false;
    translator_.forget(&servedKeyboard_);
    translator_.forget(&servedPointer_);
    {
        std::lock_guard lock(mutex_);
        servedModifiers_ = 0;
        servedCapsLock_ = false;
        servedGrabbed_ = 0;
    }
    inbox_.post(this, [this] {
        qCWarning(lcInput) << "lost the input service's keyboards and pointers: they are opened directly";
        if (options_.service) options_.service->feedLost();
        reconcile();
    });
}

void EvdevInputHub::processPacket(const std::shared_ptr<EvdevNode>& node, const std::vector<evdev::EvdevEvent>& packet,
                                  bool grabbed, std::vector<ObservedInput>& observed) {
    // A frame is handed to the sink only when the assembler says one closed during this packet.
    const InputDeviceClasses classes = node->info().classes;
    // The frame goes first, so the button press of the same packet finds it.
    if (node->assembler) {
        bool closed = false;
        for (const evdev::EvdevEvent& event : packet) closed = node->assembler->feed(event, node->frame) || closed;
        if (closed) {
            {
                std::lock_guard lock(sinkMutex_);
                if (frameSink_) frameSink_(node.get(), node->frame);
            }
            // touchFrames_ counts only the frames that have at least one finger down.
            if (node->frame.touchingCount() > 0) ++touchFrames_;
        }
    }

    const std::size_t first = observed.size();
    translator_.translate({node.get(), node->devnode(), classes}, packet, motionWanted_.load(), observed);
    // The events added by this packet start at `first` and get the grab state that was sampled at
    // read time.
    for (std::size_t i = first; i < observed.size(); ++i) observed[i].grabbed = grabbed;

    // Runs after the packet, so a release within it can let a pending grab or ungrab take effect
    // right away.
    settlePendingGrab(*node);
}

// Only touchpads get an assembler. The translator starts from the keys the device already holds
// and from its caps lock LED, so its state matches the device's state when reading begins.
void EvdevInputHub::restart(EvdevNode& node) {
    node.assembler.reset();
    if (hasClass(node.info().classes, InputDeviceClass::touchpad)) {
        node.assembler = std::make_unique<evdev::FrameAssembler>(node.description());
        // A finger's values that the kernel already holds are not sent again.
        node.assembler->seed(node.deviceState());
    }
    translator_.setInitialState(&node, node.heldKeys(), node.capsLockLit());
}

void EvdevInputHub::settlePendingGrab(EvdevNode& node) {
    std::lock_guard lock(mutex_);
    // Each pending side waits on its own condition; a grab waits only for keys and buttons, while
    // an ungrab also waits for touches.
    if (!node.isOpen() || (!node.grabPending && !node.ungrabPending)) return;
    if (node.grabPending && !node.holdsKeyOrButton()) {
        node.grabPending = false;
        node.grabbed = node.setGrab(true);
    }
    if (node.ungrabPending && !node.holdsKeyOrButton() && !node.holdsTouch()) {
        node.ungrabPending = false;
        node.setGrab(false);
        node.grabbed = false;
    }
}

}  // namespace glidra::linux_platform
