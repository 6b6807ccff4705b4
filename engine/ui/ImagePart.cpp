#include "engine/ui/ImagePart.h"

#include <algorithm>
#include <cmath>

#include "engine/renderer/TextureCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/2d/SpriteFrame.h"

namespace eng::ui {

ImagePart::ImagePart() = default;

ImagePart::~ImagePart() {
  if (_texture != nullptr) _texture->release();
}

ImagePart::ImagePart(const ImagePart& other)
    : _texture(other._texture),
      _texRect(other._texRect),
      _rotated(other._rotated),
      _originalSize(other._originalSize),
      _name(other._name),
      _resType(other._resType),
      _scale9(other._scale9),
      _capInsets(other._capInsets) {
  if (_texture != nullptr) _texture->retain();
}

ImagePart& ImagePart::operator=(const ImagePart& other) {
  if (this == &other) return *this;
  if (other._texture != nullptr) other._texture->retain();
  if (_texture != nullptr) _texture->release();
  _texture = other._texture;
  _texRect = other._texRect;
  _rotated = other._rotated;
  _originalSize = other._originalSize;
  _name = other._name;
  _resType = other._resType;
  _scale9 = other._scale9;
  _capInsets = other._capInsets;
  return *this;
}

void ImagePart::clear() {
  if (_texture != nullptr) _texture->release();
  _texture = nullptr;
  _texRect = Rect::ZERO;
  _rotated = false;
  _originalSize = Size::ZERO;
  _name.clear();
}

bool ImagePart::load(const std::string& name, TextureResType type) {
  clear();
  _resType = type;
  if (name.empty()) return true;
  _name = name;
  Texture2D* texture = nullptr;
  if (type == TextureResType::PLIST) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (frame == nullptr) return false;
    texture = frame->getTexture();
    _texRect = frame->getRect();
    _rotated = false;
    _originalSize = _texRect.size;
  } else {
    texture = TextureCache::getInstance()->addImage(name);
    if (texture != nullptr) {
      _texRect = Rect(Vec2::ZERO, texture->getContentSize());
      _originalSize = texture->getContentSize();
    }
  }
  if (texture == nullptr) return false;
  texture->retain();
  _texture = texture;
  return true;
}

void ImagePart::draw(Renderer* renderer, const AffineTransform& transform, const Rect& dest, const Color4B& color,
                     float fraction, bool fromRight) const {
  if (_texture == nullptr || renderer == nullptr || color.a == 0) return;
  fraction = std::clamp(fraction, 0.f, 1.f);
  if (fraction <= 0.f || dest.size.width <= 0.f || dest.size.height <= 0.f) return;
  if (_scale9 && !_rotated) {
    Rect cut = dest;
    cut.size.width = dest.size.width * fraction;
    if (fromRight) cut.origin.x = dest.getMaxX() - cut.size.width;
    drawNineSlice(renderer, transform, cut, color);
    return;
  }
  Rect rect = dest;
  Rect tex = _texRect;
  if (fraction < 1.f && !_rotated) {
    rect.size.width = dest.size.width * fraction;
    tex.size.width = _texRect.size.width * fraction;
    if (fromRight) {
      rect.origin.x = dest.getMaxX() - rect.size.width;
      tex.origin.x = _texRect.getMaxX() - tex.size.width;
    }
  }
  renderer->drawTexturedQuad(transform, _texture, rect, tex, color, BlendMode::Alpha);
}

void ImagePart::drawNineSlice(Renderer* renderer, const AffineTransform& transform, const Rect& dest,
                              const Color4B& color) const {
  const float tw = _texRect.size.width, th = _texRect.size.height;
  Rect insets = _capInsets;
  if (insets.size.width <= 0.f || insets.size.height <= 0.f || insets.getMaxX() > tw || insets.getMaxY() > th)
    insets = Rect(tw / 3.f, th / 3.f, tw / 3.f, th / 3.f);
  // Source columns and rows (texture pixels, rows from the top).
  const float sx[4] = {0.f, insets.getMinX(), insets.getMaxX(), tw};
  const float sy[4] = {0.f, insets.getMinY(), insets.getMaxY(), th};
  // Destination columns (left to right) and rows (top to bottom, node space is y up). Caps shrink
  // together when the destination is smaller than both caps.
  float left = sx[1], right = tw - sx[2], top = sy[1], bottom = th - sy[2];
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
      const Rect tex(_texRect.origin.x + sx[col], _texRect.origin.y + sy[row], sw, sh);
      renderer->drawTexturedQuad(transform, _texture, rect, tex, color, BlendMode::Alpha);
    }
  }
}

}  // namespace eng::ui
