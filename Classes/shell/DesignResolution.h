#pragma once
// The design area every screen is laid out in, from the shape of the frame. It is always 912 units
// wide; between the ratios 0.4 and 0.65 its height follows the screen (a taller screen gets a
// taller area, a wider one a shorter area) at content scale 1; outside that band, and within 0.01
// of the design's own ratio, it stays 912 x 1560 stretched over the frame.
struct DesignResolution {
    static constexpr float kWidth = 912.f;
    static constexpr float kHeight = 1560.f;

    float width = kWidth;
    float height = kHeight;
    // The content scale factor to set; negative: leave the engine's as it is.
    float contentScaleFactor = -1.f;

    // For a frame of that many pixels.
    static DesignResolution forFrame(float frameWidth, float frameHeight);
};
