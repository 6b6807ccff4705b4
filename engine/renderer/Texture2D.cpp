#include "engine/renderer/Texture2D.h"

#include <SDL.h>

#include "engine/base/Director.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"

namespace eng {

Size Texture2D::getContentSize() const {
  float f = Director::hasInstance() ? Director::getInstance()->getContentScaleFactor() : 1.f;
  return {static_cast<float>(_width) / f, static_cast<float>(_height) / f};
}

Texture2D::~Texture2D() {
  if (_texture && Renderer::isAlive(_rendererId)) SDL_DestroyTexture(_texture);
  if (_surface) SDL_FreeSurface(_surface);
}

bool Texture2D::initWithImage(const Image* image) {
  if (!image) return false;
  return initWithSurface(image->createSurface());
}

bool Texture2D::initWithSurface(SDL_Surface* surface) {
  if (!surface) return false;
  if (_surface) SDL_FreeSurface(_surface);
  if (_texture && Renderer::isAlive(_rendererId)) SDL_DestroyTexture(_texture);
  _texture = nullptr;
  _surface = surface;
  _width = surface->w;
  _height = surface->h;
  return true;
}

SDL_Texture* Texture2D::getSDLTexture(Renderer* renderer) {
  if (!_surface || !renderer) return nullptr;
  if (_texture && _rendererId == renderer->getId()) return _texture;
  if (_texture && Renderer::isAlive(_rendererId)) SDL_DestroyTexture(_texture);
  _texture = SDL_CreateTextureFromSurface(renderer->getSDLRenderer(), _surface);
  _rendererId = renderer->getId();
  if (_texture) {
    SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(_texture, _linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
  return _texture;
}

}  // namespace eng
