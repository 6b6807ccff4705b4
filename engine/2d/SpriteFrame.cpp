/*
 * Builds sprite frames from textures and keeps a process-wide cache of them by name. A sheet file
 * is resolved, parsed and checked, its texture is loaded through the texture cache, and its
 * entries become autoreleased frames that the frame cache retains under their names. A frame holds
 * a reference on its texture and the cache holds one on each frame it stores. Lookups hand out a
 * borrowed pointer, so a caller that needs the frame past its removal must retain it.
 */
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
    // Without trim data the frame counts as untrimmed: no offset, and an original size equal to
    // the rectangle's.
    return createWithTexture(texture, rect, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, const Vec2& offset,
                                            const Size& originalSize) {
    auto* f = new SpriteFrame();
    if (!f->initWithTexture(texture, rect, offset, originalSize)) {
        // Init fails on a null texture; the object is not in the autorelease pool yet, so it is
        // deleted directly.
        delete f;
        return nullptr;
    }
    f->autorelease();
    return f;
}

SpriteFrame::~SpriteFrame() {
    if (m_texture) m_texture->release();
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, const Vec2& offset, const Size& originalSize) {
    if (!texture) return false;
    // Retain comes before release so that setting the same texture again cannot drop its last
    // reference in between.
    texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
    m_rect = rect;
    m_offset = offset;
    m_originalSize = originalSize;
    return true;
}

SpriteFrame* SpriteFrame::clone() const { return createWithTexture(m_texture, m_rect, m_offset, m_originalSize); }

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
    // The members are checked before they are read because rapidjson's operator[] asserts on a
    // missing name. Every failure returns before the first frame is added, so a bad sheet leaves
    // the cache as it was.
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
    // Reads an optional number; a missing or non-numeric member yields the default.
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
        // The untrimmed size falls back to the trimmed one: w 64 and h 48 without sourceW and
        // sourceH give 64 x 48.
        Size src(num(f, "sourceW", r.size.width), num(f, "sourceH", r.size.height));
        if (SpriteFrame* frame = SpriteFrame::createWithTexture(tex, r, off, src))
            addSpriteFrame(frame, it->name.GetString());
    }
    // Keyed by resolved path, so different spellings of one file match in
    // isSpriteFramesWithFileLoaded().
    m_loadedFiles.insert(full);
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& sheetFile) const {
    return m_loadedFiles.count(FileUtils::getInstance()->fullPathForFilename(sheetFile)) > 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Taken before the old entry is released, so adding the same frame again under its name keeps
    // it alive.
    frame->retain();
    auto [it, inserted] = m_frames.try_emplace(name, frame);
    if (!inserted) {
        it->second->release();
        it->second = frame;
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second;
}

// Drops one name; the sheet it came from still counts as loaded, unlike after
// removeSpriteFrames().
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = m_frames.find(name);
    if (it == m_frames.end()) return;
    it->second->release();
    m_frames.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    for (auto& [k, f] : m_frames) f->release();
    m_frames.clear();
    m_loadedFiles.clear();
}

}  // namespace eng
