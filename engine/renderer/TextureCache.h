#pragma once
// Textures by key (the full path of their file, or a key of the caller's choosing). The cache
// holds one reference on each texture until it is removed.
#include <functional>
#include <string>
#include <unordered_map>

namespace eng {

class Image;
class Texture2D;

class TextureCache {
public:
    static TextureCache* getInstance();

    // Loads (once) the image at `path`, searched like any packaged file. Null when unreadable.
    Texture2D* addImage(const std::string& path);
    // Makes a texture of `image` under `key`; an existing texture under that key is returned as it is.
    Texture2D* addImage(const Image* image, const std::string& key);
    // Loads now and hands the texture (or null) to `callback` on the next frame.
    void addImageAsync(const std::string& path, std::function<void(Texture2D*)> callback);
    // Stores a texture made elsewhere under `key`, replacing what was there.
    void addTexture(Texture2D* texture, const std::string& key);
    Texture2D* getTextureForKey(const std::string& key) const;
    std::string getKeyForTexture(const Texture2D* texture) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures nothing else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t size() const { return m_textures.size(); }

private:
    TextureCache() = default;
    std::string keyFor(const std::string& path) const;
    std::unordered_map<std::string, Texture2D*> m_textures;
};

}  // namespace eng
