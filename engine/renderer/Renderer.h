#pragma once
// Draws the scene with SDL2: into a window's renderer, or in software into an off-screen surface
// (no display needed). Node drawing passes a transform from node space to frame pixels (y down).
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Vertex;

namespace eng {

class Image;
class Texture2D;

// A vertex in frame pixels with its colour and texture coordinates (0..1).
struct Vertex {
    float x, y;
    Color4B color;
    float u, v;
};

class Renderer {
public:
    static std::unique_ptr<Renderer> createOffscreen(int width, int height);
    static std::unique_ptr<Renderer> createForWindow(SDL_Window* window, bool vsync);
    // Whether the renderer with that id still exists (textures made for a gone renderer are already freed).
    static bool isAlive(unsigned id);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    unsigned getId() const { return m_id; }
    SDL_Renderer* getSDLRenderer() const { return m_renderer; }
    bool isOffscreen() const { return m_surface != nullptr; }
    Size getOutputSize() const;
    void resize(int width, int height);
    void setClearColor(const Color4B& c) { m_clearColor = c; }

    void beginFrame();
    void endFrame();
    unsigned getDrawCalls() const { return m_drawCalls; }

    // ---- drawing
    void drawSolidQuad(const AffineTransform& t, const Rect& rect, const Color4B& color, BlendMode blend);
    // `texRect` is in texture pixels, origin top-left.
    void drawTexturedQuad(const AffineTransform& t, Texture2D* texture, const Rect& rect, const Rect& texRect,
                          const Color4B& color, BlendMode blend, bool flipX = false, bool flipY = false);
    // An upright rectangle in frame pixels: the fast path for unrotated pictures (blits instead of
    // triangles, which matters for the software renderer).
    void drawTexturedRect(Texture2D* texture, const Rect& framePixels, const Rect& texRect, const Color4B& color,
                          BlendMode blend, bool flipX = false, bool flipY = false);
    // True when `t` keeps rectangles upright (no rotation or skew).
    static bool isUpright(const AffineTransform& t) { return t.b == 0.f && t.c == 0.f; }
    // Triangles in frame pixels; `texture` may be null for solid colour.
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int count, const int* indices, int indexCount,
                       BlendMode blend);
    void drawTriangles(SDL_Texture* texture, const Vertex* vertices, int count, const int* indices, int indexCount,
                       BlendMode blend);

    // Clipping in frame pixels; nested clips intersect.
    void pushClipRect(const Rect& framePixels);
    void popClipRect();

    // ---- reading back
    // Reads the frame as it stands.
    Image* readFrame();               // autoreleased
    Color4B readPixel(int x, int y);  // frame pixels, y down
    bool savePNG(const std::string& path);

    // ---- off-screen passes (the clipping node draws its content and stencil apart)
    SDL_Texture* createTargetTexture(int width, int height);
    SDL_Texture* createStreamingTexture(int width, int height);
    // Draws into `target` (cleared to transparent) until endPass(); the frame's clips don't apply
    // inside. Passes nest.
    void beginPass(SDL_Texture* target);
    void endPass();
    // Reads the pixels of what is drawn now (the current pass, or the frame) as RGBA rows.
    bool readPixels(int x, int y, int width, int height, unsigned char* rgba);
    SDL_Texture* getTarget() const { return m_target; }

private:
    Renderer() = default;
    void applyClip();

    unsigned m_id = 0;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Surface* m_surface = nullptr;  // off-screen only
    SDL_Window* m_window = nullptr;
    SDL_Texture* m_target = nullptr;
    Color4B m_clearColor{0, 0, 0, 255};
    std::vector<Rect> m_clips;
    struct Pass {
        SDL_Texture* previous;
        std::vector<Rect> clips;
    };
    std::vector<Pass> m_passes;
    std::vector<SDL_Vertex> m_scratch;
    unsigned m_drawCalls = 0;
};

}  // namespace eng
