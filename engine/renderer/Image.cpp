/*
 * Turns encoded or raw pixels into one tightly packed RGBA buffer, and that buffer back into SDL
 * surfaces. Loading a file feeds the in-memory decoder, whose surface goes through a shared
 * conversion step; raw data skips both. Saving runs the other way, through a temporary surface.
 */
#include "engine/renderer/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <new>

#include "engine/platform/FileUtils.h"

namespace eng {

Image* Image::create() {
    auto* i = new (std::nothrow) Image();
    if (i) i->autorelease();
    return i;
}

Image::~Image() = default;

bool Image::initWithImageFile(const std::string& path) {
    Data d = FileUtils::getInstance()->getDataFromFile(path);
    if (d.isNull() || d.getSize() == 0) return false;
    m_filePath = FileUtils::getInstance()->fullPathForFilename(path);
    return initWithImageData(d.getBytes(), d.getSize());
}

bool Image::initWithImageData(const unsigned char* data, size_t size) {
    if (!data || size == 0) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return false;
    // The 1 makes SDL_image close `rw` even when decoding fails, so no path here frees it.
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) return false;
    bool ok = initWithSurface(s);
    SDL_FreeSurface(s);
    return ok;
}

bool Image::initWithSurface(SDL_Surface* surface) {
    // Conversion makes a separate surface, so the caller still owns and frees the one it passed.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    m_width = rgba->w;
    m_height = rgba->h;
    m_pixels.resize(static_cast<size_t>(m_width) * m_height * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because SDL may pad rows: at width 3, row 2 starts at byte 24 here but at
    // 2 * pitch there.
    for (int y = 0; y < m_height; ++y)
        std::memcpy(m_pixels.data() + static_cast<size_t>(y) * m_width * 4,
                    static_cast<const unsigned char*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(m_width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool Image::initWithRawData(const unsigned char* rgba, size_t size, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return false;
    // A 2x3 picture needs 24 bytes; extra bytes are ignored, and too few leave the previous
    // picture untouched.
    size_t need = static_cast<size_t>(width) * height * 4;
    if (size < need) return false;
    m_pixels.assign(rgba, rgba + need);
    m_width = width;
    m_height = height;
    return true;
}

SDL_Surface* Image::createSurface() const {
    // The width stays 0 until an init succeeds.
    if (m_width <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, m_width, m_height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < m_height; ++y)
        std::memcpy(static_cast<unsigned char*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                    m_pixels.data() + static_cast<size_t>(y) * m_width * 4, static_cast<size_t>(m_width) * 4);
    SDL_UnlockSurface(s);
    return s;
}

bool Image::saveToFile(const std::string& path) const {
    SDL_Surface* s = createSurface();
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace eng
