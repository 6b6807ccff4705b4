/*
 * Keeps a map from keys to textures and holds a reference for each entry. Lookups try the key as
 * given and, for files, the full path that keyFor finds, so different spellings of one file share
 * a texture. Returned pointers carry no extra reference: a caller that wants to keep a texture
 * past its removal must retain it.
 */
#include "engine/renderer/TextureCache.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"

namespace eng {

TextureCache* TextureCache::getInstance() {
    // Never destroyed: textures must not outlive SDL at process exit.
    static TextureCache* cache = new TextureCache();
    return cache;
}

std::string TextureCache::keyFor(const std::string& path) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    // A path that cannot be resolved stands as its own key.
    return full.empty() ? path : full;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    // Trying the path as given first saves the file search and also finds textures stored under a
    // chosen key.
    if (auto it = m_textures.find(path); it != m_textures.end()) return it->second;
    std::string key = keyFor(path);
    if (auto it = m_textures.find(key); it != m_textures.end()) return it->second;
    Image image;
    if (!image.initWithImageFile(path)) return nullptr;
    auto* tex = new Texture2D();
    if (!tex->initWithImage(&image)) {
        tex->release();
        return nullptr;
    }
    // The reference from `new` passes to the cache, so there is no retain here, unlike in
    // addTexture.
    m_textures.emplace(key, tex);
    return tex;
}

Texture2D* TextureCache::addImage(const Image* image, const std::string& key) {
    if (auto it = m_textures.find(key); it != m_textures.end()) return it->second;
    if (!image) return nullptr;
    auto* tex = new Texture2D();
    if (!tex->initWithImage(image)) {
        tex->release();
        return nullptr;
    }
    m_textures.emplace(key, tex);
    return tex;
}

void TextureCache::addImageAsync(const std::string& path, std::function<void(Texture2D*)> callback) {
    Texture2D* tex = addImage(path);
    if (!callback) return;
    // The key travels to the callback instead of the pointer, which could dangle by then. An empty
    // key stands for a failed load and yields null.
    std::string key = tex ? getKeyForTexture(tex) : std::string();
    // The texture is looked up again on the frame, in case it was removed meanwhile.
    Director::getInstance()->getScheduler()->runOnEngineThread(
            [this, key, cb = std::move(callback)] { cb(key.empty() ? nullptr : getTextureForKey(key)); });
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (!texture) return;
    // Retaining before the old entry is released matters when the same texture is stored again
    // under its key: its count then cannot drop to zero in between.
    texture->retain();
    auto [it, inserted] = m_textures.try_emplace(key, texture);
    if (!inserted) {
        it->second->release();
        it->second = texture;
    }
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    if (auto it = m_textures.find(key); it != m_textures.end()) return it->second;
    if (auto it = m_textures.find(keyFor(key)); it != m_textures.end()) return it->second;
    return nullptr;
}

std::string TextureCache::getKeyForTexture(const Texture2D* texture) const {
    // Searches the whole map, so the cost grows with its size. A texture stored under several keys
    // yields whichever comes first in the map's unspecified order.
    for (const auto& [k, t] : m_textures)
        if (t == texture) return k;
    return {};
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it) {
        if (it->second == texture) {
            it->second->release();
            m_textures.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = m_textures.find(key);
    if (it == m_textures.end()) it = m_textures.find(keyFor(key));
    if (it == m_textures.end()) return;
    it->second->release();
    m_textures.erase(it);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A count of 1 is the cache's own reference, so this release destroys the texture.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    // Textures that others have retained live on; only the cache's references go.
    for (auto& [k, t] : m_textures) t->release();
    m_textures.clear();
}

}  // namespace eng
