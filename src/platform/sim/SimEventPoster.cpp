/*
 * Fakes event creation and posting. Keyboard events need the private source, which is created once
 * on first use. Every event, and each pointer read, passes through create(), which can fail always
 * or on a countdown. Posted events are recorded and then handed to the routed taps.
 */
#include "platform/sim/SimEventPoster.h"

#include "platform/sim/SimInputInterceptor.h"

namespace glidra::sim {

bool SimEventPoster::privateEventSource() {
    // Only the first call attempts creation; the outcome, success or failure, is then fixed for
    // good.
    if (source_ == SourceState::notCreated) {
        ++sourceCreationAttempts_;
        source_ = sourceCreationFails_ ? SourceState::failed : SourceState::created;
    }
    return source_ == SourceState::created;
}

bool SimEventPoster::create() {
    // This check comes first and does not use up the countdown below.
    if (eventCreationFails_) return false;
    // Example: failEventCreation(1, 1). The first call lowers the successes to 0 and succeeds, the
    // second lowers the failures to 0 and fails, and the third succeeds.
    if (failuresLeft_ > 0) {
        if (succeedBeforeFailure_ > 0) {
            --succeedBeforeFailure_;
        } else {
            --failuresLeft_;
            return false;
        }
    }
    ++eventsMade_;
    return true;
}

InputEvent SimEventPoster::ownEvent(InputEvent::Type type) {
    InputEvent event;
    event.type = type;
    event.origin = EventOrigin::ownProcess;
    return event;
}

std::optional<InputEvent> SimEventPoster::makeKeyboardEvent(std::uint16_t keyCode, bool keyDown) {
    // Unlike the system-state variant, this one also needs the private source.
    if (!privateEventSource()) return std::nullopt;
    return makeSystemStateKeyboardEvent(keyCode, keyDown);
}

std::optional<InputEvent> SimEventPoster::makeSystemStateKeyboardEvent(std::uint16_t keyCode, bool keyDown) {
    if (!create()) return std::nullopt;
    InputEvent event = ownEvent(keyDown ? InputEvent::Type::keyDown : InputEvent::Type::keyUp);
    event.keyCode = keyCode;
    return event;
}

std::optional<QPointF> SimEventPoster::pointerLocation() {
    if (!create()) return std::nullopt;
    // Uses up a creation and adds to eventsMade, like any event.
    return pointer_;
}

std::optional<InputEvent> SimEventPoster::makeMouseEvent(InputEvent::Type type, QPointF location, std::int32_t button) {
    if (!create()) return std::nullopt;
    InputEvent event = ownEvent(type);
    event.location = location;
    event.mouseButton = button;
    return event;
}

std::optional<InputEvent> SimEventPoster::makeScrollWheelEvent(std::int32_t vertical, std::int32_t horizontal) {
    if (!create()) return std::nullopt;
    InputEvent event = ownEvent(InputEvent::Type::scrollWheel);
    event.scrollDeltaY = vertical;
    event.scrollDeltaX = horizontal;
    return event;
}

std::optional<InputEvent> SimEventPoster::makeSystemDefinedEvent(std::uint64_t flags, std::int32_t subtype,
                                                                 std::int64_t data1, std::int64_t data2) {
    if (!create()) return std::nullopt;
    InputEvent event = ownEvent(InputEvent::Type::systemDefined);
    event.flags = flags;
    event.subtype = subtype;
    event.data1 = data1;
    event.data2 = data2;
    return event;
}

void SimEventPoster::post(const InputEvent& event) {
    // Recorded even when a tap swallows it; the result of deliver is ignored.
    posted_.push_back(event);
    if (taps_) taps_->deliver(event);
}

}  // namespace glidra::sim
