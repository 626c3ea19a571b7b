// Recordings of hands as they really rest and land on touchpads: a thumb that
// rests while a finger clicks or two fingers scroll, a second finger that
// lands late, a button reported before the contact that pressed it, a finger
// whose place a recording never gives, and a finger that settles as it lands
// and wobbles as it lifts. Made up event by event on the pads that such
// recordings came from, with their sizes, resolutions, axes and timings.

#include "replay/Replay.h"
#include "support/RecordingBuilder.h"
#include "tools/SyntheticPads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace glidra::replay {
namespace {

using synthetic::Finger;
using synthetic::fingertip;
using synthetic::Hand;
using synthetic::kChromebookPixel;
using synthetic::kLenovo;
using synthetic::kPixelWithSizes;
using synthetic::kSamsung;
using synthetic::Millimetres;
using synthetic::placeAt;
using synthetic::RecordingBuilder;
using synthetic::repeated;
using synthetic::replayed;
using synthetic::thumb;
using test::SyntheticPad;

// A clickpad of a 2015 laptop reports neither size nor pressure.
const SyntheticPad kPlainClickpad{.slots = 5, .width = 100.0f, .height = 68.0f, .unitsPerMillimetre = 12};

constexpr double kInterval = 0.010;

TEST(HandRecordingTest, AThumbRestingOnTheBottomOfThePadIsNoFingerOfAClick) {
    // The thumb rests from t0; `lead` later a finger lands above it, presses
    // the button 0.2 s after landing and lets it up 0.12 s later, then lifts;
    // the thumb lifts 0.3 s after that. Each click on its own pad and place.
    struct Click {
        SyntheticPad pad;
        Millimetres thumbAt;
        Millimetres fingerAt;
        double lead;
    };
    const Click clicks[] = {
        {kPixelWithSizes, {40, 8}, {55, 38}, 0.6},  {kPixelWithSizes, {25, 12}, {60, 30}, 1.1},
        {kPixelWithSizes, {70, 6}, {45, 45}, 0.35}, {kLenovo, {38, 9}, {52, 36}, 0.8},
        {kLenovo, {60, 7}, {40, 28}, 1.4},          {kLenovo, {30, 14}, {65, 40}, 0.45},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(testing::Message() << c.pad.width << " mm pad, thumb at " << c.thumbAt.x << ", " << c.thumbAt.y
                                        << " mm, finger " << c.lead << " s later");
        RecordingBuilder recording(c.pad);
        Hand hand(recording, c.pad);
        int i = 0;
        for (; kInterval * i < c.lead; ++i) hand.frame(kInterval * i, {thumb(1, c.thumbAt, i)});
        for (int k = 0; k < 40; ++k, ++i) {
            if (k == 20) hand.button(true);
            if (k == 32) hand.button(false);
            hand.frame(kInterval * i, {thumb(1, c.thumbAt, i), fingertip(1, 2, c.fingerAt, k)});
        }
        for (int k = 0; k < 30; ++k, ++i) hand.frame(kInterval * i, {thumb(1, c.thumbAt, i)});
        hand.frame(kInterval * i, {});
        EXPECT_EQ(replayed(recording), "click 1");
    }
}

TEST(HandRecordingTest, AFingerThatRestsBeforeItClicksWithAnotherIsAFingerOfTheClick) {
    // A finger rests 1 s low on the pad, a second one lands beside it (a
    // little higher, as the longer finger of a hand does) and the two click
    // together: a two-finger click, however low the resting finger lies and
    // however firmly it presses, on a pad that says nothing of size or
    // pressure as on those that do. A thumb that clicks alone is a finger
    // too.
    struct Case {
        const char* what;
        SyntheticPad pad;
        float height;  // of the resting finger, a fraction of the pad's
        bool pressesAsAThumb;
        bool second;
        const char* expected;
    };
    const Case cases[] = {
        {"a resting finger on a pad without size or pressure", kPlainClickpad, 0.13f, false, true, "click 2"},
        {"a light resting finger on a pad with pressure", kLenovo, 0.13f, false, true, "click 2"},
        {"a resting finger at 0.28 of the pad, pressing as a thumb", kPixelWithSizes, 0.28f, true, true, "click 2"},
        {"a resting finger at 0.24 of the pad, pressing as a thumb", kPixelWithSizes, 0.24f, true, true, "click 2"},
        {"a resting finger at 0.24 of the pad", kChromebookPixel, 0.24f, false, true, "click 2"},
        {"a thumb clicking alone", kPixelWithSizes, 0.13f, true, false, "click 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingBuilder recording(c.pad);
        Hand hand(recording, c.pad);
        const Millimetres rest{45, c.height * c.pad.height};
        const Millimetres beside{rest.x + 19, rest.y + 5};
        int i = 0;
        const auto first = [&](int frame) {
            return c.pressesAsAThumb ? thumb(1, rest, frame) : fingertip(0, 1, rest, frame);
        };
        for (; i < 100; ++i) hand.frame(kInterval * i, {first(i)});
        for (int k = 0; k < 30; ++k, ++i) {
            if (k == 10) hand.button(true);
            if (k == 22) hand.button(false);
            std::vector<Finger> fingers{first(i)};
            if (c.second) fingers.push_back(fingertip(1, 2, beside, k));
            hand.frame(kInterval * i, fingers);
        }
        hand.frame(kInterval * i, {});
        EXPECT_EQ(replayed(recording), c.expected);
    }
}

TEST(HandRecordingTest, TwoFingersScrollingAboveARestingThumbSwipeWithTwo) {
    // The thumb rests from t0; `lead` later two fingers land above it, the
    // second `apart` after the first, and scroll 28 mm in 0.25 s, then lift;
    // the thumb lifts 0.2 s later.
    struct Scroll {
        SyntheticPad pad;
        double lead;
        double apart;
        float dy;
        const char* expected;
    };
    const Scroll scrolls[] = {
        {kPixelWithSizes, 0.6, 0.0, 28, "swipe 2 up"},  {kPixelWithSizes, 0.9, 0.04, -28, "swipe 2 down"},
        {kLenovo, 0.5, 0.02, 28, "swipe 2 up"},         {kLenovo, 1.2, 0.0, -28, "swipe 2 down"},
        {kPixelWithSizes, 0.4, 0.25, 28, "swipe 2 up"},
    };
    for (const Scroll& s : scrolls) {
        SCOPED_TRACE(testing::Message() << s.pad.width << " mm pad, " << s.lead << " s, " << s.apart << " s apart, "
                                        << s.dy << " mm");
        RecordingBuilder recording(s.pad);
        Hand hand(recording, s.pad);
        const Millimetres thumbAt{35, 8};
        const float startY = s.dy > 0 ? 22.0f : 55.0f;
        int i = 0;
        for (; kInterval * i < s.lead; ++i) hand.frame(kInterval * i, {thumb(1, thumbAt, i)});
        const int apart = int(std::lround(s.apart / kInterval));
        for (int k = 0; k < apart; ++k, ++i) {
            hand.frame(kInterval * i, {thumb(1, thumbAt, i), fingertip(1, 2, {50, startY}, k)});
        }
        for (int k = 0; k <= 25; ++k, ++i) {
            const float y = startY + s.dy * float(k) / 25;
            hand.frame(kInterval * i,
                       {thumb(1, thumbAt, i), fingertip(1, 2, {50, y}, apart + k), fingertip(2, 3, {68, y + 2}, k)});
        }
        for (int k = 0; k < 20; ++k, ++i) hand.frame(kInterval * i, {thumb(1, thumbAt, i)});
        hand.frame(kInterval * i, {});
        EXPECT_EQ(replayed(recording), s.expected);
    }
}

TEST(HandRecordingTest, ARestingThumbThatMovesWithPurposeIsAFingerAgain) {
    // A thumb rests while two fingers scroll above it; once they have lifted
    // it slides 30 mm to the right on its own.
    const SyntheticPad pad = kPixelWithSizes;
    RecordingBuilder recording(pad);
    Hand hand(recording, pad);
    const Millimetres thumbAt{30, 8};
    int i = 0;
    for (; i < 60; ++i) hand.frame(kInterval * i, {thumb(1, thumbAt, i)});
    for (int k = 0; k <= 25; ++k, ++i) {
        const float y = 22.0f + 28.0f * float(k) / 25;
        hand.frame(kInterval * i, {thumb(1, thumbAt, i), fingertip(1, 2, {50, y}, k), fingertip(2, 3, {68, y}, k)});
    }
    for (int k = 0; k < 20; ++k, ++i) hand.frame(kInterval * i, {thumb(1, thumbAt, i)});
    for (int k = 0; k <= 20; ++k, ++i) {
        hand.frame(kInterval * i, {thumb(1, {thumbAt.x + 1.5f * float(k), thumbAt.y}, i)});
    }
    hand.frame(kInterval * i, {});
    EXPECT_EQ(replayed(recording), "swipe 2 up; swipe 1 right");
}

TEST(HandRecordingTest, ASecondFingerThatLandsLateStartsTheScroll) {
    // The first finger lands, rests or moves the pointer `moved` mm to the
    // right, and the second lands `late` after it; both scroll 30 mm in
    // 0.25 s and lift together. Frames every `interval`.
    struct Scroll {
        SyntheticPad pad;
        double interval;
        double late;
        float moved;
        float dy;
        const char* expected;
    };
    const Scroll scrolls[] = {
        {kChromebookPixel, 0.010, 0.188, 0, -30, "swipe 2 down"},
        {kChromebookPixel, 0.010, 0.45, 12, 30, "swipe 2 up"},
        {kLenovo, 0.00875, 0.26, 0, 30, "swipe 2 up"},
        {kLenovo, 0.00875, 0.939, 20, -30, "swipe 2 down"},
        {kSamsung, 0.012, 0.33, 0, 30, "swipe 2 up"},
        {kSamsung, 0.012, 0.62, 6, -30, "swipe 2 down"},
        {kPlainClickpad, 0.0125, 0.5, 0, 30, "swipe 2 up"},
    };
    for (const Scroll& s : scrolls) {
        SCOPED_TRACE(testing::Message() << s.pad.width << " mm pad, " << s.late << " s late, moved " << s.moved
                                        << " mm");
        RecordingBuilder recording(s.pad);
        Hand hand(recording, s.pad);
        const float startY = s.dy > 0 ? 15.0f : 50.0f;
        const int alone = int(std::ceil(s.late / s.interval));
        for (int i = 0; i < alone; ++i) {
            hand.frame(s.interval * i, {fingertip(0, 1, {35 + s.moved * float(i) / float(alone), startY}, i)});
        }
        // The second finger lands in the frame at `late`.
        for (int k = 0; k <= 25; ++k) {
            const float y = startY + s.dy * float(k) / 25;
            hand.frame(s.late + s.interval * k,
                       {fingertip(0, 1, {35 + s.moved, y}, alone + k), fingertip(1, 2, {35 + s.moved + 18, y + 3}, k)});
        }
        hand.frame(s.late + s.interval * 26, {});
        EXPECT_EQ(replayed(recording), s.expected);
    }
}

TEST(HandRecordingTest, ASecondFingerThatLandsAfterTheFirstMovedStartsTheGestureToo) {
    // Within the 0.18 s a second finger has to join, but after the first one
    // moved beyond the tap's tolerance: a two-finger tap on the 2012
    // Chromebook whose first finger settled 3.5 mm in 36 ms as it landed, its
    // pressure rising, before the second landed 12 ms later; and a scroll
    // whose first finger rested 36 ms and slid 7 mm before the second joined
    // 0.12 s after it. Frames every 12 ms.
    struct Frame {
        double t;
        std::vector<Finger> fingers;
    };
    std::vector<Frame> tap;
    for (int i = 0; i <= 9; ++i) {
        const float settled = std::min(3.5f, 1.2f * float(i));
        std::vector<Finger> fingers{{0, 1, {40, 30 + settled}, std::min(18 + 9 * i, 46), 0}};
        if (i >= 4) fingers.push_back({1, 2, {60, 31}, std::min(20 + 9 * (i - 4), 46), 0});
        tap.push_back({0.012 * i, fingers});
    }
    std::vector<Frame> scroll;
    for (int i = 0; i < 10; ++i) {
        scroll.push_back({0.012 * i, {fingertip(0, 1, {40 + 1.0f * float(std::max(0, i - 3)), 20}, i)}});
    }
    for (int k = 0; k <= 25; ++k) {
        const float y = 20 + 1.2f * float(k);
        scroll.push_back({0.12 + 0.012 * k, {fingertip(0, 1, {47, y}, 10 + k), fingertip(1, 2, {64, y}, k)}});
    }
    struct Case {
        const char* what;
        const std::vector<Frame>& frames;
        const char* expected;
    };
    for (const Case& c : {Case{"the tap", tap, "tap 2"}, Case{"the scroll", scroll, "swipe 2 up"}}) {
        SCOPED_TRACE(c.what);
        RecordingBuilder recording(kSamsung);
        Hand hand(recording, kSamsung);
        for (const Frame& f : c.frames) hand.frame(f.t, f.fingers);
        hand.frame(c.frames.back().t + 0.012, {});
        EXPECT_EQ(replayed(recording), c.expected);
    }
}

TEST(HandRecordingTest, APressReportedBeforeItsContactIsAClickOfThatFinger) {
    // Frames every 10 ms on a pad that reports its button `contactLate`
    // before the contact of the finger that pressed it; `resting` fingers
    // already lie on the pad. The button comes up `held` after it went down
    // and the fingers lift 40 ms after that.
    struct Case {
        const char* what;
        SyntheticPad pad;
        int resting;
        double contactLate;
        double held;
        const char* expected;
    };
    const Case cases[] = {
        {"a second finger's contact 28 ms late", kLenovo, 1, 0.028, 0.15, "click 2"},
        {"a second finger's contact 30 ms late", kChromebookPixel, 1, 0.030, 0.2, "click 2"},
        {"the only finger's contact 30 ms late", kLenovo, 0, 0.030, 0.13, "click 1"},
        {"a quick click whose contact came 29 ms late", kChromebookPixel, 0, 0.029, 0.06, "click 1"},
        {"a held press whose contact came 28 ms late", kLenovo, 0, 0.028, 0.7, "longPress 1"},
        // Landing that long after the press, the finger was no part of it.
        {"a second finger 150 ms after the press", kLenovo, 1, 0.15, 0.3, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingBuilder recording(c.pad);
        Hand hand(recording, c.pad);
        std::vector<Finger> resting;
        for (int f = 0; f < c.resting; ++f) resting.push_back(fingertip(f, 1 + f, {40.0f + 15 * float(f), 30}, 5));
        const double press = 0.5;
        int i = 0;
        for (; kInterval * i < press - 0.001; ++i) hand.frame(kInterval * i, resting);
        // The frame of the press itself, and those until the contact comes.
        hand.button(true);
        for (; kInterval * i < press + c.contactLate - 0.001; ++i) hand.frame(kInterval * i, resting);
        // The contact appears in the frame at press + contactLate, between
        // the 10 ms ones.
        const auto pressing = [&](int k) {
            std::vector<Finger> fingers = resting;
            fingers.push_back(fingertip(c.resting, 9, {55, 42}, k));
            return fingers;
        };
        hand.frame(press + c.contactLate, pressing(0));
        int k = 1;
        for (; kInterval * i < press + c.held - 0.001; ++i, ++k) hand.frame(kInterval * i, pressing(k));
        hand.button(false);
        for (; kInterval * i < press + c.held + 0.04; ++i, ++k) hand.frame(kInterval * i, pressing(k));
        hand.frame(kInterval * i, {});
        EXPECT_EQ(replayed(recording), c.expected);
    }
}

TEST(HandRecordingTest, ATapWithAFingerWhosePlaceTheRecordingNeverGivesCountsIt) {
    // A Wacom Intuos5 touch (16 slots, 155 x 95 mm). The recording begins
    // after an earlier touch left slot 1 at x = 92 mm; the second finger of a
    // 90 ms two-finger tap lands there again, so the kernel sends its y and
    // never its x (unless it moves by a unit, here after 40 ms).
    const SyntheticPad intuos{
        .slots = 16, .width = 155.0f, .height = 95.0f, .unitsPerMillimetre = 26, .yUnitsPerMillimetre = 43};
    for (const bool xComes : {false, true}) {
        SCOPED_TRACE(xComes ? "its x comes after 40 ms" : "its x never comes");
        RecordingBuilder recording(intuos);
        synthetic::heldAt(recording, intuos, 1, {92, 20});
        for (int i = 0; i < 10; ++i) {
            const float drift = xComes && i >= 4 ? 0.05f : 0.0f;
            placeAt(recording, intuos, 0, 1, {70, 50});
            placeAt(recording, intuos, 1, 2, {92 + drift, 48});
            recording.fingers(2).report(0.010 * i);
        }
        recording.lift(0).lift(1).fingers(0).report(0.1);
        EXPECT_EQ(replayed(recording), "tap 2");
    }
}

TEST(HandRecordingTest, ATapThatSettlesAsItLandsAndWobblesAsItLiftsIsATap) {
    // The pad of a 2012 Chromebook (12 and 10 units per millimetre, pressure
    // 0-255), frames every 12 ms: taps of 120 ms, 0.6 s apart. One finger
    // settles 3.5 mm upwards in its first 48 ms while its pressure rises from
    // 18 to 46; one skids 4.5 mm down in its last 36 ms while its pressure
    // falls 46, 40, 41, 22 (a one-unit rise); one does both. Either alone
    // took the tap over the 2.5 mm tolerance.
    const SyntheticPad pad = kSamsung;
    struct Frame {
        float dy;
        std::int32_t pressure;
    };
    const std::vector<Frame> settle{{0, 18}, {1.0f, 30}, {2.2f, 38}, {3.1f, 44}, {3.5f, 46}};
    const std::vector<Frame> skid{{-1.5f, 40}, {-3.0f, 41}, {-4.5f, 22}};
    auto tap = [&settle, &skid](bool settles, bool skids) {
        std::vector<Frame> frames = settles ? settle : std::vector<Frame>{{0, 30}, {0, 42}, {0, 46}, {0, 46}, {0, 46}};
        const float rest = frames.back().dy;
        for (int i = 0; i < 2; ++i) frames.push_back({rest + 0.1f * float(i), 46});
        for (const Frame& f : skids ? skid : std::vector<Frame>{{0, 40}, {0, 30}, {0, 22}}) {
            frames.push_back({rest + f.dy, f.pressure});
        }
        return frames;
    };
    struct Case {
        const char* what;
        std::vector<std::vector<Frame>> taps;
        std::string expected;
    };
    std::vector<std::vector<Frame>> ten(10, tap(false, false));
    ten[6] = tap(true, true);
    const Case cases[] = {
        {"settling as it lands", {tap(true, false)}, "tap 1"},
        {"skidding with a wobble as it lifts", {tap(false, true)}, "tap 1"},
        {"both", {tap(true, true)}, "tap 1"},
        {"ten taps, one of them both", ten, repeated("tap 1", 10)},
        // A finger that slides as far at a steady pressure did not settle.
        {"a slide of 3.5 mm as it lands, pressing evenly",
         {{{0, 46}, {1.0f, 46}, {2.2f, 46}, {3.1f, 46}, {3.5f, 46}, {3.5f, 46}, {3.5f, 46}, {3.5f, 40}, {3.5f, 22}}},
         "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingBuilder recording(pad);
        for (std::size_t k = 0; k < c.taps.size(); ++k) {
            const double t0 = 0.6 * double(k);
            const std::vector<Frame>& frames = c.taps[k];
            for (std::size_t i = 0; i < frames.size(); ++i) {
                placeAt(recording, pad, 0, std::int32_t(10 + k), {50.0f + 3 * float(k % 3), 30.0f + frames[i].dy});
                recording.press(0, frames[i].pressure).fingers(1).report(t0 + 0.012 * double(i));
            }
            recording.lift(0).fingers(0).report(t0 + 0.012 * double(frames.size()));
        }
        EXPECT_EQ(replayed(recording), c.expected);
    }
}

TEST(HandRecordingTest, AShortFlickOfTwoFingersIsNoTap) {
    // A precision pad that reports no pressure, frames every 7.8 ms: two
    // fingers land and flick 7.4 mm down in 86 ms, 2.2 mm of it before the
    // last 40 ms. As a finger rolling off the pad moves, so does a flick in
    // its last 40 ms; but these fingers were moving before, so the flick's
    // travel counts and it is too much for a tap (and too little for a
    // swipe). Fingers that were still until then, rolling off, tapped.
    const SyntheticPad precision{.slots = 5, .width = 105.0f, .height = 70.0f, .unitsPerMillimetre = 12};
    struct Case {
        const char* what;
        float before;  // millimetres down before the last 40 ms
        float after;   // and in them
        const char* expected;
    };
    const Case cases[] = {
        {"a flick", 2.2f, 5.2f, "none"},
        {"still, then rolling off", 0.3f, 5.2f, "tap 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingBuilder recording(precision);
        Hand hand(recording, precision);
        const double interval = 0.0078;
        for (int i = 0; i <= 11; ++i) {
            const float down = i <= 6 ? c.before * float(i) / 6 : c.before + c.after * float(i - 6) / 5;
            hand.frame(interval * i, {Finger{0, 1, {45, 40 - down}}, Finger{1, 2, {62, 42 - down}}});
        }
        hand.frame(interval * 12, {});
        EXPECT_EQ(replayed(recording), c.expected);
    }
}

}  // namespace
}  // namespace glidra::replay
