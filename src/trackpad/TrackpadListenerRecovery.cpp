/*
 * Restarts listening to the touchpad when it ends or stalls, driven by system sleep, wake and
 * termination signals, device changes from a TrackpadDeviceObserver, presses of the touchpad's
 * button, and a repeating heartbeat. Every path that wants a restart goes through one lazily built
 * TrackpadRecoveryScheduler, whose gate asks callbacks_.canReconnect() and whether the machine
 * sleeps, and whose action calls callbacks_.reconnect(); the controller then answers through
 * reportListening. failures_, listening_ and policy_.lastAttempt are shared by all paths: a
 * success or a fresh event zeroes the failure count, and lastAttempt feeds the policy's rate limit
 * for heartbeat and stall retries. Nothing is observed until start(); stop() or destruction
 * removes it all again.
 */
#include "trackpad/TrackpadListenerRecovery.h"

#include "bridge/MultitouchBridge.h"
#include "common/Localized.h"
#include "platform/Clock.h"
#include "platform/LogCategories.h"
#include "platform/MultitouchDeviceRegistry.h"
#include "platform/PointerPosition.h"
#include "platform/Scheduler.h"
#include "platform/SystemEvents.h"
#include "trackpad/TrackpadController.h"
#include "trackpad/TrackpadDeviceObserver.h"

#include <QPointer>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace glidra {

namespace {

// Why listening found no touchpad to listen to, from what the system says of
// its devices, and what comes next.
QString listeningFailure(const MultitouchDeviceRegistry& devices) {
    // One line for each device node the registry could not open, naming the node, its name and the
    // system's error text.
    QStringList refused;
    for (const auto& device : devices.unreadableDevices()) {
        QString line = QStringLiteral("cannot open %1 (%2): %3")
                           .arg(QString::fromStdString(device.node), QString::fromStdString(device.name),
                                QString::fromLocal8Bit(std::strerror(device.error)));
        // Permission errors get a hint, because the device exists but cannot be read.
        if (device.error == EACCES || device.error == EPERM) {
            line += QStringLiteral(" (the touchpad access is missing: see the input-access udev rules)");
        }
        refused << line;
    }
    const QString prefix = QStringLiteral("cannot start listening to a touchpad: ");
    const QString retry = QStringLiteral("; trying again");
    // Refused devices take precedence: the presence checks below are reached only when every
    // device opened.
    if (!refused.isEmpty()) return prefix + refused.join(QStringLiteral("; ")) + retry;
    // Empty means the devices cannot be listed, false means none is there; only that no-touchpad
    // case leaves out the retry suffix, because listening then waits for a connection.
    const std::optional<bool> present = devices.anyDevicePresent();
    if (!present) return prefix + QStringLiteral("the input devices cannot be listed (no udev, or no /sys)") + retry;
    if (!*present) return prefix + QStringLiteral("no touchpad found; listening starts when one is connected");
    // A touchpad exists and none refused, yet the start still failed.
    return prefix + QStringLiteral("the touchpad did not start") + retry;
}

}  // namespace

TrackpadListenerRecovery::TrackpadListenerRecovery(Services services, std::unique_ptr<ConnectionEventLog> eventLog,
                                                   Callbacks callbacks)
    : services_(services), eventLog_(std::move(eventLog)), callbacks_(std::move(callbacks)) {
    // The policy gets a start time here so its rate limits have a reference even before start(),
    // which sets it again.
    policy_.startedAt = services_.clock.uptime();
}

// detach rather than stop, so destruction removes observers, monitors and timers without writing a
// stop line to the log.
TrackpadListenerRecovery::~TrackpadListenerRecovery() { detach(); }

std::unique_ptr<TrackpadListenerRecovery> TrackpadListenerRecovery::forController(TrackpadController& controller,
                                                                                  Services services) {
    auto eventLog =
        std::make_unique<ConnectionEventLog>(ConnectionEventLog::defaultLocation(), ConnectionEventLog::kMaximumBytes,
                                             TrackpadController::bundleBuildVersion());
    // The QPointer turns null once the controller is destroyed, so each callback then does nothing
    // and canReconnect answers false.
    const QPointer<TrackpadController> weak(&controller);
    return std::make_unique<TrackpadListenerRecovery>(
        services, std::move(eventLog),
        Callbacks{
            [weak] { return weak && weak->isEnabled() && !weak->isControlSuspended(); },
            [weak] {
                if (weak) weak->startListening();
            },
            [weak] {
                if (!weak) return;
                // Stops listening through the controller's own path, which also resets its gesture
                // state and hides the HUD.
                weak->stopListening();
                // Listening stopped under the user's feet (sleep, a vanished
                // trackpad): the status must stop saying it is connected.
                if (weak->isEnabled()) {
                    weak->setStatus(localized(GLIDRA_TEXT("等待触控板连接，将自动重试；也可手动重新连接。")));
                }
            },
            [weak](TrackpadConnectionState state) {
                if (weak) weak->setConnectionState(state);
            },
        });
}

// --- start and stop ------------------------------------------------------------

void TrackpadListenerRecovery::start() {
    stop();
    log(ConnectionLogEvent::start);
    failures_ = 0;
    sleeping_ = false;
    policy_.startedAt = services_.clock.uptime();
    // Minus infinity records no earlier attempt at all, so the first heartbeat retry is not held
    // back by a stale time.
    policy_.lastAttempt = -std::numeric_limits<double>::infinity();

    SystemEvents& events = services_.systemEvents;
    const auto wake = [this] { handleWake(); };
    // The three wake-like signals share one handler; each connection is kept so detach can remove
    // it, and lifetime_ as context drops them if the recovery goes first.
    observers_.push_back(QObject::connect(&events, &SystemEvents::didWake, &lifetime_, wake));
    observers_.push_back(QObject::connect(&events, &SystemEvents::screensDidWake, &lifetime_, wake));
    observers_.push_back(QObject::connect(&events, &SystemEvents::sessionDidBecomeActive, &lifetime_, wake));
    observers_.push_back(
        QObject::connect(&events, &SystemEvents::willSleep, &lifetime_, [this] { handleWillSleep(); }));
    terminationObserver_ =
        QObject::connect(&events, &SystemEvents::willTerminate, &lifetime_, [this] { handleWillTerminate(); });

    const auto pointerEvent = [this](const InputEvent& event) { handleEvent(event); };
    globalMonitor_ = services_.mouseButtons.addGlobalMonitor(pointerEvent);
    // Both monitors feed the same handler; their tokens are kept so detach can remove them.
    localMonitor_ = services_.mouseButtons.addLocalMonitor(pointerEvent);

    deviceObserver().start();

    // Advancing heartbeatSerial_ makes any loop queued by an earlier start end at its next tick,
    // because each tick compares serials.
    running_ = true;
    ++heartbeatSerial_;
    scheduleHeartbeat();
}

void TrackpadListenerRecovery::stop() {
    if (running_) log(ConnectionLogEvent::stop);
    detach();
}

// Leaves failures_, sleeping_, listening_ and the scheduler and device observer objects in place:
// pending work is cancelled and observation stopped, so a later start reuses them.
void TrackpadListenerRecovery::detach() {
    running_ = false;
    heartbeatTask_.cancel();
    heartbeatTask_ = TimerHandle();
    if (scheduler_) scheduler_->cancel();
    if (devices_) devices_->stop();
    for (const auto& observer : observers_) QObject::disconnect(observer);
    observers_.clear();
    QObject::disconnect(terminationObserver_);
    terminationObserver_ = {};
    if (localMonitor_) services_.mouseButtons.removeMonitor(*localMonitor_);
    localMonitor_.reset();
    if (globalMonitor_) services_.mouseButtons.removeMonitor(*globalMonitor_);
    globalMonitor_.reset();
    // Forgetting the reading makes the next stall sampling start from a fresh baseline rather than
    // compare across the pause.
    lastPointer_.reset();
}

void TrackpadListenerRecovery::scheduleHeartbeat() {
    // The serial is captured when the tick is scheduled; a tick whose serial no longer matches
    // neither beats nor reschedules.
    const std::uint64_t serial = heartbeatSerial_;
    heartbeatTask_ = services_.scheduler.after(kHeartbeatInterval, &lifetime_, [this, serial] {
        if (!running_ || serial != heartbeatSerial_) return;
        heartbeat();
        // A stop, or a start that began a loop of its own, ends this one.
        if (running_ && serial == heartbeatSerial_) scheduleHeartbeat();
    });
}

// --- what the controller reports and asks ------------------------------------

void TrackpadListenerRecovery::manualReconnect() {
    log(ConnectionLogEvent::manualReconnect);
    // The controller calls startListening right after this: cancelling queued retries and zeroing
    // failures_ makes that attempt the first of a new series, and lastAttempt marks it for the
    // rate limit.
    if (scheduler_) scheduler_->cancel();
    failures_ = 0;
    policy_.lastAttempt = services_.clock.uptime();
}

void TrackpadListenerRecovery::reportListening(bool started) {
    listening_ = started;
    // Logged before failures_ changes: on a first failure it is still 0, which makes log() print
    // the full diagnosis, and on success it still holds the run of failures.
    log(started ? ConnectionLogEvent::connected : ConnectionLogEvent::connectionFailed);
    report(started ? TrackpadConnectionState::idle : TrackpadConnectionState::reconnecting);
    if (started) {
        failures_ = 0;
        return;
    }
    // The nth failure in a row retries after n × kRetryStep, e.g. the third after 6 s; from the
    // fourth on only the heartbeat retries.
    ++failures_;
    if (failures_ <= kScheduledRetries) {
        // The extra condition is always true, unlike the stall check, which passes confirmStall.
        reconnectScheduler().schedule(double(failures_) * kRetryStep, [] { return true; });
    }
}

// --- system events ---------------------------------------------------------------

void TrackpadListenerRecovery::deviceChanged() {
    log(ConnectionLogEvent::deviceChanged);
    reconnectOnceSettled(kDeviceSettleDelay);
}

void TrackpadListenerRecovery::handleWake() {
    log(ConnectionLogEvent::wake);
    // Cleared before scheduling, because the scheduler's gate refuses while sleeping_ is set.
    sleeping_ = false;
    reconnectOnceSettled(kSettleDelay);
}

void TrackpadListenerRecovery::reconnectOnceSettled(double delay) {
    // Zeroing failures_ means a failure after this settle gets its full diagnosis logged and the
    // retry series from its first step.
    failures_ = 0;
    policy_.lastAttempt = services_.clock.uptime();
    report(TrackpadConnectionState::reconnecting);
    reconnectScheduler().schedule(delay, [] { return true; });
}

void TrackpadListenerRecovery::handleWillSleep() {
    log(ConnectionLogEvent::sleep);
    sleeping_ = true;
    // Set here without waiting for reportListening, so after wake the heartbeat and scheduler
    // treat the touchpad as not listening.
    listening_ = false;
    report(TrackpadConnectionState::reconnecting);
    // Queued retries are dropped; the gate would refuse them while asleep, and wake schedules its
    // own.
    if (scheduler_) scheduler_->cancel();
    // Listening ends before the machine sleeps.
    callbacks_.suspend();
}

void TrackpadListenerRecovery::handleWillTerminate() {
    // stop rather than detach, so the termination is logged; suspend then ends listening before
    // exit.
    stop();
    callbacks_.suspend();
}

// --- heartbeat -------------------------------------------------------------------

void TrackpadListenerRecovery::heartbeat() {
    // Nothing is reported while asleep, so the reconnecting state from handleWillSleep stays.
    if (sleeping_) return;
    const bool present = TrackpadDeviceObserver::hasDevice(services_.devices);
    // A touchpad that vanished while listening is noticed here: listening ends, and the state
    // below becomes disconnected.
    if (!present && listening_) {
        log(ConnectionLogEvent::deviceMissing);
        listening_ = false;
        callbacks_.suspend();
    }

    // No device is disconnected; listening with a frame under kActiveFrameAge old, say 1.5 s, is
    // active, while 5 s is idle; a device present without listening is reconnecting.
    if (!present) {
        report(TrackpadConnectionState::disconnected);
    } else if (listening_) {
        // Not a number counts as old.
        report(services_.frames.secondsSinceLastFrame() < kActiveFrameAge ? TrackpadConnectionState::active
                                                                 : TrackpadConnectionState::idle);
    } else {
        report(TrackpadConnectionState::reconnecting);
    }

    // Heartbeat retries, the only ones after kScheduledRetries failures, pass the policy's rate
    // limit; a non-finite uptime skips the attempt rather than storing it in lastAttempt.
    if (present && !listening_ && callbacks_.canReconnect()) {
        const double now = services_.clock.uptime();
        if (std::isfinite(now) && policy_.allowsAttempt(now)) {
            policy_.lastAttempt = now;
            reconnectScheduler().schedule(kHeartbeatReconnectDelay, [] { return true; });
        }
    }

    // Sampling every tick lets a stall be caught between two heartbeats even without a button
    // press.
    samplePointer();
}

// --- stall detection ---------------------------------------------------------------

bool TrackpadListenerRecovery::stallSuspected(double now) const {
    // Needs the reconnect gate, the rate limit and old frames together: with kStallFrameAge 0.8, a
    // frame seen 0.5 s ago never counts as a stall.
    return callbacks_.canReconnect() && std::isfinite(now) && policy_.allowsAttempt(now) &&
           services_.frames.secondsSinceLastFrame() >= kStallFrameAge;
}

void TrackpadListenerRecovery::handleEvent(const InputEvent& event) {
    if (sleeping_) return;
    // Only left and right presses count.
    if (event.type != InputEvent::Type::leftMouseDown && event.type != InputEvent::Type::rightMouseDown) return;
    // Only the user's hardware, and only the touchpad's own button.
    if (event.origin != EventOrigin::hardware || event.sourceProcessId != 0) return;
    if (!event.isTouchSubtype) return;
    checkForStall();
}

void TrackpadListenerRecovery::samplePointer() {
    // The pointer is read only while listening and the frames stay away long
    // enough for a stall: between two such readings, a pointer that moved
    // while no frame came is what a finger on a stalled touchpad does. One
    // that moved while frames came was an ordinary touch that has ended.
    if (!listening_ || !stallSuspected(services_.clock.uptime())) {
        lastPointer_.reset();
        return;
    }
    const std::optional<QPoint> position = services_.pointer.position();
    // Read after the pointer, so a frame that moved the one reaches the other.
    const std::uint64_t frameCount = services_.frames.frameCount();
    // Needs two readings in a row: both positions known and different, and the same frame count,
    // e.g. (100,200) then (130,200) with the count at 5000 both times.
    const bool stalled = position && lastPointer_ && *position != *lastPointer_ && frameCount == lastFrameCount_;
    lastPointer_ = position;
    lastFrameCount_ = frameCount;
    if (stalled) checkForStall();
}

void TrackpadListenerRecovery::checkForStall() {
    if (!stallSuspected(services_.clock.uptime())) return;
    const std::uint64_t count = services_.frames.frameCount();
    // The stall is not declared yet: lastAttempt rate-limits further checks, and after
    // kStallConfirmDelay confirmStall compares with the count read now before the reconnect goes
    // ahead.
    policy_.lastAttempt = services_.clock.uptime();
    reconnectScheduler().schedule(kStallConfirmDelay, [this, count] { return confirmStall(count); });
}

bool TrackpadListenerRecovery::confirmStall(std::uint64_t frameCount) {
    // Frames came meanwhile: the stream is alive.
    if (services_.frames.frameCount() != frameCount) return false;
    log(ConnectionLogEvent::streamStall);
    report(TrackpadConnectionState::reconnecting);
    return true;
}

// --- helpers ---------------------------------------------------------------------

void TrackpadListenerRecovery::log(ConnectionLogEvent event) {
    // Every event is recorded with the current listening_ and a UTC time, before any console line.
    eventLog_->record(event, listening_, services_.clock.currentDateTimeUtc());
    // The input devices' own lines say which device failed and why.
    switch (event) {
        case ConnectionLogEvent::connectionFailed:
            // Retries that fail the same way tell nothing new.
            if (failures_ == 0) {
                qCWarning(lcRecovery).noquote() << listeningFailure(services_.devices);
            } else {
                // Plus one, because this runs before reportListening counts the failure.
                qCDebug(lcRecovery) << "listening failed again, attempt" << failures_ + 1;
            }
            break;
        case ConnectionLogEvent::deviceMissing:
            qCWarning(lcRecovery) << "no touchpad any more while listening";
            break;
        case ConnectionLogEvent::streamStall:
            qCWarning(lcRecovery) << "the touchpad's frames stopped while the pointer moved; reconnecting";
            break;
        case ConnectionLogEvent::connected:
            // failures_ still holds the earlier failures here, so this line appears only when a
            // connection follows failures.
            if (failures_ > 0) qCInfo(lcRecovery) << "listening to the touchpad again";
            qCDebug(lcRecovery) << "listening started";
            break;
        default:
            qCDebug(lcRecovery).noquote() << "connection event" << enumRaw(event);
            break;
    }
}

TrackpadRecoveryScheduler& TrackpadListenerRecovery::reconnectScheduler() {
    // Built on first use; its gate asks canReconnect and sleeping_, and its action restarts
    // through the controller's callback.
    if (!scheduler_) {
        scheduler_ = std::make_unique<TrackpadRecoveryScheduler>(
            services_.scheduler, [this] { return callbacks_.canReconnect() && !sleeping_; },
            [this] { callbacks_.reconnect(); });
    }
    return *scheduler_;
}

TrackpadDeviceObserver& TrackpadListenerRecovery::deviceObserver() {
    // Created on the first start and kept; each change it reports becomes deviceChanged.
    if (!devices_) devices_ = std::make_unique<TrackpadDeviceObserver>(services_.devices, [this] { deviceChanged(); });
    return *devices_;
}

}  // namespace glidra
