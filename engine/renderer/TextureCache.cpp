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
  return full.empty() ? path : full;
}

Texture2D* TextureCache::addImage(const std::string& path) {
  if (path.empty()) return nullptr;
  if (auto it = _textures.find(path); it != _textures.end()) return it->second;
  std::string key = keyFor(path);
  if (auto it = _textures.find(key); it != _textures.end()) return it->second;
  Image image;
  if (!image.initWithImageFile(path)) return nullptr;
  auto* tex = new Texture2D();
  if (!tex->initWithImage(&image)) {
    tex->release();
    return nullptr;
  }
  _textures.emplace(key, tex);
  return tex;
}

Texture2D* TextureCache::addImage(const Image* image, const std::string& key) {
  if (auto it = _textures.find(key); it != _textures.end()) return it->second;
  if (!image) return nullptr;
  auto* tex = new Texture2D();
  if (!tex->initWithImage(image)) {
    tex->release();
    return nullptr;
  }
  _textures.emplace(key, tex);
  return tex;
}

void TextureCache::addImageAsync(const std::string& path, std::function<void(Texture2D*)> callback) {
  Texture2D* tex = addImage(path);
  if (!callback) return;
  std::string key = tex ? getKeyForTexture(tex) : std::string();
  // The texture is looked up again on the frame, in case it was removed meanwhile.
  Director::getInstance()->getScheduler()->runOnEngineThread([this, key, cb = std::move(callback)] {
    cb(key.empty() ? nullptr : getTextureForKey(key));
  });
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
  if (!texture) return;
  texture->retain();
  auto [it, inserted] = _textures.try_emplace(key, texture);
  if (!inserted) {
    it->second->release();
    it->second = texture;
  }
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
  if (auto it = _textures.find(key); it != _textures.end()) return it->second;
  if (auto it = _textures.find(keyFor(key)); it != _textures.end()) return it->second;
  return nullptr;
}

std::string TextureCache::getKeyForTexture(const Texture2D* texture) const {
  for (const auto& [k, t] : _textures)
    if (t == texture) return k;
  return {};
}

void TextureCache::removeTexture(Texture2D* texture) {
  for (auto it = _textures.begin(); it != _textures.end(); ++it) {
    if (it->second == texture) {
      it->second->release();
      _textures.erase(it);
      return;
    }
  }
}

void TextureCache::removeTextureForKey(const std::string& key) {
  auto it = _textures.find(key);
  if (it == _textures.end()) it = _textures.find(keyFor(key));
  if (it == _textures.end()) return;
  it->second->release();
  _textures.erase(it);
}

void TextureCache::removeUnusedTextures() {
  for (auto it = _textures.begin(); it != _textures.end();) {
    if (it->second->getReferenceCount() == 1) {
      it->second->release();
      it = _textures.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::removeAllTextures() {
  for (auto& [k, t] : _textures) t->release();
  _textures.clear();
}

}  // namespace eng
