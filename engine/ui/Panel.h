#pragma once
// A container widget: an optional background (a filled colour or a picture) behind its children,
// and optional clipping of the children to its rectangle.
#include <optional>
#include <string>

#include "engine/ui/ImagePart.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

class Panel : public Widget {
public:
    Panel() = default;
    static Panel* create();
    bool init() override;

    void setBackGroundColor(const Color4B& color) { m_backgroundColor = color; }
    void removeBackGroundColor() { m_backgroundColor.reset(); }
    std::optional<Color4B> getBackGroundColor() const { return m_backgroundColor; }
    void setBackGroundImage(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void setBackGroundImageScale9Enabled(bool enabled) { m_backgroundImage.setScale9Enabled(enabled); }
    void setBackGroundImageCapInsets(const Rect& insets) { m_backgroundImage.setCapInsets(insets); }
    const ImagePart& getBackGroundImage() const { return m_backgroundImage; }

    void setClippingEnabled(bool enabled) { m_clipping = enabled; }
    bool isClippingEnabled() const { return m_clipping; }
    bool isClippingChildren() const override { return m_clipping; }

    void visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentDirty) override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    // Draws the background only; scroll views use it beneath their inner container.
    void drawBackground(Renderer* renderer, const AffineTransform& transform);

    std::optional<Color4B> m_backgroundColor;
    ImagePart m_backgroundImage;
    bool m_clipping = false;
};

}  // namespace eng::ui
