/*
 * Chooses design size, policy and content scale from the frame's width-to-height ratio, returning
 * early for the special shapes.
 */
#include "Classes/shell/DesignResolution.h"

#include <cmath>

DesignResolution DesignResolution::forFrame(float frameWidth, float frameHeight) {
    DesignResolution result;
    if (frameWidth <= 0.f || frameHeight <= 0.f) return result;
    const float ratio = frameWidth / frameHeight;
    const float designRatio = kWidth / kHeight;
    if (frameHeight > 320.f) result.contentScaleFactor = 1.f;
    if (std::fabs(ratio - designRatio) <= 0.01f) return result;
    if (ratio >= kWidestRatio || ratio <= kNarrowestRatio) {
        result.policy = eng::ResolutionPolicy::SHOW_ALL;
        return result;
    }
    // A 1080 x 2160 frame has ratio 0.5, so the area becomes 912 x 1824.
    result.height = kWidth / ratio;
    return result;
}
