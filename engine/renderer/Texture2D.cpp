#include "engine/renderer/Texture2D.h"

#include <SDL.h>

#include "engine/base/Director.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"

namespace eng {

Size Texture2D::getContentSize() const {
    float f = Director::hasInstance() ? Director::getInstance()->getContentScaleFactor() : 1.f;
    return {static_cast<float>(m_width) / f, static_cast<float>(m_height) / f};
}

Texture2D::~Texture2D() {
    if (m_texture && Renderer::isAlive(m_rendererId)) SDL_DestroyTexture(m_texture);
    if (m_surface) SDL_FreeSurface(m_surface);
}

bool Texture2D::initWithImage(const Image* image) {
    if (!image) return false;
    return initWithSurface(image->createSurface());
}

bool Texture2D::initWithSurface(SDL_Surface* surface) {
    if (!surface) return false;
    if (m_surface) SDL_FreeSurface(m_surface);
    if (m_texture && Renderer::isAlive(m_rendererId)) SDL_DestroyTexture(m_texture);
    m_texture = nullptr;
    m_surface = surface;
    m_width = surface->w;
    m_height = surface->h;
    return true;
}

SDL_Texture* Texture2D::getSDLTexture(Renderer* renderer) {
    if (!m_surface || !renderer) return nullptr;
    if (m_texture && m_rendererId == renderer->getId()) return m_texture;
    if (m_texture && Renderer::isAlive(m_rendererId)) SDL_DestroyTexture(m_texture);
    m_texture = SDL_CreateTextureFromSurface(renderer->getSDLRenderer(), m_surface);
    m_rendererId = renderer->getId();
    if (m_texture) {
        SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(m_texture, m_linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    return m_texture;
}

}  // namespace eng
