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

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    Size getPixelSize() const { return {static_cast<float>(m_width), static_cast<float>(m_height)}; }
    // The size in design units: pixels divided by the director's content scale factor.
    Size getContentSize() const;
    SDL_Surface* getSurface() const { return m_surface; }
    // The renderer's texture, made on first use. An off-screen renderer gets its texture in the
    // frame's pixel format, so its blits need no conversion.
    SDL_Texture* getSDLTexture(Renderer* renderer);
    // The pixels in the off-screen frame's format, kept beside the texture for drawing straight into
    // the frame; null for other renderers.
    SDL_Surface* getFrameSurface(Renderer* renderer);
    // Changes whenever the pixels are replaced: cached copies of them (scaled ones) go stale with it.
    unsigned long long getSerial() const { return m_serial; }
    void setAntiAliasTexParameters() { m_linear = true; }
    void setAliasTexParameters() { m_linear = false; }

private:
    void releaseRendererCopies();
    SDL_Surface* m_surface = nullptr;
    SDL_Surface* m_frameSurface = nullptr;  // off-screen renderers only
    SDL_Texture* m_texture = nullptr;
    unsigned long long m_serial = 0;
    unsigned m_rendererId = 0;
    int m_width = 0, m_height = 0;
    bool m_linear = true;
};

}  // namespace eng
