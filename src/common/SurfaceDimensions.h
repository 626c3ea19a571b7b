#pragma once

namespace glidra {

// The size of a touchpad's surface in millimetres, as its driver reports it.
struct SurfaceDimensions {
    float width = 0;
    float height = 0;

    friend bool operator==(const SurfaceDimensions&, const SurfaceDimensions&) = default;
};

}  // namespace glidra
