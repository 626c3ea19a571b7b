#include "platform/evdev/EvdevCodes.h"
#include "platform/evdev/FrameAssembler.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace glidra::evdev {
namespace {

using TouchSignal = FrameAssembler::TouchSignal;

// A two-slot pad: x 100...1100, y 0...500 (counted downwards), MT pressure 0...255.
DeviceDescription pad(int slots = 2, bool pressurePad = false) {
    DeviceDescription d;
    d.name = "test pad";
    d.axes[kAbsMtSlot] = AxisRange{0, slots - 1, 0, 0, 0};
    d.axes[kAbsMtPositionX] = AxisRange{100, 1100, 0, 0, 0};
    d.axes[kAbsMtPositionY] = AxisRange{0, 500, 0, 0, 0};
    d.axes[kAbsMtTrackingId] = AxisRange{0, 65535, 0, 0, 0};
    d.axes[kAbsMtPressure] = AxisRange{0, 255, 0, 0, 0};
    d.properties = {static_cast<std::uint8_t>(pressurePad ? 1u << kPropPressurepad : 0u)};
    return d;
}

// Feeds hand-written event scripts and keeps the frames. A second assembler
// is fed the same into one frame it keeps, as the reader does, and must
// close the same frames: nothing of an earlier frame may stay in it.
struct Script {
    FrameAssembler assembler;
    FrameAssembler intoKept;
    Frame kept;
    std::vector<Frame> frames;

    explicit Script(const DeviceDescription& device, TouchSignal signal = TouchSignal::touchKey)
        : assembler(device, FrameAssembler::Options{signal}), intoKept(device, FrameAssembler::Options{signal}) {}

    void seed(const FrameAssembler::DeviceState& state) {
        assembler.seed(state);
        intoKept.seed(state);
    }
    void reset() {
        assembler.reset();
        intoKept.reset();
    }

    Script& abs(std::uint16_t code, std::int32_t value) { return feed(kEvAbs, code, value); }
    Script& key(std::uint16_t code, std::int32_t value) { return feed(kEvKey, code, value); }
    Script& slot(std::int32_t s) { return abs(kAbsMtSlot, s); }
    Script& id(std::int32_t i) { return abs(kAbsMtTrackingId, i); }
    Script& at(std::int32_t x, std::int32_t y) { return abs(kAbsMtPositionX, x).abs(kAbsMtPositionY, y); }
    Script& dropped() { return feed(kEvSyn, kSynDropped, 0); }
    Frame report(double t) {
        const auto frame = assembler.feed(t, kEvSyn, kSynReport, 0);
        EXPECT_TRUE(frame.has_value());
        EXPECT_TRUE(intoKept.feed(EvdevEvent{t, kEvSyn, kSynReport, 0}, kept));
        EXPECT_EQ(kept, frame.value_or(Frame{})) << "the kept frame at " << t;
        frames.push_back(frame.value_or(Frame{}));
        return frames.back();
    }

private:
    Script& feed(std::uint16_t type, std::uint16_t code, std::int32_t value) {
        EXPECT_FALSE(assembler.feed(0, type, code, value).has_value()) << "only SYN_REPORT closes a frame";
        const Frame before = kept;
        EXPECT_FALSE(intoKept.feed(EvdevEvent{0, type, code, value}, kept));
        EXPECT_EQ(kept, before) << "only SYN_REPORT writes the frame";
        return *this;
    }
};

std::vector<std::int32_t> ids(const Frame& f) {
    std::vector<std::int32_t> out;
    for (const auto& c : f.contacts) out.push_back(c.id);
    return out;
}

TEST(FrameAssemblerTest, NormalisesFromTheLeftAndTheBottomAndClamps) {
    struct Case {
        std::int32_t x, y;
        float nx, ny;
    };
    for (const Case& c : {Case{100, 500, 0.0f, 0.0f}, Case{1100, 0, 1.0f, 1.0f}, Case{600, 125, 0.5f, 0.75f},
                          Case{350, 400, 0.25f, 0.2f}, Case{40, 530, 0.0f, 0.0f}, Case{1180, -12, 1.0f, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        Script s(pad());
        const Frame f = s.id(5).at(c.x, c.y).key(kBtnTouch, 1).report(0.5);
        ASSERT_EQ(f.contacts.size(), 1u);
        EXPECT_FLOAT_EQ(f.contacts[0].x, c.nx);
        EXPECT_FLOAT_EQ(f.contacts[0].y, c.ny);
        EXPECT_EQ(f.time, 0.5);
    }
}

TEST(FrameAssemblerTest, TheFirstSlotMayBeOmittedAndTheCurrentSlotPersists) {
    Script s(pad());
    // No ABS_MT_SLOT before the first contact: it is slot 0.
    s.id(10).at(100, 0).key(kBtnTouch, 1).report(0.00);
    s.slot(1).id(11).at(1100, 500).report(0.01);
    // Only slot 1 moves; the slot chosen in the previous frame still holds.
    const Frame f = s.abs(kAbsMtPositionX, 600).report(0.02);
    ASSERT_EQ(ids(f), (std::vector<std::int32_t>{10, 11}));
    EXPECT_FLOAT_EQ(f.contacts[0].x, 0.0f);
    EXPECT_FLOAT_EQ(f.contacts[1].x, 0.5f);
    EXPECT_FLOAT_EQ(f.contacts[1].y, 0.0f) << "unchanged values are not resent";
}

TEST(FrameAssemblerTest, ASlotThatLacksAnAxisIsHeldBackUntilItHasReportedBoth) {
    Script s(pad());
    EXPECT_TRUE(s.id(1).key(kBtnTouch, 1).report(0.00).contacts.empty());
    const Frame placed = s.at(600, 250).report(0.01);
    ASSERT_EQ(ids(placed), (std::vector<std::int32_t>{1}));
    EXPECT_FALSE(placed.contacts[0].standIn);

    // Slot 1's y is what the slot held before the reader started: unknown,
    // and not to be guessed, or the finger would seem to jump when it comes.
    EXPECT_EQ(ids(s.slot(1).id(2).abs(kAbsMtPositionX, 1100).report(0.02)), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(ids(s.slot(0).abs(kAbsMtPositionX, 610).report(0.03)), (std::vector<std::int32_t>{1}));
    const Frame located = s.slot(1).abs(kAbsMtPositionY, 100).report(0.04);
    ASSERT_EQ(ids(located), (std::vector<std::int32_t>{1, 2}));
    EXPECT_FALSE(located.contacts[1].standIn);
    EXPECT_TRUE(located.contacts[1].touching);
    EXPECT_FLOAT_EQ(located.contacts[1].x, 1.0f);
    EXPECT_FLOAT_EQ(located.contacts[1].y, 0.8f);

    // Counted beyond its slots, the pad has lost track of its fingers: the
    // one it names without placing is among the counted ones, at the centroid.
    Script counted(pad());
    const Frame three =
        counted.id(1).at(600, 250).slot(1).id(2).key(kBtnTouch, 1).key(kBtnToolTripletap, 1).report(0.0);
    ASSERT_EQ(three.contacts.size(), 3u);
    EXPECT_EQ(three.contacts[0].id, 1);
    for (const auto& extra : {three.contacts[1], three.contacts[2]}) {
        EXPECT_TRUE(extra.standIn);
        EXPECT_FLOAT_EQ(extra.x, 0.5f);
        EXPECT_TRUE(extra.touching);
    }
    EXPECT_NE(three.contacts[1].id, three.contacts[2].id);
}

TEST(FrameAssemblerTest, WhatTheDeviceHeldBeforeItsFirstEventCountsAsReported) {
    // When the reader starts, a finger rests in slot 0 with BTN_TOUCH down,
    // slot 1 was left at (1100, 100) by a finger that has lifted, and the
    // pad has slot 1 selected.
    FrameAssembler::DeviceState state;
    state.slots = {{7, 600, 250, 40, 0}, {-1, 1100, 100, 0, 0}, {9, 0, 0, 0, 0}};
    state.currentSlot = 1;
    state.heldKeys = {kBtnTouch, kBtnToolFinger, kBtnLeft};
    Script s(pad());
    s.seed(state);
    // A finger lands in slot 1 where the last one lifted: the kernel sends its
    // tracking id and nothing else, and no ABS_MT_SLOT.
    const Frame f = s.id(8).key(kBtnToolFinger, 0).key(kBtnToolDoubletap, 1).report(0.0);
    ASSERT_EQ(ids(f), (std::vector<std::int32_t>{7, 8})) << "a slot the pad does not have is ignored";
    EXPECT_EQ(f.touchingCount(), 2) << "BTN_TOUCH was down";
    EXPECT_FLOAT_EQ(f.contacts[0].x, 0.5f);
    EXPECT_FLOAT_EQ(f.contacts[0].y, 0.5f);
    EXPECT_FLOAT_EQ(f.contacts[0].pressure, 40.0f / 255 * 100);
    EXPECT_FLOAT_EQ(f.contacts[1].x, 1.0f);
    EXPECT_FLOAT_EQ(f.contacts[1].y, 0.8f);
    EXPECT_TRUE(f.buttonChanges.empty()) << "a button held is no change";
    EXPECT_FALSE(f.buttons.left);
    EXPECT_EQ(s.key(kBtnTouch, 0).report(0.01).touchingCount(), 0);
}

// A reconnect while three fingers rest on a pad of two slots: the kernel
// sends the tool key again only when the count changes, so the count it
// holds is the one the fingers have.
TEST(FrameAssemblerTest, TheFingerCountTheKernelHeldAtOpenCountsBeyondTheSlots) {
    FrameAssembler::DeviceState state;
    state.slots = {{7, 600, 250, 40, 0}, {8, 700, 250, 40, 0}};
    state.heldKeys = {kBtnTouch, kBtnToolTripletap};
    Script s(pad());
    s.seed(state);
    const Frame f = s.abs(kAbsMtPositionX, 610).report(0.0);
    ASSERT_EQ(f.contacts.size(), 3u);
    EXPECT_TRUE(f.contacts[2].standIn);
    EXPECT_EQ(f.touchingCount(), 3);
}

// The slot the kernel says is selected is used only when the pad has it:
// the next position goes to slot 0 otherwise, never past the slots.
TEST(FrameAssemblerTest, ASelectedSlotThePadDoesNotHaveIsTakenAsTheFirst) {
    struct Case {
        int currentSlot;
        std::vector<std::int32_t> ids;
    };
    for (const Case& c : {Case{1, {5}}, Case{2, {5, 9}}, Case{3, {5, 9}}, Case{-1, {5, 9}}}) {
        SCOPED_TRACE(c.currentSlot);
        FrameAssembler::DeviceState state;
        state.slots = {{-1, 0, 0, 0, 0}, {9, 1100, 100, 40, 0}};
        state.currentSlot = c.currentSlot;
        state.heldKeys = {kBtnTouch};
        Script s(pad());
        s.seed(state);
        // A finger lands: the kernel sends its tracking id and place, and no
        // ABS_MT_SLOT while the selected slot stays.
        const Frame f = s.id(5).at(600, 250).report(0.0);
        EXPECT_EQ(ids(f), c.ids);
    }
}

TEST(FrameAssemblerTest, TrackingIdMinusOneFreesTheSlotAndTheSlotKeepsItsValues) {
    Script s(pad());
    s.id(1).at(600, 250).key(kBtnTouch, 1).slot(1).id(2).at(1100, 0).report(0.00);
    EXPECT_EQ(ids(s.id(-1).report(0.01)), (std::vector<std::int32_t>{1}));
    // A new finger in slot 1 that lands where the old one was sends no
    // position. (It comes back in the same touch, so it keeps its id.)
    const Frame again = s.id(3).report(0.02);
    ASSERT_EQ(ids(again), (std::vector<std::int32_t>{1, 2}));
    EXPECT_FALSE(again.contacts[1].standIn);
    EXPECT_FLOAT_EQ(again.contacts[1].x, 1.0f);
    EXPECT_TRUE(s.slot(0).id(-1).slot(1).id(-1).key(kBtnTouch, 0).report(0.03).contacts.empty());
}

TEST(FrameAssemblerTest, AContactBeforeBtnTouchHovers) {
    Script s(pad(), TouchSignal::touchKey);
    const Frame hovering = s.id(1).at(600, 250).key(kBtnToolFinger, 1).report(0.00);
    ASSERT_EQ(hovering.contacts.size(), 1u);
    EXPECT_FALSE(hovering.contacts[0].touching);
    EXPECT_EQ(hovering.touchingCount(), 0);
    EXPECT_TRUE(s.key(kBtnTouch, 1).report(0.01).contacts[0].touching);
    // Lifting off while still in range: hovering again, same finger.
    const Frame lifted = s.key(kBtnTouch, 0).report(0.02);
    ASSERT_EQ(ids(lifted), (std::vector<std::int32_t>{1}));
    EXPECT_FALSE(lifted.contacts[0].touching);
}

TEST(FrameAssemblerTest, TheTouchSignalModes) {
    {
        SCOPED_TRACE("tracking: a pad without BTN_TOUCH");
        Script s(pad(), TouchSignal::tracking);
        EXPECT_EQ(s.id(1).at(600, 250).report(0.0).touchingCount(), 1);
    }
    {
        SCOPED_TRACE("automatic: tracking until the pad shows it sends BTN_TOUCH");
        Script s(pad(), TouchSignal::automatic);
        EXPECT_EQ(s.id(1).at(600, 250).report(0.0).touchingCount(), 1);
        EXPECT_EQ(s.key(kBtnTouch, 1).report(0.1).touchingCount(), 1);
        EXPECT_EQ(s.key(kBtnTouch, 0).report(0.2).touchingCount(), 0);
        EXPECT_EQ(s.id(-1).report(0.3).contacts.size(), 0u);
        EXPECT_EQ(s.id(2).report(0.4).touchingCount(), 0) << "hovers until BTN_TOUCH";
    }
    {
        SCOPED_TRACE("a slot with a distance hovers in every mode");
        Script s(pad(), TouchSignal::tracking);
        EXPECT_EQ(s.id(1).at(600, 250).abs(kAbsMtDistance, 3).report(0.0).touchingCount(), 0);
        EXPECT_EQ(s.abs(kAbsMtDistance, 0).report(0.1).touchingCount(), 1);
    }
}

TEST(FrameAssemblerTest, FingersBeyondTheSlotsAreSynthesizedAtTheCentroid) {
    Script s(pad());
    s.id(1).at(100, 500).slot(1).id(2).at(1100, 0).key(kBtnTouch, 1).key(kBtnToolDoubletap, 1).report(0.00);
    const Frame three = s.key(kBtnToolDoubletap, 0).key(kBtnToolTripletap, 1).report(0.01);
    ASSERT_EQ(three.contacts.size(), 3u);
    const Frame::Contact& extra = three.contacts[2];
    EXPECT_TRUE(extra.standIn);
    EXPECT_TRUE(extra.touching);
    EXPECT_GE(extra.id, Frame::kSyntheticIdBase);
    EXPECT_FLOAT_EQ(extra.x, 0.5f);
    EXPECT_FLOAT_EQ(extra.y, 0.5f);

    // The id holds while the finger stays; a fourth finger gets its own.
    const Frame moved = s.slot(0).at(600, 250).report(0.02);
    EXPECT_EQ(moved.contacts[2].id, extra.id);
    EXPECT_FLOAT_EQ(moved.contacts[2].x, 0.75f);
    const Frame four = s.key(kBtnToolTripletap, 0).key(kBtnToolQuadtap, 1).report(0.03);
    ASSERT_EQ(four.contacts.size(), 4u);
    EXPECT_EQ(four.contacts[2].id, extra.id);
    EXPECT_NE(four.contacts[3].id, extra.id);
    // The last one added leaves first.
    const Frame backToThree = s.key(kBtnToolQuadtap, 0).key(kBtnToolTripletap, 1).report(0.04);
    EXPECT_EQ(ids(backToThree), (std::vector<std::int32_t>{1, 2, extra.id}));
    // A finger that lands in a later touch is a new one.
    s.key(kBtnToolTripletap, 0).key(kBtnTouch, 0).slot(0).id(-1).slot(1).id(-1).report(0.05);
    const Frame relanded = s.slot(0).id(3).slot(1).id(4).key(kBtnTouch, 1).key(kBtnToolTripletap, 1).report(0.06);
    ASSERT_EQ(relanded.contacts.size(), 3u);
    EXPECT_TRUE(relanded.contacts[2].standIn);
    EXPECT_NE(relanded.contacts[2].id, extra.id);
    EXPECT_NE(relanded.contacts[2].id, four.contacts[3].id);

    // Five fingers on a pad with a free slot: the slots are trusted, nothing is made up.
    Script roomy(pad(4));
    EXPECT_EQ(roomy.id(1).at(600, 250).key(kBtnTouch, 1).key(kBtnToolQuinttap, 1).report(0.0).contacts.size(), 1u);
}

TEST(FrameAssemblerTest, AFingerTheCountNamesButThePadHasNotPlacedStandsInUnderItsOwnId) {
    // Five slots, two fingers counted; slot 1's x is what the slot held
    // before the reader started, so only its y comes.
    Script s(pad(5));
    s.id(1).at(300, 250).slot(1).id(2).abs(kAbsMtPositionY, 100).key(kBtnTouch, 1).key(kBtnToolDoubletap, 1);
    const Frame named = s.report(0.00);
    ASSERT_EQ(ids(named), (std::vector<std::int32_t>{1, 2}));
    EXPECT_TRUE(named.contacts[1].standIn);
    EXPECT_TRUE(named.contacts[1].touching);
    EXPECT_FLOAT_EQ(named.contacts[1].x, 0.2f) << "at the centroid of the placed one";

    // The first finger moves; the stand-in goes with the centroid.
    const Frame moved = s.slot(0).abs(kAbsMtPositionX, 400).report(0.01);
    EXPECT_FLOAT_EQ(moved.contacts[1].x, 0.3f);
    // Its x comes: the same id, no jump to (1.0, 0.8), and from there it
    // moves as the pad says.
    const Frame placed = s.slot(1).abs(kAbsMtPositionX, 1100).report(0.02);
    ASSERT_EQ(ids(placed), (std::vector<std::int32_t>{1, 2}));
    EXPECT_FALSE(placed.contacts[1].standIn);
    EXPECT_FLOAT_EQ(placed.contacts[1].x, 0.3f);
    EXPECT_FLOAT_EQ(placed.contacts[1].y, 0.5f);
    const Frame onwards = s.abs(kAbsMtPositionX, 1000).abs(kAbsMtPositionY, 150).report(0.03);
    EXPECT_NEAR(onwards.contacts[1].x, 0.2f, 1e-6);
    EXPECT_NEAR(onwards.contacts[1].y, 0.4f, 1e-6);

    // Without a count above what is placed, nothing stands in.
    Script uncounted(pad(5));
    uncounted.id(1).at(300, 250).slot(1).id(2).abs(kAbsMtPositionY, 100).key(kBtnTouch, 1).key(kBtnToolFinger, 1);
    EXPECT_EQ(ids(uncounted.report(0.0)), (std::vector<std::int32_t>{1}));
}

// A pad of 100 x 65 mm (x 100...1100, y 0...500 counted downwards; it says
// no size): a thumb rests in slot 0, by default near the bottom edge (0.04 of
// the pad) pressing 80 of 255, and `later` after it a fingertip lands in slot
// 1 at (0.4, 0.5), 31 mm away, pressing 100. The thumb lands at `start`.
// Returns the frame with both.
Frame thumbThenFinger(Script& s, double later, std::int32_t thumbPressure = 80, std::int32_t thumbY = 480,
                      std::int32_t thumbX = 600, double start = 0) {
    s.slot(0).id(1).at(thumbX, thumbY).abs(kAbsMtPressure, thumbPressure).key(kBtnTouch, 1).key(kBtnToolFinger, 1);
    for (double t = 0; t < later - 1e-9; t += 0.05) s.report(start + t);
    return s.slot(1)
        .id(2)
        .at(500, 250)
        .abs(kAbsMtPressure, 100)
        .key(kBtnToolFinger, 0)
        .key(kBtnToolDoubletap, 1)
        .report(start + later);
}

std::vector<bool> restingOf(const Frame& f) {
    std::vector<bool> out;
    for (const auto& c : f.contacts) out.push_back(c.resting);
    return out;
}

// Five fingertips tap the pad in turn, each pressing `pressure` at most: what
// its fingers press is learnt. Ends with nothing down, at 1 s.
void learnFingers(Script& s, std::int32_t pressure) {
    for (int i = 0; i < 5; ++i) {
        s.slot(0).id(100 + i).at(500, 200).abs(kAbsMtPressure, pressure).key(kBtnTouch, 1).key(kBtnToolFinger, 1);
        s.report(0.2 * i);
        s.report(0.2 * i + 0.05);
        s.id(-1).key(kBtnTouch, 0).key(kBtnToolFinger, 0).report(0.2 * i + 0.1);
    }
}

TEST(FrameAssemblerTest, AThumbOrPalmAtRestIsNoFingerAtWorkUntilItMovesWithPurpose) {
    Script s(pad());
    const Frame landed = thumbThenFinger(s, 0.5);
    EXPECT_EQ(restingOf(landed), (std::vector<bool>{true, false}));
    EXPECT_EQ(landed.touchingCount(), 2) << "a resting thumb still touches";
    EXPECT_EQ(ids(landed), (std::vector<std::int32_t>{1, 2})) << "a finger landing beside a thumb keeps its id";
    // It stays resting once the finger has gone, and while it moves 5 mm...
    EXPECT_EQ(restingOf(s.id(-1).key(kBtnToolDoubletap, 0).key(kBtnToolFinger, 1).report(0.55)),
              (std::vector<bool>{true}));
    EXPECT_EQ(restingOf(s.slot(0).abs(kAbsMtPositionX, 650).report(0.6)), (std::vector<bool>{true}));
    // ...and is a finger again once it has moved 7 mm, for as long as it stays.
    EXPECT_EQ(restingOf(s.abs(kAbsMtPositionX, 680).report(0.65)), (std::vector<bool>{false}));
    EXPECT_EQ(restingOf(s.abs(kAbsMtPositionX, 600).report(0.7)), (std::vector<bool>{false}));

    // Where and when it came decide; how firmly it presses is no gate.
    struct Case {
        const char* what;
        DeviceDescription device;
        double later;
        std::int32_t pressure;
        std::int32_t y;
        std::int32_t x;
        std::vector<bool> expected;
    };
    DeviceDescription withoutPressure = pad();
    withoutPressure.axes.erase(kAbsMtPressure);
    DeviceDescription withSizes = withoutPressure;
    withSizes.axes[kAbsMtTouchMajor] = AxisRange{0, 1878, 0, 0, 0};
    DeviceDescription semiMultitouch = pad();
    semiMultitouch.properties = {std::uint8_t(1u << kPropSemiMt)};
    const Case cases[] = {
        {"a finger landing only 0.2 s after it", pad(), 0.2, 80, 480, 600, {false, false}},
        {"pressing less than the finger", pad(), 0.5, 60, 480, 600, {true, false}},
        {"above the bottom quarter", pad(), 0.5, 80, 360, 600, {false, false}},
        {"beneath the finger, 21 mm away", pad(), 0.5, 80, 410, 500, {false, false}},
        {"on a pressure pad", pad(2, true), 0.5, 80, 480, 600, {true, false}},
        {"on a pad that reports size", withSizes, 0.5, 0, 480, 600, {true, false}},
        {"on a pad that reports neither", withoutPressure, 0.5, 0, 480, 600, {true, false}},
        // Its two contacts are the corners of a box, no fingers of their own.
        {"on a semi-multitouch pad", semiMultitouch, 0.5, 80, 480, 600, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script one(c.device);
        if (c.device.axes.contains(kAbsMtTouchMajor)) one.abs(kAbsMtTouchMajor, 8);
        EXPECT_EQ(restingOf(thumbThenFinger(one, c.later, c.pressure, c.y, c.x)), c.expected);
    }

    // Once the pad has learnt what its fingers press (100 of 255), a contact
    // pressing less than half that is a fingertip, wherever it lies, and one
    // pressing 1.6 times that is a palm, anywhere on the pad.
    struct Weighed {
        const char* what;
        std::int32_t pressure;
        std::int32_t y;
        std::int32_t x;
        std::vector<bool> expected;
    };
    const Weighed weighed[] = {
        {"a thumb pressing 80", 80, 480, 600, {true, false}},
        {"a light fingertip in the thumb's place", 45, 480, 600, {false, false}},
        {"a palm high up on the left", 170, 100, 150, {true, false}},
        {"a thumb as firm as the fingers there", 100, 100, 150, {false, false}},
    };
    for (const Weighed& w : weighed) {
        SCOPED_TRACE(w.what);
        Script learnt(pad());
        learnFingers(learnt, 100);
        EXPECT_EQ(restingOf(thumbThenFinger(learnt, 0.5, w.pressure, w.y, w.x, 1.0)), w.expected);
    }
}

TEST(FrameAssemblerTest, AContactThatStaysWhileTwoFingersMoveOnTogetherIsSetAsideAndTheyBeginAgain) {
    // A thumb at mid-height on the left; 0.5 s later two fingers land on the
    // right and scroll up together. Once they have gone 10 mm it rests, and
    // they carry on under new ids.
    Script s(pad(3));
    s.id(1).at(150, 250).abs(kAbsMtPressure, 80).key(kBtnTouch, 1).key(kBtnToolFinger, 1);
    for (double t = 0; t < 0.5 - 1e-9; t += 0.05) s.report(t);
    s.key(kBtnToolFinger, 0).key(kBtnToolTripletap, 1);
    s.slot(1).id(2).at(700, 300).abs(kAbsMtPressure, 100).slot(2).id(3).at(900, 300).abs(kAbsMtPressure, 100);
    std::vector<Frame> scroll;
    for (int k = 0; k <= 8; ++k) {
        s.slot(1).abs(kAbsMtPositionY, 300 - 12 * k).slot(2).abs(kAbsMtPositionY, 300 - 12 * k);
        scroll.push_back(s.report(0.5 + 0.01 * k));
    }
    // 9.4 mm after 6 frames, 10.9 mm after 7.
    EXPECT_EQ(restingOf(scroll[6]), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(ids(scroll[6]), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(restingOf(scroll[7]), (std::vector<bool>{true, false, false}));
    const std::vector<std::int32_t> renamed = ids(scroll[7]);
    ASSERT_EQ(renamed.size(), 3u);
    EXPECT_EQ(renamed[0], 1);
    for (const std::int32_t id : {renamed[1], renamed[2]}) {
        EXPECT_GE(id, Frame::kRenamedIdBase);
        EXPECT_LT(id, Frame::kSyntheticIdBase);
    }
    EXPECT_NE(renamed[1], renamed[2]);
    EXPECT_EQ(ids(scroll[8]), renamed) << "once, not at every frame";

    // Fingers that move towards each other, pinching towards a thumb that
    // anchors it, leave nothing behind them.
    Script pinch(pad(3));
    pinch.id(1).at(150, 250).abs(kAbsMtPressure, 80).key(kBtnTouch, 1).key(kBtnToolFinger, 1);
    for (double t = 0; t < 0.5 - 1e-9; t += 0.05) pinch.report(t);
    pinch.key(kBtnToolFinger, 0).key(kBtnToolTripletap, 1);
    pinch.slot(1).id(2).at(700, 100).abs(kAbsMtPressure, 100).slot(2).id(3).at(700, 400).abs(kAbsMtPressure, 100);
    Frame last;
    for (int k = 0; k <= 10; ++k) {
        pinch.slot(1).abs(kAbsMtPositionY, 100 + 10 * k).slot(2).abs(kAbsMtPositionY, 400 - 10 * k);
        last = pinch.report(0.5 + 0.01 * k);
    }
    EXPECT_EQ(restingOf(last), (std::vector<bool>{false, false, false}));
}

TEST(FrameAssemblerTest, AResetForgetsWhatRestedAndASecondFingerJudgesOnlyOnceItIsNoBrush) {
    Script s(pad());
    ASSERT_EQ(restingOf(thumbThenFinger(s, 0.5)), (std::vector<bool>{true, false}));
    // After a reset the same thumb and finger come back together: nothing
    // is known of either, and neither came first.
    s.reset();
    s.slot(0).id(1).at(600, 480).abs(kAbsMtPressure, 80).slot(1).id(2).at(500, 250).abs(kAbsMtPressure, 100);
    s.key(kBtnTouch, 1).key(kBtnToolDoubletap, 1);
    EXPECT_EQ(restingOf(s.report(1.0)), (std::vector<bool>{false, false}));

    // Brushes and stand-ins together: once the pad has learnt its fingers
    // (100 of 255), a thumb rests low; 0.5 s later a second contact lands
    // lightly, a possible brush, while the count names a third finger the pad
    // has not placed. While the second may be a brush it touches not, nor
    // does the stand-in, nor does it set the thumb aside; once it has lasted
    // 40 ms all touch and the thumb rests.
    Script b(pad(5));
    learnFingers(b, 100);
    b.slot(0).id(1).at(600, 480).abs(kAbsMtPressure, 80).key(kBtnTouch, 1).key(kBtnToolFinger, 1);
    for (double t = 1.0; t < 1.5 - 1e-9; t += 0.01) b.report(t);
    b.slot(1).id(2).at(300, 200).abs(kAbsMtPressure, 20).slot(2).id(3);
    b.key(kBtnToolFinger, 0).key(kBtnToolTripletap, 1);
    const Frame brushing = b.report(1.5);
    ASSERT_EQ(ids(brushing), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(restingOf(brushing), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(brushing.contacts[0].touching);
    EXPECT_FALSE(brushing.contacts[1].touching) << "a possible brush";
    EXPECT_TRUE(brushing.contacts[2].standIn);
    EXPECT_FALSE(brushing.contacts[2].touching) << "a stand-in touches as the placed fingers do";
    // Its age one frame ahead decides: 40 ms by the next frame.
    const Frame deliberate = b.report(1.52);
    ASSERT_EQ(deliberate.contacts.size(), 3u);
    EXPECT_EQ(restingOf(deliberate), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(deliberate.contacts[1].touching);
    EXPECT_TRUE(deliberate.contacts[2].touching);

    // Nor does a possible brush count beside a finger that lies low and
    // still: a thumb rests since a finger landed far beside it, low too, and
    // 0.5 s later a light contact lands far from both.
    Script r(pad(5));
    learnFingers(r, 100);
    r.slot(0).id(1).at(600, 480).abs(kAbsMtPressure, 80).key(kBtnTouch, 1).key(kBtnToolFinger, 1);
    for (double t = 1.0; t < 1.5 - 1e-9; t += 0.05) r.report(t);
    r.slot(1).id(2).at(150, 470).abs(kAbsMtPressure, 100).key(kBtnToolFinger, 0).key(kBtnToolDoubletap, 1);
    for (double t = 1.5; t < 2.0 - 1e-9; t += 0.05) r.report(t);
    ASSERT_EQ(restingOf(r.frames.back()), (std::vector<bool>{true, false}));
    r.slot(2).id(3).at(900, 150).abs(kAbsMtPressure, 20).key(kBtnToolDoubletap, 0).key(kBtnToolTripletap, 1);
    EXPECT_EQ(restingOf(r.report(2.0)), (std::vector<bool>{true, false, false}));
}

TEST(FrameAssemblerTest, AFingerThatLandsWhereOneJustLeftIsThatFinger) {
    // Five slots (100 x 65 mm): fingers 1 and 2 are down; finger 2 leaves
    // its slot, and `after` later tracking id 9 lands `away` from where it
    // was, while finger 1 stays, or after it lifted too.
    struct Case {
        const char* what;
        double after;
        std::int32_t away;  // device units along x, 10 per millimetre
        bool firstStays;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"a frame later, 2 mm away", 0.01, 20, true, 2},
        {"in the same slot at once", 0.0, 10, true, 2},
        {"40 ms later, 5 mm away", 0.04, 50, true, 2},
        {"80 ms later", 0.08, 20, true, 9},
        {"12 mm away", 0.01, 120, true, 9},
        {"with no finger left down", 0.01, 20, false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script s(pad(5));
        s.id(1).at(300, 250).slot(1).id(2).at(600, 250).key(kBtnTouch, 1).key(kBtnToolDoubletap, 1);
        s.report(0.0);
        s.report(0.01);
        if (c.after > 0) {
            s.slot(1).id(-1).key(kBtnToolDoubletap, 0).key(kBtnToolFinger, 1);
            if (!c.firstStays) s.slot(0).id(-1).key(kBtnTouch, 0).key(kBtnToolFinger, 0);
            s.report(0.02);
        }
        if (!c.firstStays) s.key(kBtnTouch, 1);
        const int slot = c.after > 0 ? 2 : 1;
        s.slot(slot).id(9).at(600 + c.away, 250).key(kBtnToolFinger, 0).key(kBtnToolDoubletap, c.firstStays ? 1 : 0);
        if (!c.firstStays) s.key(kBtnToolFinger, 1);
        const Frame back = s.report(0.02 + c.after);
        ASSERT_FALSE(back.contacts.empty());
        EXPECT_EQ(back.contacts.back().id, c.expected);
    }
}

TEST(FrameAssemblerTest, OnPadsOfTwoSlotsAFingerThatComesBackInTheSameTouchKeepsItsId) {
    // Old pads lose a finger for a frame or two in mid-touch, from the count
    // or from a slot, and find it again (3, 2, 3 or 2, 1, 2 fingers).
    Script s(pad());
    const Frame three =
        s.id(1).at(200, 250).slot(1).id(2).at(400, 250).key(kBtnTouch, 1).key(kBtnToolTripletap, 1).report(0.00);
    const std::int32_t third = three.contacts[2].id;
    EXPECT_EQ(s.key(kBtnToolTripletap, 0).key(kBtnToolDoubletap, 1).report(0.01).contacts.size(), 2u);
    EXPECT_EQ(ids(s.key(kBtnToolDoubletap, 0).key(kBtnToolTripletap, 1).report(0.02)),
              (std::vector<std::int32_t>{1, 2, third}));
    // The pad gives slot 1 a new tracking id when the second finger comes back.
    EXPECT_EQ(ids(s.slot(1).id(-1).key(kBtnToolTripletap, 0).key(kBtnToolFinger, 1).report(0.03)),
              (std::vector<std::int32_t>{1}));
    EXPECT_EQ(ids(s.id(5).at(420, 250).key(kBtnToolFinger, 0).key(kBtnToolTripletap, 1).report(0.04)),
              (std::vector<std::int32_t>{1, 2, third}));
    // A finger swapped within one frame is as good as one that came back.
    EXPECT_EQ(ids(s.id(6).at(440, 250).report(0.05)), (std::vector<std::int32_t>{1, 2, third}));

    // Once every finger has lifted, the next touch is new.
    s.key(kBtnToolTripletap, 0).key(kBtnTouch, 0).slot(0).id(-1).slot(1).id(-1).report(0.06);
    EXPECT_EQ(ids(s.slot(0).id(7).at(200, 250).key(kBtnTouch, 1).key(kBtnToolFinger, 1).report(0.07)),
              (std::vector<std::int32_t>{7}));
    EXPECT_EQ(ids(s.slot(1).id(8).at(400, 250).key(kBtnToolFinger, 0).key(kBtnToolDoubletap, 1).report(0.08)),
              (std::vector<std::int32_t>{7, 8}));

    // A pad with more slots tells its fingers apart: one that lands away
    // from where the last one left is new.
    Script roomy(pad(3));
    roomy.id(1).at(200, 250).slot(1).id(2).at(400, 250).key(kBtnTouch, 1).report(0.00);
    roomy.id(-1).report(0.01);
    EXPECT_EQ(ids(roomy.id(3).at(700, 250).report(0.02)), (std::vector<std::int32_t>{1, 3}));
}

TEST(FrameAssemblerTest, TheCornersOfASemiMultitouchBoxArePassedOnLevel) {
    DeviceDescription semi = pad();
    semi.properties = {std::uint8_t(1u << kPropSemiMt)};
    // Slot 0 has id 1 at (x0, y0), slot 1 id `id1` at (x1, y1), in the pad's
    // units (x 100...1100, y 0...500 downwards).
    struct Case {
        const char* what;
        std::int32_t x0, y0, x1, y1, id1;
        float left, right, y;
    };
    const Case cases[] = {
        // Corners 0.6 wide and 0.8 high: 1.0 apart, centred.
        {"a box about the centre", 300, 50, 900, 450, 2, 0.0f, 1.0f, 0.5f},
        {"a flat box", 300, 250, 700, 250, 2, 0.2f, 0.6f, 0.5f},
        {"a tall box", 600, 100, 600, 300, 2, 0.3f, 0.7f, 0.6f},
        // The diagonal would reach past the right edge: moved in, still 0.4 apart.
        {"a tall box at the right edge", 1100, 0, 1100, 200, 2, 0.6f, 1.0f, 0.8f},
        {"the lower id on the left", 300, 250, 700, 250, 0, 0.6f, 0.2f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script s(semi);
        const Frame f = s.id(1).at(c.x0, c.y0).slot(1).id(c.id1).at(c.x1, c.y1).key(kBtnTouch, 1).report(0.0);
        ASSERT_EQ(f.contacts.size(), 2u);
        EXPECT_NEAR(f.contacts[0].x, c.left, 1e-6);
        EXPECT_NEAR(f.contacts[1].x, c.right, 1e-6);
        EXPECT_NEAR(f.contacts[0].y, c.y, 1e-6);
        EXPECT_NEAR(f.contacts[1].y, c.y, 1e-6);
    }

    // A pad that tracks its fingers keeps them where they are.
    Script s(pad());
    const Frame f = s.id(1).at(300, 50).slot(1).id(2).at(900, 450).key(kBtnTouch, 1).report(0.0);
    EXPECT_FLOAT_EQ(f.contacts[0].x, 0.2f);
    EXPECT_FLOAT_EQ(f.contacts[0].y, 0.9f);
    // One finger on a semi-multitouch pad is where it is.
    Script one(semi);
    EXPECT_FLOAT_EQ(one.id(1).at(300, 50).key(kBtnTouch, 1).report(0.0).contacts[0].y, 0.9f);
}

TEST(FrameAssemblerTest, SynthesizedFingersFollowTheTouchOfTheTrackedOnes) {
    Script s(pad());
    const Frame f =
        s.id(1).at(100, 500).slot(1).id(2).at(1100, 0).key(kBtnToolTripletap, 1).abs(kAbsMtPressure, 51).report(0.0);
    ASSERT_EQ(f.contacts.size(), 3u);
    EXPECT_EQ(f.touchingCount(), 0) << "no BTN_TOUCH yet: all three hover";
    // Slot 0 has reported no pressure, slot 1 a fifth of its range (20).
    EXPECT_FLOAT_EQ(f.contacts[2].pressure, 10.0f) << "the mean pressure of the tracked contacts";
}

TEST(FrameAssemblerTest, AfterSynDroppedNoTouchThatSpannedTheGapIsDelivered) {
    Script s(pad());
    s.id(1).at(600, 250).key(kBtnTouch, 1).slot(1).id(2).at(700, 250).key(kBtnToolDoubletap, 1).report(0.00);
    s.slot(0).at(610, 250).report(0.01);
    // Events lost; the damaged packet still moves a finger.
    const Frame interrupted = s.dropped().slot(1).at(720, 260).report(0.02);
    EXPECT_TRUE(interrupted.interrupted);
    EXPECT_TRUE(interrupted.contacts.empty());
    // The fingers go on moving, one lifts, another lands: all withheld.
    std::vector<Frame> meanwhile;
    meanwhile.push_back(s.slot(0).at(650, 250).report(0.03));
    meanwhile.push_back(s.report(0.04));
    meanwhile.push_back(s.slot(1).id(-1).key(kBtnToolDoubletap, 0).key(kBtnToolFinger, 1).report(0.05));
    meanwhile.push_back(s.id(7).at(300, 300).key(kBtnToolFinger, 0).key(kBtnToolDoubletap, 1).report(0.06));
    for (const Frame& f : meanwhile) {
        EXPECT_FALSE(f.interrupted);
        EXPECT_TRUE(f.contacts.empty()) << f.time;
    }
    // Every finger up: delivery resumes with the next touch.
    EXPECT_TRUE(
        s.slot(0).id(-1).slot(1).id(-1).key(kBtnTouch, 0).key(kBtnToolDoubletap, 0).report(0.07).contacts.empty());
    const Frame next = s.slot(0).id(8).at(600, 250).key(kBtnTouch, 1).key(kBtnToolFinger, 1).report(0.08);
    EXPECT_EQ(ids(next), (std::vector<std::int32_t>{8}));
    EXPECT_EQ(next.touchingCount(), 1);

    // The first frame without the two fingers is the interrupted one, not a
    // plain lift; they never come back.
    for (const auto& f : s.frames) {
        if (f.time >= 0.08) continue;
        EXPECT_EQ(f.contacts.size(), f.time < 0.02 ? 2u : 0u) << f.time;
        EXPECT_EQ(f.interrupted, f.time == 0.02) << f.time;
    }
}

TEST(FrameAssemblerTest, AReleaseLostInTheGapEndsTheWithholdingOnceTheKeysSayTheFingersAreGone) {
    Script s(pad());
    s.id(1).at(600, 250).key(kBtnTouch, 1).key(kBtnToolFinger, 1).report(0.00);
    // The packet with the slot's -1 was lost; only the keys come through.
    s.dropped().report(0.01);
    EXPECT_TRUE(s.key(kBtnTouch, 0).key(kBtnToolFinger, 0).report(0.02).contacts.empty());
    const Frame next = s.id(2).at(300, 100).key(kBtnTouch, 1).key(kBtnToolFinger, 1).report(0.03);
    EXPECT_EQ(ids(next), (std::vector<std::int32_t>{2}));
}

TEST(FrameAssemblerTest, ADropWithTheFingersAlreadyUpOnlyMarksTheFrame) {
    Script s(pad());
    const Frame f = s.dropped().report(0.0);
    EXPECT_TRUE(f.interrupted);
    EXPECT_EQ(s.id(1).at(600, 250).key(kBtnTouch, 1).report(0.1).touchingCount(), 1);
}

TEST(FrameAssemblerTest, PressureRule) {
    struct Case {
        std::int32_t value;
        bool pressurePad;
        float raw;
    };
    const AxisRange range{0, 255, 0, 0, 0};
    for (const Case& c : {Case{0, true, 0}, Case{51, true, 200}, Case{255, true, 1000}, Case{0, false, 0},
                          Case{255, false, 100}, Case{400, false, 100}, Case{-5, true, 0}}) {
        EXPECT_FLOAT_EQ(FrameAssembler::rawPressure(c.value, range, c.pressurePad), c.raw)
            << c.value << (c.pressurePad ? " on a pressure pad" : "");
    }
    // An offset range: the fraction is taken from its minimum.
    EXPECT_FLOAT_EQ(FrameAssembler::rawPressure(60, AxisRange{10, 110, 0, 0, 0}, true), 500);

    // Through the assembler: per contact on a pressure pad...
    Script force(pad(2, true));
    const Frame pressed = force.id(1).at(600, 250).abs(kAbsMtPressure, 51).key(kBtnTouch, 1).report(0.0);
    EXPECT_FLOAT_EQ(pressed.contacts[0].pressure, 200);
    // ...and on an ordinary pad the hardest touch stays well below the light threshold.
    Script ordinary(pad());
    EXPECT_LT(ordinary.id(1).at(600, 250).abs(kAbsMtPressure, 255).key(kBtnTouch, 1).report(0.0).contacts[0].pressure,
              200);
}

// One finger in slot 0 with tracking id `id`, landing at `start` on x
// `x0` and moving `dx` a frame, with one frame every `interval` pressing the
// values given; then it lifts. Returns the frames of the touch and its lift.
std::vector<Frame> touch(Script& s, std::int32_t id, double start, double interval,
                         const std::vector<std::int32_t>& pressures, std::int32_t x0 = 600, std::int32_t dx = 0) {
    std::vector<Frame> frames;
    for (std::size_t i = 0; i < pressures.size(); ++i) {
        if (i == 0) s.id(id).key(kBtnTouch, 1);
        s.at(x0 + dx * std::int32_t(i), 250).abs(kAbsMtPressure, pressures[i]);
        frames.push_back(s.report(start + interval * double(i)));
    }
    frames.push_back(s.id(-1).key(kBtnTouch, 0).report(start + interval * double(pressures.size())));
    return frames;
}

// The first frame in which the finger touches, if any.
std::optional<std::size_t> firstTouching(const std::vector<Frame>& frames) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].touchingCount() > 0) return i;
    }
    return std::nullopt;
}

TEST(FrameAssemblerTest, ABrushIsNoTouchOnceThePadHasLearntItsDeliberatePresses) {
    // Presses with peaks of 87 to 111 on the 0-255 axis (a median of 100);
    // after five of them a contact touches once it presses 50, or once it
    // has lasted 40 ms.
    const std::vector<std::vector<std::int32_t>> presses = {
        {40, 87, 80}, {50, 95, 90, 70}, {60, 111, 100}, {45, 100, 98}, {70, 104, 90, 60}};
    struct Case {
        const char* what;
        double interval;
        std::vector<std::int32_t> pressures;
        std::optional<std::size_t> touchesAt;  // frame index
    };
    const Case cases[] = {
        {"a 29 ms brush at 36", 0.0097, {30, 36, 36}, std::nullopt},
        {"a brush at 36 that lifts before 40 ms, on a pad of 140 frames a second",
         0.007,
         {30, 36, 36, 36, 36},
         std::nullopt},
        {"a press that passes half the median in its third frame", 0.010, {20, 45, 55, 90, 95}, 2},
        {"a press that starts firm", 0.010, {60, 90, 95}, 0},
        {"a light touch, after 30 ms at 100 frames a second", 0.010, {30, 30, 30, 30, 30, 30}, 3},
        {"a light touch, after 36 ms at 83 frames a second", 0.012, {30, 30, 30, 30, 30, 30}, 3},
        {"a light touch, after 35 ms at 140 frames a second", 0.007, {30, 30, 30, 30, 30, 30, 30, 30}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script s(pad());
        double t = 0;
        std::int32_t id = 1;
        for (const auto& press : presses) {
            const auto frames = touch(s, id++, t, 0.010, press);
            EXPECT_EQ(firstTouching(frames), 0u) << "every contact touches while the pad learns";
            t += 0.5;
        }
        // It slides 20 units (0.02 of the pad) a frame.
        const auto frames = touch(s, id, t, c.interval, c.pressures, 600, 20);
        const auto at = firstTouching(frames);
        ASSERT_EQ(at, c.touchesAt);
        if (!at) continue;
        EXPECT_LE(frames[*at].time - t, FrameAssembler::kBrushTime + 1e-9) << "it never waits longer";
        EXPECT_NEAR(frames[*at].contacts[0].x, 0.5f, 1e-6) << "it touches first where it landed";
        if (*at + 1 < frames.size() - 1) {
            EXPECT_NEAR(frames[*at + 1].contacts[0].x, 0.5 + 0.02 * double(*at + 1), 1e-6);
        }
        for (std::size_t i = *at; i + 1 < frames.size(); ++i) EXPECT_EQ(frames[i].touchingCount(), 1) << i;
    }
}

TEST(FrameAssemblerTest, ThePadLearnsFromItsLastDeliberatePressesOnly) {
    Script s(pad());
    double t = 0;
    std::int32_t id = 1;
    const auto next = [&](const std::vector<std::int32_t>& pressures) {
        const auto frames = touch(s, id++, t, 0.010, pressures);
        t += 0.5;
        return firstTouching(frames);
    };
    // Four presses: too few to judge by, so a brush among them touches.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(next({100, 100}), 0u);
    EXPECT_EQ(next({36, 36}), 0u);
    // Its peak counts among the five: a median of 100 still.
    EXPECT_EQ(next({36, 36}), std::nullopt);
    // A soft hand: its touches become deliberate by lasting, and their peaks
    // bring the median down until a touch of 20 is one at once.
    for (int i = 0; i < 9; ++i) next({20, 20, 20, 20, 20, 20});
    EXPECT_EQ(next({20, 20, 20}), 0u);
    // Brushes that never touched leave the median where it is: a touch of 8
    // still waits.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(next({8, 8}), std::nullopt);
    EXPECT_EQ(next({8, 8, 8, 8, 8}), 3u);

    // A pad without contact pressure has no brush rule.
    DeviceDescription d = pad();
    d.axes.erase(kAbsMtPressure);
    Script plain(d);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(firstTouching(touch(plain, i + 1, 0.5 * i, 0.010, {0, 0})), 0u);
}

// Six presses, three peaking at 60 and three at 100: the median is 80 and
// a contact touches at once from 40 on; neither middle peak alone decides.
TEST(FrameAssemblerTest, TheMedianOfAnEvenCountOfPeaksLiesBetweenTheTwoMiddleOnes) {
    struct Case {
        std::int32_t pressure;
        std::optional<std::size_t> touchesAt;
    };
    for (const Case& c : {Case{45, 0}, Case{41, 0}, Case{35, 3}, Case{29, 3}}) {
        SCOPED_TRACE(c.pressure);
        Script s(pad());
        double t = 0;
        std::int32_t id = 1;
        for (const std::int32_t peak : {60, 60, 60, 100, 100, 100}) {
            touch(s, id++, t, 0.010, {peak, peak});
            t += 0.5;
        }
        EXPECT_EQ(firstTouching(touch(s, id, t, 0.010, std::vector<std::int32_t>(6, c.pressure))), c.touchesAt);
    }
}

TEST(FrameAssemblerTest, PadPressureStandsInForMissingContactPressure) {
    DeviceDescription d = pad();
    d.axes.erase(kAbsMtPressure);
    d.axes[kAbsPressure] = AxisRange{0, 127, 0, 0, 0};
    Script s(d);
    const Frame f = s.id(1).at(600, 250).slot(1).id(2).at(700, 250).abs(kAbsPressure, 127).key(kBtnTouch, 1).report(0);
    ASSERT_EQ(f.contacts.size(), 2u);
    EXPECT_FLOAT_EQ(f.contacts[0].pressure, 100);
    EXPECT_FLOAT_EQ(f.contacts[1].pressure, 100);

    d.axes.erase(kAbsPressure);
    Script none(d);
    EXPECT_EQ(none.id(1).at(600, 250).abs(kAbsPressure, 127).key(kBtnTouch, 1).report(0).contacts[0].pressure, 0);
}

TEST(FrameAssemblerTest, ButtonsReportStateAndChanges) {
    Script s(pad());
    const Frame down = s.key(kBtnLeft, 1).report(0.0);
    EXPECT_TRUE(down.buttons.left);
    EXPECT_EQ(down.buttonChanges, (std::vector<Frame::ButtonChange>{{Frame::Button::left, true}}));
    const Frame held = s.key(kBtnLeft, 2).report(0.1);  // autorepeat
    EXPECT_TRUE(held.buttons.left);
    EXPECT_TRUE(held.buttonChanges.empty());
    const Frame up = s.key(kBtnLeft, 0).key(kBtnRight, 1).report(0.2);
    EXPECT_EQ(up.buttons, (Frame::Buttons{false, true, false}));
    EXPECT_EQ(up.buttonChanges,
              (std::vector<Frame::ButtonChange>{{Frame::Button::left, false}, {Frame::Button::right, true}}));
}

TEST(FrameAssemblerTest, OddInputIsIgnoredRatherThanTrusted) {
    Script s(pad());
    s.id(1).at(600, 250).key(kBtnTouch, 1).report(0.0);
    // A slot the pad does not have: its events go nowhere, until a real slot is chosen.
    s.slot(9).id(99).at(100, 0).slot(-1).id(98).report(0.1);
    const Frame f = s.slot(1).id(2).at(1100, 0).report(0.2);
    EXPECT_EQ(ids(f), (std::vector<std::int32_t>{1, 2}));
    EXPECT_FLOAT_EQ(f.contacts[0].x, 0.5f);
    // Unknown types and codes, SYN_MT_REPORT and SYN_CONFIG change nothing.
    FrameAssembler& a = s.assembler;
    EXPECT_FALSE(a.feed(0.3, kEvMsc, 5, 77).has_value());
    EXPECT_FALSE(a.feed(0.3, kEvSyn, kSynMtReport, 0).has_value());
    EXPECT_FALSE(a.feed(0.3, 0x1f, 0x2ff, -1).has_value());
    EXPECT_EQ(ids(s.report(0.3)), (std::vector<std::int32_t>{1, 2}));

    // A device without multitouch positions gives frames, but no contacts.
    DeviceDescription single;
    single.axes[kAbsX] = AxisRange{0, 100, 0, 0, 0};
    Script plain(single);
    const Frame p = plain.id(1).key(kBtnTouch, 1).key(kBtnLeft, 1).report(0.0);
    EXPECT_TRUE(p.contacts.empty());
    EXPECT_TRUE(p.buttons.left);
}

TEST(FrameAssemblerTest, ResetForgetsEverything) {
    Script s(pad());
    s.id(1).at(600, 250).key(kBtnTouch, 1).key(kBtnLeft, 1).slot(1).report(0.0);
    s.reset();
    const Frame f = s.id(2).report(0.1);
    EXPECT_EQ(ids(f), std::vector<std::int32_t>{}) << "slot 0 again, and its position is unknown";
    EXPECT_FALSE(f.buttons.left);
    EXPECT_EQ(s.at(600, 250).report(0.2).touchingCount(), 0) << "BTN_TOUCH forgotten";

    // What the pad learnt of its presses too: a light touch after a reset
    // (another pad, another hand) touches at once.
    Script learnt(pad());
    for (std::int32_t id = 1; id <= 5; ++id) touch(learnt, id, 0.5 * id, 0.010, {100, 100});
    ASSERT_EQ(firstTouching(touch(learnt, 6, 3.0, 0.010, {30, 30, 30, 30, 30})), 3u) << "a brush, until 40 ms";
    learnt.reset();
    EXPECT_EQ(firstTouching(touch(learnt, 7, 4.0, 0.010, {30, 30, 30, 30, 30})), 0u);
}

}  // namespace
}  // namespace glidra::evdev
