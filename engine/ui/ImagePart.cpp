#include "engine/ui/ImagePart.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/SpriteFrame.h"
#include "engine/base/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace eng::ui {

namespace {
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
    if (m_texture != nullptr) m_texture->retain();
}

ImagePart& ImagePart::operator=(const ImagePart& other) {
    if (this == &other) return *this;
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
    m_name = name;
    Texture2D* texture = nullptr;
    if (type == TextureResType::PLIST) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (frame == nullptr) return false;
        texture = frame->getTexture();
        m_texRect = frame->getRect();
        m_rotated = false;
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
        Rect cut = dest;
        cut.size.width = dest.size.width * fraction;
        if (fromRight) cut.origin.x = dest.getMaxX() - cut.size.width;
        drawNineSlice(renderer, transform, cut, color);
        return;
    }
    Rect rect = dest;
    Rect tex = m_texRect;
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
    if (insets.size.width <= 0.f || insets.size.height <= 0.f || insets.getMaxX() > tw || insets.getMaxY() > th)
        insets = Rect(tw / 3.f, th / 3.f, tw / 3.f, th / 3.f);
    // Source columns and rows (texture pixels, rows from the top).
    const float sx[4] = {0.f, insets.getMinX(), insets.getMaxX(), tw};
    const float sy[4] = {0.f, insets.getMinY(), insets.getMaxY(), th};
    // Destination columns (left to right) and rows (top to bottom, node space is y up): the caps are
    // as wide in design units as their pixels make them, and shrink together when the destination
    // is smaller than both caps.
    const float f = contentScale();
    float left = sx[1] / f, right = (tw - sx[2]) / f, top = sy[1] / f, bottom = (th - sy[2]) / f;
    if (left + right > dest.size.width && left + right > 0.f) {
        const float k = dest.size.width / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > dest.size.height && top + bottom > 0.f) {
        const float k = dest.size.height / (top + bottom);
        top *= k;
        bottom *= k;
    }
    float dx[4] = {dest.getMinX(), dest.getMinX() + left, dest.getMaxX() - right, dest.getMaxX()};
    float dy[4] = {dest.getMaxY(), dest.getMaxY() - top, dest.getMinY() + bottom, dest.getMinY()};
    // The nine pieces are drawn one by one and each is rounded to whole pixels on its own; on an
    // unrotated picture the seams are put on whole pixels first, so no gap opens between pieces.
    if (transform.b == 0.f && transform.c == 0.f && transform.a != 0.f && transform.d != 0.f) {
        for (float& x : dx) x = (std::round(transform.a * x + transform.tx) - transform.tx) / transform.a;
        for (float& y : dy) y = (std::round(transform.d * y + transform.ty) - transform.ty) / transform.d;
    }
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const float w = dx[col + 1] - dx[col], h = dy[row] - dy[row + 1];
            const float sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
            if (w <= 0.f || h <= 0.f || sw <= 0.f || sh <= 0.f) continue;
            const Rect rect(dx[col], dy[row + 1], w, h);
            const Rect tex(m_texRect.origin.x + sx[col], m_texRect.origin.y + sy[row], sw, sh);
            renderer->drawTexturedQuad(transform, m_texture, rect, tex, color, BlendMode::Alpha);
        }
    }
}

}  // namespace eng::ui
