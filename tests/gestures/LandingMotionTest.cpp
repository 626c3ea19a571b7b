#include "gestures/LandingMotion.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace glidra {
namespace {

// A pad of 100 x 50 mm: 0.01 up or down is 0.5 mm.
const TouchSurface kPad = TouchSurface::of(SurfaceDimensions{100, 50});

struct Sample {
    double time;
    float y;  // of finger 1, at x 0.5
    float pressure;
};

// Where finger 1 had settled, as judged at the last sample; nothing when it
// did not settle or the landing is not judged yet.
std::optional<float> settledAt(const std::vector<Sample>& samples) {
    LandingMotion landing;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const TouchPoint finger{1, 0.5f, samples[i].y, samples[i].pressure};
        if (i == 0) {
            landing.start(samples[i].time, std::span(&finger, 1));
        } else {
            landing.record(samples[i].time, std::span(&finger, 1), kPad);
        }
    }
    const auto places = landing.settledPlaces();
    if (!places) return std::nullopt;
    return (*places)[0].y;
}

TEST(LandingMotionTest, AFingerThatGrowsFirmerInItsFirstFortyMillisecondsSettledWhereItWasThen) {
    // Frames every 12 ms; the landing is judged at the first one past 40 ms.
    struct Case {
        const char* what;
        std::vector<Sample> samples;
        std::optional<float> settled;
    };
    const Case cases[] = {
        {"3.5 mm while pressing 18 to 46",
         {{0, 0.50f, 18}, {0.012, 0.52f, 30}, {0.024, 0.544f, 38}, {0.036, 0.562f, 44}, {0.048, 0.57f, 46}},
         0.562f},
        {"the same with a wobble of one unit",
         {{0, 0.50f, 18}, {0.012, 0.52f, 30}, {0.024, 0.544f, 29.61f}, {0.036, 0.562f, 44}, {0.048, 0.57f, 46}},
         0.562f},
        {"the same, not judged before 40 ms",
         {{0, 0.50f, 18}, {0.012, 0.52f, 30}, {0.024, 0.544f, 38}, {0.036, 0.562f, 44}},
         std::nullopt},
        {"pressing evenly",
         {{0, 0.50f, 40}, {0.012, 0.52f, 40}, {0.036, 0.562f, 40}, {0.048, 0.57f, 40}},
         std::nullopt},
        {"pressing less", {{0, 0.50f, 40}, {0.012, 0.52f, 44}, {0.036, 0.562f, 30}, {0.048, 0.57f, 46}}, std::nullopt},
        {"on a pad that reports no pressure", {{0, 0.50f, 0}, {0.036, 0.562f, 0}, {0.048, 0.57f, 0}}, std::nullopt},
        {"8.5 mm", {{0, 0.50f, 18}, {0.012, 0.55f, 30}, {0.036, 0.67f, 44}, {0.048, 0.7f, 46}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto settled = settledAt(c.samples);
        ASSERT_EQ(settled.has_value(), c.settled.has_value());
        if (settled) {
            EXPECT_FLOAT_EQ(*settled, *c.settled);
        }
    }
}

}  // namespace
}  // namespace glidra
