#include "engine/renderer/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "engine/renderer/Image.h"
#include "engine/renderer/SoftwareBlend.h"
#include "engine/renderer/Texture2D.h"

namespace eng {

namespace {
std::mutex g_aliveMutex;
std::unordered_set<unsigned> g_alive;
unsigned g_nextId = 0;

// The software blitters are fastest on this layout.
constexpr Uint32 kFrameFormat = SDL_PIXELFORMAT_ARGB8888;
static_assert(Renderer::kOffscreenFormat == SDL_PIXELFORMAT_ARGB8888);

// A draw's fingerprint: every value that decides its pixels, mixed into 64 bits.
class Print {
public:
    explicit Print(uint64_t seed) : m_h(seed) {}
    Print& add(uint64_t v) {
        uint64_t z = m_h ^ (v + 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        m_h = z ^ (z >> 31);
        return *this;
    }
    Print& add(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return add(static_cast<uint64_t>(bits));
    }
    Print& add(const Color4B& c) {
        return add(static_cast<uint64_t>(c.r) | static_cast<uint64_t>(c.g) << 8 | static_cast<uint64_t>(c.b) << 16 |
                   static_cast<uint64_t>(c.a) << 24);
    }
    uint64_t value() const { return m_h; }

private:
    uint64_t m_h;
};

// The layouts the software compositor writes: 32-bit pixels with red, green and blue where
// ARGB8888 has them (the X byte of a window's XRGB pixels is never shown).
bool hasFrameLayout(const SDL_Surface* s) {
    return s->format->format == SDL_PIXELFORMAT_ARGB8888 || s->format->format == SDL_PIXELFORMAT_RGB888;
}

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
    r->m_software = true;
    std::lock_guard lock(g_aliveMutex);
    r->m_id = ++g_nextId;
    g_alive.insert(r->m_id);
    return r;
}

std::unique_ptr<Renderer> Renderer::createForWindow(SDL_Window* window, bool vsync) {
    if (!window) return nullptr;
    std::unique_ptr<Renderer> r(new Renderer());
    r->m_window = window;
    // Drawn in software straight into the window's own pixels, a frame keeps them until the next
    // one, and only its damaged rectangles go to the screen again. The pixels are the window
    // system's own: SDL would otherwise keep them in a texture of an accelerated renderer and draw
    // the whole window again at every update.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Surface* pixels = SDL_GetWindowSurface(window); pixels && hasFrameLayout(pixels)) {
        r->m_renderer = SDL_CreateSoftwareRenderer(pixels);
        if (r->m_renderer) {
            r->m_surface = pixels;
            r->m_windowSurface = true;
            r->m_software = true;
            std::lock_guard lock(g_aliveMutex);
            r->m_id = ++g_nextId;
            g_alive.insert(r->m_id);
            return r;
        }
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    r->m_renderer = SDL_CreateRenderer(window, -1, flags);
    if (!r->m_renderer) r->m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r->m_renderer) return nullptr;
    SDL_RendererInfo info;
    r->m_software = SDL_GetRendererInfo(r->m_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    std::lock_guard lock(g_aliveMutex);
    r->m_id = ++g_nextId;
    g_alive.insert(r->m_id);
    return r;
}

Renderer::~Renderer() {
    releaseQueued();
    if (m_frameTexture) SDL_DestroyTexture(m_frameTexture);
    for (auto& [key, scaled] : m_scaled) SDL_FreeSurface(scaled.surface);
    releaseScratch();
    {
        std::lock_guard lock(g_aliveMutex);
        g_alive.erase(m_id);
    }
    // Destroying the renderer frees every texture made for it.
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_surface && !m_windowSurface) SDL_FreeSurface(m_surface);  // the window owns its own
}

Size Renderer::getOutputSize() const {
    int w = 0, h = 0;
    if (m_windowSurface) {
        SDL_GetWindowSize(m_window, &w, &h);  // the window's pixels, which may just have changed size
    } else if (m_surface) {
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
    flush();  // the queue holds textures of the renderer about to go
    if (m_windowSurface) {
        // The window made new pixels of its new size: a new renderer draws into them.
        SDL_Surface* pixels = SDL_GetWindowSurface(m_window);
        SDL_Renderer* r = pixels && hasFrameLayout(pixels) ? SDL_CreateSoftwareRenderer(pixels) : nullptr;
        if (!r) return;
        SDL_DestroyRenderer(m_renderer);
        m_renderer = r;
        m_surface = pixels;
        m_haveRecord = false;
        std::lock_guard lock(g_aliveMutex);
        g_alive.erase(m_id);
        m_id = ++g_nextId;
        g_alive.insert(m_id);
        return;
    }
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
    m_haveRecord = false;  // a new frame holds no picture yet
    // Textures belonged to the old renderer: a new id makes every texture build itself again.
    std::lock_guard lock(g_aliveMutex);
    g_alive.erase(m_id);
    m_id = ++g_nextId;
    g_alive.insert(m_id);
}

void Renderer::beginFrame() {
    flush();
    trimScaled();
    m_drawCalls = 0;
    m_drawsQueued = 0;
    m_clips.clear();
    m_passes.clear();
    m_frameDamage = std::move(m_damage);  // empty unless recorded: the frame is drawn whole
    m_damage.clear();
    applyFrameTarget();
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, m_clearColor.r, m_clearColor.g, m_clearColor.b, m_clearColor.a);
    if (m_frameDamage.empty()) {
        SDL_RenderClear(m_renderer);
    } else {
        for (const PixelRect& d : m_frameDamage) {
            const SDL_Rect r{d.x, d.y, d.w, d.h};
            SDL_RenderFillRect(m_renderer, &r);
        }
    }
    markSDLDrawn();
}

void Renderer::applyFrameTarget() {
    // A window's own buffer holds nothing once presented: with damage the frame lives in a texture.
    if (!m_window || m_windowSurface || !m_damageTracking) {
        SDL_SetRenderTarget(m_renderer, nullptr);
        m_target = nullptr;
        return;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    if (!m_frameTexture || w != m_frameTextureW || h != m_frameTextureH) {
        if (m_frameTexture) SDL_DestroyTexture(m_frameTexture);
        m_frameTexture =
                SDL_CreateTexture(m_renderer, kFrameFormat, SDL_TEXTUREACCESS_TARGET, std::max(w, 1), std::max(h, 1));
        m_frameTextureW = w;
        m_frameTextureH = h;
        m_frameDamage.clear();                          // its pixels are new: all of it is drawn
        if (!m_frameTexture) m_damageTracking = false;  // drawn whole into the window from now on
    }
    SDL_SetRenderTarget(m_renderer, m_frameTexture);
    m_target = m_frameTexture;
}

void Renderer::endFrame() {
    flush();
    if (m_windowSurface) {
        if (m_frameDamage.empty()) {
            SDL_UpdateWindowSurface(m_window);
        } else {
            std::vector<SDL_Rect> rects;
            for (const PixelRect& d : m_frameDamage) rects.push_back({d.x, d.y, d.w, d.h});
            SDL_UpdateWindowSurfaceRects(m_window, rects.data(), static_cast<int>(rects.size()));
        }
        m_frameDamage.clear();
        return;
    }
    m_frameDamage.clear();
    if (!m_window) return;
    if (m_frameTexture && m_target == m_frameTexture) {
        SDL_SetRenderTarget(m_renderer, nullptr);
        m_target = nullptr;
        SDL_RenderSetClipRect(m_renderer, nullptr);
        SDL_SetTextureBlendMode(m_frameTexture, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(m_renderer, m_frameTexture, nullptr, nullptr);
    }
    SDL_RenderPresent(m_renderer);
}

void Renderer::setClearColor(const Color4B& c) {
    if (c != m_clearColor) m_haveRecord = false;
    m_clearColor = c;
}

void Renderer::setDamageTracking(bool enabled) {
    flush();
    m_damageTracking = enabled;
    m_haveRecord = false;
    m_damage.clear();
}

// ---------------------------------------------------------------- damage

namespace {
constexpr uint64_t kSolidSeed = 0x51, kPictureSeed = 0x52, kTrianglesSeed = 0x53, kPassSeed = 0x54;
constexpr size_t kMaxDamageRects = 16;
constexpr float kMaxNoteCoordinate = 1 << 24;

long long area(const PixelRect& r) { return static_cast<long long>(r.w) * r.h; }

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool overlaps(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Adds `r` to a short list of rectangles: one it overlaps takes it in, and past the list's length
// the two whose union wastes least become one.
void addDamage(std::vector<PixelRect>& list, PixelRect r) {
    if (r.w <= 0 || r.h <= 0) return;
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < list.size(); ++i) {
            if (overlaps(list[i], r)) {
                r = unite(list[i], r);
                list.erase(list.begin() + static_cast<long>(i));
                merged = true;
                break;
            }
        }
    }
    list.push_back(r);
    while (list.size() > kMaxDamageRects) {
        size_t bi = 0, bj = 1;
        long long best = -1;
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j) {
                const long long waste = area(unite(list[i], list[j])) - area(list[i]) - area(list[j]);
                if (best < 0 || waste < best) {
                    best = waste;
                    bi = i;
                    bj = j;
                }
            }
        const PixelRect u = unite(list[bi], list[bj]);
        list.erase(list.begin() + static_cast<long>(bj));
        list.erase(list.begin() + static_cast<long>(bi));
        addDamage(list, u);
    }
}
}  // namespace

void Renderer::beginRecording() {
    flush();
    m_recording = true;
    m_notes.clear();
    m_passPrints.clear();
    m_passTargets.clear();
    m_contentPrints.clear();
    m_clips.clear();
    m_passes.clear();
}

bool Renderer::endRecording() {
    m_recording = false;
    m_clips.clear();
    m_passes.clear();
    m_passPrints.clear();
    m_passTargets.clear();
    m_damage.clear();
    const Size out = getOutputSize();
    const PixelRect frame{0, 0, static_cast<int>(out.width), static_cast<int>(out.height)};
    if (!m_haveRecord || !m_damageTracking) {
        addDamage(m_damage, frame);
    } else {
        // Each draw of this frame is matched with an equal one of the last frame, in order; a draw
        // with no match, or matched out of the order the last frame drew them in, is damage where
        // it lies, and so is every draw of the last frame left unmatched.
        std::unordered_map<uint64_t, std::vector<size_t>> before;
        before.reserve(m_lastNotes.size());
        for (size_t i = m_lastNotes.size(); i-- > 0;) before[m_lastNotes[i].print].push_back(i);
        std::vector<bool> matched(m_lastNotes.size(), false);
        size_t latest = 0;
        bool any = false;
        for (const DrawNote& n : m_notes) {
            auto it = before.find(n.print);
            if (it == before.end() || it->second.empty()) {
                addDamage(m_damage, n.bounds);
                continue;
            }
            const size_t j = it->second.back();
            it->second.pop_back();
            matched[j] = true;
            if (any && j < latest) addDamage(m_damage, n.bounds);
            if (!any || j > latest) latest = j;
            any = true;
        }
        for (size_t i = 0; i < m_lastNotes.size(); ++i)
            if (!matched[i]) addDamage(m_damage, m_lastNotes[i].bounds);
    }
    for (PixelRect& d : m_damage) {
        const int x0 = std::max(d.x, 0), y0 = std::max(d.y, 0);
        const int x1 = std::min(d.x + d.w, frame.w), y1 = std::min(d.y + d.h, frame.h);
        d = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    std::erase_if(m_damage, [](const PixelRect& d) { return d.w <= 0 || d.h <= 0; });
    m_lastNotes.swap(m_notes);
    m_notes.clear();
    m_haveRecord = m_damageTracking;
    m_foundDamage = m_damage;
    return !m_damage.empty();
}

std::vector<Rect> Renderer::getDamage() const {
    std::vector<Rect> out;
    for (const PixelRect& d : m_foundDamage)
        out.emplace_back(static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.w),
                         static_cast<float>(d.h));
    return out;
}

void Renderer::noteContentFrom(SDL_Texture* composite, SDL_Texture* a, SDL_Texture* b, uint64_t how) {
    if (!m_recording || !composite) return;
    Print p(kPassSeed);
    p.add(textureContent(nullptr, a)).add(textureContent(nullptr, b)).add(how);
    m_contentPrints[composite] = p.value();
}

uint64_t Renderer::textureContent(const Texture2D* texture, SDL_Texture* sdlTexture) {
    if (texture) return texture->getSerial();
    if (!sdlTexture) return 0;
    if (auto it = m_contentPrints.find(sdlTexture); it != m_contentPrints.end()) return it->second;
    // A texture whose pixels nothing here describes is taken as new every frame.
    return 0x8000000000000000ull | ++m_unknownContent;
}

void Renderer::note(uint64_t print, float x0, float y0, float x1, float y1) {
    if (!m_passPrints.empty()) {
        // Inside a pass the draw becomes part of the pass's picture.
        Print p(m_passPrints.back());
        p.add(print).add(x0).add(y0).add(x1).add(y1);
        m_passPrints.back() = p.value();
        return;
    }
    if (!(x1 > x0 && y1 > y0)) return;
    // A pixel of room: smoothing reaches the pixels around a picture's edges.
    x0 = std::clamp(std::floor(x0) - 1.f, -kMaxNoteCoordinate, kMaxNoteCoordinate);
    y0 = std::clamp(std::floor(y0) - 1.f, -kMaxNoteCoordinate, kMaxNoteCoordinate);
    x1 = std::clamp(std::ceil(x1) + 1.f, -kMaxNoteCoordinate, kMaxNoteCoordinate);
    y1 = std::clamp(std::ceil(y1) + 1.f, -kMaxNoteCoordinate, kMaxNoteCoordinate);
    Print p(print);
    if (!m_clips.empty()) {
        const Rect& c = m_clips.back();
        p.add(c.getMinX()).add(c.getMinY()).add(c.size.width).add(c.size.height);
        x0 = std::max(x0, std::floor(c.getMinX()));
        y0 = std::max(y0, std::floor(c.getMinY()));
        x1 = std::min(x1, std::ceil(c.getMaxX()));
        y1 = std::min(y1, std::ceil(c.getMaxY()));
        if (!(x1 > x0 && y1 > y0)) return;
    }
    m_notes.push_back({p.value(), PixelRect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                                            static_cast<int>(y1 - y0)}});
}

void Renderer::clipToDamage(SDL_Rect& r) const {
    if (!m_damageClip) return;
    const SDL_Rect d{m_damageClip->x, m_damageClip->y, m_damageClip->w, m_damageClip->h};
    SDL_Rect out;
    if (!SDL_IntersectRect(&r, &d, &out)) out = {-2, -2, 1, 1};  // nothing shows (SDL reads 0x0 as no clip)
    r = out;
}

void Renderer::setBatchingEnabled(bool enabled) {
    flush();
    m_batching = enabled;
    m_haveRecord = false;  // the next frame is drawn whole the other way
}

void Renderer::setGeometryBatches(bool enabled) {
    flush();
    m_geometryBatches = enabled;
    m_haveRecord = false;
}

Renderer::Op Renderer::rectOp(OpKind kind, const Rect& framePixels, const Color4B& color, BlendMode blend) {
    Op op{};
    op.kind = kind;
    op.blend = blend;
    op.color = color;
    op.x = framePixels.getMinX();
    op.y = framePixels.getMinY();
    op.w = framePixels.size.width;
    op.h = framePixels.size.height;
    return op;
}

void Renderer::drawSolidQuad(const AffineTransform& t, const Rect& rect, const Color4B& color, BlendMode blend) {
    if (isUpright(t)) {
        queue(rectOp(OpKind::Solid, t.applyToRect(rect), color, blend));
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
    drawQuad(texture, v, blend);
}

namespace {
// Frame pixels: the longest edge of a textured quad drawn as one piece.
constexpr float kMaxQuadEdge = 128.f;
}  // namespace

void Renderer::drawQuad(Texture2D* texture, const Vertex (&corners)[4], BlendMode blend) {
    const Vertex &bl = corners[0], &br = corners[1], &tl = corners[2], &tr = corners[3];
    auto length = [](const Vertex& a, const Vertex& b) { return std::hypot(a.x - b.x, a.y - b.y); };
    const float across = std::max(length(bl, br), length(tl, tr));
    const float down = std::max(length(bl, tl), length(br, tr));
    const int cols = std::max(1, static_cast<int>(std::ceil(across / kMaxQuadEdge)));
    const int rows = std::max(1, static_cast<int>(std::ceil(down / kMaxQuadEdge)));
    if (cols == 1 && rows == 1) {
        static const int idx[6] = {0, 1, 2, 2, 1, 3};
        drawTriangles(texture, corners, 4, idx, 6, blend);
        return;
    }
    // The quads drawn here are parallelograms: the cells' corners are exact.
    auto mix = [](const Vertex& a, const Vertex& b, float f) {
        return Vertex{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.color, a.u + (b.u - a.u) * f,
                      a.v + (b.v - a.v) * f};
    };
    m_quadVertices.clear();
    m_quadIndices.clear();
    for (int j = 0; j <= rows; ++j) {
        const float fy = static_cast<float>(j) / static_cast<float>(rows);
        const Vertex left = mix(bl, tl, fy), right = mix(br, tr, fy);
        for (int i = 0; i <= cols; ++i)
            m_quadVertices.push_back(mix(left, right, static_cast<float>(i) / static_cast<float>(cols)));
    }
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < cols; ++i) {
            const int a = j * (cols + 1) + i, b = a + 1, c = a + cols + 1, d = c + 1;
            m_quadIndices.insert(m_quadIndices.end(), {a, b, c, c, b, d});
        }
    }
    drawTriangles(texture, m_quadVertices.data(), static_cast<int>(m_quadVertices.size()), m_quadIndices.data(),
                  static_cast<int>(m_quadIndices.size()), blend);
}

void Renderer::drawTexturedRect(Texture2D* texture, const Rect& r, const Rect& texRect, const Color4B& color,
                                BlendMode blend, bool flipX, bool flipY) {
    SDL_Texture* tex = texture ? texture->getSDLTexture(this) : nullptr;
    if (!tex || r.size.width <= 0 || r.size.height <= 0) return;
    Op op = rectOp(OpKind::Picture, r, color, blend);
    op.flipX = flipX;
    op.flipY = flipY;
    op.texture = texture;
    op.sdlTexture = tex;
    op.sx = static_cast<int>(std::lround(texRect.getMinX()));
    op.sy = static_cast<int>(std::lround(texRect.getMinY()));
    op.sw = static_cast<int>(std::lround(texRect.size.width));
    op.sh = static_cast<int>(std::lround(texRect.size.height));
    queue(op);
}

void Renderer::drawTriangles(Texture2D* texture, const Vertex* vertices, int count, const int* indices, int indexCount,
                             BlendMode blend) {
    SDL_Texture* tex = texture ? texture->getSDLTexture(this) : nullptr;
    if (texture && !tex) return;
    queueTriangles(texture, tex, vertices, count, indices, indexCount, blend);
}

void Renderer::drawTriangles(SDL_Texture* tex, const Vertex* vertices, int count, const int* indices, int indexCount,
                             BlendMode blend) {
    queueTriangles(nullptr, tex, vertices, count, indices, indexCount, blend);
}

void Renderer::queueTriangles(Texture2D* texture, SDL_Texture* tex, const Vertex* vertices, int count,
                              const int* indices, int indexCount, BlendMode blend) {
    if (count <= 0 || indexCount <= 0) return;
    if (m_recording) {
        const uint64_t how =
                Print(kTrianglesSeed).add(static_cast<uint64_t>(blend)).add(textureContent(texture, tex)).value();
        // Separate quads (particles, the cells of a large turned picture) are noted one by one, so
        // that a few of them moving damage where they are, not the box around them all.
        const bool quads = count % 4 == 0 && indexCount == count / 4 * 6 && count > 4;
        bool separate = quads;
        for (int q = 0; separate && q < count / 4; ++q) {
            const int b = indices[q * 6];
            separate = b == 4 * q && indices[q * 6 + 1] == b + 1 && indices[q * 6 + 2] == b + 2 &&
                       indices[q * 6 + 3] == b + 2 && indices[q * 6 + 4] == b + 1 && indices[q * 6 + 5] == b + 3;
        }
        const int group = separate ? 4 : count;
        for (int first = 0; first < count; first += group) {
            Print p(how);
            float x0 = vertices[first].x, x1 = x0, y0 = vertices[first].y, y1 = y0;
            for (int i = first; i < first + group; ++i) {
                const Vertex& v = vertices[i];
                p.add(v.x).add(v.y).add(v.color).add(v.u).add(v.v);
                x0 = std::min(x0, v.x);
                x1 = std::max(x1, v.x);
                y0 = std::min(y0, v.y);
                y1 = std::max(y1, v.y);
            }
            if (!separate)
                for (int i = 0; i < indexCount; ++i) p.add(static_cast<uint64_t>(static_cast<uint32_t>(indices[i])));
            note(p.value(), x0, y0, x1, y1);
        }
        return;
    }
    Op op{};
    op.kind = OpKind::Triangles;
    op.blend = blend;
    op.texture = texture;
    op.sdlTexture = tex;
    op.firstVertex = static_cast<int>(m_opVertices.size());
    op.vertexCount = count;
    op.firstIndex = static_cast<int>(m_opIndices.size());
    op.indexCount = indexCount;
    for (int i = 0; i < count; ++i) {
        const Vertex& s = vertices[i];
        m_opVertices.push_back(SDL_Vertex{{s.x, s.y}, {s.color.r, s.color.g, s.color.b, s.color.a}, {s.u, s.v}});
    }
    m_opIndices.insert(m_opIndices.end(), indices, indices + indexCount);
    queue(op);
}

void Renderer::queue(const Op& op) {
    if (m_recording) {
        Print p(op.kind == OpKind::Solid ? kSolidSeed : kPictureSeed);
        p.add(static_cast<uint64_t>(op.blend) | static_cast<uint64_t>(op.flipX) << 8 |
              static_cast<uint64_t>(op.flipY) << 9)
                .add(op.color)
                .add(op.x)
                .add(op.y)
                .add(op.w)
                .add(op.h);
        if (op.kind == OpKind::Picture) {
            p.add(textureContent(op.texture, op.sdlTexture));
            p.add(static_cast<uint64_t>(static_cast<uint32_t>(op.sx)) |
                  static_cast<uint64_t>(static_cast<uint32_t>(op.sy)) << 32);
            p.add(static_cast<uint64_t>(static_cast<uint32_t>(op.sw)) |
                  static_cast<uint64_t>(static_cast<uint32_t>(op.sh)) << 32);
        }
        note(p.value(), op.x, op.y, op.x + op.w, op.y + op.h);
        return;
    }
    ++m_drawsQueued;
    if (!m_batching) {
        execute(op);
        ++m_drawCalls;
        m_opVertices.clear();
        m_opIndices.clear();
        return;
    }
    if (op.texture) op.texture->retain();
    m_ops.push_back(op);
    // A bound on what one flush holds (and on the index range of one geometry call).
    if (m_opVertices.size() > (1u << 20)) flush();
}

void Renderer::execute(const Op& op) {
    markSDLDrawn();
    switch (op.kind) {
        case OpKind::Solid: {
            SDL_FRect fr{op.x, op.y, op.w, op.h};
            // An opaque fill needs no blending, and the plain fill is much faster.
            bool opaque = op.blend == BlendMode::Alpha && op.color.a == 255;
            SDL_SetRenderDrawBlendMode(m_renderer, opaque ? SDL_BLENDMODE_NONE : toSDL(op.blend));
            SDL_SetRenderDrawColor(m_renderer, op.color.r, op.color.g, op.color.b, op.color.a);
            SDL_RenderFillRectF(m_renderer, &fr);
            return;
        }
        case OpKind::Picture: {
            SDL_Texture* tex = op.sdlTexture;
            // Modulation leaves the blitters' fast paths: it is set only when the colour asks for it,
            // and put back after. SDL's own triangles of the same texture may leave theirs behind.
            bool mod = op.color != Color4B::WHITE;
            SDL_SetTextureColorMod(tex, op.color.r, op.color.g, op.color.b);
            SDL_SetTextureAlphaMod(tex, op.color.a);
            SDL_SetTextureBlendMode(tex, toSDL(op.blend));
            SDL_Rect src{op.sx, op.sy, op.sw, op.sh};
            SDL_FRect dst{op.x, op.y, op.w, op.h};
            int flip = (op.flipX ? SDL_FLIP_HORIZONTAL : 0) | (op.flipY ? SDL_FLIP_VERTICAL : 0);
            if (flip)
                SDL_RenderCopyExF(m_renderer, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
            else
                SDL_RenderCopyF(m_renderer, tex, &src, &dst);
            if (mod) {
                SDL_SetTextureColorMod(tex, 255, 255, 255);
                SDL_SetTextureAlphaMod(tex, 255);
            }
            return;
        }
        case OpKind::Triangles:
            if (op.sdlTexture)
                SDL_SetTextureBlendMode(op.sdlTexture, toSDL(op.blend));
            else
                SDL_SetRenderDrawBlendMode(m_renderer, toSDL(op.blend));
            SDL_RenderGeometry(m_renderer, op.sdlTexture, m_opVertices.data() + op.firstVertex, op.vertexCount,
                               m_opIndices.data() + op.firstIndex, op.indexCount);
            return;
    }
}

void Renderer::flush() {
    if (m_ops.empty()) return;
    if (drawingToFrame() && !m_frameDamage.empty()) {
        // The frame is drawn again only inside its damaged rectangles, one after the other.
        const unsigned calls = m_drawCalls;
        unsigned first = calls;
        for (size_t k = 0; k < m_frameDamage.size(); ++k) {
            m_damageClip = &m_frameDamage[k];
            applyClip();
            drawQueued();
            if (k == 0) first = m_drawCalls;
        }
        m_drawCalls = first;
        m_damageClip = nullptr;
        applyClip();
    } else {
        drawQueued();
    }
    releaseQueued();
}

void Renderer::drawQueued() {
    if (m_software && !m_geometryBatches) {
        // Draw by draw, in order; a batch still counts as one submission.
        SDL_Texture* last = nullptr;
        BlendMode lastBlend = BlendMode::Alpha;
        for (size_t i = 0; i < m_ops.size(); ++i) {
            const Op& op = m_ops[i];
            if (i == 0 || op.sdlTexture != last || op.blend != lastBlend) ++m_drawCalls;
            last = op.sdlTexture;
            lastBlend = op.blend;
            if (i + 1 < m_ops.size()) prefetchStart(m_ops[i + 1]);
            const bool done = op.kind == OpKind::Picture     ? composite(op)
                              : op.kind == OpKind::Triangles ? compositeTriangles(op)
                                                             : false;
            if (!done) execute(op);
        }
    } else {
        flushBatched();
    }
}

void Renderer::flushBatched() {
    m_batchVertices.clear();
    m_batchIndices.clear();
    SDL_Texture* tex = m_ops.front().sdlTexture;
    BlendMode blend = m_ops.front().blend;
    for (const Op& op : m_ops) {
        if (op.sdlTexture != tex || op.blend != blend) {
            submitGeometry(tex, blend);
            tex = op.sdlTexture;
            blend = op.blend;
        }
        const int base = static_cast<int>(m_batchVertices.size());
        if (op.kind == OpKind::Triangles) {
            m_batchVertices.insert(m_batchVertices.end(), m_opVertices.begin() + op.firstVertex,
                                   m_opVertices.begin() + op.firstVertex + op.vertexCount);
            for (int i = 0; i < op.indexCount; ++i) m_batchIndices.push_back(base + m_opIndices[op.firstIndex + i]);
            continue;
        }
        float l = 0.f, r = 0.f, top = 0.f, bottom = 0.f;
        if (op.kind == OpKind::Picture) {
            const float tw = static_cast<float>(op.texture->getPixelsWide()),
                        th = static_cast<float>(op.texture->getPixelsHigh());
            l = static_cast<float>(op.sx) / tw;
            r = static_cast<float>(op.sx + op.sw) / tw;
            top = static_cast<float>(op.sy) / th;
            bottom = static_cast<float>(op.sy + op.sh) / th;
            if (op.flipX) std::swap(l, r);
            if (op.flipY) std::swap(top, bottom);
        }
        const SDL_Color c{op.color.r, op.color.g, op.color.b, op.color.a};
        m_batchVertices.push_back({{op.x, op.y}, c, {l, top}});
        m_batchVertices.push_back({{op.x + op.w, op.y}, c, {r, top}});
        m_batchVertices.push_back({{op.x, op.y + op.h}, c, {l, bottom}});
        m_batchVertices.push_back({{op.x + op.w, op.y + op.h}, c, {r, bottom}});
        for (int k : {0, 1, 2, 2, 1, 3}) m_batchIndices.push_back(base + k);
    }
    submitGeometry(tex, blend);
}

void Renderer::submitGeometry(SDL_Texture* tex, BlendMode blend) {
    if (m_batchIndices.empty()) return;
    markSDLDrawn();
    if (tex)
        SDL_SetTextureBlendMode(tex, toSDL(blend));
    else
        SDL_SetRenderDrawBlendMode(m_renderer, toSDL(blend));
    SDL_RenderGeometry(m_renderer, tex, m_batchVertices.data(), static_cast<int>(m_batchVertices.size()),
                       m_batchIndices.data(), static_cast<int>(m_batchIndices.size()));
    ++m_drawCalls;
    m_batchVertices.clear();
    m_batchIndices.clear();
}

void Renderer::releaseQueued() {
    // Textures may free themselves here: the queue is emptied first.
    std::vector<Op> ops;
    ops.swap(m_ops);
    m_opVertices.clear();
    m_opIndices.clear();
    for (const Op& op : ops)
        if (op.texture) op.texture->release();
    ops.clear();
    if (m_ops.empty()) m_ops.swap(ops);  // keep the storage
}

// ---------------------------------------------------------------- compositing (off-screen frame)

namespace {
// Scaled copies kept for the software renderer, in pixels (about 32 MiB).
constexpr long long kMaxScaledPixels = 8ll << 20;

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r;
    if (!SDL_IntersectRect(&a, &b, &r)) return {0, 0, 0, 0};
    return r;
}

// Frame coordinates beyond this are left to SDL (and keep the conversions to int defined).
constexpr float kMaxCoordinate = 1 << 24;
// The largest triangles rasterized in the scratch frame.
constexpr float kMaxScratch = 4096;

int toPixel(float v) { return static_cast<int>(std::clamp(v, -kMaxCoordinate, kMaxCoordinate)); }

}  // namespace

// A clip rectangle in whole pixels: out to the pixels it touches.
SDL_Rect Renderer::clipToPixels(const Rect& c) {
    return {toPixel(std::floor(c.getMinX())), toPixel(std::floor(c.getMinY())), toPixel(std::ceil(c.size.width)),
            toPixel(std::ceil(c.size.height))};
}

namespace {

// Rows of the frame lie far apart, so the processor cannot guess them: they are asked for a few
// rows ahead of the blend, and the first rows of a picture while the one before it is drawn.
constexpr int kRowsAhead = 2;

void prefetchRow(const unsigned char* row, int bytes) {
    for (int b = 0; b < bytes; b += 64) __builtin_prefetch(row + b, 1);
    __builtin_prefetch(row + bytes - 1, 1);
}

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// How SDL scales a picture (`src`, inside its texture) into `dst` when a clip rectangle inside the
// frame cuts it: it cuts the picture's part in floating point, rounds it, and scales that part into
// the rounded part of the frame. False when nothing shows.
bool clippedParts(const SDL_Rect& src, const SDL_Rect& dst, const SDL_Rect& clip, SDL_Rect& from, SDL_Rect& to) {
    // One axis: the picture's span [s0, s1) scaled into [d0, d1), cut to [0, room) (clip space).
    auto cut = [](double& s0, double& s1, double& d0, double& d1, double scale, int room) {
        if (d0 < 0) {
            s0 -= d0 / scale;
            d0 = 0;
        }
        if (d1 > room) {
            s1 -= (d1 - room) / scale;
            d1 = room;
        }
    };
    double sx0 = src.x, sy0 = src.y, sx1 = src.x + src.w, sy1 = src.y + src.h;
    double dx0 = dst.x - clip.x, dy0 = dst.y - clip.y, dx1 = dx0 + dst.w, dy1 = dy0 + dst.h;
    cut(sx0, sx1, dx0, dx1, static_cast<double>(dst.w) / src.w, clip.w);
    cut(sy0, sy1, dy0, dy1, static_cast<double>(dst.h) / src.h, clip.h);
    auto round = [](double v) { return static_cast<int>(std::round(v)); };
    from = intersect({round(sx0), round(sy0), round(sx1 - sx0), round(sy1 - sy0)}, src);
    to = intersect({round(dx0 + clip.x), round(dy0 + clip.y), round(dx1 - dx0), round(dy1 - dy0)}, clip);
    return from.w > 0 && from.h > 0 && to.w > 0 && to.h > 0;
}
}  // namespace

size_t Renderer::ScaledKeyHash::operator()(const ScaledKey& k) const {
    size_t h = std::hash<unsigned long long>()(k.serial);
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h, int(k.flipX) | int(k.flipY) << 1})
        h = h * 1000003u ^ static_cast<size_t>(v);
    return h;
}

SDL_Rect Renderer::currentClip() const {
    SDL_Rect frame{0, 0, m_surface->w, m_surface->h};
    if (m_clips.empty()) return frame;
    return intersect(clipToPixels(m_clips.back()), frame);
}

bool Renderer::composite(const Op& op) {
    // The frame itself only (passes draw into SDL's textures), and what SDL blits plainly: a texture
    // part inside the texture (SDL cuts it otherwise, and scales what is left).
    if (!m_surface || m_target || !op.texture || op.blend == BlendMode::None) return false;
    SDL_Surface* src = op.texture->getFrameSurface(this);
    if (!src || op.sw <= 0 || op.sh <= 0 || op.sx < 0 || op.sy < 0 || op.sx + op.sw > src->w || op.sy + op.sh > src->h)
        return false;
    // SDL's software renderer places a picture at whole pixels by cutting the fractions off.
    if (!(std::fabs(op.x) + std::fabs(op.w) < kMaxCoordinate && std::fabs(op.y) + std::fabs(op.h) < kMaxCoordinate))
        return false;
    const SDL_Rect d{static_cast<int>(op.x), static_cast<int>(op.y), static_cast<int>(op.w), static_cast<int>(op.h)};
    if (d.w <= 0 || d.h <= 0) return false;
    const SDL_Rect clip = currentClip();
    const auto* base = static_cast<const unsigned char*>(src->pixels) + op.sy * src->pitch + op.sx * 4;
    int pitch = src->pitch;
    SDL_Rect shown = intersect(d, clip);
    if (shown.w <= 0 || shown.h <= 0) return true;
    SDL_Rect to = d;  // where the pixels of `base` start
    const bool flipped = op.flipX || op.flipY;
    if (d.w != op.sw || d.h != op.sh || flipped) {
        // SDL scales the whole picture to its place and lets the frame's edges cut it, but a clip
        // rectangle cuts the picture before it is scaled. A picture cut both ways is left to SDL.
        // A flipped picture (one turned upside down among them) SDL scales and flips whole, and the
        // clip only cuts what comes out.
        const SDL_Rect frame{0, 0, m_surface->w, m_surface->h};
        SDL_Rect from{op.sx, op.sy, op.sw, op.sh};
        if (!flipped && !contains(clip, intersect(d, frame))) {
            if (!contains(frame, d)) return false;
            if (!clippedParts(from, d, clip, from, to)) return true;
            shown = to;
        }
        SDL_Surface* scaled = scaledPicture(op, src, from, to.w, to.h);
        if (!scaled) return false;
        base = static_cast<const unsigned char*>(scaled->pixels);
        pitch = scaled->pitch;
    }
    if (m_damageClip) {
        // Damage cuts what is written, never how the picture was scaled.
        shown = intersect(shown, {m_damageClip->x, m_damageClip->y, m_damageClip->w, m_damageClip->h});
        if (shown.w <= 0 || shown.h <= 0) return true;
    }
    if (m_sdlPending) {
        // SDL may still hold draws that belong under this one.
        SDL_RenderFlush(m_renderer);
        m_sdlPending = false;
    }
    const bool plain = op.blend == BlendMode::Alpha && op.color == Color4B::WHITE;
    const bool additive = op.blend == BlendMode::Additive;
    auto* frame = static_cast<unsigned char*>(m_surface->pixels);
    const int rowBytes = shown.w * 4;
    for (int y = shown.y; y < shown.y + shown.h; ++y) {
        if (y + kRowsAhead < shown.y + shown.h)
            prefetchRow(frame + (y + kRowsAhead) * m_surface->pitch + shown.x * 4, rowBytes);
        const auto* s = reinterpret_cast<const uint32_t*>(base + (y - to.y) * pitch + (shown.x - to.x) * 4);
        auto* out = reinterpret_cast<uint32_t*>(frame + y * m_surface->pitch + shown.x * 4);
        if (plain)
            softblend::alphaRow(s, out, shown.w);
        else
            softblend::modulatedRow(s, out, shown.w, op.color, additive);
    }
    return true;
}

void Renderer::prefetchStart(const Op& op) const {
    if (op.kind != OpKind::Picture || !m_surface || m_target) return;
    if (!(std::fabs(op.x) + std::fabs(op.w) < kMaxCoordinate && std::fabs(op.y) + std::fabs(op.h) < kMaxCoordinate))
        return;
    const SDL_Rect shown =
            intersect({static_cast<int>(op.x), static_cast<int>(op.y), static_cast<int>(op.w), static_cast<int>(op.h)},
                      {0, 0, m_surface->w, m_surface->h});
    const auto* frame = static_cast<const unsigned char*>(m_surface->pixels);
    for (int y = shown.y; y < shown.y + std::min(kRowsAhead, shown.h); ++y)
        prefetchRow(frame + y * m_surface->pitch + shown.x * 4, shown.w * 4);
}

SDL_Surface* Renderer::scaledPicture(const Op& op, SDL_Surface* source, const SDL_Rect& part, int w, int h) {
    const ScaledKey key{op.texture->getSerial(), part.x, part.y, part.w, part.h, w, h, op.flipX, op.flipY};
    if (auto it = m_scaled.find(key); it != m_scaled.end()) {
        it->second.lastFrame = m_frame;
        return it->second.surface;
    }
    const long long pixels = static_cast<long long>(w) * h;
    if (m_scaledPixels + pixels > kMaxScaledPixels) return nullptr;
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kFrameFormat);
    if (!scaled) return nullptr;
    // The filter SDL scales with when it draws the picture itself.
    SDL_Rect from = part;
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(op.sdlTexture, &mode);
    int rc = 0;
    if (w == part.w && h == part.h) {
        // Only flipped: the picture's own pixels.
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<unsigned char*>(scaled->pixels) + y * scaled->pitch,
                        static_cast<const unsigned char*>(source->pixels) + (part.y + y) * source->pitch + part.x * 4,
                        static_cast<size_t>(w) * 4);
    } else {
        rc = mode == SDL_ScaleModeNearest ? SDL_SoftStretch(source, &from, scaled, nullptr)
                                          : SDL_SoftStretchLinear(source, &from, scaled, nullptr);
    }
    if (rc != 0) {
        SDL_FreeSurface(scaled);
        return nullptr;
    }
    // Flipped after scaling, as SDL turns a picture it has scaled.
    auto* px = static_cast<unsigned char*>(scaled->pixels);
    if (op.flipX) {
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(px + y * scaled->pitch);
            std::reverse(row, row + w);
        }
    }
    if (op.flipY) {
        for (int y = 0; y < h / 2; ++y)
            std::swap_ranges(px + y * scaled->pitch, px + y * scaled->pitch + static_cast<size_t>(w) * 4,
                             px + (h - 1 - y) * scaled->pitch);
    }
    m_scaled.emplace(key, Scaled{scaled, m_frame});
    m_scaledPixels += pixels;
    return scaled;
}

bool Renderer::compositeTriangles(const Op& op) {
    // Textured triangles of one colour, inside the clip and the frame: SDL rasterizes them unblended
    // into a scratch frame (its texel choice and coverage, the same wherever the box lies), and they
    // are blended from there with the arithmetic SDL blends its triangles with. A fraction of what
    // SDL's own blended triangles cost.
    if (!m_surface || m_target || !op.texture || (op.blend != BlendMode::Alpha && op.blend != BlendMode::Additive))
        return false;
    const SDL_Vertex* v = m_opVertices.data() + op.firstVertex;
    // Corners in line with each other may be drawn by SDL as an upright rectangle, which blends
    // differently: those are left to it (upright pictures come here as pictures anyway).
    if (op.vertexCount > 8) return false;
    for (int i = 0; i < op.vertexCount; ++i)
        for (int j = i + 1; j < op.vertexCount; ++j)
            if (v[i].position.x == v[j].position.x || v[i].position.y == v[j].position.y) return false;
    const SDL_Color colour = v[0].color;
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (int i = 0; i < op.vertexCount; ++i) {
        const SDL_Color& c = v[i].color;
        if (c.r != colour.r || c.g != colour.g || c.b != colour.b || c.a != colour.a) return false;
        x0 = std::min(x0, v[i].position.x);
        x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y);
        y1 = std::max(y1, v[i].position.y);
    }
    if (!(x1 - x0 < kMaxScratch && y1 - y0 < kMaxScratch && std::fabs(x0) < kMaxCoordinate &&
          std::fabs(y0) < kMaxCoordinate))
        return false;
    // A pixel of room on every side; SDL cuts triangles that cross the frame's edge or the clip.
    const SDL_Rect box{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                       static_cast<int>(std::ceil(x1) - std::floor(x0)) + 3,
                       static_cast<int>(std::ceil(y1) - std::floor(y0)) + 3};
    if (!contains(currentClip(), box)) return false;
    SDL_Rect shown = box;
    if (m_damageClip) {
        shown = intersect(box, {m_damageClip->x, m_damageClip->y, m_damageClip->w, m_damageClip->h});
        if (shown.w <= 0 || shown.h <= 0) return true;
    }
    SDL_Texture* tex = scratchTexture(op, box.w, box.h);
    if (!tex) return false;
    auto* scratch = static_cast<unsigned char*>(m_scratchSurface->pixels);
    for (int y = 0; y < box.h; ++y)
        std::memset(scratch + y * m_scratchSurface->pitch, 0, static_cast<size_t>(box.w) * 4);
    m_scratchVertices.assign(v, v + op.vertexCount);
    for (SDL_Vertex& s : m_scratchVertices) {
        s.position.x -= static_cast<float>(box.x);
        s.position.y -= static_cast<float>(box.y);
        s.color = {255, 255, 255, 255};
    }
    if (SDL_RenderGeometry(m_scratchRenderer, tex, m_scratchVertices.data(), op.vertexCount,
                           m_opIndices.data() + op.firstIndex, op.indexCount) != 0)
        return false;
    SDL_RenderFlush(m_scratchRenderer);
    if (m_sdlPending) {
        SDL_RenderFlush(m_renderer);
        m_sdlPending = false;
    }
    auto* frame = static_cast<unsigned char*>(m_surface->pixels);
    const Color4B mod(colour.r, colour.g, colour.b, colour.a);
    for (int y = shown.y; y < shown.y + shown.h; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(frame + y * m_surface->pitch + shown.x * 4);
        const auto* in = reinterpret_cast<const uint32_t*>(scratch + (y - box.y) * m_scratchSurface->pitch +
                                                           (shown.x - box.x) * 4);
        softblend::modulatedRow(in, out, shown.w, mod, op.blend == BlendMode::Additive);
    }
    return true;
}

SDL_Texture* Renderer::scratchTexture(const Op& op, int w, int h) {
    if (!m_scratchSurface || m_scratchSurface->w < w || m_scratchSurface->h < h) {
        const int sw = std::max(w, m_scratchSurface ? m_scratchSurface->w : 256);
        const int sh = std::max(h, m_scratchSurface ? m_scratchSurface->h : 256);
        releaseScratch();
        m_scratchSurface = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, kFrameFormat);
        m_scratchRenderer = m_scratchSurface ? SDL_CreateSoftwareRenderer(m_scratchSurface) : nullptr;
        if (!m_scratchRenderer) {
            releaseScratch();
            return nullptr;
        }
    }
    const unsigned long long serial = op.texture->getSerial();
    if (auto it = m_scratchTextures.find(serial); it != m_scratchTextures.end()) {
        it->second.lastFrame = m_frame;
        return it->second.texture;
    }
    SDL_Surface* pixels = op.texture->getFrameSurface(this);
    SDL_Texture* tex = pixels ? SDL_CreateTextureFromSurface(m_scratchRenderer, pixels) : nullptr;
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(op.sdlTexture, &mode);
    SDL_SetTextureScaleMode(tex, mode);
    m_scratchTextures.emplace(serial, ScratchTexture{tex, m_frame});
    return tex;
}

void Renderer::releaseScratch() {
    // Destroying the scratch renderer frees its textures.
    m_scratchTextures.clear();
    if (m_scratchRenderer) SDL_DestroyRenderer(m_scratchRenderer);
    if (m_scratchSurface) SDL_FreeSurface(m_scratchSurface);
    m_scratchRenderer = nullptr;
    m_scratchSurface = nullptr;
}

void Renderer::trimScaled() {
    // Kept while drawn every frame: a picture whose size changed frees its old copy a frame later.
    ++m_frame;
    for (auto it = m_scaled.begin(); it != m_scaled.end();) {
        if (it->second.lastFrame + 1 < m_frame) {
            m_scaledPixels -= static_cast<long long>(it->second.surface->w) * it->second.surface->h;
            SDL_FreeSurface(it->second.surface);
            it = m_scaled.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_scratchTextures.begin(); it != m_scratchTextures.end();) {
        if (it->second.lastFrame + 1 < m_frame) {
            SDL_DestroyTexture(it->second.texture);
            it = m_scratchTextures.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::applyClip() {
    const bool damaged = m_damageClip && drawingToFrame();
    if (m_clips.empty() && !damaged) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    SDL_Rect r{0, 0, 1 << 24, 1 << 24};
    if (!m_clips.empty()) r = clipToPixels(m_clips.back());
    if (r.w <= 0 || r.h <= 0) {
        // An empty clip shows nothing; SDL reads a zero-sized rectangle as "no clip".
        r = {-2, -2, 1, 1};
    }
    if (damaged) clipToDamage(r);
    SDL_RenderSetClipRect(m_renderer, &r);
}

void Renderer::pushClipRect(const Rect& framePixels) {
    if (!m_recording) flush();
    Rect c = framePixels;
    if (!m_clips.empty()) {
        const Rect& o = m_clips.back();
        float x0 = std::max(c.getMinX(), o.getMinX()), y0 = std::max(c.getMinY(), o.getMinY());
        float x1 = std::min(c.getMaxX(), o.getMaxX()), y1 = std::min(c.getMaxY(), o.getMaxY());
        c = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    }
    m_clips.push_back(c);
    if (!m_recording) applyClip();
}

void Renderer::popClipRect() {
    if (!m_recording) flush();
    if (!m_clips.empty()) m_clips.pop_back();
    if (!m_recording) applyClip();
}

Image* Renderer::readFrame() {
    flush();
    Size s = getOutputSize();
    int w = static_cast<int>(s.width), h = static_cast<int>(s.height);
    if (w <= 0 || h <= 0) return nullptr;
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    // A window's picture is its frame texture (what the window shows once presented).
    SDL_Texture* old = m_target;
    SDL_Texture* frame = m_window ? m_frameTexture : nullptr;
    if (old != frame) SDL_SetRenderTarget(m_renderer, frame);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    int rc = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4);
    if (old != frame) SDL_SetRenderTarget(m_renderer, old);
    applyClip();
    if (rc != 0) return nullptr;
    Image* img = Image::create();
    if (!img || !img->initWithRawData(pixels.data(), pixels.size(), w, h)) return nullptr;
    return img;
}

Color4B Renderer::readPixel(int x, int y) {
    flush();
    unsigned char px[4] = {0, 0, 0, 0};
    SDL_Rect r{x, y, 1, 1};
    SDL_Texture* old = m_target;
    SDL_Texture* frame = m_window ? m_frameTexture : nullptr;
    if (old != frame) SDL_SetRenderTarget(m_renderer, frame);
    SDL_RenderReadPixels(m_renderer, &r, SDL_PIXELFORMAT_RGBA32, px, 4);
    if (old != frame) SDL_SetRenderTarget(m_renderer, old);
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
    if (m_recording) {
        m_passes.push_back({m_target, std::move(m_clips)});
        m_clips.clear();
        m_passPrints.push_back(Print(kPassSeed).add(reinterpret_cast<uintptr_t>(target)).value());
        m_passTargets.push_back(target);
        return;
    }
    flush();
    m_passes.push_back({m_target, std::move(m_clips)});
    m_clips.clear();
    m_target = target;
    SDL_SetRenderTarget(m_renderer, target);
    applyClip();
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
    markSDLDrawn();
}

void Renderer::endPass() {
    if (m_recording) {
        if (m_passes.empty() || m_passPrints.empty()) return;
        m_clips = std::move(m_passes.back().clips);
        m_passes.pop_back();
        m_contentPrints[m_passTargets.back()] = m_passPrints.back();
        m_passPrints.pop_back();
        m_passTargets.pop_back();
        return;
    }
    flush();
    if (m_passes.empty()) return;
    Pass p = std::move(m_passes.back());
    m_passes.pop_back();
    m_target = p.previous;
    m_clips = std::move(p.clips);
    SDL_SetRenderTarget(m_renderer, m_target);
    applyClip();
}

bool Renderer::readPixels(int x, int y, int width, int height, unsigned char* rgba) {
    if (m_recording) return false;  // nothing is drawn while recording
    flush();
    SDL_Rect r{x, y, width, height};
    return SDL_RenderReadPixels(m_renderer, &r, SDL_PIXELFORMAT_RGBA32, rgba, width * 4) == 0;
}

}  // namespace eng
