/*
 * Builds autoreleased sprite frame lists with a delay and a loop count; create returns null if
 * allocation fails, and the factory and clone pass that null on.
 */
#include "engine/2d/Animation.h"

#include <new>

#include "engine/2d/SpriteFrame.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace eng {

Animation* Animation::create() {
    auto* a = new (std::nothrow) Animation();
    if (a) a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    auto* a = create();
    if (!a) return nullptr;
    a->m_frames = frames;
    a->m_delayPerUnit = delayPerUnit;
    a->m_loops = loops;
    return a;
}

// On false the frame list is unchanged; on success the frame covers the texture's full pixel size.
bool Animation::addSpriteFrameWithFile(const std::string& file) {
    Texture2D* tex = TextureCache::getInstance()->addImage(file);
    if (!tex) return false;
    addSpriteFrame(SpriteFrame::createWithTexture(tex, Rect(Vec2::ZERO, tex->getPixelSize())));
    return true;
}

Animation* Animation::clone() const {
    auto* a = createWithSpriteFrames(m_frames, m_delayPerUnit, m_loops);
    // The factory takes no restore flag, so it is copied separately.
    if (a) a->m_restoreOriginalFrame = m_restoreOriginalFrame;
    return a;
}

}  // namespace eng
