#include "Classes/shell/DesignResolution.h"

#include <algorithm>

DesignResolution DesignResolution::forFrame(float frameWidth, float frameHeight) {
    DesignResolution result;
    if (frameWidth <= 0.f || frameHeight <= 0.f) return result;
    const float ratio = frameWidth / frameHeight;
    const float designRatio = kWidth / kHeight;
    if (ratio > 0.4f && ratio < designRatio - 0.01f) {
        result.height = kWidth / ratio;
        result.contentScaleFactor = 1.f;
    } else if (ratio < 0.65f && ratio > designRatio + 0.01f) {
        result.height = kWidth / std::min(ratio, 0.65f);
        result.contentScaleFactor = 1.f;
    } else if (frameHeight > 320.f) {
        result.contentScaleFactor = kHeight / kWidth;
    }
    return result;
}
