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
    // The renderer's texture, made on first use.
    SDL_Texture* getSDLTexture(Renderer* renderer);
    void setAntiAliasTexParameters() { m_linear = true; }
    void setAliasTexParameters() { m_linear = false; }

private:
    SDL_Surface* m_surface = nullptr;
    SDL_Texture* m_texture = nullptr;
    unsigned m_rendererId = 0;
    int m_width = 0, m_height = 0;
    bool m_linear = true;
};

}  // namespace eng
