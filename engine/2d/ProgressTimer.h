#pragma once
// Shows part of a sprite by a percentage: a sweep around a centre (radial) or a growing bar.
#include <vector>

#include "engine/2d/Node.h"
#include "engine/actions/Actions.h"
#include "engine/renderer/Renderer.h"

namespace eng {

class Sprite;

class ProgressTimer : public Node, public Progressable {
 public:
  enum class Type { RADIAL, BAR };
  static ProgressTimer* create(Sprite* sprite);
  ProgressTimer();
  ~ProgressTimer() override;
  bool initWithSprite(Sprite* sprite);

  void setSprite(Sprite* sprite);
  Sprite* getSprite() const { return _sprite; }
  void setType(Type type) { _type = type; }
  Type getType() const { return _type; }
  void setPercentage(float percentage) override;
  float getPercentage() const override { return _percentage; }
  // Radial: counter-clockwise instead of clockwise.
  void setReverseDirection(bool reverse) { _reverse = reverse; }
  bool isReverseDirection() const { return _reverse; }
  // Radial: the centre of the sweep; bar: where the bar grows from (fractions of the size).
  void setMidpoint(const Vec2& midpoint);
  const Vec2& getMidpoint() const { return _midpoint; }
  // Bar: how much each axis grows with the percentage (1, 0) = horizontal bar.
  void setBarChangeRate(const Vec2& rate) { _barChangeRate = rate; }
  const Vec2& getBarChangeRate() const { return _barChangeRate; }

  void draw(Renderer* renderer, const AffineTransform& transform) override;

 private:
  // Points of the shown area in fractions of the sprite (x right, y up).
  void shownPolygon(std::vector<Vec2>& out) const;
  Sprite* _sprite = nullptr;
  Type _type = Type::RADIAL;
  float _percentage = 0.f;
  bool _reverse = false;
  Vec2 _midpoint{0.5f, 0.5f};
  Vec2 _barChangeRate{1.f, 1.f};
  std::vector<Vec2> _poly;
  std::vector<Vertex> _verts;
  std::vector<int> _indices;
};

}  // namespace eng
