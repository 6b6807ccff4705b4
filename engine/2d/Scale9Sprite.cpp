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
  if (s) s->_fileName = name;
  return s;
}

Scale9Sprite::Scale9Sprite() { _anchorPoint = Vec2::ANCHOR_MIDDLE; }

Scale9Sprite::~Scale9Sprite() {
  if (_texture) _texture->release();
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& capInsets) {
  Texture2D* tex = TextureCache::getInstance()->addImage(file);
  if (!tex) return false;
  _fileName = file;
  return initWithTexture(tex, Rect(Vec2::ZERO, tex->getPixelSize()), capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
  if (!frame) return false;
  return initWithTexture(frame->getTexture(), frame->getRect(), capInsets);
}

bool Scale9Sprite::initWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets) {
  if (!texture) return false;
  texture->retain();
  if (_texture) _texture->release();
  _texture = texture;
  _rect = rect;
  _capInsets = capInsets;
  setContentSize(getOriginalSize());
  return true;
}

bool Scale9Sprite::setTexture(const std::string& file) {
  Texture2D* tex = TextureCache::getInstance()->addImage(file);
  if (!tex) return false;
  Size keep = _contentSize;
  bool sized = _texture != nullptr;
  _fileName = file;
  initWithTexture(tex, Rect(Vec2::ZERO, tex->getPixelSize()), _capInsets);
  if (sized) setContentSize(keep);
  return true;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (!frame) return;
  Size keep = _contentSize;
  bool sized = _texture != nullptr;
  initWithTexture(frame->getTexture(), frame->getRect(), _capInsets);
  if (sized) setContentSize(keep);
}

bool Scale9Sprite::setSpriteFrame(const std::string& name) {
  SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
  if (!f) return false;
  _fileName = name;
  setSpriteFrame(f);
  return true;
}

void Scale9Sprite::setCapInsets(const Rect& insets) { _capInsets = insets; }

Rect Scale9Sprite::effectiveInsets() const {
  if (_capInsets.equals(Rect::ZERO))
    return {_rect.size.width / 3.f, _rect.size.height / 3.f, _rect.size.width / 3.f, _rect.size.height / 3.f};
  // Insets reaching past the picture are cut back to it.
  float l = std::clamp(_capInsets.origin.x, 0.f, _rect.size.width);
  float t = std::clamp(_capInsets.origin.y, 0.f, _rect.size.height);
  float w = std::clamp(_capInsets.size.width, 0.f, _rect.size.width - l);
  float h = std::clamp(_capInsets.size.height, 0.f, _rect.size.height - t);
  return {l, t, w, h};
}

Scale9Sprite* Scale9Sprite::clone() const {
  auto* s = Scale9Sprite::create();
  if (_texture) s->initWithTexture(_texture, _rect, _capInsets);
  s->_fileName = _fileName;
  s->_scale9Enabled = _scale9Enabled;
  s->_flipX = _flipX;
  s->_flipY = _flipY;
  s->_blend = _blend;
  s->setName(_name);
  s->setTag(_tag);
  s->setContentSize(_contentSize);
  s->setPosition(_position);
  if (_usingNormalizedPosition) s->setNormalizedPosition(_normalizedPosition);
  s->setAnchorPoint(_anchorPoint);
  s->setScale(_scaleX, _scaleY);
  s->setRotation(_rotation);
  s->setSkewX(_skewX);
  s->setSkewY(_skewY);
  s->setVisible(_visible);
  s->setLocalZOrder(_localZOrder);
  s->setColor(_realColor);
  s->setOpacity(_realOpacity);
  s->setCascadeColorEnabled(_cascadeColor);
  s->setCascadeOpacityEnabled(_cascadeOpacity);
  return s;
}

void Scale9Sprite::draw(Renderer* renderer, const AffineTransform& t) {
  if (!_texture || _displayedOpacity == 0 || _contentSize.width <= 0 || _contentSize.height <= 0) return;
  Color4B c{_displayedColor, _displayedOpacity};
  if (!_scale9Enabled) {
    renderer->drawTexturedQuad(t, _texture, Rect(0, 0, _contentSize.width, _contentSize.height), _rect, c, _blend,
                               _flipX, _flipY);
    return;
  }
  Rect in = effectiveInsets();
  float right = _rect.size.width - in.origin.x - in.size.width;
  float bottom = _rect.size.height - in.origin.y - in.size.height;
  // Caps are drawn at their size in design units.
  float f = contentScale();
  float capL = in.origin.x / f, capT = in.origin.y / f, capR = right / f, capB = bottom / f;
  // Source columns and rows in texture pixels (rows top to bottom).
  float sx[4] = {_rect.getMinX(), _rect.getMinX() + in.origin.x, _rect.getMinX() + in.origin.x + in.size.width,
                 _rect.getMaxX()};
  float sy[4] = {_rect.getMinY(), _rect.getMinY() + in.origin.y, _rect.getMinY() + in.origin.y + in.size.height,
                 _rect.getMaxY()};
  // Destination in node space; caps shrink together when the size is smaller than both caps.
  float W = _contentSize.width, H = _contentSize.height;
  float capW = capL + capR, capH = capT + capB;
  float kx = capW > W && capW > 0 ? W / capW : 1.f;
  float ky = capH > H && capH > 0 ? H / capH : 1.f;
  float dx[4] = {0, capL * kx, W - capR * kx, W};
  float dyTop[4] = {H, H - capT * ky, capB * ky, 0};  // node y for each source row edge
  Vertex v[16];
  for (int r = 0; r < 4; ++r)
    for (int col = 0; col < 4; ++col) {
      float nx = _flipX ? W - dx[col] : dx[col];
      float ny = _flipY ? H - dyTop[r] : dyTop[r];
      Vec2 p = t.apply({nx, ny});
      v[r * 4 + col] = {p.x, p.y, c, sx[col] / static_cast<float>(_texture->getPixelsWide()),
                        sy[r] / static_cast<float>(_texture->getPixelsHigh())};
    }
  int idx[54];
  int n = 0;
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 3; ++col) {
      int a = r * 4 + col, b = a + 1, cc = a + 4, d = cc + 1;
      idx[n++] = a; idx[n++] = b; idx[n++] = cc;
      idx[n++] = cc; idx[n++] = b; idx[n++] = d;
    }
  renderer->drawTriangles(_texture, v, 16, idx, n, _blend);
}

}  // namespace eng
