/*
 * Holds one reference on a texture plus the rectangle to take from it, and turns these into a
 * plain or nine-slice quad on request. Loading fills in the texture, the pixel rectangle and the
 * size in design units together, and drawing reads them without changing them. A part without a
 * texture is the empty state: it draws nothing and can be copied freely.
 */
#include "engine/ui/ImagePart.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/NineSlice.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace eng::ui {

namespace {
// Asks hasInstance first, so a picture can be measured with no Director present, at a scale of 1.
float contentScale() { return Director::hasInstance() ? Director::getInstance()->getContentScaleFactor() : 1.f; }
}  // namespace

ImagePart::ImagePart() = default;

ImagePart::~ImagePart() {
    if (m_texture != nullptr) m_texture->release();
}

ImagePart::ImagePart(const ImagePart& other)
    : m_texture(other.m_texture),
      m_texRect(other.m_texRect),
      m_rotated(other.m_rotated),
      m_originalSize(other.m_originalSize),
      m_name(other.m_name),
      m_resType(other.m_resType),
      m_scale9(other.m_scale9),
      m_capInsets(other.m_capInsets) {
    // Every copy takes its own reference, because each destructor gives one back.
    if (m_texture != nullptr) m_texture->retain();
}

ImagePart& ImagePart::operator=(const ImagePart& other) {
    if (this == &other) return *this;
    // The new texture is retained before the old one is released, so the count does not dip when
    // both parts share a texture.
    if (other.m_texture != nullptr) other.m_texture->retain();
    if (m_texture != nullptr) m_texture->release();
    m_texture = other.m_texture;
    m_texRect = other.m_texRect;
    m_rotated = other.m_rotated;
    m_originalSize = other.m_originalSize;
    m_name = other.m_name;
    m_resType = other.m_resType;
    m_scale9 = other.m_scale9;
    m_capInsets = other.m_capInsets;
    return *this;
}

// The nine-slice flag and cap insets are left alone, so they can be set before a picture is loaded
// and survive a change of picture.
void ImagePart::clear() {
    if (m_texture != nullptr) m_texture->release();
    m_texture = nullptr;
    m_texRect = Rect::ZERO;
    m_rotated = false;
    m_originalSize = Size::ZERO;
    m_name.clear();
}

bool ImagePart::load(const std::string& name, TextureResType type) {
    clear();
    m_resType = type;
    if (name.empty()) return true;
    // The name is stored before the lookup, so after a failed load getName still gives the
    // requested name while empty() is true.
    m_name = name;
    Texture2D* texture = nullptr;
    if (type == TextureResType::PLIST) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (frame == nullptr) return false;
        texture = frame->getTexture();
        m_texRect = frame->getRect();
        m_rotated = false;
        // Frame rectangles are in pixels: at a content scale of 2, a 200 pixel wide frame measures
        // 100 design units.
        m_originalSize = m_texRect.size * (1.f / contentScale());
    } else {
        texture = TextureCache::getInstance()->addImage(name);
        if (texture != nullptr) {
            // The rectangle is in the texture's pixels; the size in design units.
            m_texRect = Rect(Vec2::ZERO, texture->getPixelSize());
            m_originalSize = texture->getContentSize();
        }
    }
    if (texture == nullptr) return false;
    texture->retain();
    m_texture = texture;
    return true;
}

void ImagePart::draw(Renderer* renderer, const AffineTransform& transform, const Rect& dest, const Color4B& color,
                     float fraction, bool fromRight) const {
    if (m_texture == nullptr || renderer == nullptr || color.a == 0) return;
    fraction = std::clamp(fraction, 0.f, 1.f);
    if (fraction <= 0.f || dest.size.width <= 0.f || dest.size.height <= 0.f) return;
    if (m_scale9 && !m_rotated) {
        // Only the destination is narrowed, so a partly filled bar keeps whole end caps. With x =
        // 0, width 200 and a fraction of 0.25 from the right, it covers x = 150 to 200.
        Rect cut = dest;
        cut.size.width = dest.size.width * fraction;
        if (fromRight) cut.origin.x = dest.getMaxX() - cut.size.width;
        drawNineSlice(renderer, transform, cut, color);
        return;
    }
    Rect rect = dest;
    Rect tex = m_texRect;
    // Destination and texture are cut by the same fraction, so the picture is cropped and not
    // squeezed. From the right at 0.25, a 100 wide destination at 0 becomes 75 to 100, and texture
    // columns 10 to 90 become 70 to 90.
    if (fraction < 1.f && !m_rotated) {
        rect.size.width = dest.size.width * fraction;
        tex.size.width = m_texRect.size.width * fraction;
        if (fromRight) {
            rect.origin.x = dest.getMaxX() - rect.size.width;
            tex.origin.x = m_texRect.getMaxX() - tex.size.width;
        }
    }
    renderer->drawTexturedQuad(transform, m_texture, rect, tex, color, BlendMode::Alpha);
}

void ImagePart::drawNineSlice(Renderer* renderer, const AffineTransform& transform, const Rect& dest,
                              const Color4B& color) const {
    const float tw = m_texRect.size.width, th = m_texRect.size.height;
    Rect insets = m_capInsets;
    // Insets that are empty or reach past the picture, as may happen after a smaller one is
    // loaded, give way to the middle third: a 90 x 60 picture gets (30, 20, 30, 20).
    if (insets.size.width <= 0.f || insets.size.height <= 0.f || insets.getMaxX() > tw || insets.getMaxY() > th)
        insets = Rect(tw / 3.f, th / 3.f, tw / 3.f, th / 3.f);
    // The eng:: prefix is needed, since the bare name would find this member function instead.
    eng::drawNineSlice(renderer, transform, NineSlicePicture{m_texture, m_texRect, insets}, dest, contentScale(), color,
                       BlendMode::Alpha);
}

}  // namespace eng::ui
