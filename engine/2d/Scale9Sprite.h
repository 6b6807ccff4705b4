#pragma once
// A nine-slice sprite: the corners keep their size, the edges stretch one way and the middle both,
// so a small picture frames any content size.
#include <string>

#include "engine/2d/Node.h"

namespace eng {

class SpriteFrame;
class Texture2D;

class Scale9Sprite : public Node {
 public:
  // Cap insets are in texture pixels of the picture: origin = left and top caps, size = the
  // stretchable middle. Rect::ZERO cuts the picture in thirds.
  static Scale9Sprite* create();
  static Scale9Sprite* create(const std::string& file, const Rect& capInsets = Rect::ZERO);
  static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
  static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);

  Scale9Sprite();
  ~Scale9Sprite() override;
  bool initWithFile(const std::string& file, const Rect& capInsets = Rect::ZERO);
  bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
  bool initWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets = Rect::ZERO);

  bool setTexture(const std::string& file);
  void setSpriteFrame(SpriteFrame* frame);
  bool setSpriteFrame(const std::string& name);
  Texture2D* getTexture() const { return _texture; }
  const Rect& getTextureRect() const { return _rect; }
  const std::string& getResourceName() const { return _fileName; }

  void setCapInsets(const Rect& insets);
  const Rect& getCapInsets() const { return _capInsets; }
  void setPreferredSize(const Size& size) { setContentSize(size); }
  const Size& getPreferredSize() const { return _contentSize; }
  // The picture's size in design units.
  Size getOriginalSize() const { return _rect.size * (1.f / contentScale()); }
  // Off: the whole picture stretches like a plain sprite.
  void setScale9Enabled(bool enabled) { _scale9Enabled = enabled; }
  bool isScale9Enabled() const { return _scale9Enabled; }
  void setFlippedX(bool f) { _flipX = f; }
  void setFlippedY(bool f) { _flipY = f; }
  bool isFlippedX() const { return _flipX; }
  bool isFlippedY() const { return _flipY; }
  void setBlendMode(BlendMode b) { _blend = b; }

  virtual Scale9Sprite* clone() const;
  void draw(Renderer* renderer, const AffineTransform& transform) override;

 private:
  Rect effectiveInsets() const;
  static float contentScale();
  Texture2D* _texture = nullptr;
  std::string _fileName;
  Rect _rect;
  Rect _capInsets;
  bool _scale9Enabled = true;
  bool _flipX = false, _flipY = false;
  BlendMode _blend = BlendMode::Alpha;
};

}  // namespace eng
