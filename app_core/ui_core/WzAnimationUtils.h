/*
 * Static entry points that start an effect on a node the caller passes in; the class declares no
 * instance data, so what a running effect needs has to live in the scene graph. Most functions
 * return nothing, while those that hand back a pointer let the caller adjust, place or keep the
 * result. WzLayer::click uses the touch effect and WzSprite::updateCircularTexture the texture
 * helper.
 */
#pragma once
// Stateless effect helpers every screen uses: fades, shines, particle bursts, bouncing and flying
// coins, layout animations, the tap ripple, a pointing arrow, wobble and heart-beat loops, the
// blast with its clipped flames, a quake, circular textures, a star emitter, flip-book frames and
// shrinking a text until it fits. Effects that end remove the nodes they made.
#include <string>

#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"

namespace eng {
// Named here only because a pointer to it is returned; code that uses the result includes the full
// texture header, as WzSprite.cpp does.
class Texture2D;
namespace ui {
class Text;
}
}  // namespace eng

class WzAnimationUtils {
public:
    // Differs from WzLayer::kEnterAnimationTag (0x57A1, or 22433), so stopping a node's enter
    // animation by tag leaves an action with this tag running.
    static constexpr int kWobbleTag = 100;

    static void fadeInAndOut(eng::Node* node, float fadeIn, float fadeOut, bool remove);
    static void cleanupSprite(eng::Node* node);
    static void fadeInAndOutForever(eng::Node* node, float fadeIn, float fadeOut);
    static void addSmokeAround(eng::Node* node);
    static void addStampAnimation(eng::Node* node, float startScale, float endScale);
    static void addWinParticleEffect(eng::Node* node, const eng::Vec2& point);
    static void addWinParticleEffectWithHearts(eng::Node* node, const eng::Vec2& point);
    static eng::Node* addRoundedShineAround(eng::Node* node, float scale);
    static eng::Node* addHeartBeatShineAround(eng::Node* node);
    // The four bounds are plain floats in the order x, x, y, y, so the compiler accepts a swapped
    // pair without a word.
    static void addBouncingCoinsSingle(eng::Node* node, eng::Sprite* coin, float xMin, float xMax, float yBase,
                                       float yTop, int z);
    static void addBouncingCoinsMultiple(eng::Node* node, int z);
    static void addInGameGiftParticle(eng::Node* node, const eng::Vec2& normalizedPoint);
    static void addSideShowWinParticle(eng::Node* node, const eng::Vec2& normalizedPoint);
    // WzLayer::click passes the layer itself as node and the widget's touch end position as point.
    static void addTouchAnimation(eng::Node* node, const eng::Vec2& point);
    static void addPointGainAnim(eng::Node* node, const eng::Vec2& point, int z, const std::string& layoutFile,
                                 const std::string& text);
    static eng::Node* addCsbAnimationOnNode(eng::Node* node, const std::string& layoutFile, bool loop,
                                            const eng::Vec2& point);
    static eng::Node* getCsbNode(const std::string& layoutFile);
    static void addTouchAnimation1(eng::Node* node, const eng::Vec2& point);
    static void moveRewardCoinsTowardsProgressBar(const std::string& image, eng::Node* node, const eng::Vec2& start,
                                                  const eng::Vec2& end, float scale);
    static void moveRewardCoinsTowardsProgressBar(eng::Node* node, const eng::Vec2& start, const eng::Vec2& end);
    static eng::Sprite* addArrowPointerToNode(eng::Node* node, const eng::Vec2& normalizedPoint, const eng::Size& size);
    // Angle first, then seconds. shakeLikeQuake takes these two the other way round, and a mix-up
    // still compiles.
    static void addWobbleAnimationOnNode(eng::Node* node, float baseAngle, float stepSeconds);
    static void stopWobbleOnNode(eng::Node* node, float angle);
    static void addBounceAnimationOnNode(eng::Node* node);
    static void addHeartBeatAnimationOnNode(eng::Node* node);
    static void addHeartBeatAndRotateAnimationOnNode(eng::Node* node, bool forever);
    static eng::Vector<eng::SpriteFrame*> getSpriteFramsFromCache(const char* pattern, int first, int last);
    // The result may be null, which WzSprite::updateCircularTexture takes as a sign to keep the
    // present picture.
    static eng::Texture2D* createCircularTexture(const std::string& path, float ratio);
    static void showAfterBlastSpotAtPosition(eng::Node* node, const eng::Vec2& point, int z);
    static void showBlastFireAtPosition3(eng::Node* node, const eng::Vec2& point, int z, float leftX, float bottomY,
                                         float rightX, float topY, float flameLength);
    // Here z comes before the points, while showBlastFireAtPosition3 and
    // showAfterBlastSpotAtPosition take it after the point.
    static void showBlastFireAtPosition2(eng::Node* node, int z, const eng::Vec2& start, const eng::Vec2& end1,
                                         const eng::Vec2& end2);
    static void shakeLikeQuake(eng::Node* node, float stepSeconds, float baseAngle, float amplitude);
    static eng::ParticleSystem* createStarEmitter(const std::string& image, int radius);
    static void changeFontSizeToFitRecursive(eng::ui::Text* text, const eng::Size& box);

    // A particle system from a file, or one log line and nothing.
    static eng::ParticleSystem* particles(const std::string& file);
};
