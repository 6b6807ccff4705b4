/*
 * Draws one region of a texture stretched over the node's content size, either in nine slices or
 * as a single quad. The factories and setters lead to initWithTexture, which holds a reference to
 * the texture and stores the region and cap insets; draw then works out the usable insets afresh
 * each time. Regions and insets are in texture pixels while the content size is in design units,
 * and contentScale links the two.
 */
#include "engine/2d/Scale9Sprite.h"

#include <algorithm>

#include "engine/2d/NineSlice.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace eng {

float Scale9Sprite::contentScale() {
    // Without a director one pixel counts as one design unit, and asking does not create a
    // director.
    return Director::hasInstance() ? Director::getInstance()->getContentScaleFactor() : 1.f;
}

Scale9Sprite* Scale9Sprite::create() { return createHelper<Scale9Sprite>(); }

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    auto* s = new (std::nothrow) Scale9Sprite();
    if (s && s->initWithFile(file, capInsets)) return static_cast<Scale9Sprite*>(s->autorelease());
    // Reached when allocation or loading failed; deleting null does nothing.
    delete s;
    return nullptr;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    auto* s = new (std::nothrow) Scale9Sprite();
    if (s && s->initWithSpriteFrame(frame, capInsets)) return static_cast<Scale9Sprite*>(s->autorelease());
    delete s;
    return nullptr;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!f) {
        log("Scale9Sprite: no sprite frame named %s", name.c_str());
        return nullptr;
    }
    Scale9Sprite* s = createWithSpriteFrame(f, capInsets);
    // From here on getResourceName returns the frame's name.
    if (s) s->m_fileName = name;
    return s;
}

Scale9Sprite::Scale9Sprite() { m_anchorPoint = Vec2::ANCHOR_MIDDLE; }

Scale9Sprite::~Scale9Sprite() {
    if (m_texture) m_texture->release();
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& capInsets) {
    Texture2D* tex = TextureCache::getInstance()->addImage(file);
    if (!tex) return false;
    m_fileName = file;
    return initWithTexture(tex, Rect(Vec2::ZERO, tex->getPixelSize()), capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return false;
    return initWithTexture(frame->getTexture(), frame->getRect(), capInsets);
}

bool Scale9Sprite::initWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets) {
    if (!texture) return false;
    // Retain comes before release because the new texture may be the one already held, as with two
    // frames of one atlas.
    texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
    m_rect = rect;
    m_capInsets = capInsets;
    // Every call resets the node to the picture's natural size; callers that want another size
    // must set it afterwards.
    setContentSize(getOriginalSize());
    return true;
}

bool Scale9Sprite::setTexture(const std::string& file) {
    Texture2D* tex = TextureCache::getInstance()->addImage(file);
    if (!tex) return false;
    Size keep = m_contentSize;
    // Only a sprite that already had a picture keeps its size. The first picture brings its own,
    // since there is no earlier size worth keeping.
    bool sized = m_texture != nullptr;
    m_fileName = file;
    // The cap insets carry over unchanged to the new picture; effectiveInsets fits them to its
    // size when drawing.
    initWithTexture(tex, Rect(Vec2::ZERO, tex->getPixelSize()), m_capInsets);
    if (sized) setContentSize(keep);
    return true;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    Size keep = m_contentSize;
    bool sized = m_texture != nullptr;
    // A frame without a texture is refused here, so the old picture and size remain.
    initWithTexture(frame->getTexture(), frame->getRect(), m_capInsets);
    if (sized) setContentSize(keep);
}

bool Scale9Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!f) return false;
    m_fileName = name;
    setSpriteFrame(f);
    return true;
}

void Scale9Sprite::setCapInsets(const Rect& insets) { m_capInsets = insets; }

Rect Scale9Sprite::effectiveInsets() const {
    // Zero insets mean thirds: a 90 x 60 picture gets left 30, top 20 and a 30 x 20 middle.
    if (m_capInsets.equals(Rect::ZERO))
        return {m_rect.size.width / 3.f, m_rect.size.height / 3.f, m_rect.size.width / 3.f, m_rect.size.height / 3.f};
    // Insets reaching past the picture are cut back to it.
    float l = std::clamp(m_capInsets.origin.x, 0.f, m_rect.size.width);
    float t = std::clamp(m_capInsets.origin.y, 0.f, m_rect.size.height);
    // The left cap is cut first, so the upper limit here cannot be negative. A 30 pixel wide
    // picture with a left cap of 10 and a middle of 25 gets a middle of 20. The height works the
    // same way with the top cap.
    float w = std::clamp(m_capInsets.size.width, 0.f, m_rect.size.width - l);
    float h = std::clamp(m_capInsets.size.height, 0.f, m_rect.size.height - t);
    return {l, t, w, h};
}

// Copies the picture and the node settings listed here, but no children. The texture is shared,
// with a reference of its own for the copy.
Scale9Sprite* Scale9Sprite::clone() const {
    auto* s = Scale9Sprite::create();
    if (m_texture) s->initWithTexture(m_texture, m_rect, m_capInsets);
    s->m_fileName = m_fileName;
    s->m_scale9Enabled = m_scale9Enabled;
    s->m_flipX = m_flipX;
    s->m_flipY = m_flipY;
    s->m_blend = m_blend;
    s->setName(m_name);
    s->setTag(m_tag);
    // Must follow initWithTexture, which has just set the natural size.
    s->setContentSize(m_contentSize);
    s->setPosition(m_position);
    // A normalized position is handed on as such, after the plain one, so the copy goes on using
    // it.
    if (m_usingNormalizedPosition) s->setNormalizedPosition(m_normalizedPosition);
    s->setAnchorPoint(m_anchorPoint);
    s->setScale(m_scaleX, m_scaleY);
    s->setRotation(m_rotation);
    s->setSkewX(m_skewX);
    s->setSkewY(m_skewY);
    s->setVisible(m_visible);
    s->setLocalZOrder(m_localZOrder);
    // The node's own colour and opacity are copied, not the displayed ones that draw uses.
    s->setColor(m_realColor);
    s->setOpacity(m_realOpacity);
    s->setCascadeColorEnabled(m_cascadeColor);
    s->setCascadeOpacityEnabled(m_cascadeOpacity);
    return s;
}

void Scale9Sprite::draw(Renderer* renderer, const AffineTransform& t) {
    // Nothing is drawn for an empty or negative area.
    if (!m_texture || m_displayedOpacity == 0 || m_contentSize.width <= 0 || m_contentSize.height <= 0) return;
    Color4B c{m_displayedColor, m_displayedOpacity};
    if (!m_scale9Enabled) {
        renderer->drawTexturedQuad(t, m_texture, Rect(0, 0, m_contentSize.width, m_contentSize.height), m_rect, c,
                                   m_blend, m_flipX, m_flipY);
        return;
    }
    // The scale goes along because the insets are in pixels and the target rectangle is in design
    // units.
    drawNineSlice(renderer, t, NineSlicePicture{m_texture, m_rect, effectiveInsets()},
                  Rect(0, 0, m_contentSize.width, m_contentSize.height), contentScale(), c, m_blend, m_flipX, m_flipY);
}

}  // namespace eng
