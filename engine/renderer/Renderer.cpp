#include "engine/renderer/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_set>

#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"

namespace eng {

namespace {
std::mutex g_aliveMutex;
std::unordered_set<unsigned> g_alive;
unsigned g_nextId = 0;

// The software blitters are fastest on this layout.
constexpr Uint32 kFrameFormat = SDL_PIXELFORMAT_ARGB8888;

SDL_BlendMode toSDL(BlendMode b) {
    switch (b) {
        case BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case BlendMode::None:
            return SDL_BLENDMODE_NONE;
        case BlendMode::Alpha:
            break;
    }
    return SDL_BLENDMODE_BLEND;
}
}  // namespace

bool Renderer::isAlive(unsigned id) {
    std::lock_guard lock(g_aliveMutex);
    return g_alive.count(id) > 0;
}

std::unique_ptr<Renderer> Renderer::createOffscreen(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    std::unique_ptr<Renderer> r(new Renderer());
    r->m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kFrameFormat);
    if (!r->m_surface) return nullptr;
    r->m_renderer = SDL_CreateSoftwareRenderer(r->m_surface);
    if (!r->m_renderer) return nullptr;
    std::lock_guard lock(g_aliveMutex);
    r->m_id = ++g_nextId;
    g_alive.insert(r->m_id);
    return r;
}

std::unique_ptr<Renderer> Renderer::createForWindow(SDL_Window* window, bool vsync) {
    if (!window) return nullptr;
    std::unique_ptr<Renderer> r(new Renderer());
    r->m_window = window;
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    r->m_renderer = SDL_CreateRenderer(window, -1, flags);
    if (!r->m_renderer) r->m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r->m_renderer) return nullptr;
    std::lock_guard lock(g_aliveMutex);
    r->m_id = ++g_nextId;
    g_alive.insert(r->m_id);
    return r;
}

Renderer::~Renderer() {
    {
        std::lock_guard lock(g_aliveMutex);
        g_alive.erase(m_id);
    }
    // Destroying the renderer frees every texture made for it.
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_surface) SDL_FreeSurface(m_surface);
}

Size Renderer::getOutputSize() const {
    int w = 0, h = 0;
    if (m_surface) {
        w = m_surface->w;
        h = m_surface->h;
    } else if (m_renderer) {
        SDL_GetRendererOutputSize(m_renderer, &w, &h);
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Renderer::resize(int width, int height) {
    if (!m_surface) return;  // a window's renderer follows its window
    if (width == m_surface->w && height == m_surface->h) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32, kFrameFormat);
    if (!s) return;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        SDL_FreeSurface(s);
        return;
    }
    SDL_DestroyRenderer(m_renderer);
    SDL_FreeSurface(m_surface);
    m_renderer = r;
    m_surface = s;
    // Textures belonged to the old renderer: a new id makes every texture build itself again.
    std::lock_guard lock(g_aliveMutex);
    g_alive.erase(m_id);
    m_id = ++g_nextId;
    g_alive.insert(m_id);
}

void Renderer::beginFrame() {
    m_drawCalls = 0;
    m_clips.clear();
    m_passes.clear();
    SDL_SetRenderTarget(m_renderer, nullptr);
    m_target = nullptr;
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, m_clearColor.r, m_clearColor.g, m_clearColor.b, m_clearColor.a);
    SDL_RenderClear(m_renderer);
}

void Renderer::endFrame() {
    if (m_window) SDL_RenderPresent(m_renderer);
}

void Renderer::drawSolidQuad(const AffineTransform& t, const Rect& rect, const Color4B& color, BlendMode blend) {
    if (isUpright(t)) {
        Rect r = t.applyToRect(rect);
        SDL_FRect fr{r.getMinX(), r.getMinY(), r.size.width, r.size.height};
        // An opaque fill needs no blending, and the plain fill is much faster.
        bool opaque = blend == BlendMode::Alpha && color.a == 255;
        SDL_SetRenderDrawBlendMode(m_renderer, opaque ? SDL_BLENDMODE_NONE : toSDL(blend));
        SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(m_renderer, &fr);
        ++m_drawCalls;
        return;
    }
    Vec2 p[4] = {t.apply({rect.getMinX(), rect.getMinY()}), t.apply({rect.getMaxX(), rect.getMinY()}),
                 t.apply({rect.getMinX(), rect.getMaxY()}), t.apply({rect.getMaxX(), rect.getMaxY()})};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {p[i].x, p[i].y, color, 0.f, 0.f};
    static const int idx[6] = {0, 1, 2, 2, 1, 3};
    drawTriangles(static_cast<SDL_Texture*>(nullptr), v, 4, idx, 6, blend);
}

void Renderer::drawTexturedQuad(const AffineTransform& t, Texture2D* texture, const Rect& rect, const Rect& texRect,
                                const Color4B& color, BlendMode blend, bool flipX, bool flipY) {
    if (!texture) return;
    if (isUpright(t)) {
        // A negative scale mirrors the picture.
        Rect r = t.applyToRect(rect);
        drawTexturedRect(texture, r, texRect, color, blend, flipX != (t.a < 0.f), flipY != (t.d > 0.f));
        return;
    }
    float tw = static_cast<float>(texture->getPixelsWide()), th = static_cast<float>(texture->getPixelsHigh());
    if (tw <= 0 || th <= 0) return;
    float u0 = texRect.getMinX() / tw, u1 = texRect.getMaxX() / tw;
    float v0 = texRect.getMinY() / th, v1 = texRect.getMaxY() / th;
    // Texture coordinates of the corners bottom-left, bottom-right, top-left, top-right.
    float l = flipX ? u1 : u0, r = flipX ? u0 : u1;
    float top = flipY ? v1 : v0, bottom = flipY ? v0 : v1;
    const float uv[4][2] = {{l, bottom}, {r, bottom}, {l, top}, {r, top}};
    Vec2 p[4] = {t.apply({rect.getMinX(), rect.getMinY()}), t.apply({rect.getMaxX(), rect.getMinY()}),
                 t.apply({rect.getMinX(), rect.getMaxY()}), t.apply({rect.getMaxX(), rect.getMaxY()})};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {p[i].x, p[i].y, color, uv[i][0], uv[i][1]};
    static const int idx[6] = {0, 1, 2, 2, 1, 3};
    drawTriangles(texture, v, 4, idx, 6, blend);
}

void Renderer::drawTexturedRect(Texture2D* texture, const Rect& r, const Rect& texRect, const Color4B& color,
                                BlendMode blend, bool flipX, bool flipY) {
    SDL_Texture* tex = texture ? texture->getSDLTexture(this) : nullptr;
    if (!tex || r.size.width <= 0 || r.size.height <= 0) return;
    // Modulation leaves the blitters' fast paths: set it only when the colour asks for it.
    bool mod = color != Color4B::WHITE;
    if (mod) {
        SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(tex, color.a);
    }
    SDL_SetTextureBlendMode(tex, toSDL(blend));
    SDL_Rect src{static_cast<int>(std::lround(texRect.getMinX())), static_cast<int>(std::lround(texRect.getMinY())),
                 static_cast<int>(std::lround(texRect.size.width)), static_cast<int>(std::lround(texRect.size.height))};
    SDL_FRect dst{r.getMinX(), r.getMinY(), r.size.width, r.size.height};
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    if (flip)
        SDL_RenderCopyExF(m_renderer, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    else
        SDL_RenderCopyF(m_renderer, tex, &src, &dst);
    if (mod) {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    ++m_drawCalls;
}

void Renderer::drawTriangles(Texture2D* texture, const Vertex* vertices, int count, const int* indices, int indexCount,
                             BlendMode blend) {
    SDL_Texture* tex = texture ? texture->getSDLTexture(this) : nullptr;
    if (texture && !tex) return;
    drawTriangles(tex, vertices, count, indices, indexCount, blend);
}

void Renderer::drawTriangles(SDL_Texture* tex, const Vertex* vertices, int count, const int* indices, int indexCount,
                             BlendMode blend) {
    if (count <= 0) return;
    m_scratch.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Vertex& s = vertices[i];
        m_scratch[static_cast<size_t>(i)] =
                SDL_Vertex{{s.x, s.y}, {s.color.r, s.color.g, s.color.b, s.color.a}, {s.u, s.v}};
    }
    if (tex)
        SDL_SetTextureBlendMode(tex, toSDL(blend));
    else
        SDL_SetRenderDrawBlendMode(m_renderer, toSDL(blend));
    SDL_RenderGeometry(m_renderer, tex, m_scratch.data(), count, indices, indexCount);
    ++m_drawCalls;
}

void Renderer::applyClip() {
    if (m_clips.empty()) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    const Rect& c = m_clips.back();
    SDL_Rect r{static_cast<int>(std::floor(c.getMinX())), static_cast<int>(std::floor(c.getMinY())),
               static_cast<int>(std::ceil(c.size.width)), static_cast<int>(std::ceil(c.size.height))};
    if (r.w <= 0 || r.h <= 0) {
        // An empty clip shows nothing; SDL reads a zero-sized rectangle as "no clip".
        r = {-2, -2, 1, 1};
    }
    SDL_RenderSetClipRect(m_renderer, &r);
}

void Renderer::pushClipRect(const Rect& framePixels) {
    Rect c = framePixels;
    if (!m_clips.empty()) {
        const Rect& o = m_clips.back();
        float x0 = std::max(c.getMinX(), o.getMinX()), y0 = std::max(c.getMinY(), o.getMinY());
        float x1 = std::min(c.getMaxX(), o.getMaxX()), y1 = std::min(c.getMaxY(), o.getMaxY());
        c = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    }
    m_clips.push_back(c);
    applyClip();
}

void Renderer::popClipRect() {
    if (!m_clips.empty()) m_clips.pop_back();
    applyClip();
}

Image* Renderer::readFrame() {
    Size s = getOutputSize();
    int w = static_cast<int>(s.width), h = static_cast<int>(s.height);
    if (w <= 0 || h <= 0) return nullptr;
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    SDL_Texture* old = m_target;
    if (old) SDL_SetRenderTarget(m_renderer, nullptr);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    int rc = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4);
    if (old) SDL_SetRenderTarget(m_renderer, old);
    applyClip();
    if (rc != 0) return nullptr;
    Image* img = Image::create();
    if (!img || !img->initWithRawData(pixels.data(), pixels.size(), w, h)) return nullptr;
    return img;
}

Color4B Renderer::readPixel(int x, int y) {
    unsigned char px[4] = {0, 0, 0, 0};
    SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(m_renderer, &r, SDL_PIXELFORMAT_RGBA32, px, 4);
    return {px[0], px[1], px[2], px[3]};
}

bool Renderer::savePNG(const std::string& path) {
    Image* img = readFrame();
    return img && img->saveToFile(path);
}

SDL_Texture* Renderer::createTargetTexture(int width, int height) {
    SDL_Texture* t = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, std::max(width, 1),
                                       std::max(height, 1));
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

SDL_Texture* Renderer::createStreamingTexture(int width, int height) {
    SDL_Texture* t = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                       std::max(width, 1), std::max(height, 1));
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

void Renderer::beginPass(SDL_Texture* target) {
    m_passes.push_back({m_target, std::move(m_clips)});
    m_clips.clear();
    m_target = target;
    SDL_SetRenderTarget(m_renderer, target);
    applyClip();
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
}

void Renderer::endPass() {
    if (m_passes.empty()) return;
    Pass p = std::move(m_passes.back());
    m_passes.pop_back();
    m_target = p.previous;
    m_clips = std::move(p.clips);
    SDL_SetRenderTarget(m_renderer, m_target);
    applyClip();
}

bool Renderer::readPixels(int x, int y, int width, int height, unsigned char* rgba) {
    SDL_Rect r{x, y, width, height};
    return SDL_RenderReadPixels(m_renderer, &r, SDL_PIXELFORMAT_RGBA32, rgba, width * 4) == 0;
}

}  // namespace eng
