#include "platform/linux/EvdevKeyboardState.h"

#include "platform/linux/KeyCodeTranslation.h"

#include <algorithm>

namespace glidra::linux_platform {

EvdevKeyboardState::EvdevKeyboardState(EvdevInputHub& hub)
    : hub_(hub), lease_(hub.acquire(unsigned(InputDeviceClass::keyboard))) {}

std::uint64_t EvdevKeyboardState::combinedFlags() const {
    std::uint64_t flags = heldModifiers();
    if (hub_.capsLockLit()) flags |= key_codes::kCapsLockFlag;
    return flags;
}

std::uint64_t EvdevKeyboardState::heldModifiers() const {
    std::uint64_t flags = 0;
    for (const std::uint16_t code : hub_.heldKeys(InputDeviceClass::keyboard)) flags |= key_codes::modifierFlag(code);
    return flags;
}

}  // namespace glidra::linux_platform
