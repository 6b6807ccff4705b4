/*
 * Carries the settings of a toast from the caller to the drawing function by const reference, so
 * one record can serve several toasts. A caller starts from getDefaultToastConfig or builds a
 * record itself, changes the fields it wants and passes the record on with a layer. Only the
 * default font size is shared between callers; a record built directly has its own 40 instead.
 */
#pragma once
// A self-contained toast: one configuration record with defaults, and a function that draws the
// configured toast on any layer and removes it at its end.
#include <cstdint>
#include <string>

#include "engine/base/Types.h"

namespace eng {
class Node;
}

namespace wzui {

struct _toastConfig {
    std::string text;
    std::string fontFile = "csd_resources/fonts/Arimo-Bold.ttf";
    std::string backgroundFile = "ui/toast_bg_2.png";
    eng::Rect capInsets{12, 12, 1, 1};
    eng::Size textMargin{150, 50};
    float fontSize = 40.f;
    eng::Color3B textColor = eng::Color3B::WHITE;
    eng::Color4B outlineColor{0, 0, 0, 255};
    int32_t outlineSize = 2;
    eng::Color4B shadowColor{0, 0, 0, 255};
    eng::Size shadowOffset{2, -5};
    int32_t shadowBlurRadius = 0;
    float showDuration = 2.0f;
    float delay = 0.f;
    // When false, the faded toast stays a child of its layer until something else removes it.
    bool removeWhenDone = true;
    float fadeInDuration = 0.1f;
    float fadeOutDuration = 0.5f;
    float startScale = 1.f;
    float endScale = 1.f;
    eng::Vec2 anchorPoint{0.5f, 0.5f};
    eng::Vec2 position{0, 0};  // (0, 0): the middle of the layer
    // Travel relative to the start, spread over showDuration: 150 in 2 s is 75 units a second.
    eng::Vec2 moveBy{0, 150};
    // Limit for the background with its margin included; the text alone gets this less textMargin.
    eng::Size maximumSize{729.6f, 200};

    _toastConfig() = default;
    // Leaves text empty, so the caller sets it afterwards. The arguments do not follow the field
    // order (remove comes after both scales), and six floats stand in a row, where a swapped pair
    // still compiles.
    _toastConfig(std::string font, std::string background, eng::Rect insets, eng::Size margin, float size,
                 eng::Color3B color, eng::Color4B outline, int32_t outlineWidth, eng::Color4B shadow,
                 eng::Size shadowShift, int32_t blur, float show, float wait, float fadeIn, float fadeOut, float scale0,
                 float scale1, bool remove, eng::Vec2 anchor, eng::Vec2 at, eng::Vec2 move, eng::Size maxSize)
        : fontFile(std::move(font)),
          backgroundFile(std::move(background)),
          capInsets(insets),
          textMargin(margin),
          fontSize(size),
          textColor(color),
          outlineColor(outline),
          outlineSize(outlineWidth),
          shadowColor(shadow),
          shadowOffset(shadowShift),
          shadowBlurRadius(blur),
          showDuration(show),
          delay(wait),
          removeWhenDone(remove),
          fadeInDuration(fadeIn),
          fadeOutDuration(fadeOut),
          startScale(scale0),
          endScale(scale1),
          anchorPoint(anchor),
          position(at),
          moveBy(move),
          maximumSize(maxSize) {}
};

class ToastUtils {
public:
    static void setDefaultFontSize(int32_t size);
    static int32_t getDefaultFontSize();
    static _toastConfig getDefaultToastConfig(const std::string& text);
    // Draws one toast; it returns the toast's node so callers may watch it (it removes itself).
    static eng::Node* addToastToLayer(eng::Node* layer, const _toastConfig& config);
};

}  // namespace wzui
