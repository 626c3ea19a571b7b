// The system-state executors as the action executors own them, reached
// through what the trackpad controller asks of the executors.

#include "executors/ExecutorFixture.h"
#include "notices/AccessNotices.h"

namespace glidra::test {
namespace {

// Drives the system-state executors through the controller fixture. It checks that switching
// control off releases the keyboard lock and closes the screen covers. It checks that the
// keyboard-backlight stepper posts paired media-key events and keeps a sub-step residual that a
// gesture reset clears. It also checks that the stepper returns the access notice when input
// access is not trusted.
class SystemStateExecutorsTest : public ExecutorTest {};

TEST_F(SystemStateExecutorsTest, SwitchingControlOffUnlocksTheKeyboard) {
    executors->keyboardLock().startCleaningMode();
    EXPECT_TRUE(executors->isKeyboardLocked());
    // While the lock holds, a user key-down is swallowed, so userKey gives no event.
    EXPECT_EQ(userKey(Type::keyDown, 0), std::nullopt);

    c.toggleEnabled();
    EXPECT_FALSE(executors->isKeyboardLocked());
    EXPECT_TRUE(userKey(Type::keyDown, 0).has_value());
    EXPECT_TRUE(screenCovers.openCovers().empty());

    // A lock taken after the toggle is still released by stopKeyboardLock.
    executors->keyboardLock().lock(false);
    executors->stopKeyboardLock();
    EXPECT_FALSE(executors->keyboardLock().isLocked());
}

TEST_F(SystemStateExecutorsTest, TheBacklightStepperPostsItsKeysAndForgetsItsCarryOnAGestureReset) {
    KeyboardBacklightStepper& stepper = executors->keyboardBacklightStepper();
    clearEvents();
    EXPECT_EQ(stepper.adjust(0.125f),
              (HUDNotice{QStringLiteral("键盘背光调亮"), QStringLiteral("light.max"), HUDNotice::Kind::success}));
    ASSERT_EQ(poster.posted().size(), 4u) << "two presses, each down and up";
    for (const InputEvent& event : poster.posted()) {
        EXPECT_EQ(event.type, Type::systemDefined);
        // The upper sixteen bits of data1 carry the media key type, and every posted event names
        // brightness-up.
        EXPECT_EQ(event.data1 >> 16, keyType(ShortcutMediaKey::keyboardBrightnessUp));
    }

    // A step of 0.05 posts no press, but the part it moved stays in residual until a reset.
    EXPECT_EQ(stepper.adjust(0.05f), std::nullopt);
    EXPECT_NE(stepper.residual(), 0.0f);
    c.resetGestureState();
    EXPECT_EQ(stepper.residual(), 0.0f);

    h.inputAccess.setTrusted(false);
    EXPECT_EQ(stepper.adjust(0.5f), inputAccessRequiredNotice());
}

}  // namespace
}  // namespace glidra::test
