#pragma once
// Draws the scene with SDL2: into a window's renderer, or in software into an off-screen surface
// (no display needed). Node drawing passes a transform from node space to frame pixels (y down).
//
// Draws are batched: they queue up until something needs them drawn (a clip change, an off-screen
// pass, reading pixels, the end of the frame). Consecutive draws of one texture and blend mode form
// one batch, which a window's renderer submits as one geometry call. The off-screen (software)
// renderer plays a batch back draw by draw and composites pictures (upright ones, and rotated ones
// of one colour) straight into the frame with SDL's own sampling and arithmetic, so a batched frame
// has exactly the pixels of an unbatched one.
//
// Damage: a frame is drawn only where its picture differs from the frame before. The director first
// visits the scene with the renderer recording (nothing is drawn: each draw leaves a fingerprint of
// everything that decides its pixels and the frame pixels it can touch), then compares the
// fingerprints with the previous frame's. An unchanged frame is not drawn or presented at all;
// otherwise the frame is cleared and drawn again only inside the damaged rectangles, where a draw
// that comes or goes, changes, or moves in the drawing order leaves (and in both frames' places).
// Clipping to the damage never changes how a picture is sampled, so a frame drawn in parts has the
// pixels of a frame drawn whole. A window is drawn into a frame texture that keeps its pixels
// between frames, and copied to the window when it changed.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Types.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Vertex;
struct SDL_Rect;

namespace eng {

// A rectangle of whole frame pixels (SDL_Rect's layout, so the header needs no SDL).
struct PixelRect {
    int x, y, w, h;
};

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
    // The off-screen frame's pixel format (SDL_PIXELFORMAT_ARGB8888); its textures share it.
    static constexpr uint32_t kOffscreenFormat = 0x16362004u;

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
    void setClearColor(const Color4B& c);

    // ---- damage (on by default; off, every frame the director draws is drawn whole)
    void setDamageTracking(bool enabled);
    bool isDamageTracking() const { return m_damageTracking; }
    // The next frame is drawn whole (a window that was covered, a frame whose pixels were read over).
    void invalidate() { m_haveRecord = false; }
    // Recording: draws, clips and passes are noted instead of drawn until endRecording(), which is
    // true when the frame must be drawn; the next beginFrame() then draws only the damaged part.
    void beginRecording();
    bool endRecording();
    bool isRecording() const { return m_recording; }
    // The damage the last endRecording() found, in frame pixels (empty: nothing, or not recorded).
    std::vector<Rect> getDamage() const;
    // While recording: `composite` shows what the passes into `a` and `b` drew, combined in a way
    // that `how` tells apart (a picture made from them, as the clipping node makes one).
    void noteContentFrom(SDL_Texture* composite, SDL_Texture* a, SDL_Texture* b, uint64_t how);

    void beginFrame();
    void endFrame();
    // Geometry submissions this frame: one per batch, or one per draw with batching off.
    unsigned getDrawCalls() const { return m_drawCalls; }
    // Draws queued so far this frame (batched or not).
    unsigned getDrawsQueued() const { return m_drawsQueued; }

    // ---- batching (on by default). Off, every draw goes to SDL as it comes: the reference that
    // batched frames are compared against.
    void setBatchingEnabled(bool enabled);
    bool isBatchingEnabled() const { return m_batching; }
    // Draws what is queued. Whoever draws with the SDL renderer directly calls this first.
    void flush();
    // Submits batches as geometry even in software, as a window's renderer does (for tests of that
    // path; software geometry samples its textures more coarsely than SDL's blits).
    void setGeometryBatches(bool enabled);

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
    // A textured parallelogram, corners bottom-left, bottom-right, top-left, top-right in frame
    // pixels. A large one is drawn as a grid of small ones: the software rasterizer's fixed-point
    // texture stepping breaks down over long edges (a large picture turned a little comes out torn).
    void drawQuad(Texture2D* texture, const Vertex (&corners)[4], BlendMode blend);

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
    enum class OpKind : uint8_t {
        Solid,
        Picture,
        Triangles
    };
    // One queued draw. Pictures keep their texture alive until drawn.
    struct Op {
        OpKind kind;
        BlendMode blend;
        bool flipX, flipY;
        Color4B color;
        Texture2D* texture;       // pictures and textured triangles drawn from one (retained), else null
        SDL_Texture* sdlTexture;  // pictures and textured triangles
        float x, y, w, h;         // frame pixels (solid rectangles, pictures)
        int sx, sy, sw, sh;       // texture pixels (pictures)
        int firstVertex, vertexCount, firstIndex, indexCount;  // triangles, in m_opVertices / m_opIndices
    };
    // A picture scaled once for the software renderer and kept while it is drawn at that size.
    struct ScaledKey {
        unsigned long long serial;
        int sx, sy, sw, sh, w, h;
        bool flipX, flipY;
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledKeyHash {
        size_t operator()(const ScaledKey& k) const;
    };
    struct Scaled {
        SDL_Surface* surface;
        unsigned lastFrame;
    };

    Renderer() = default;
    void applyClip();
    static Op rectOp(OpKind kind, const Rect& framePixels, const Color4B& color, BlendMode blend);
    void queue(const Op& op);
    void execute(const Op& op);  // as SDL draws it, one call
    void flushBatched();
    void drawQueued();  // the queue as it stands, into the current target and clip
    void submitGeometry(SDL_Texture* texture, BlendMode blend);
    bool composite(const Op& op);  // straight into the off-screen frame; false when it cannot
    void prefetchStart(const Op& op) const;
    bool compositeTriangles(const Op& op);  // off-screen frame; false when it cannot
    SDL_Texture* scratchTexture(const Op& op, int w, int h);
    void releaseScratch();
    void queueTriangles(Texture2D* texture, SDL_Texture* sdlTexture, const Vertex* vertices, int count,
                        const int* indices, int indexCount, BlendMode blend);
    SDL_Surface* scaledPicture(const Op& op, SDL_Surface* source, const SDL_Rect& part, int w, int h);
    void trimScaled();
    void releaseQueued();
    static SDL_Rect clipToPixels(const Rect& clip);
    SDL_Rect currentClip() const;
    void markSDLDrawn() { m_sdlPending = true; }
    // Damage: what one draw left while recording.
    struct DrawNote {
        uint64_t print;
        PixelRect bounds;
    };
    void note(uint64_t print, float x0, float y0, float x1, float y1);
    uint64_t textureContent(const Texture2D* texture, SDL_Texture* sdlTexture);
    void applyFrameTarget();
    bool drawingToFrame() const { return m_target == m_frameTexture; }
    void clipToDamage(SDL_Rect& r) const;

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
    unsigned m_drawsQueued = 0;
    bool m_batching = true;
    bool m_geometryBatches = false;
    bool m_software = false;    // the renderer draws in software (off-screen, or a window's fallback)
    bool m_sdlPending = false;  // SDL holds draws not yet flushed into the frame's pixels
    std::vector<Op> m_ops;
    std::vector<SDL_Vertex> m_opVertices;
    std::vector<int> m_opIndices;
    // Scratch for the grid a large turned quad is cut into.
    std::vector<Vertex> m_quadVertices;
    std::vector<int> m_quadIndices;
    std::vector<SDL_Vertex> m_batchVertices;
    std::vector<int> m_batchIndices;
    std::unordered_map<ScaledKey, Scaled, ScaledKeyHash> m_scaled;
    // A software renderer of its own that rasterizes triangles unblended (off-screen frames).
    struct ScratchTexture {
        SDL_Texture* texture;
        unsigned lastFrame;
    };
    SDL_Surface* m_scratchSurface = nullptr;
    SDL_Renderer* m_scratchRenderer = nullptr;
    std::unordered_map<unsigned long long, ScratchTexture> m_scratchTextures;  // by texture serial
    std::vector<SDL_Vertex> m_scratchVertices;
    long long m_scaledPixels = 0;
    unsigned m_frame = 0;

    bool m_windowSurface = false;  // m_surface is the window's own (software drawing in a window)
    bool m_damageTracking = true;
    bool m_recording = false;
    bool m_haveRecord = false;  // m_lastNotes hold the picture on screen
    std::vector<DrawNote> m_notes, m_lastNotes;
    std::vector<uint64_t> m_passPrints;  // recording inside passes: each pass's fingerprint so far
    std::vector<SDL_Texture*> m_passTargets;
    std::unordered_map<SDL_Texture*, uint64_t> m_contentPrints;  // pass targets recorded this frame
    std::vector<PixelRect> m_damage;                             // from endRecording(), for the next frame
    std::vector<PixelRect> m_frameDamage;                        // the frame being drawn: its damage (empty: whole)
    std::vector<PixelRect> m_foundDamage;                        // what the last endRecording() found
    const PixelRect* m_damageClip = nullptr;                     // while a flush draws one damaged rectangle
    uint64_t m_unknownContent = 0;
    SDL_Texture* m_frameTexture = nullptr;  // a window's frame
    int m_frameTextureW = 0, m_frameTextureH = 0;
};

}  // namespace eng
