#pragma once
// The design area every screen is laid out in, from the shape of the frame. It is always 912 units
// wide; between the ratios 0.4 and 0.65 its height follows the screen (a taller screen gets a
// taller area, a wider one a shorter area) and it fills the frame; within 0.01 of the design's own
// ratio it stays 912 x 1560 over the whole frame. Frames at 0.65 or wider (tablets) and at 0.4 or
// narrower keep 912 x 1560 too, shown whole at one scale on both axes and centred between bars:
// stretched over such a frame, the board and every round picture would turn oval.
// Pictures are drawn for design units, so the content scale is 1 on every shape (a larger factor
// would shrink every picture against the layouts and the texts).
#include "engine/base/Director.h"

struct DesignResolution {
    static constexpr float kWidth = 912.f;
    static constexpr float kHeight = 1560.f;
    // The band of shapes (width / height) whose design area follows the frame.
    static constexpr float kWidestRatio = 0.65f;
    static constexpr float kNarrowestRatio = 0.4f;

    float width = kWidth;
    float height = kHeight;
    eng::ResolutionPolicy policy = eng::ResolutionPolicy::EXACT_FIT;
    // The content scale factor to set; negative: leave the engine's as it is.
    float contentScaleFactor = -1.f;

    // For a frame of that many pixels.
    static DesignResolution forFrame(float frameWidth, float frameHeight);
};
