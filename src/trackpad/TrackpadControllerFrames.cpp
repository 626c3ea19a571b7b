// The road of one contact frame: the hand-off from the framework's thread,
// the frame handler's gates and bookkeeping, the recognizers, the edge and
// tracker routing, and the tap that waits for a possible further tap.

#include "trackpad/TrackpadController.h"

#include "actions/HeldModifierState.h"
#include "bridge/MultitouchBridge.h"
#include "common/Localized.h"
#include "gestures/ForcePressLevel.h"
#include "platform/FrontmostApplication.h"
#include "platform/LogCategories.h"
#include "settings/ControlSettings.h"
#include "settings/DisabledApplication.h"
#include "trackpad/GestureActivityPresenter.h"
#include "trackpad/TrackpadClickMonitor.h"
#include "trackpad/TypingActivityMonitor.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace glidra {

namespace {

// Edge slides still run while Option is held: it only makes steps finer.
constexpr std::uint64_t kEdgeRoutingModifiers = 0x80000;

// Keeps `table[device]` equal to the frame's contact identifiers, sorted and
// without duplicates, in the storage the table keeps.
void storeIdentifiers(DeviceTable<TrackpadController::ContactIdentifiers>& table, DeviceId device,
                      const std::vector<TouchPoint>& contacts) {
    if (contacts.empty()) {
        table.erase(device);
        return;
    }
    TrackpadController::ContactIdentifiers& ids = table[device];
    ids.clear();
    for (const TouchPoint& contact : contacts) {
        const auto at = std::lower_bound(ids.begin(), ids.end(), contact.id);
        if (at == ids.end() || *at != contact.id) ids.insert(at, contact.id);
    }
}

}  // namespace

// --- intake ------------------------------------------------------------------

void TrackpadController::receiveTouches(MultitouchDevice device, const std::vector<TouchPoint>& contacts,
                                        double timestamp) {
    handleFrame(DeviceId(reinterpret_cast<quintptr>(device)), contacts, timestamp);
    if (lcInput().isDebugEnabled()) noteFrameLatency(timestamp);
}

void TrackpadController::noteFrameLatency(double timestamp) {
    const auto summary = frameLatency_.add(timestamp, environment_.clock.uptime());
    if (!summary) return;
    const auto milliseconds = [](double seconds) { return QString::number(seconds * 1000.0, 'f', 2); };
    qCDebug(lcInput).noquote() << "frame latency over the last minute (event time to handled):"
                               << "median" << milliseconds(summary->median) << "ms, worst"
                               << milliseconds(summary->worst) << "ms, over" << summary->frames << "frames";
}

// --- frame handler -------------------------------------------------------------

const TouchSurface& TrackpadController::surfaceOf(DeviceId device) const {
    static const TouchSurface unknown;
    const auto it = surfaces_.find(device);
    return it != surfaces_.end() ? it->second : unknown;
}

void TrackpadController::releasePointerLock(DeviceId device) { edgePointerLock_.release(device, false); }

void TrackpadController::handleFrame(DeviceId device, const std::vector<TouchPoint>& contacts, double timestamp) {
    const std::size_t n = contacts.size();

    // The fingers on a pad move the pointer: while the edge pointer lock
    // holds, that motion stays held, and once the steps have stopped coming
    // the lock lets go.
    if (n > 0) edgePointerLock_.handleMotion();
    if (!(n == 1 && settings_.locksPointerDuringEdgeAdjustments())) releasePointerLock(device);
    storeIdentifiers(screenshotLiveContacts_, device, contacts);

    if (isSelectingScreenshot_) {
        releasePointerLock(device);
        storeIdentifiers(screenshotSuppressedContacts_, device, contacts);
        return;
    }
    // Fingers that rested when a screenshot selection began stay ignored
    // until they lift, and the lift itself is not a gesture either.
    if (const auto suppressed = screenshotSuppressedContacts_.find(device);
        suppressed != screenshotSuppressedContacts_.end()) {
        if (n == 0) screenshotSuppressedContacts_.erase(suppressed);
        return;
    }

    if (!isControlActive()) {
        releasePointerLock(device);
        return;
    }
    if (n > 0) setConnectionState(TrackpadConnectionState::active);

    const bool reportOnly = practiceMode_ || isLearningGesture_;
    // Asked on every frame: the answer also keeps the blocked devices.
    if (typingMonitor().shouldSuppress(device, n > 0) && !reportOnly) {
        releasePointerLock(device);
        setStatus(localized(GLIDRA_TEXT("打字防误触：已忽略本次接触")));
        return;
    }

    const std::optional<QString> frontApplication = environment_.frontmostApplication.bundleIdentifier();
    if (frontApplication != currentApplicationID_) {
        // A gesture must not carry over into another application; this frame
        // goes on against the emptied state and opens a new session.
        setCurrentApplicationID(frontApplication);
        resetGestureState();
    }
    if (!reportOnly && contains(settings_.disabledApplications(), frontApplication)) {
        setStatus(localized(GLIDRA_TEXT("当前应用已停用自定义手势")));
        return;
    }

    publishPressure(device, contacts, timestamp);

    if (n > 0 && !isTouching(device)) {
        cancelPendingTap(device);
        environment_.videoScrubber->reset();
        environment_.videoScrubber->setDevice(device);
        std::optional<QString> application = environment_.frontmostApplication.bundleIdentifier();
        const std::uint64_t modifiers = heldModifierState(environment_.keyboard);
        sessionOf(device).beginTouch().reopen(std::move(application), modifiers, isShowingApplicationSwitcher_,
                                              contacts, settings_.edgeWidth());
        // Asked once a session: a device may come back with another pad
        // behind the same reference.
        const auto dimensions = bridge_ != nullptr
                                    ? bridge_->surfaceDimensions(reinterpret_cast<MultitouchDevice>(device))
                                    : std::nullopt;
        surfaces_.insert_or_assign(device, TouchSurface::of(dimensions));
    }
    const TouchSurface surface = surfaceOf(device);
    GestureSessionContext* open = sessionOf(device).context();
    if (open != nullptr && n > 0) open->recordContacts(contacts);
    if (n > 1) sessionOf(device).noteSeveralFingers();

    // A copy: a reset in any call-out below empties the sessions. Into
    // storage kept for it, so the copy allocates nothing.
    static const GestureSessionContext noContext;
    frameContext_ = open != nullptr ? *open : noContext;
    const GestureSessionContext& context = frameContext_;

    if (reportOnly) activity_->update(device, contacts, context.startCentroid());

    std::optional<GestureDescriptor> result;
    bool forcePressed = false;
    bool restarted = false;
    {
        MultiTouchRecognizer& recognizer = sessionOf(device).recognizer;
        recognizer.setRecognitionLevel(settings_.recognitionLevel());
        recognizer.setSurface(surface);
        result = recognizer.update(contacts, forcePressThreshold(device, n, context), timestamp);
        forcePressed = recognizer.forcePressed();
        restarted = recognizer.restarted();
    }
    if (restarted) {
        // The gesture begins again from the fingers now down (one joined too
        // late to be part of the last): so does where it began.
        if (GestureSessionContext* begun = sessionOf(device).context()) {
            begun->startPoints.assign(contacts.begin(), contacts.end());
            frameContext_.startPoints.assign(contacts.begin(), contacts.end());
        }
    }

    TrackpadClickMonitor& clicks = clickMonitor();
    const double clickTime = clicks.now();
    {
        TrackpadClickRecognizer& click = clicks.recognizers[device];
        click.update(contacts, clickTime, surface);
        if (forcePressed) {
            // A force click is not a physical click: the release must not
            // turn it into one.
            click.forcePressed = true;
            click.hasClaimedContactSession = true;
        }
    }
    if (n > 0) clicks.contexts.insert_or_assign(device, context);
    clicks.frameTimes.insert_or_assign(device, clickTime);

    if (forcePressed) {
        cancelPendingTap(device);
        environment_.videoScrubber->reset();
        if (result) handleRecognizedGesture(*result, context);
        return;
    }

    if (clicks.isPressed(device)) {
        // The physical click owns this session: nothing else of it counts,
        // and it must not count as the first tap of a double tap either.
        releasePointerLock(device);
        if (DeviceSession* session = findSession(device)) {
            session->recognizer.cancelSession();
            session->recognizer.forgetLastTap();
        }
        cancelPendingTap(device);
        if (n == 0) liftCleanUp(device);
        return;
    }

    // Any other gesture supersedes a waiting tap.
    if (result && result->kind != GestureDescriptor::Kind::tap) cancelPendingTap(device);

    if (edgeRuleRegionHit(contacts, context, surface)) sessionOf(device).noteRegionGesture();

    if (!environment_.executors.isMouseDragHeld()) {
        if (!isLearningGesture_ && !sessionOf(device).isRegionGesture() && !sessionOf(device).liveVideoRule() &&
            (context.modifiers & ~kEdgeRoutingModifiers) == 0) {
            if (n == 1 && !sessionOf(device).hadSeveralFingers()) {
                routeEdgeGestures(device, contacts[0].id, true, contacts[0].x, contacts[0].y);
            } else {
                routeEdgeGestures(device, 0, false, 0, 0);
            }
        }
        if (!isLearningGesture_ && !isRecordingShortcut_ && !sessionOf(device).claims().edge) {
            updateVideoScrub(device, contacts, context);
            if (!sessionOf(device).claims().video) {
                updateTabSwipe(device, contacts, context, timestamp);
                updateContinuousTrackers(device, contacts, context);
            }
        }
    }

    if (result) {
        const bool claimed = sessionOf(device).claims().any();
        if (claimed && !isLearningGesture_) {
            // The movement drove an edge slide or a tracker; it is not also
            // a gesture.
        } else if (result->kind == GestureDescriptor::Kind::tap) {
            cancelPendingTap(device);
            const double wait = practiceMode_ || isLearningGesture_
                                    ? kLearningTapWait
                                    : ruleIndex().tapDeferralInterval(result->fingers, result->tapCount, context);
            if (wait == 0) {
                if (DeviceSession* session = findSession(device)) session->recognizer.forgetLastTap();
                handleRecognizedGesture(*result, context);
            } else {
                holdTapBack(device, wait, *result, context);
            }
        } else {
            handleRecognizedGesture(*result, context);
        }
    }

    if (n == 0) liftCleanUp(device);
}

void TrackpadController::publishPressure(DeviceId device, const std::vector<TouchPoint>& contacts, double timestamp) {
    float framePeak = 0;
    for (const TouchPoint& contact : contacts) framePeak = std::max(framePeak, contact.pressure);
    sessionOf(device).pressure = framePeak;
    float overall = 0;
    for (const auto& [id, session] : sessions_) overall = std::max(overall, session.pressure);
    if (overall > 0 && !hasPressureSignal_) {
        hasPressureSignal_ = true;
        Q_EMIT hasPressureSignalChanged();
    }
    if (overall >= pressureThreshold(ForcePressLevel::light) && !hasForcePressSignal_) {
        hasForcePressSignal_ = true;
        Q_EMIT hasForcePressSignalChanged();
    }
    // Raw maxima, no smoothing: at most every 0.05 s while fingers rest, and
    // at once when they lift.
    if (contacts.empty() || timestamp - lastPressureUpdate_ >= kPressurePublicationInterval) {
        const float ratio = overall / pressureThreshold(settings_.forcePressLevel());
        setPressureProgress(std::min(double(ratio), 1.0));
        lastPressureUpdate_ = timestamp;
    }
}

std::optional<float> TrackpadController::forcePressThreshold(DeviceId device, std::size_t fingers,
                                                             const GestureSessionContext& context) const {
    if (const DeviceSession* claimed = session(device); claimed != nullptr && claimed->claims().any()) {
        return std::nullopt;
    }
    bool wanted = isLearningGesture_ || practiceMode_;
    if (!wanted) {
        // Force presses are looked for only when the rule that would win one
        // has an action: a resting hand must not turn into a press otherwise.
        GestureDescriptor press;
        press.kind = GestureDescriptor::Kind::forcePress;
        press.fingers = qint64(fingers);
        const GestureRule* winner = ruleIndex().bestMatch(press, context);
        wanted = winner != nullptr && winner->action != GestureAction::none;
    }
    if (!wanted) return std::nullopt;
    return pressureThreshold(settings_.forcePressLevel());
}

void TrackpadController::liftCleanUp(DeviceId device) {
    VideoScrubberService& scrubber = *environment_.videoScrubber;
    if (scrubber.device() == device) scrubber.markFinished();
    if (DeviceSession* session = findSession(device)) session->endTouch();
}

// --- pending taps --------------------------------------------------------------

void TrackpadController::holdTapBack(DeviceId device, double wait, const GestureDescriptor& gesture,
                                     const GestureSessionContext& context) {
    DeviceSession::PendingTap tap;
    tap.serial = nextPendingTapSerial_++;
    const CancellationToken token = tap.cancellation.token();
    QPointer<TrackpadController> self(this);
    tap.timer = environment_.scheduler.after(wait, this, [self, token, device, serial = tap.serial, gesture, context] {
        // Checked when the wait ends: a tap cancelled at that very
        // instant (a newer touch, a reset) must not fire.
        if (self && !token.isCancelled()) self->firePendingTap(device, serial, gesture, context);
    });
    sessionOf(device).holdTap(std::move(tap));
}

void TrackpadController::firePendingTap(DeviceId device, std::uint64_t serial, const GestureDescriptor& gesture,
                                        const GestureSessionContext& context) {
    if (DeviceSession* session = findSession(device)) session->recognizer.forgetLastTap();
    handleRecognizedGesture(gesture, context);
    // Only this tap's own wait: the handler may have reset the state, and a
    // later tap of the device must keep waiting.
    if (DeviceSession* session = findSession(device)) session->firedPendingTap(serial);
}

// --- notices -------------------------------------------------------------------

void TrackpadController::presentNotice(const HUDNotice& notice) {
    if (!isEnabled_ || !isListening_) return;
    setActionIssue(notice.kind == HUDNotice::Kind::error ? std::optional<QString>(notice.text) : std::nullopt);
    setStatus(notice.text);
    hud_->show(notice);
}

}  // namespace glidra
