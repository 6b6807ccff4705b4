#include "engine/2d/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/Sprite.h"
#include "engine/renderer/Texture2D.h"

namespace eng {

namespace {
constexpr float kTwoPi = 6.28318530717958647692f;

// Where a ray from `c` (inside the unit square) in direction `d` leaves the square.
Vec2 exitPoint(const Vec2& c, const Vec2& d) {
  float t = 1e9f;
  if (d.x > 1e-7f) t = std::min(t, (1.f - c.x) / d.x);
  if (d.x < -1e-7f) t = std::min(t, -c.x / d.x);
  if (d.y > 1e-7f) t = std::min(t, (1.f - c.y) / d.y);
  if (d.y < -1e-7f) t = std::min(t, -c.y / d.y);
  return c + d * t;
}
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
  auto* p = new (std::nothrow) ProgressTimer();
  if (p && p->initWithSprite(sprite)) return static_cast<ProgressTimer*>(p->autorelease());
  delete p;
  return nullptr;
}

ProgressTimer::ProgressTimer() { _anchorPoint = Vec2::ANCHOR_MIDDLE; }

ProgressTimer::~ProgressTimer() {
  if (_sprite) _sprite->release();
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
  setSprite(sprite);
  return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
  if (sprite) sprite->retain();
  if (_sprite) _sprite->release();
  _sprite = sprite;
  setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setPercentage(float percentage) { _percentage = std::clamp(percentage, 0.f, 100.f); }

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
  _midpoint = {std::clamp(midpoint.x, 0.f, 1.f), std::clamp(midpoint.y, 0.f, 1.f)};
}

void ProgressTimer::shownPolygon(std::vector<Vec2>& out) const {
  out.clear();
  float p = _percentage / 100.f;
  if (p <= 0.f) return;
  if (_type == Type::BAR) {
    float fx = _barChangeRate.x * p + (1.f - _barChangeRate.x);
    float fy = _barChangeRate.y * p + (1.f - _barChangeRate.y);
    float x0 = _midpoint.x * (1.f - fx), y0 = _midpoint.y * (1.f - fy);
    out = {{x0, y0}, {x0 + fx, y0}, {x0 + fx, y0 + fy}, {x0, y0 + fy}};
    return;
  }
  // Radial: from 12 o'clock, clockwise (or not), around the midpoint.
  const Vec2 c = _midpoint;
  float sweep = p * kTwoPi;
  float dir = _reverse ? -1.f : 1.f;
  auto at = [&](float a) { return exitPoint(c, Vec2(std::sin(a) * dir, std::cos(a))); };
  // The progress angle at which the sweep passes each corner.
  struct Corner {
    float angle;
    Vec2 p;
  };
  Corner corners[4];
  const Vec2 sq[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    Vec2 v = sq[i] - c;
    float a = std::atan2(v.x * dir, v.y);
    if (a < 0) a += kTwoPi;
    corners[i] = {a, sq[i]};
  }
  std::sort(std::begin(corners), std::end(corners), [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
  out.push_back(c);
  out.push_back(at(0.f));
  for (const Corner& k : corners)
    if (k.angle > 0.f && k.angle < sweep) out.push_back(k.p);
  out.push_back(p >= 1.f ? at(0.f) : at(sweep));
}

void ProgressTimer::draw(Renderer* renderer, const AffineTransform& t) {
  if (!_sprite || !_sprite->getTexture() || _displayedOpacity == 0) return;
  shownPolygon(_poly);
  if (_poly.size() < 3) return;
  Texture2D* tex = _sprite->getTexture();
  const Rect& tr = _sprite->getTextureRect();
  float tw = static_cast<float>(tex->getPixelsWide()), th = static_cast<float>(tex->getPixelsHigh());
  Size cs = _contentSize;
  Color3B sc = _sprite->getColor();
  Color4B col(static_cast<uint8_t>(sc.r * _displayedColor.r / 255), static_cast<uint8_t>(sc.g * _displayedColor.g / 255),
              static_cast<uint8_t>(sc.b * _displayedColor.b / 255),
              static_cast<uint8_t>(_sprite->getOpacity() * _displayedOpacity / 255));
  bool fx = _sprite->isFlippedX(), fy = _sprite->isFlippedY();
  _verts.resize(_poly.size());
  for (size_t i = 0; i < _poly.size(); ++i) {
    Vec2 f = _poly[i];
    Vec2 p = t.apply({f.x * cs.width, f.y * cs.height});
    float ux = fx ? 1.f - f.x : f.x, uy = fy ? f.y : 1.f - f.y;
    _verts[i] = {p.x, p.y, col, (tr.getMinX() + ux * tr.size.width) / tw, (tr.getMinY() + uy * tr.size.height) / th};
  }
  _indices.clear();
  if (_type == Type::BAR) {
    _indices = {0, 1, 2, 0, 2, 3};
  } else {
    for (size_t i = 1; i + 1 < _poly.size(); ++i) {
      _indices.push_back(0);
      _indices.push_back(static_cast<int>(i));
      _indices.push_back(static_cast<int>(i + 1));
    }
  }
  renderer->drawTriangles(tex, _verts.data(), static_cast<int>(_verts.size()), _indices.data(),
                          static_cast<int>(_indices.size()), _sprite->getBlendMode());
}

}  // namespace eng
