#include "platform/evdev/EvemuReader.h"
#include "replay/Replay.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "support/RecordingBuilder.h"
#include "support/UmockdevInput.h"
#include "tools/SyntheticPads.h"

#include "LiveEngine.h"

#include <gtest/gtest.h>

#include <QTest>

#include <linux/input.h>

#include <string>
#include <utility>
#include <vector>

namespace glidra::test {
namespace {

evdev::Recording recording(const char* name) {
    const auto read = evdev::EvemuReader::readFile(std::string(GLIDRA_TEST_DATA_DIR "/recordings/") + name + ".events");
    EXPECT_TRUE(read.ok());
    return read.recording();
}

const QStringList kTouchpad{QStringLiteral("ID_INPUT=1"), QStringLiteral("ID_INPUT_TOUCHPAD=1")};

std::vector<GestureDescriptor> descriptors(const std::vector<replay::ReplayedGesture>& replayed) {
    std::vector<GestureDescriptor> out;
    for (const auto& gesture : replayed) out.push_back(gesture.gesture);
    return out;
}

// A recorded touchpad session played on a mocked event node, in real time,
// through libevdev on the hub's reader thread, the frame assembler, the
// multitouch bridge and the controller in practice mode, as on a laptop.
class EvdevFrameRoadTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!UmockdevInput::available()) GTEST_SKIP() << "umockdev's preload library is not loaded";
    }
};

TEST_P(EvdevFrameRoadTest, ARecordingOnAMockedTouchpadIsRecognisedAsTheReplayToolRecognisesIt) {
    const evdev::Recording session = recording(GetParam());
    const auto expected = descriptors(replay::replay(session, {}).gestures);
    ASSERT_FALSE(expected.empty());

    UmockdevInput devices;
    const QByteArray pad = devices.addDevice(session.device, kTouchpad);
    ASSERT_FALSE(pad.isEmpty());
    LiveEngine engine;
    engine.controller.toggleEnabled();
    engine.controller.setPracticeMode(true);
    ASSERT_TRUE(engine.controller.isListening());
    const auto open = engine.hub.openNodes(linux_platform::InputDeviceClass::touchpad);
    ASSERT_EQ(open.size(), 1u);
    // The mock, like an old kernel, refuses the monotonic clock: the node's
    // wall-clock times are moved onto it.
    EXPECT_FALSE(open.front()->reportsMonotonicTime());
    // The pad's size, which the recognizers judge stillness and directions
    // by, comes from the node's axes.
    EXPECT_EQ(engine.framework.surfaceDimensions(open.front().get()), session.device.surfaceDimensions());
    EXPECT_TRUE(engine.framework.surfaceDimensions(open.front().get()).has_value());

    ASSERT_TRUE(devices.replay(pad, session.events));
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.gestures.size() >= expected.size(); }, 10'000))
        << engine.gestures.size() << " of " << expected.size() << " gestures";
    // Nothing more comes after a while.
    QTest::qWait(600);
    EXPECT_EQ(engine.gestures, expected);
    // Frames counted by the bridge, the last one just now.
    EXPECT_GT(engine.bridge.frameCount(), 0u);
}

// Short sessions: the mock replays in real time. The press reaches the click
// monitor from the touchpad's own node.
INSTANTIATE_TEST_SUITE_P(Recordings, EvdevFrameRoadTest,
                         ::testing::Values("CyPS2_Cypress_Trackpad.two_finger_tap",
                                           "CyPS2_Cypress_Trackpad.three_finger_tap",
                                           "CyPS2_Cypress_Trackpad.two_finger_press"));

// A mock whose buffer was full took only part of a packet (80 of its 144
// bytes, the fourth event cut short), so the read of it fails, as it did in
// a long run on a mocked touchpad. The node is opened again, and the next
// gesture acts.
TEST(EvdevReadErrorTest, AfterAShortWriteOnTheNodeTheNextGestureActs) {
    if (!UmockdevInput::available()) GTEST_SKIP() << "umockdev's preload library is not loaded";
    const evdev::Recording session = recording("CyPS2_Cypress_Trackpad.three_finger_tap");
    UmockdevInput devices;
    const QByteArray pad = devices.addDevice(session.device, kTouchpad);
    ASSERT_FALSE(pad.isEmpty());
    LiveEngine engine;
    GestureRule rule;
    rule.gesture = GestureDescriptor{GestureDescriptor::Kind::tap, 3, GestureDescriptor::Direction::right, 1};
    rule.action = GestureAction::newTab;
    engine.settings.setRules({rule});
    engine.trust.setTrusted(true);
    engine.frontmost.setBundleIdentifier(QStringLiteral("org.example.browser"));
    LogCapture log;
    engine.controller.toggleEnabled();
    ASSERT_TRUE(engine.controller.isListening());

    std::vector<input_event> packet(6);
    const std::uint16_t codes[] = {ABS_MT_SLOT, ABS_MT_TRACKING_ID, ABS_MT_POSITION_X, ABS_MT_POSITION_Y, BTN_TOUCH};
    for (std::size_t i = 0; i < 5; ++i) {
        packet[i].type = i == 4 ? EV_KEY : EV_ABS;
        packet[i].code = codes[i];
        packet[i].value = 1;
    }
    packet[5].type = EV_SYN;
    packet[5].code = SYN_REPORT;
    const QByteArray whole(reinterpret_cast<const char*>(packet.data()), qsizetype(packet.size() * sizeof(input_event)));
    ASSERT_TRUE(devices.writeBytes(pad, whole.left(80)));
    const auto readingAgain = [&] {
        for (const QString& line : log.texts("glidra.input", QtInfoMsg)) {
            if (line.startsWith(QStringLiteral("reading %1 (").arg(QString::fromLatin1(pad))) &&
                line.endsWith(QStringLiteral(") again"))) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(readingAgain, 10'000))
        << log.texts("glidra.input", QtWarningMsg).join(u'\n').toStdString();

    ASSERT_TRUE(devices.replay(pad, session.events));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !engine.system.poster.posted().empty(); }, 10'000))
        << engine.gestures.size() << " gestures, no action";
    ASSERT_EQ(engine.gestures.size(), 1u);
    EXPECT_EQ(engine.gestures[0].kind, GestureDescriptor::Kind::tap);
    EXPECT_EQ(engine.gestures[0].fingers, 3);
}

TEST(EvdevSlotTableTest, AFingerThatLandsWhereItsSlotWasLeftIsPlacedFromWhatTheKernelHeldAtOpen) {
    if (!UmockdevInput::available()) GTEST_SKIP() << "umockdev's preload library is not loaded";
    // A clickpad of 102 x 68 mm at 20 units a millimetre, pressure 0-255.
    // When the program opens it, slot 1 still holds where the finger of an
    // earlier touch lifted, (60, 34) mm, and the pad has slot 1 selected.
    const SyntheticPad size{.slots = 5, .width = 102, .height = 68, .unitsPerMillimetre = 20, .maximumPressure = 255};
    const auto fraction = [&size](float x, float y) { return std::pair{x / size.width, y / size.height}; };
    RecordingBuilder taps(size);
    const auto [heldX, heldY] = fraction(60, 34);
    taps.held(1, heldX, heldY).selected(1);
    // Two still two-finger taps 0.6 s apart, the second finger landing just
    // there: the kernel sends its tracking id and nothing else, and no
    // ABS_MT_SLOT. In the second tap it moves by a unit after 30 ms.
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < 9; ++i) {
            const auto [x0, y0] = fraction(35, 34);
            const auto [x1, y1] = fraction(60, k == 1 && i >= 3 ? 34.05f : 34);
            taps.place(1, 20 + k, x1, y1).press(1, 90).place(0, 10 + k, x0, y0).press(0, 90).fingers(2);
            taps.report(0.6 * k + 0.010 * i);
        }
        taps.lift(0).lift(1).fingers(0).report(0.6 * k + 0.09);
    }
    evdev::DeviceDescription pad = taps.recording().device;
    auto& keys = pad.eventBits[evdev::kEvKey];
    keys.assign(KEY_MAX / 8 + 1, 0);
    for (const unsigned code : {BTN_LEFT, BTN_TOUCH, BTN_TOOL_FINGER, BTN_TOOL_DOUBLETAP, BTN_TOOL_TRIPLETAP}) {
        keys[code / 8] |= std::uint8_t(1u << (code % 8));
    }
    SlotTable table;
    table.slots.resize(5);
    table.slots[1] = {-1, 1200, 680, 0, 0};
    table.currentSlot = 1;

    UmockdevInput devices;
    const QByteArray node = devices.addDevice(pad, kTouchpad, {}, table);
    ASSERT_FALSE(node.isEmpty());
    LiveEngine engine;
    engine.controller.toggleEnabled();
    engine.controller.setPracticeMode(true);
    ASSERT_TRUE(engine.controller.isListening());
    ASSERT_TRUE(devices.replay(node, taps.recording().events));
    Q_UNUSED(QTest::qWaitFor([&] { return engine.gestures.size() >= 2; }, 5'000));
    QTest::qWait(600);
    // Without the slots, the second finger would be nowhere (a one-finger
    // tap) or, from a table of zeros, at the top left corner until it moved.
    std::vector<std::string> seen;
    for (const auto& gesture : engine.gestures) {
        seen.push_back(std::string(enumRow(gesture.kind).raw) + " " + std::to_string(gesture.fingers) + " x" +
                       std::to_string(gesture.tapCount));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"tap 2 x1", "tap 2 x1"}));
}

TEST(EvdevRestingThumbTest, AHandAsItRestsAndLandsOnAMockedTouchpadIsRecognisedAsTheReplayToolRecognisesIt) {
    if (!UmockdevInput::available()) GTEST_SKIP() << "umockdev's preload library is not loaded";
    // On the Chromebook Pixel's pad, frames every 10 ms: a thumb rests near
    // the bottom edge while a finger lands above it and clicks, then while
    // two fingers land 0.5 s after the first and scroll up; then, with the
    // thumb gone, the button is reported 30 ms before the contact of the
    // finger that pressed it.
    using replay::synthetic::fingertip;
    using replay::synthetic::thumb;
    const SyntheticPad size = replay::synthetic::kPixelWithSizes;
    RecordingBuilder session(size);
    replay::synthetic::Hand hand(session, size);
    const replay::synthetic::Millimetres thumbAt{35, 8};
    int i = 0;
    for (; i < 50; ++i) hand.frame(0.01 * i, {thumb(1, thumbAt, i)});
    for (int k = 0; k < 40; ++k, ++i) {
        if (k == 20) hand.button(true);
        if (k == 32) hand.button(false);
        hand.frame(0.01 * i, {thumb(1, thumbAt, i), fingertip(1, 2, {55, 38}, k)});
    }
    for (int k = 0; k < 30; ++k, ++i) hand.frame(0.01 * i, {thumb(1, thumbAt, i)});
    for (int k = 0; k < 50; ++k, ++i) hand.frame(0.01 * i, {thumb(1, thumbAt, i), fingertip(1, 3, {50, 22}, k)});
    for (int k = 0; k <= 25; ++k, ++i) {
        const float y = 22 + 28 * float(k) / 25;
        hand.frame(0.01 * i, {thumb(1, thumbAt, i), fingertip(1, 3, {50, y}, 50 + k), fingertip(2, 4, {68, y}, k)});
    }
    hand.frame(0.01 * i++, {});
    for (int k = 0; k < 30; ++k, ++i) hand.frame(0.01 * i, {});
    hand.button(true);
    hand.frame(0.01 * i++, {});
    hand.frame(0.01 * i++, {});
    hand.frame(0.01 * i++, {});
    for (int k = 0; k < 10; ++k, ++i) {
        if (k == 8) hand.button(false);
        hand.frame(0.01 * i, {fingertip(0, 5, {50, 30}, k)});
    }
    hand.frame(0.01 * i, {});

    evdev::DeviceDescription pad = session.recording().device;
    auto& keys = pad.eventBits[evdev::kEvKey];
    keys.assign(KEY_MAX / 8 + 1, 0);
    for (const unsigned code : {BTN_LEFT, BTN_TOUCH, BTN_TOOL_FINGER, BTN_TOOL_DOUBLETAP, BTN_TOOL_TRIPLETAP}) {
        keys[code / 8] |= std::uint8_t(1u << (code % 8));
    }
    evdev::Recording recording = session.recording();
    recording.device = pad;
    const auto expected = descriptors(replay::replay(recording, {}).gestures);
    std::vector<std::string> seen;
    for (const auto& gesture : expected) {
        seen.push_back(std::string(enumRow(gesture.kind).raw) + " " + std::to_string(gesture.fingers));
    }
    ASSERT_EQ(seen, (std::vector<std::string>{"click 1", "swipe 2", "click 1"}));

    UmockdevInput devices;
    const QByteArray node = devices.addDevice(pad, kTouchpad);
    ASSERT_FALSE(node.isEmpty());
    LiveEngine engine;
    engine.controller.toggleEnabled();
    engine.controller.setPracticeMode(true);
    ASSERT_TRUE(engine.controller.isListening());
    ASSERT_TRUE(devices.replay(node, recording.events));
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.gestures.size() >= expected.size(); }, 10'000))
        << engine.gestures.size() << " of " << expected.size() << " gestures";
    QTest::qWait(600);
    EXPECT_EQ(engine.gestures, expected);
}

TEST(EvdevReaddedTouchpadTest, TheFirstTapOnATouchpadRemovedAndAddedAgainCounts) {
    if (!UmockdevInput::available()) GTEST_SKIP() << "umockdev's preload library is not loaded";
    const evdev::Recording tap = recording("CyPS2_Cypress_Trackpad.two_finger_tap");
    UmockdevInput devices;
    QByteArray node = devices.addDevice(tap.device, kTouchpad);
    ASSERT_FALSE(node.isEmpty());
    // Listening recovers from the hub's own news of touchpads coming and going.
    LiveEngine engine(LiveEngine::Pointer::sim, LiveEngine::Recovery::devices);
    engine.controller.toggleEnabled();
    engine.controller.setPracticeMode(true);
    ASSERT_TRUE(engine.controller.isListening());

    devices.removeDevice(node);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.controller.isListening(); }, 3'000));
    node = devices.addDevice(tap.device, kTouchpad);
    ASSERT_FALSE(node.isEmpty());
    // The user taps at once.
    QTest::qWait(200);
    ASSERT_TRUE(devices.replay(node, tap.events));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !engine.gestures.empty(); }, 3'000));
    EXPECT_EQ(descriptors(replay::replay(tap, {}).gestures), engine.gestures);
}

}  // namespace
}  // namespace glidra::test
