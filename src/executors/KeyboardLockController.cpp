/*
 * Swallows keyboard input through an input tap, or in cleaning mode also every mouse button,
 * motion and scroll event, while a screen cover, a backlight dimmer and a timer run alongside.
 * lock() installs the tap and sets the flags, and stop() is the single way out: the toggle, the
 * cleaning timer, a double Escape, sleep, a session switch, termination, the system disabling the
 * tap and the destructor all end there. The isLocked and isCleaning flags signal only when they
 * change value.
 */
#include "executors/KeyboardLockController.h"

#include "common/Localized.h"
#include "platform/SystemEvents.h"

namespace glidra {

namespace {
using Type = InputEvent::Type;

// Shared by lock(true) and by a repeated startCleaningMode(), so both show the same notice.
HUDNotice cleaningStarted() {
    return {localized(GLIDRA_TEXT("清洁模式已开启，30 秒内自动恢复")), QStringLiteral("sparkles"),
            HUDNotice::Kind::success};
}
}  // namespace

const InputInterceptor::EventMask KeyboardLockController::kKeyboardMask =
    InputInterceptor::maskOf({Type::keyDown, Type::keyUp, Type::flagsChanged});
// A superset of the keyboard mask, so a cleaning tap still sees the key events that carry the
// Escape presses.
const InputInterceptor::EventMask KeyboardLockController::kCleaningMask =
    kKeyboardMask |
    InputInterceptor::maskOf({Type::leftMouseDown, Type::leftMouseUp, Type::rightMouseDown, Type::rightMouseUp,
                              Type::otherMouseDown, Type::otherMouseUp, Type::leftMouseDragged, Type::rightMouseDragged,
                              Type::otherMouseDragged, Type::mouseMoved, Type::scrollWheel});

// The cover and the backlight helpers are built once here and reused by every cleaning run.
KeyboardLockController::KeyboardLockController(Environment environment, QObject* parent)
    : QObject(parent),
      environment_(environment),
      cleaningScreenCover_(std::make_unique<CleaningScreenCover>(environment.screenCovers, environment.scheduler)),
      cleaningKeyboardBacklight_(
          std::make_unique<CleaningKeyboardBacklight>(environment.keyboardBacklight, environment.scheduler)) {
    SystemEvents& events = environment_.systemEvents;
    // Each system event ends the lock through stop(); an unlocked controller takes no harm from
    // it.
    connect(&events, &SystemEvents::willSleep, this, &KeyboardLockController::unlock);
    connect(&events, &SystemEvents::sessionDidResignActive, this, &KeyboardLockController::unlock);
    connect(&events, &SystemEvents::willTerminate, this, &KeyboardLockController::unlock);
    // Acts only while cleaning: outside cleaning there are no covers to rebuild.
    connect(&environment_.screenCovers, &ScreenCovers::screensChanged, this,
            &KeyboardLockController::updateCleaningScreenCover);
}

KeyboardLockController::~KeyboardLockController() { stop(); }

HUDNotice KeyboardLockController::lock(bool cleaning) {
    const HUDNotice refused{localized(GLIDRA_TEXT("无法锁定键盘，请检查输入设备权限。")), QStringLiteral("lock"),
                            HUDNotice::Kind::error};
    // install() gives nothing when the tap cannot be made, and that becomes the refused notice.
    auto tap = environment_.inputInterceptor.install(
        cleaning ? kCleaningMask : kKeyboardMask, [this](const InputEvent& event) { return handleTapEvent(event); },
        // A lock that the system switches off ends: it is not switched on
        // again behind the user's back.
        [this](InputInterceptor::DisabledReason) { stop(); });
    if (!tap) return refused;
    tap_ = std::move(tap);
    // A tap can be installed yet not enabled; stop() drops it, so the flags never claim a lock
    // that swallows nothing.
    if (!tap_->isEnabled()) {
        stop();
        return refused;
    }
    setLocked(true);
    setCleaning(cleaning);
    if (!cleaning) return {localized(GLIDRA_TEXT("键盘已锁定")), QStringLiteral("lock.fill"), HUDNotice::Kind::success};

    // The handle is kept so that stop() can cancel the timer; when it fires, stop() cancels its
    // own handle, which does no harm.
    cleaningTimer_ = environment_.scheduler.after(kCleaningDuration, this, [this] { stop(); });
    cleaningScreenCover_->show();
    cleaningKeyboardBacklight_->begin();
    return cleaningStarted();
}

void KeyboardLockController::stop() {
    // The tap goes first, so input flows again before the cover and the backlight are undone.
    tap_.reset();
    cleaningTimer_.cancel();
    cleaningTimer_ = {};
    // Forgetting the last Escape means the next cleaning run needs two fresh presses.
    lastCleaningEscapePress_.reset();
    cleaningScreenCover_->hide();
    cleaningKeyboardBacklight_->end();
    setCleaning(false);
    setLocked(false);
}

void KeyboardLockController::updateCleaningScreenCover() {
    if (isCleaning_) cleaningScreenCover_->rebuildWindows();
}

HUDNotice KeyboardLockController::toggleKeyboardLock() {
    if (!isLocked_) return lock(false);
    stop();
    return {localized(GLIDRA_TEXT("键盘已解锁")), QStringLiteral("lock.open"), HUDNotice::Kind::success};
}

HUDNotice KeyboardLockController::startCleaningMode() {
    if (isCleaning_) return cleaningStarted();
    // Drops a plain lock's keyboard-only tap first, since lock() expects to start unlocked.
    stop();
    return lock(true);
}

// Every event of the mask is swallowed, Escape and our own synthesised
// events included; Escape presses only count towards the early exit.
std::optional<InputEvent> KeyboardLockController::handleTapEvent(const InputEvent& event) {
    // Auto-repeat is left out so that holding Escape down never counts as two presses.
    if (event.type == Type::keyDown && event.keyCode == kEscapeKeyCode && !event.isAutoRepeat) {
        handleCleaningEscape(event.timestamp);
    }
    return std::nullopt;
}

void KeyboardLockController::handleCleaningEscape(std::uint64_t timestamp) {
    // A plain keyboard lock has no keyboard exit.
    if (!isCleaning_) return;
    // With presses at 1,000,000,000 and 1,400,000,000 ns the gap is 400,000,000, within the
    // window, so cleaning ends; a second press at 1,600,000,000 instead becomes the new first
    // press. The >= test keeps an earlier timestamp from wrapping the unsigned subtraction.
    if (lastCleaningEscapePress_ && timestamp >= *lastCleaningEscapePress_ &&
        timestamp - *lastCleaningEscapePress_ <= kDoubleEscapeWindow) {
        stop();
        return;
    }
    lastCleaningEscapePress_ = timestamp;
}

void KeyboardLockController::setLocked(bool value) {
    if (value == isLocked_) return;
    isLocked_ = value;
    Q_EMIT isLockedChanged();
}

void KeyboardLockController::setCleaning(bool value) {
    if (value == isCleaning_) return;
    isCleaning_ = value;
    Q_EMIT isCleaningChanged();
}

}  // namespace glidra
