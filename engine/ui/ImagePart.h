#pragma once
// A picture that a widget draws as part of itself (a button's face, a bar, a slider's ball):
// from a file or a sprite frame, stretched to a rectangle, plainly or as a nine-slice with cap
// insets, optionally cut to a fraction of its width (bars).
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {
class Renderer;
class Texture2D;
}  // namespace eng

namespace eng::ui {

enum class TextureResType { LOCAL = 0, PLIST = 1 };

class ImagePart {
 public:
  ImagePart();
  ~ImagePart();
  ImagePart(const ImagePart& other);
  ImagePart& operator=(const ImagePart& other);

  // An empty name clears the picture. False when the file or frame cannot be found (the part is
  // then empty and draws nothing).
  bool load(const std::string& name, TextureResType type = TextureResType::LOCAL);
  void clear();
  bool empty() const { return _texture == nullptr; }
  const std::string& getName() const { return _name; }
  TextureResType getResType() const { return _resType; }
  // The picture's size in design units (its pixels).
  Size getOriginalSize() const { return _originalSize; }

  void setScale9Enabled(bool enabled) { _scale9 = enabled; }
  bool isScale9Enabled() const { return _scale9; }
  // The stretchable middle in the picture's pixels; an empty rectangle means the middle third.
  void setCapInsets(const Rect& insets) { _capInsets = insets; }
  const Rect& getCapInsets() const { return _capInsets; }

  // Draws into `dest` (node space, y up). `fraction` < 1 draws only that part of the width, from
  // the left, or from the right when `fromRight`.
  void draw(Renderer* renderer, const AffineTransform& transform, const Rect& dest, const Color4B& color,
            float fraction = 1.f, bool fromRight = false) const;

 private:
  void drawNineSlice(Renderer* renderer, const AffineTransform& transform, const Rect& dest,
                     const Color4B& color) const;

  Texture2D* _texture = nullptr;  // retained
  Rect _texRect;                  // in texture pixels, origin top-left
  bool _rotated = false;
  Size _originalSize;
  std::string _name;
  TextureResType _resType = TextureResType::LOCAL;
  bool _scale9 = false;
  Rect _capInsets;
};

}  // namespace eng::ui
