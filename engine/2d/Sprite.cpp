#include "engine/2d/Sprite.h"

#include <algorithm>

#include "engine/2d/SpriteFrame.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace eng {


Sprite* Sprite::create() { return createHelper<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
  auto* s = new (std::nothrow) Sprite();
  if (s && s->initWithFile(file)) return static_cast<Sprite*>(s->autorelease());
  delete s;
  return nullptr;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
  auto* s = new (std::nothrow) Sprite();
  if (s && s->initWithFile(file, rect)) return static_cast<Sprite*>(s->autorelease());
  delete s;
  return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
  auto* s = new (std::nothrow) Sprite();
  if (s && s->initWithTexture(texture)) return static_cast<Sprite*>(s->autorelease());
  delete s;
  return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
  auto* s = new (std::nothrow) Sprite();
  if (s && s->initWithTexture(texture, rect)) return static_cast<Sprite*>(s->autorelease());
  delete s;
  return nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  auto* s = new (std::nothrow) Sprite();
  if (s && s->initWithSpriteFrame(frame)) return static_cast<Sprite*>(s->autorelease());
  delete s;
  return nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
  auto* s = new (std::nothrow) Sprite();
  if (s && s->initWithSpriteFrameName(name)) return static_cast<Sprite*>(s->autorelease());
  delete s;
  return nullptr;
}

Sprite::Sprite() { _anchorPoint = Vec2::ANCHOR_MIDDLE; }

Sprite::~Sprite() {
  if (_texture) _texture->release();
  if (_frame) _frame->release();
}

bool Sprite::init() {
  setTexture(static_cast<Texture2D*>(nullptr));
  return true;
}

bool Sprite::initWithFile(const std::string& file) {
  if (file.empty()) return false;
  Texture2D* tex = TextureCache::getInstance()->addImage(file);
  if (!tex) return false;
  _fileName = file;
  return initWithTexture(tex);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
  if (file.empty()) return false;
  Texture2D* tex = TextureCache::getInstance()->addImage(file);
  if (!tex) return false;
  _fileName = file;
  return initWithTexture(tex, rect);
}

bool Sprite::initWithTexture(Texture2D* texture) {
  if (!texture) return false;
  return initWithTexture(texture, Rect(Vec2::ZERO, texture->getPixelSize()));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
  if (!texture) return false;
  texture->retain();
  if (_texture) _texture->release();
  _texture = texture;
  _frameOffset = Vec2::ZERO;
  setTextureRect(rect, rect.size);
  return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  if (!frame) return false;
  setSpriteFrame(frame);
  return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
  SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
  if (!f) {
    log("Sprite: no sprite frame named %s", name.c_str());
    return false;
  }
  _fileName = name;
  return initWithSpriteFrame(f);
}

bool Sprite::setTexture(const std::string& file) {
  Texture2D* tex = TextureCache::getInstance()->addImage(file);
  if (!tex) return false;
  _fileName = file;
  setTexture(tex);
  return true;
}

void Sprite::setTexture(Texture2D* texture) {
  if (texture) texture->retain();
  if (_texture) _texture->release();
  _texture = texture;
  if (_frame) {
    _frame->release();
    _frame = nullptr;
  }
  _frameOffset = Vec2::ZERO;
  Rect r = texture ? Rect(Vec2::ZERO, texture->getPixelSize()) : Rect::ZERO;
  setTextureRect(r, r.size);
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, rect.size); }

void Sprite::setTextureRect(const Rect& rect, const Size& untrimmedSize) {
  _rect = rect;
  // Pixels become design units through the content scale factor.
  float f = Director::hasInstance() ? Director::getInstance()->getContentScaleFactor() : 1.f;
  _pointScale = 1.f / f;
  setContentSize(untrimmedSize * _pointScale);
  setVertexRect(Rect(rect.origin * _pointScale, rect.size * _pointScale));
  setTextureCoords(rect);
  updateQuadPositions();
}

void Sprite::setVertexRect(const Rect& rect) { _vertexRect = rect; }

void Sprite::setTextureCoords(const Rect& rect) {
  float tw = _texture ? static_cast<float>(_texture->getPixelsWide()) : 1.f;
  float th = _texture ? static_cast<float>(_texture->getPixelsHigh()) : 1.f;
  if (tw <= 0) tw = 1.f;
  if (th <= 0) th = 1.f;
  float l = rect.getMinX() / tw, r = rect.getMaxX() / tw;
  float t = rect.getMinY() / th, b = rect.getMaxY() / th;
  if (_flipX) std::swap(l, r);
  if (_flipY) std::swap(t, b);
  _quad.bl.u = l; _quad.bl.v = b;
  _quad.br.u = r; _quad.br.v = b;
  _quad.tl.u = l; _quad.tl.v = t;
  _quad.tr.u = r; _quad.tr.v = t;
}

void Sprite::updateQuadPositions() {
  // A trimmed frame sits centred in its untrimmed size, shifted by its offset.
  Vec2 off = _frameOffset * _pointScale;
  if (_flipX) off.x = -off.x;
  if (_flipY) off.y = -off.y;
  float x1 = (_contentSize.width - _vertexRect.size.width) * 0.5f + off.x;
  float y1 = (_contentSize.height - _vertexRect.size.height) * 0.5f + off.y;
  if (!_frame) x1 = y1 = 0.f;  // a plain rectangle fills the node from its corner
  float x2 = x1 + _vertexRect.size.width, y2 = y1 + _vertexRect.size.height;
  _quad.bl.position = {x1, y1};
  _quad.br.position = {x2, y1};
  _quad.tl.position = {x1, y2};
  _quad.tr.position = {x2, y2};
  onQuadReset();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (!frame) return;
  frame->retain();
  Texture2D* tex = frame->getTexture();
  if (tex) tex->retain();
  if (_texture) _texture->release();
  _texture = tex;
  if (_frame) _frame->release();
  _frame = frame;
  _frameOffset = frame->getOffset();
  setTextureRect(frame->getRect(), frame->getOriginalSize());
}

bool Sprite::setSpriteFrame(const std::string& name) {
  SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
  if (!f) {
    log("Sprite: no sprite frame named %s", name.c_str());
    return false;
  }
  setSpriteFrame(f);
  return true;
}

SpriteFrame* Sprite::getSpriteFrame() const {
  if (_frame) return _frame;
  if (!_texture) return nullptr;
  return SpriteFrame::createWithTexture(_texture, _rect, Vec2::ZERO, _contentSize * (1.f / _pointScale));
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
  return frame && frame->getTexture() == _texture && frame->getRect() == _rect;
}

void Sprite::setFlippedX(bool flipped) {
  if (_flipX == flipped) return;
  _flipX = flipped;
  setTextureCoords(_rect);
  updateQuadPositions();
}

void Sprite::setFlippedY(bool flipped) {
  if (_flipY == flipped) return;
  _flipY = flipped;
  setTextureCoords(_rect);
  updateQuadPositions();
}

void Sprite::copyPropertiesTo(Sprite* o) const {
  copyNodePropertiesTo(o);
  o->_fileName = _fileName;
  o->_flipX = _flipX;
  o->_flipY = _flipY;
  o->_blend = _blend;
  if (_frame) {
    o->setSpriteFrame(_frame);
  } else if (_texture) {
    o->initWithTexture(_texture, _rect);
  }
  o->setContentSize(_contentSize);
  o->_vertexRect = _vertexRect;
  o->_quad = _quad;
}

Sprite* Sprite::clone() const {
  auto* s = Sprite::create();
  copyPropertiesTo(s);
  return s;
}

void Sprite::draw(Renderer* renderer, const AffineTransform& t) {
  if (!_texture || _displayedOpacity == 0) return;
  Color4B c{_displayedColor, _displayedOpacity};
  const Quad& k = _quad;
  // An upright rectangle with upright texture coordinates is blitted (the fast path); the texture
  // part and the flips are read back from the quad, so a subclass's own coordinates hold.
  if (Renderer::isUpright(t) && k.bl.position.x == k.tl.position.x && k.br.position.x == k.tr.position.x &&
      k.bl.position.y == k.br.position.y && k.tl.position.y == k.tr.position.y && k.bl.u == k.tl.u &&
      k.br.u == k.tr.u && k.bl.v == k.br.v && k.tl.v == k.tr.v) {
    Rect local(k.bl.position, Size(k.br.position.x - k.bl.position.x, k.tl.position.y - k.bl.position.y));
    float tw = static_cast<float>(_texture->getPixelsWide()), th = static_cast<float>(_texture->getPixelsHigh());
    float u0 = std::min(k.bl.u, k.br.u), u1 = std::max(k.bl.u, k.br.u);
    float v0 = std::min(k.tl.v, k.bl.v), v1 = std::max(k.tl.v, k.bl.v);
    Rect texRect(u0 * tw, v0 * th, (u1 - u0) * tw, (v1 - v0) * th);
    renderer->drawTexturedQuad(t, _texture, local, texRect, c, _blend, k.bl.u > k.br.u, k.tl.v > k.bl.v);
    return;
  }
  const QuadVertex* q[4] = {&_quad.bl, &_quad.br, &_quad.tl, &_quad.tr};
  Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    Vec2 p = t.apply(q[i]->position);
    v[i] = {p.x, p.y, c, q[i]->u, q[i]->v};
  }
  static const int idx[6] = {0, 1, 2, 2, 1, 3};
  renderer->drawTriangles(_texture, v, 4, idx, 6, _blend);
}

}  // namespace eng
