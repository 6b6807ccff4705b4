#include "engine/2d/SpriteFrame.h"

#include <rapidjson/document.h>

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace eng {

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect) {
  Texture2D* tex = TextureCache::getInstance()->addImage(textureFile);
  return tex ? createWithTexture(tex, rect) : nullptr;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
  return createWithTexture(texture, rect, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, const Vec2& offset,
                                            const Size& originalSize) {
  auto* f = new SpriteFrame();
  if (!f->initWithTexture(texture, rect, offset, originalSize)) {
    delete f;
    return nullptr;
  }
  f->autorelease();
  return f;
}

SpriteFrame::~SpriteFrame() {
  if (_texture) _texture->release();
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, const Vec2& offset, const Size& originalSize) {
  if (!texture) return false;
  texture->retain();
  if (_texture) _texture->release();
  _texture = texture;
  _rect = rect;
  _offset = offset;
  _originalSize = originalSize;
  return true;
}

SpriteFrame* SpriteFrame::clone() const { return createWithTexture(_texture, _rect, _offset, _originalSize); }

SpriteFrameCache* SpriteFrameCache::getInstance() {
  // Never destroyed: textures must not outlive SDL at process exit.
  static SpriteFrameCache* cache = new SpriteFrameCache();
  return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetFile) {
  FileUtils* fu = FileUtils::getInstance();
  std::string full = fu->fullPathForFilename(sheetFile);
  if (full.empty()) {
    log("SpriteFrameCache: sprite sheet %s not found", sheetFile.c_str());
    return false;
  }
  std::string text = fu->getStringFromFile(full);
  rapidjson::Document doc;
  doc.Parse(text.c_str(), text.size());
  if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("texture") || !doc["texture"].IsString() ||
      !doc.HasMember("frames") || !doc["frames"].IsObject()) {
    log("SpriteFrameCache: %s is not a sprite sheet", sheetFile.c_str());
    return false;
  }
  std::string texName = doc["texture"].GetString();
  std::string texPath = (std::filesystem::path(full).parent_path() / texName).string();
  Texture2D* tex = TextureCache::getInstance()->addImage(texPath);
  if (!tex) {
    log("SpriteFrameCache: texture %s of %s is unreadable", texPath.c_str(), sheetFile.c_str());
    return false;
  }
  auto num = [](const rapidjson::Value& o, const char* k, float dflt) {
    auto it = o.FindMember(k);
    return it != o.MemberEnd() && it->value.IsNumber() ? it->value.GetFloat() : dflt;
  };
  for (auto it = doc["frames"].MemberBegin(); it != doc["frames"].MemberEnd(); ++it) {
    const auto& f = it->value;
    if (!f.IsObject()) continue;
    Rect r(num(f, "x", 0), num(f, "y", 0), num(f, "w", 0), num(f, "h", 0));
    if (r.size.width <= 0 || r.size.height <= 0) continue;
    Vec2 off(num(f, "offsetX", 0), num(f, "offsetY", 0));
    Size src(num(f, "sourceW", r.size.width), num(f, "sourceH", r.size.height));
    if (SpriteFrame* frame = SpriteFrame::createWithTexture(tex, r, off, src)) addSpriteFrame(frame, it->name.GetString());
  }
  _loadedFiles.insert(full);
  return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& sheetFile) const {
  return _loadedFiles.count(FileUtils::getInstance()->fullPathForFilename(sheetFile)) > 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (!frame) return;
  frame->retain();
  auto [it, inserted] = _frames.try_emplace(name, frame);
  if (!inserted) {
    it->second->release();
    it->second = frame;
  }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  auto it = _frames.find(name);
  return it == _frames.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
  auto it = _frames.find(name);
  if (it == _frames.end()) return;
  it->second->release();
  _frames.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
  for (auto& [k, f] : _frames) f->release();
  _frames.clear();
  _loadedFiles.clear();
}

}  // namespace eng
