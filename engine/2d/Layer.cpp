#include "engine/2d/Layer.h"

#include "engine/base/Director.h"
#include "engine/renderer/Renderer.h"

namespace eng {

Layer* Layer::create() { return createHelper<Layer>(); }

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create() { return createHelper<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    auto* l = new (std::nothrow) LayerColor();
    if (l && l->initWithColor(color)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new (std::nothrow) LayerColor();
    if (l && l->initWithColor(color, width, height)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool LayerColor::init() { return initWithColor(Color4B::TRANSPARENT_BLACK); }

bool LayerColor::initWithColor(const Color4B& color) {
    Size s = Director::getInstance()->getWinSize();
    return initWithColor(color, s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    m_realColor = m_displayedColor = {color.r, color.g, color.b};
    m_realOpacity = m_displayedOpacity = color.a;
    setContentSize({width, height});
    return true;
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& transform) {
    if (m_displayedOpacity == 0) return;
    Color4B c{m_displayedColor, m_displayedOpacity};
    renderer->drawSolidQuad(transform, Rect(0, 0, m_contentSize.width, m_contentSize.height), c, m_blend);
}

}  // namespace eng
