/*
 * Checks that a three-finger swipe bound to the application switcher opens it, and that a second
 * swipe steps it even though the program's own virtual keyboard holds Alt. The rig pairs two
 * umockdev keyboards, the user's and one named as our own device, with the real evdev hub and
 * keyboard state. It adds a uinput poster that records what it writes, and an interceptor the
 * poster routes through. The controller harness builds executors from simulated ports plus that
 * poster and interceptor.
 */
#include "executors/ActionExecutors.h"
#include "platform/linux/EvdevInputHub.h"
#include "platform/linux/EvdevInputInterceptor.h"
#include "platform/linux/EvdevKeyboardState.h"
#include "platform/linux/UinputEventPoster.h"
#include "platform/sim/SimPointerControl.h"
#include "replay/SimEngine.h"
#include "support/ControllerHarness.h"
#include "support/FrameBuilder.h"
#include "support/RecordingVirtualDevice.h"
#include "support/UmockdevInput.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

namespace glidra::test {
namespace {

using namespace linux_platform;
using Direction = GestureDescriptor::Direction;

// udev properties that make both mock devices count as keyboards.
const QStringList kKeyboard{QStringLiteral("ID_INPUT=1"), QStringLiteral("ID_INPUT_KEYBOARD=1")};

QString key(std::uint16_t code, int value) { return RecordingVirtualDevice::key(code, value); }

// The application switcher on the Linux keyboards: its Command is Alt held by
// our own virtual device, which the kernel reports as a keyboard holding Alt.
struct LinuxSwitcherRig {
    UmockdevInput devices;
    // The device path that addDevice returns; the test checks this node is grabbed while the
    // switcher is open.
    QByteArray userKeyboard = devices.addDevice(UmockdevInput::keyboard("Mock Keyboard"), kKeyboard);
    // What our device holds while the switcher is open, as the kernel says.
    QByteArray ownDevice =
        devices.addDevice(UmockdevInput::keyboard(kOwnVirtualDeviceName), kKeyboard, {UinputEventPoster::kSwitcherKey});
    EvdevInputHub hub;
    EvdevKeyboardState keyboard{hub};
    RecordingVirtualDevice virtualDevice;
    sim::SimPointerControl pointer;
    // Declaration order is construction order: the poster needs the recording device, keyboard
    // state and pointer above it, and the interceptor needs the hub and poster, so moving these
    // lines would pass unbuilt objects.
    UinputEventPoster poster{virtualDevice, keyboard, pointer};
    EvdevInputInterceptor taps{hub, poster};
    // What the executors act on besides input.
    sim::SimActionSystem system;
    // Set by the harness's factory below while h is built; the harness owns the object, this is
    // only a view of it.
    ActionExecutors* executors = nullptr;
    ControllerHarness h{[this](ControllerHarness& harness) {
                            ActionExecutors::Ports ports = replay::simExecutorPorts(
                                {harness.settings, harness.time.clock, harness.time.scheduler, harness.keyboardPort,
                                 harness.frontmost, harness.keyEvents, harness.mouseButtons, harness.inputAccess},
                                system, &poster, &taps);
                            // The HUD is a fake that writes into the harness log.
                            ports.makeHUD = [&harness](AdjustmentHUDSettings) {
                                return std::make_unique<FakeHUD>(harness.log);
                            };
                            auto made = std::make_unique<ActionExecutors>(std::move(ports));
                            executors = made.get();
                            return made;
                        },
                        {},
                        {},
                        &keyboard};

    LinuxSwitcherRig() {
        // Every event the poster emits first passes the interceptor's filterOwnEvent.
        poster.routeThrough([this](const InputEvent& event) { return taps.filterOwnEvent(event); });
        h.inputAccess.setTrusted(true);
        // Needs executors already set, so h must be declared after everything its factory uses.
        executors->attachController(*h.controller);
        h.controller->setEnabled(true);
        h.controller->setListening(true);
    }
};

TEST(SwitcherOnLinuxKeyboardsTest, ASecondGestureStepsTheOpenSwitcherThoughOurDeviceHoldsAlt) {
    if (!UmockdevInput::available()) GTEST_SKIP() << "umockdev's preload library is not loaded";
    LinuxSwitcherRig rig;
    TrackpadController& controller = *rig.h.controller;
    GestureRule rule;
    rule.gesture = GestureDescriptor{GestureDescriptor::Kind::swipe, 3, Direction::up, 1};
    rule.action = GestureAction::openApplicationSwitcher;
    rig.h.settings.setRules({rule});

    // Three fingers touch at x 0.35, 0.40 and 0.45 with y 0.3, rise by 0.3 over 0.2 s in 10
    // frames, and lift at t + 0.22. The clock only moves forward to each frame's time, then on to
    // t + 0.8.
    const auto swipeUp = [&](double t) {
        FrameBuilder frames;
        for (int finger = 1; finger <= 3; ++finger) frames.touch(finger, 0.3f + 0.05f * float(finger), 0.3f);
        frames.at(t);
        for (int finger = 1; finger <= 3; ++finger) frames.moveBy(finger, 0.0f, 0.3f);
        frames.over(t + 0.2, 10).up(t + 0.22);
        for (const Frame& frame : frames.build()) {
            if (frame.time > rig.h.time.clock.uptime()) rig.h.time.advanceTo(frame.time);
            controller.handleFrame(0x5100, frame.points, frame.time);
        }
        rig.h.time.advanceTo(t + 0.8);
    };

    // The dispatcher's part: the bound action opens or steps the switcher.
    swipeUp(1.0);
    ASSERT_EQ(rig.h.dispatcher.performed.size(), 1u);
    // The dispatcher records the action, and the test carries it out by calling begin() itself.
    rig.executors->systemApplicationSwitcher().begin();
    rig.h.time.advanceTo(2.0);
    ASSERT_TRUE(rig.executors->systemApplicationSwitcher().isOpen());
    // Opening sends Alt down, then one Tab press and release.
    EXPECT_EQ(rig.virtualDevice.events(), QStringList({key(KEY_LEFTALT, 1), key(KEY_TAB, 1), key(KEY_TAB, 0)}));
    // Our Alt is not the user's: the user's keyboard state has no Option.
    EXPECT_EQ(rig.keyboard.combinedFlags(), 0u);

    // The next gesture matches the rule without modifiers, and steps.
    swipeUp(3.0);
    ASSERT_EQ(rig.h.dispatcher.performed.size(), 2u);
    rig.executors->systemApplicationSwitcher().begin();
    // The second begin() adds only another Tab press and release while Alt stays down.
    EXPECT_EQ(rig.virtualDevice.events(),
              QStringList({key(KEY_LEFTALT, 1), key(KEY_TAB, 1), key(KEY_TAB, 0), key(KEY_TAB, 1), key(KEY_TAB, 0)}));
    EXPECT_TRUE(rig.hub.grabs().isGrabbed(rig.userKeyboard));

    // Ending the switcher releases Alt last and gives up the grab of the user's keyboard.
    rig.executors->systemApplicationSwitcher().end(false);
    EXPECT_EQ(rig.virtualDevice.events().last(), key(KEY_LEFTALT, 0));
    EXPECT_FALSE(rig.hub.grabs().isGrabbed(rig.userKeyboard));
}

}  // namespace
}  // namespace glidra::test
