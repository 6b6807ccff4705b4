#pragma once
// Decoded pixels: from an image file (PNG, JPEG ...) or from raw 8-bit RGBA data. Always kept as
// 8-bit RGBA, rows top to bottom.
#include <string>
#include <vector>

#include "engine/base/Ref.h"

struct SDL_Surface;

namespace eng {

enum class PixelFormat {
    NONE,
    RGBA8888
};

class Image : public Ref {
public:
    static Image* create();
    Image() = default;
    ~Image() override;

    bool initWithImageFile(const std::string& path);  // searched like every packaged file
    bool initWithImageData(const unsigned char* data, size_t size);
    bool initWithRawData(const unsigned char* rgba, size_t size, int width, int height);

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    PixelFormat getPixelFormat() const { return m_width > 0 ? PixelFormat::RGBA8888 : PixelFormat::NONE; }
    int getBitPerPixel() const { return 32; }
    bool hasAlpha() const { return true; }
    const unsigned char* getData() const { return m_pixels.data(); }
    size_t getDataLen() const { return m_pixels.size(); }
    const std::string& getFilePath() const { return m_filePath; }
    bool saveToFile(const std::string& path) const;  // PNG

    // A new SDL surface holding a copy of the pixels (the caller frees it).
    SDL_Surface* createSurface() const;

private:
    bool initWithSurface(SDL_Surface* surface);
    std::vector<unsigned char> m_pixels;
    int m_width = 0, m_height = 0;
    std::string m_filePath;
};

}  // namespace eng
