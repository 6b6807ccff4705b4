#include "engine/2d/Scale9Sprite.h"

#include <algorithm>

#include "engine/2d/SpriteFrame.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace eng {

float Scale9Sprite::contentScale() {
    return Director::hasInstance() ? Director::getInstance()->getContentScaleFactor() : 1.f;
}

Scale9Sprite* Scale9Sprite::create() { return createHelper<Scale9Sprite>(); }

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    auto* s = new (std::nothrow) Scale9Sprite();
    if (s && s->initWithFile(file, capInsets)) return static_cast<Scale9Sprite*>(s->autorelease());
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
    texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
    m_rect = rect;
    m_capInsets = capInsets;
    setContentSize(getOriginalSize());
    return true;
}

bool Scale9Sprite::setTexture(const std::string& file) {
    Texture2D* tex = TextureCache::getInstance()->addImage(file);
    if (!tex) return false;
    Size keep = m_contentSize;
    bool sized = m_texture != nullptr;
    m_fileName = file;
    initWithTexture(tex, Rect(Vec2::ZERO, tex->getPixelSize()), m_capInsets);
    if (sized) setContentSize(keep);
    return true;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    Size keep = m_contentSize;
    bool sized = m_texture != nullptr;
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
    if (m_capInsets.equals(Rect::ZERO))
        return {m_rect.size.width / 3.f, m_rect.size.height / 3.f, m_rect.size.width / 3.f, m_rect.size.height / 3.f};
    // Insets reaching past the picture are cut back to it.
    float l = std::clamp(m_capInsets.origin.x, 0.f, m_rect.size.width);
    float t = std::clamp(m_capInsets.origin.y, 0.f, m_rect.size.height);
    float w = std::clamp(m_capInsets.size.width, 0.f, m_rect.size.width - l);
    float h = std::clamp(m_capInsets.size.height, 0.f, m_rect.size.height - t);
    return {l, t, w, h};
}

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
    s->setContentSize(m_contentSize);
    s->setPosition(m_position);
    if (m_usingNormalizedPosition) s->setNormalizedPosition(m_normalizedPosition);
    s->setAnchorPoint(m_anchorPoint);
    s->setScale(m_scaleX, m_scaleY);
    s->setRotation(m_rotation);
    s->setSkewX(m_skewX);
    s->setSkewY(m_skewY);
    s->setVisible(m_visible);
    s->setLocalZOrder(m_localZOrder);
    s->setColor(m_realColor);
    s->setOpacity(m_realOpacity);
    s->setCascadeColorEnabled(m_cascadeColor);
    s->setCascadeOpacityEnabled(m_cascadeOpacity);
    return s;
}

void Scale9Sprite::draw(Renderer* renderer, const AffineTransform& t) {
    if (!m_texture || m_displayedOpacity == 0 || m_contentSize.width <= 0 || m_contentSize.height <= 0) return;
    Color4B c{m_displayedColor, m_displayedOpacity};
    if (!m_scale9Enabled) {
        renderer->drawTexturedQuad(t, m_texture, Rect(0, 0, m_contentSize.width, m_contentSize.height), m_rect, c,
                                   m_blend, m_flipX, m_flipY);
        return;
    }
    Rect in = effectiveInsets();
    float right = m_rect.size.width - in.origin.x - in.size.width;
    float bottom = m_rect.size.height - in.origin.y - in.size.height;
    // Caps are drawn at their size in design units.
    float f = contentScale();
    float capL = in.origin.x / f, capT = in.origin.y / f, capR = right / f, capB = bottom / f;
    // Source columns and rows in texture pixels (rows top to bottom).
    float sx[4] = {m_rect.getMinX(), m_rect.getMinX() + in.origin.x, m_rect.getMinX() + in.origin.x + in.size.width,
                   m_rect.getMaxX()};
    float sy[4] = {m_rect.getMinY(), m_rect.getMinY() + in.origin.y, m_rect.getMinY() + in.origin.y + in.size.height,
                   m_rect.getMaxY()};
    // Destination in node space; caps shrink together when the size is smaller than both caps.
    float W = m_contentSize.width, H = m_contentSize.height;
    float capW = capL + capR, capH = capT + capB;
    float kx = capW > W && capW > 0 ? W / capW : 1.f;
    float ky = capH > H && capH > 0 ? H / capH : 1.f;
    float dx[4] = {0, capL * kx, W - capR * kx, W};
    float dyTop[4] = {H, H - capT * ky, capB * ky, 0};  // node y for each source row edge
    Vertex v[16];
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) {
            float nx = m_flipX ? W - dx[col] : dx[col];
            float ny = m_flipY ? H - dyTop[r] : dyTop[r];
            Vec2 p = t.apply({nx, ny});
            v[r * 4 + col] = {p.x, p.y, c, sx[col] / static_cast<float>(m_texture->getPixelsWide()),
                              sy[r] / static_cast<float>(m_texture->getPixelsHigh())};
        }
    int idx[54];
    int n = 0;
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) {
            int a = r * 4 + col, b = a + 1, cc = a + 4, d = cc + 1;
            idx[n++] = a;
            idx[n++] = b;
            idx[n++] = cc;
            idx[n++] = cc;
            idx[n++] = b;
            idx[n++] = d;
        }
    renderer->drawTriangles(m_texture, v, 16, idx, n, m_blend);
}

}  // namespace eng
