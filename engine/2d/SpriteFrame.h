#pragma once
// A rectangle of a texture with the size it stood for before trimming, and the cache of named
// frames read from sprite-sheet files.
//
// Sprite-sheet file (JSON, any extension):
//   { "texture": "sheet.png",                      // relative to the sheet file's folder
//     "frames": { "dice1.png": { "x": 0, "y": 0, "w": 64, "h": 64,      // pixels, origin top-left
//                                "offsetX": 0, "offsetY": 0,            // optional: trimmed centre shift (y up)
//                                "sourceW": 64, "sourceH": 64 } } }     // optional: untrimmed size
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class Texture2D;

class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(const std::string& textureFile, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, const Vec2& offset,
                                          const Size& originalSize);
    SpriteFrame() = default;
    ~SpriteFrame() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect, const Vec2& offset, const Size& originalSize);

    Texture2D* getTexture() const { return m_texture; }
    const Rect& getRect() const { return m_rect; }
    const Vec2& getOffset() const { return m_offset; }
    const Size& getOriginalSize() const { return m_originalSize; }
    SpriteFrame* clone() const;

private:
    Texture2D* m_texture = nullptr;
    Rect m_rect;
    Vec2 m_offset;
    Size m_originalSize;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Reads a sprite-sheet file; frames already known by name are replaced. False when unreadable.
    bool addSpriteFramesWithFile(const std::string& sheetFile);
    bool isSpriteFramesWithFileLoaded(const std::string& sheetFile) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();

private:
    SpriteFrameCache() = default;
    std::unordered_map<std::string, SpriteFrame*> m_frames;
    std::unordered_set<std::string> m_loadedFiles;
};

}  // namespace eng
