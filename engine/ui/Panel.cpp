/*
 * Draws a background over the panel's rectangle and, when clipping is on, wraps the whole visit in
 * a clip rectangle, so that the background and the children are both cut to it.
 */
#include "engine/ui/Panel.h"

#include "engine/renderer/Renderer.h"

namespace eng::ui {

Panel* Panel::create() { return createHelper<Panel>(); }

bool Panel::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    m_ignoreSize = false;
    return true;
}

// The widget's size is not adapted to the picture; drawBackground stretches the picture to the
// panel.
void Panel::setBackGroundImage(const std::string& file, TextureResType type) { m_backgroundImage.load(file, type); }

void Panel::drawBackground(Renderer* renderer, const AffineTransform& transform) {
    const Size size = getContentSize();
    const Rect rect(0.f, 0.f, size.width, size.height);
    // A loaded picture replaces the colour, which shows again once the picture is empty.
    if (!m_backgroundImage.empty()) {
        m_backgroundImage.draw(renderer, transform, rect, displayedColor4B());
    } else if (m_backgroundColor && renderer != nullptr) {
        Color4B c = *m_backgroundColor;
        // Tints by the displayed colour in whole numbers, rounding down: 200 under a tint of 128
        // gives 25600 / 255 = 100.
        c.r = static_cast<uint8_t>(c.r * m_displayedColor.r / 255);
        c.g = static_cast<uint8_t>(c.g * m_displayedColor.g / 255);
        c.b = static_cast<uint8_t>(c.b * m_displayedColor.b / 255);
        c.a = static_cast<uint8_t>(c.a * m_displayedOpacity / 255);
        if (c.a != 0) renderer->drawSolidQuad(transform, rect, c, BlendMode::Alpha);
    }
}

void Panel::draw(Renderer* renderer, const AffineTransform& transform) { drawBackground(renderer, transform); }

void Panel::visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentDirty) {
    if (!m_clipping || !isVisible() || renderer == nullptr) {
        Widget::visit(renderer, parentTransform, parentDirty);
        return;
    }
    const Size size = getContentSize();
    // The clip rectangle needs the panel's own transform on top of the parent's, as the base visit
    // is handed only the parent's.
    const AffineTransform toFrame = parentTransform.concat(getNodeToParentTransform());
    renderer->pushClipRect(toFrame.applyToRect(Rect(0.f, 0.f, size.width, size.height)));
    Widget::visit(renderer, parentTransform, parentDirty);
    // Each push needs this pop, or the clip would stay on for whatever is drawn next; the early
    // return above pushes nothing.
    renderer->popClipRect();
}

Widget* Panel::createCloneInstance() const { return Panel::create(); }

void Panel::copySpecialProperties(const Widget* model) {
    auto* other = dynamic_cast<const Panel*>(model);
    if (other == nullptr) return;
    m_backgroundColor = other->m_backgroundColor;
    m_backgroundImage = other->m_backgroundImage;
    m_clipping = other->m_clipping;
}

}  // namespace eng::ui
