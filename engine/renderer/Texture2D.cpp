/*
 * Owns an image's pixels as a surface and makes from them, on demand, a texture for one renderer
 * at a time. For an off-screen renderer a converted surface is kept beside that texture, and the
 * two are released together. New pixels or a request from a different renderer discard them, and
 * getSDLTexture builds them again.
 */
#include "engine/renderer/Texture2D.h"

#include <SDL.h>

#include <atomic>

#include "engine/base/Director.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"

namespace eng {

Size Texture2D::getContentSize() const {
    // Without a director the factor counts as 1. At a factor of 2, 200 pixels are 100 units.
    float f = Director::hasInstance() ? Director::getInstance()->getContentScaleFactor() : 1.f;
    return {static_cast<float>(m_width) / f, static_cast<float>(m_height) / f};
}

namespace {
std::atomic<unsigned long long> g_nextSerial{0};
}

Texture2D::~Texture2D() {
    releaseRendererCopies();
    if (m_surface) SDL_FreeSurface(m_surface);
}

void Texture2D::releaseRendererCopies() {
    // SDL destroys a renderer's textures along with it, so once the renderer is gone the pointer
    // may only be dropped.
    if (m_texture && Renderer::isAlive(m_rendererId)) SDL_DestroyTexture(m_texture);
    m_texture = nullptr;
    if (m_frameSurface) SDL_FreeSurface(m_frameSurface);
    m_frameSurface = nullptr;
}

bool Texture2D::initWithImage(const Image* image) {
    if (!image) return false;
    return initWithSurface(image->createSurface());
}

bool Texture2D::initWithSurface(SDL_Surface* surface) {
    if (!surface) return false;
    if (m_surface) SDL_FreeSurface(m_surface);
    releaseRendererCopies();
    m_surface = surface;
    // The counter is shared by all textures, so two of them do not get the same serial; 0 means no
    // pixels yet.
    m_serial = ++g_nextSerial;
    m_width = surface->w;
    m_height = surface->h;
    return true;
}

SDL_Texture* Texture2D::getSDLTexture(Renderer* renderer) {
    if (!m_surface || !renderer) return nullptr;
    if (m_texture && m_rendererId == renderer->getId()) return m_texture;
    releaseRendererCopies();
    if (renderer->isOffscreen()) {
        m_frameSurface = SDL_ConvertSurfaceFormat(m_surface, Renderer::kOffscreenFormat, 0);
        if (!m_frameSurface) return nullptr;
        SDL_SetSurfaceBlendMode(m_frameSurface, SDL_BLENDMODE_NONE);
    }
    m_texture = SDL_CreateTextureFromSurface(renderer->getSDLRenderer(), m_frameSurface ? m_frameSurface : m_surface);
    m_rendererId = renderer->getId();
    if (m_texture) {
        SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(m_texture, m_linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    return m_texture;
}

SDL_Surface* Texture2D::getFrameSurface(Renderer* renderer) {
    // Asking for the texture first makes sure that m_frameSurface belongs to this renderer.
    return getSDLTexture(renderer) ? m_frameSurface : nullptr;
}

}  // namespace eng
