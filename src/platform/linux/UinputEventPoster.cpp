/*
 * Turns the program's own input events into kernel events written to one VirtualInputDevice.
 * post() first lets the optional route_ swallow or change an event, then write() maps it by type.
 * Keys and buttons go through press() and lift(), which press the modifiers the flags ask for and
 * remember them in pressedFor_. key() keeps held_ (everything the device holds down) and passedOn_
 * (keys passed on from the user) up to date. The make* methods only build events, and they build
 * nothing when the device cannot be opened. passOn() forwards the user's grabbed keys through the
 * same held_ bookkeeping, so the destructor can let go of whatever is still down.
 */
#include "platform/linux/UinputEventPoster.h"

#include "platform/EventMarkers.h"
#include "platform/KeyboardState.h"
#include "platform/PointerControl.h"
#include "platform/linux/KeyCodeTranslation.h"
#include "platform/linux/VirtualInputDevice.h"

#include <algorithm>
#include <cmath>

namespace glidra::linux_platform {

namespace {

using Type = InputEvent::Type;

// The system-defined event of a media key: subtype 8, the key type in the
// upper half of data1 and the state in the byte below (0xA down, 0xB up).
constexpr std::int32_t kMediaKeySubtype = 8;

// Desktops offer up to a few seconds; anything beyond is no setting.
constexpr double kLongestDoubleClickInterval = 5.0;

// High-resolution wheel units per notch, the kernel's convention for REL_WHEEL_HI_RES.
constexpr std::int32_t kWheelDetent = 120;

// Buttons 0, 1 and 2 are left, right and middle; higher numbers count on from BTN_MOUSE up to
// BTN_TASK (3 gives BTN_SIDE, 7 is the last), and negative ones give nothing.
std::optional<std::uint16_t> buttonCode(std::int32_t button) {
    switch (button) {
        case 0:
            return BTN_LEFT;
        case 1:
            return BTN_RIGHT;
        case 2:
            return BTN_MIDDLE;
        default:
            if (button > 2 && BTN_MOUSE + button <= BTN_TASK) return std::uint16_t(BTN_MOUSE + button);
            return std::nullopt;
    }
}

bool isButtonDown(Type type) {
    return type == Type::leftMouseDown || type == Type::rightMouseDown || type == Type::otherMouseDown;
}

bool isButtonUp(Type type) {
    return type == Type::leftMouseUp || type == Type::rightMouseUp || type == Type::otherMouseUp;
}

// Whole detents for the wheels that count only those; the rest waits.
std::int32_t detents(std::int32_t& remainder, std::int32_t amount) {
    remainder += amount;
    const std::int32_t whole = remainder / kWheelDetent;
    remainder -= whole * kWheelDetent;
    return whole;
}

}  // namespace

UinputEventPoster::UinputEventPoster(VirtualInputDevice& device, const KeyboardState& userKeyboard,
                                     PointerControl& pointer)
    : device_(device), userKeyboard_(userKeyboard), pointer_(pointer) {}

UinputEventPoster::~UinputEventPoster() {
    if (held_.empty()) return;
    // Never leave a key of ours down for the desktop.
    const auto held = held_;
    for (const std::uint16_t code : held) key(code, false);
    sync();
}

std::optional<std::uint16_t> UinputEventPoster::evdevKeyFor(std::uint16_t keyCode) {
    // Key 55 always becomes the switcher key, whatever its flags or marker; every other code goes
    // through the table, and a code the table lacks is not written.
    if (keyCode == kCommandKeyCode) return kSwitcherKey;
    return key_codes::evdevKeyCode(keyCode);
}

std::vector<std::uint16_t> UinputEventPoster::modifierKeysFor(std::uint64_t flags, std::int64_t marker) {
    std::vector<std::uint16_t> keys;
    // The order control, option, shift, command is also the order in which press() presses the
    // keys and the reverse of the order lift() lets them go.
    for (const std::uint64_t flag :
         {key_codes::kControlFlag, key_codes::kOptionFlag, key_codes::kShiftFlag, key_codes::kCommandFlag}) {
        if ((flags & flag) == 0) continue;
        if (flag == key_codes::kCommandFlag && marker == kApplicationSwitcherEventMarker) {
            keys.push_back(kSwitcherKey);
        } else if (const auto code = key_codes::modifierKey(flag)) {
            keys.push_back(*code);
        }
    }
    return keys;
}

// Called before every write; open() returns at once when the device is already open.
bool UinputEventPoster::deviceReady() { return device_.open(); }

bool UinputEventPoster::privateEventSource() {
    // Decided on the first call and kept, so a later success or failure of open() does not change
    // the answer.
    if (source_ == SourceState::notCreated) source_ = deviceReady() ? SourceState::created : SourceState::failed;
    return source_ == SourceState::created;
}

std::optional<InputEvent> UinputEventPoster::made(Type type) {
    if (!deviceReady()) return std::nullopt;
    InputEvent event;
    event.type = type;
    // Marked as the program's own, so the program's event taps can tell it from the user's input.
    event.origin = EventOrigin::ownProcess;
    return event;
}

std::optional<InputEvent> UinputEventPoster::makeKeyboardEvent(std::uint16_t keyCode, bool keyDown) {
    if (!privateEventSource()) return std::nullopt;
    return makeSystemStateKeyboardEvent(keyCode, keyDown);
}

std::optional<InputEvent> UinputEventPoster::makeSystemStateKeyboardEvent(std::uint16_t keyCode, bool keyDown) {
    auto event = made(keyDown ? Type::keyDown : Type::keyUp);
    if (event) event->keyCode = keyCode;
    return event;
}

std::optional<QPointF> UinputEventPoster::pointerLocation() {
    if (!deviceReady()) return std::nullopt;
    // Where the desktop keeps it to itself, a click still lands at the
    // pointer; the location only groups clicks into double clicks.
    return pointer_.location().value_or(QPointF());
}

std::optional<InputEvent> UinputEventPoster::makeMouseEvent(Type type, QPointF location, std::int32_t button) {
    auto event = made(type);
    if (!event) return std::nullopt;
    event->location = location;
    event->mouseButton = button;
    return event;
}

std::optional<InputEvent> UinputEventPoster::makeScrollWheelEvent(std::int32_t vertical, std::int32_t horizontal) {
    auto event = made(Type::scrollWheel);
    if (!event) return std::nullopt;
    event->scrollDeltaY = vertical;
    event->scrollDeltaX = horizontal;
    return event;
}

std::optional<InputEvent> UinputEventPoster::makeSystemDefinedEvent(std::uint64_t flags, std::int32_t subtype,
                                                                    std::int64_t data1, std::int64_t data2) {
    auto event = made(Type::systemDefined);
    if (!event) return std::nullopt;
    event->flags = flags;
    event->subtype = subtype;
    event->data1 = data1;
    event->data2 = data2;
    return event;
}

void UinputEventPoster::setDoubleClickInterval(double seconds) {
    // For example 0, NaN or 6 seconds all fall back to 0.4.
    const bool usable = std::isfinite(seconds) && seconds > 0 && seconds <= kLongestDoubleClickInterval;
    doubleClickInterval_ = usable ? seconds : kDefaultDoubleClickInterval;
}

void UinputEventPoster::post(const InputEvent& event) {
    std::optional<InputEvent> passed = event;
    if (route_) passed = route_(event);
    // A swallowed event, or a device that cannot be opened, writes nothing.
    if (passed && deviceReady()) write(*passed);
}

void UinputEventPoster::write(const InputEvent& event) {
    switch (event.type) {
        case Type::keyDown:
            // The event's userData is passed as the marker, which decides whether Command becomes
            // the switcher key.
            if (const auto code = evdevKeyFor(event.keyCode)) press(*code, event.flags, event.userData);
            break;
        case Type::keyUp:
            if (const auto code = evdevKeyFor(event.keyCode)) lift(*code);
            break;
        case Type::systemDefined: {
            if (event.subtype != kMediaKeySubtype) break;
            // For example, data1 of 0x00100A00 gives key type 0x10 and state 0xA, a press; a
            // subtype, key type or state not matched here writes nothing.
            const auto code = key_codes::mediaKeyCode(std::int32_t((event.data1 >> 16) & 0xFFFF));
            const auto state = (event.data1 >> 8) & 0xFF;
            if (!code || (state != 0xA && state != 0xB)) break;
            key(*code, state == 0xA);
            sync();
            break;
        }
        case Type::scrollWheel: {
            // Program: positive scrolls up and left; kernel: up and right.
            const std::int32_t vertical = event.scrollDeltaY;
            const std::int32_t horizontal = -event.scrollDeltaX;
            if (vertical != 0) {
                // The high-resolution axis gets every amount, while the classic axis gets only
                // whole notches from the running remainder.
                device_.write(EV_REL, REL_WHEEL_HI_RES, vertical);
                if (const auto whole = detents(wheelRemainder_, vertical)) device_.write(EV_REL, REL_WHEEL, whole);
            }
            if (horizontal != 0) {
                device_.write(EV_REL, REL_HWHEEL_HI_RES, horizontal);
                if (const auto whole = detents(hwheelRemainder_, horizontal)) {
                    device_.write(EV_REL, REL_HWHEEL, whole);
                }
            }
            // One report covers both axes, so a diagonal scroll arrives as one event.
            sync();
            break;
        }
        default:
            // Only button down and up write anything here; other types fall through with no
            // effect.
            if (const auto code = buttonCode(event.mouseButton)) {
                if (isButtonDown(event.type)) press(*code, event.flags, event.userData);
                if (isButtonUp(event.type)) lift(*code);
            }
            // Motion is the user's to make; flag changes come with the keys.
            break;
    }
}

void UinputEventPoster::press(std::uint16_t code, std::uint64_t flags, std::int64_t marker) {
    const std::uint64_t usersModifiers = userKeyboard_.combinedFlags();
    std::vector<std::uint16_t> pressed;
    for (const std::uint16_t modifier : modifierKeysFor(flags, marker)) {
        // A modifier that is the key itself, or one the device already holds, is neither pressed
        // again nor added to this key's list.
        if (modifier == code || held_.contains(modifier)) continue;
        // The user holds it already; a second press would be let go under
        // the user's finger when ours rises.
        if (modifier != kSwitcherKey && (usersModifiers & key_codes::modifierFlag(modifier)) != 0) continue;
        key(modifier, true);
        pressed.push_back(modifier);
    }
    // Modifiers go out in their own report before the key, so the desktop sees them held when the
    // key arrives.
    if (!pressed.empty()) sync();
    key(code, true);
    sync();
    if (!pressed.empty()) {
        // The list is appended to rather than replaced, so a second press of a key already down
        // adds its new modifiers.
        auto& list = pressedFor_[code];
        list.insert(list.end(), pressed.begin(), pressed.end());
    }
}

void UinputEventPoster::lift(std::uint16_t code) {
    // A key the device does not hold is not released, so an unmatched up event writes nothing.
    if (!held_.contains(code)) return;
    key(code, false);
    sync();
    const auto it = pressedFor_.find(code);
    if (it == pressedFor_.end()) return;
    const std::vector<std::uint16_t> modifiers = it->second;
    pressedFor_.erase(it);
    // Modifiers are released in reverse order, after the key has risen in a report of its own.
    for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier) key(*modifier, false);
    sync();
}

void UinputEventPoster::key(std::uint16_t code, bool down) {
    device_.write(EV_KEY, code, down ? 1 : 0);
    if (down) {
        held_.insert(code);
    } else {
        held_.erase(code);
        // Once released, a key no longer counts as passed on, whichever way it was released.
        passedOn_.erase(code);
    }
}

void UinputEventPoster::sync() { device_.write(EV_SYN, SYN_REPORT, 0); }

void UinputEventPoster::passOn(std::uint16_t type, std::uint16_t code, std::int32_t value) {
    if (!deviceReady()) return;
    if (type == EV_KEY) {
        // The release of a key the device does not hold is dropped, so no stray key-up reaches the
        // desktop.
        if (value == 0 && !held_.contains(code)) return;
        if (value == 2) {
            // An autorepeat (value 2) is written as it came and leaves held_ and passedOn_
            // unchanged.
            device_.write(EV_KEY, code, 2);
        } else {
            key(code, value != 0);
            if (value != 0) passedOn_.insert(code);
        }
    } else {
        // Other event types are written raw, with no bookkeeping.
        device_.write(type, code, value);
    }
    sync();
}

}  // namespace glidra::linux_platform
