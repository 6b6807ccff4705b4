#pragma once
// Full-screen containers: a plain layer and one filled with a colour.
#include "engine/2d/Node.h"

namespace eng {

class Layer : public Node {
 public:
  static Layer* create();
  bool init() override;

  Layer() = default;

 protected:
};

class LayerColor : public Layer {
 public:
  static LayerColor* create();
  static LayerColor* create(const Color4B& color);
  static LayerColor* create(const Color4B& color, float width, float height);
  bool init() override;
  virtual bool initWithColor(const Color4B& color, float width, float height);
  bool initWithColor(const Color4B& color);

  void changeWidth(float w) { setContentSize({w, _contentSize.height}); }
  void changeHeight(float h) { setContentSize({_contentSize.width, h}); }
  void changeWidthAndHeight(float w, float h) { setContentSize({w, h}); }
  void setBlendMode(BlendMode mode) { _blend = mode; }

  void draw(Renderer* renderer, const AffineTransform& transform) override;

  LayerColor() = default;

 protected:
  BlendMode _blend = BlendMode::Alpha;
};

}  // namespace eng
