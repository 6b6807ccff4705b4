#pragma once
// An image ready to draw. The pixels stay in memory so the texture can be made again for any
// renderer (a window opened later, an off-screen one in tests).
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

struct SDL_Surface;
struct SDL_Texture;

namespace eng {

class Image;
class Renderer;

class Texture2D : public Ref {
 public:
  Texture2D() = default;
  ~Texture2D() override;
  bool initWithImage(const Image* image);
  // Takes ownership of an RGBA32 surface.
  bool initWithSurface(SDL_Surface* surface);

  int getPixelsWide() const { return _width; }
  int getPixelsHigh() const { return _height; }
  Size getPixelSize() const { return {static_cast<float>(_width), static_cast<float>(_height)}; }
  // The size in design units: pixels divided by the director's content scale factor.
  Size getContentSize() const;
  SDL_Surface* getSurface() const { return _surface; }
  // The renderer's texture, made on first use.
  SDL_Texture* getSDLTexture(Renderer* renderer);
  void setAntiAliasTexParameters() { _linear = true; }
  void setAliasTexParameters() { _linear = false; }

 private:
  SDL_Surface* _surface = nullptr;
  SDL_Texture* _texture = nullptr;
  unsigned _rendererId = 0;
  int _width = 0, _height = 0;
  bool _linear = true;
};

}  // namespace eng
