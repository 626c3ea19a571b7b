/*
 * Drives the desktop's own application switcher with synthetic, marked key events. begin installs
 * an event tap, holds Command down, sends the first Tab after kFirstTabDelay and schedules an end
 * after kTimeout; a begin while a session is open only taps Tab again. handleTapEvent passes the
 * program's own events, adds Command to Tab and the arrows, and ends the session on Return,
 * Escape, any other key, a modifier change or a click. end removes the tap first and bumps
 * session_, so delayed callbacks of that session do nothing, then sends Escape when cancelling and
 * lets Command go.
 */
#include "executors/SystemApplicationSwitcher.h"

#include "actions/KeyboardShortcut.h"
#include "common/Localized.h"
#include "notices/AccessNotices.h"
#include "platform/EventMarkers.h"
#include "platform/EventPoster.h"
#include "platform/InputAccess.h"
#include "platform/SystemEvents.h"

namespace glidra {

namespace {

HUDNotice hint() {
    return HUDNotice{localized(GLIDRA_TEXT("点击应用或方向键选择 · 回车切换 · Esc 取消")),
                     QStringLiteral("app.switcher"), HUDNotice::Kind::information};
}

}  // namespace

SystemApplicationSwitcher::SystemApplicationSwitcher(Ports ports, QObject* parent) : QObject(parent), ports_(ports) {
    // Ending cancelled on termination means Command is released before the program exits.
    connect(&ports_.systemEvents, &SystemEvents::willTerminate, this, [this] { end(true); });
}

SystemApplicationSwitcher::~SystemApplicationSwitcher() {
    // Never leave a synthetic Command held; the controller may be gone.
    host_ = Host();
    end(true);
}

HUDNotice SystemApplicationSwitcher::begin() {
    // Neither the tap nor the posted keys work without input access, so the user is asked for it
    // instead.
    if (!ports_.inputAccess.isProcessTrusted()) return inputAccessRequiredNotice();
    if (tap_) {
        // The time-out keeps running from the session's start.
        postKeyPress(kTabKey, modifier_flag::command);
        return hint();
    }

    // If the system disables the tap, the session ends cancelled, so Command is released.
    auto tap = ports_.taps.install(
        kTapMask, [this](const InputEvent& event) { return handleTapEvent(event); },
        [this](InputInterceptor::DisabledReason) { end(true); });
    if (!tap) {
        return HUDNotice{localized(GLIDRA_TEXT("无法打开系统应用切换器，请检查输入设备权限")),
                         QStringLiteral("lock.fill"), HUDNotice::Kind::error};
    }
    // The first-Tab callback checks both tap_ and this session number, so a session that ended or
    // was replaced within kFirstTabDelay gets no stray Tab.
    const std::uint64_t session = ++session_;
    tap_ = std::move(tap);
    if (host_.setShowing) host_.setShowing(true);

    postKey(kCommandKey, true, modifier_flag::command);
    ports_.scheduler.after(kFirstTabDelay, this, [this, session] {
        if (tap_ && session_ == session) postKeyPress(kTabKey, modifier_flag::command);
    });
    // The handle is kept so end() can cancel the time-out of a session that ended sooner.
    timeout_ = ports_.scheduler.after(kTimeout, this, [this] { end(true); });

    if (host_.presentNotice) host_.presentNotice(hint());
    return hint();
}

void SystemApplicationSwitcher::end(bool cancel) {
    // Without a tap there is no session, so a second end (for example the time-out after Return)
    // does nothing.
    if (!tap_) return;
    // Removing the tap disables it and takes it out of the event stream.
    tap_.reset();
    // Pending first-Tab and click callbacks captured the old number and now do nothing.
    ++session_;
    timeout_.cancel();
    timeout_ = TimerHandle();

    // Escape closes the switcher before Command is let go, so nothing is
    // activated.
    if (cancel) postKeyPress(kEscapeKey, modifier_flag::command);
    // Command goes up with no modifier flags, whether the session was cancelled or confirmed.
    postKey(kCommandKey, false, 0);
    if (host_.setShowing) host_.setShowing(false);
}

std::optional<InputEvent> SystemApplicationSwitcher::handleTapEvent(const InputEvent& event) {
    // The program's own Command and Tab carry the marker and pass untouched, rather than being
    // taken for the user's keys.
    if (event.userData == kApplicationSwitcherEventMarker) return event;

    switch (event.type) {
        case InputEvent::Type::flagsChanged:
            // The user pressed or released a modifier of their own.
            end(true);
            return event;
        case InputEvent::Type::leftMouseUp:
        case InputEvent::Type::rightMouseUp: {
            // After kClickDelay the session ends without cancelling, so the clicked application is
            // activated, unless this session has already ended.
            const std::uint64_t session = session_;
            ports_.scheduler.after(kClickDelay, this, [this, session] {
                if (session_ == session) end(false);
            });
            return event;
        }
        case InputEvent::Type::keyDown:
        case InputEvent::Type::keyUp:
            break;
        default:
            return event;
    }

    const bool keyDown = event.type == InputEvent::Type::keyDown;
    switch (event.keyCode) {
        case kTabKey:
        case kLeftArrowKey:
        case kRightArrowKey: {
            // Bare Tab and arrows move the selection.
            InputEvent moved = event;
            // Key down and key up both get the Command flag, so a bare Tab arrives as Command+Tab
            // while the session is open.
            moved.flags |= modifier_flag::command;
            return moved;
        }
        case kReturnKey:
        case kKeypadEnterKey:
        case kEscapeKey:
            // Only key down acts: Escape cancels, Return or keypad Enter activates the selection,
            // and that key down is swallowed; the matching key up passes through.
            if (!keyDown) return event;
            end(event.keyCode == kEscapeKey);
            return std::nullopt;
        default: {
            // A key up of any other key passes unchanged and leaves the session open.
            if (!keyDown) return event;
            end(true);
            // The key reaches the front application as typed.
            InputEvent typed = event;
            typed.flags &= ~modifier_flag::command;
            return typed;
        }
    }
}

void SystemApplicationSwitcher::postKeyPress(std::uint16_t keyCode, std::uint64_t flags) {
    postKey(keyCode, true, flags);
    postKey(keyCode, false, flags);
}

void SystemApplicationSwitcher::postKey(std::uint16_t keyCode, bool keyDown, std::uint64_t flags) {
    // When the poster cannot make the event, the key is skipped and nothing is posted.
    auto event = ports_.poster.makeSystemStateKeyboardEvent(keyCode, keyDown);
    if (!event) return;
    event->flags = flags;
    // The marker lets handleTapEvent recognise this event as the program's own and pass it
    // through.
    markOwnEvent(*event, kApplicationSwitcherEventMarker);
    ports_.poster.post(*event);
}

}  // namespace glidra
