#pragma once
// Full-screen containers: a plain layer and one filled with a colour.
#include "engine/2d/Node.h"

namespace eng {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    Layer() = default;

protected:
};

class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color);

    void changeWidth(float w) { setContentSize({w, m_contentSize.height}); }
    void changeHeight(float h) { setContentSize({m_contentSize.width, h}); }
    void changeWidthAndHeight(float w, float h) { setContentSize({w, h}); }
    void setBlendMode(BlendMode mode) { m_blend = mode; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

    LayerColor() = default;

protected:
    BlendMode m_blend = BlendMode::Alpha;
};

}  // namespace eng
