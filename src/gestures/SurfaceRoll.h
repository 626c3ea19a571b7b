#pragma once

#include "common/TouchPoint.h"
#include "gestures/TouchSurface.h"

#include <algorithm>
#include <cstddef>
#include <span>

namespace glidra {

// How a finger moves as it meets or leaves the surface: it rolls onto its pad
// or off it, a few millimetres, while its pressure grows or fades; a finger
// that slides on purpose keeps pressing as it was. ReleaseMotion judges the
// end of a touch by it and LandingMotion the start, the same way.
struct SurfaceRoll {
    static constexpr float kLargestRoll = 8.0f;  // millimetres
    // The last digit of a pressure sensor wobbles: a rise or fall this small
    // (in the driver's raw units, a hundredth of an ordinary pad's range) is
    // no change of trend.
    static constexpr float kPressureWobble = 1.0f;

    enum class Pressure { growing, fading };

    // Whether the fingers rolled across `count` frames, frameAt(0) the first:
    // every finger of the last frame was in the first, moved less than
    // kLargestRoll from there and pressed more and more (growing) or less and
    // less (fading) throughout, the wobble aside, ending firmer or lighter
    // than it began. A pad that reports no pressure says nothing either way:
    // a finger leaving it is judged on its motion alone, one landing on it
    // not at all, for nothing tells a settling finger from one that slides
    // from the start.
    template <typename FrameAt>
    static bool rolled(std::size_t count, FrameAt frameAt, Pressure trend, const TouchSurface& surface) {
        if (count == 0) return false;
        const std::span<const TouchPoint> first = frameAt(std::size_t(0));
        for (const TouchPoint& finger : frameAt(count - 1)) {
            const TouchPoint* origin = find(first, finger.id);
            if (!origin) return false;
            if (!(surface.millimetres(finger.x - origin->x, finger.y - origin->y) < kLargestRoll)) return false;
            bool reportsPressure = origin->pressure > 0;
            // The lowest pressure so far when it fades, the highest when it grows.
            float extreme = origin->pressure;
            float latest = origin->pressure;
            for (std::size_t i = 1; i < count; ++i) {
                const TouchPoint* seen = find(frameAt(i), finger.id);
                if (!seen) continue;
                latest = seen->pressure;
                reportsPressure = reportsPressure || latest > 0;
                if (trend == Pressure::fading ? latest > extreme + kPressureWobble
                                              : latest < extreme - kPressureWobble) {
                    return false;
                }
                extreme = trend == Pressure::fading ? std::min(extreme, latest) : std::max(extreme, latest);
            }
            const bool ended = trend == Pressure::fading ? latest < origin->pressure : latest > origin->pressure;
            if (!ended && (reportsPressure || trend == Pressure::growing)) return false;
        }
        return true;
    }

    static const TouchPoint* find(std::span<const TouchPoint> contacts, qint32 id) {
        const auto it =
            std::find_if(contacts.begin(), contacts.end(), [id](const TouchPoint& p) { return p.id == id; });
        return it == contacts.end() ? nullptr : &*it;
    }
};

}  // namespace glidra
