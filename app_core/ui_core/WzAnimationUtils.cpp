#include "app_core/ui_core/WzAnimationUtils.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app_core/ui_core/UiCore.h"
#include "engine/2d/ClippingNode.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/Text.h"

namespace {
// rand() over 2^31, as a fraction in [0, 1).
double unit(int r) { return static_cast<double>(r) / 2147483648.0; }

bool alive(const eng::Node* node) { return node != nullptr && node->getReferenceCount() > 0; }

eng::Sprite* coinSprite(const std::string& image) { return wzui::spriteOrPlaceholder(image, eng::Size(40, 40)); }
}  // namespace

eng::ParticleSystem* WzAnimationUtils::particles(const std::string& file) {
    eng::ParticleSystem* p = eng::ParticleSystemQuad::create(file);
    if (p == nullptr) eng::log("WzAnimationUtils: particle file %s is missing", file.c_str());
    return p;
}

void WzAnimationUtils::fadeInAndOut(eng::Node* node, float, float, bool) {
    if (node == nullptr) return;
    // The removal is the last step of the chain, so the node leaves its parent 5.5 s after the
    // start.
    node->runAction(eng::Sequence::create(eng::FadeIn::create(0.5f), eng::FadeOut::create(5.f),
                                          eng::CallFuncN::create([](eng::Node* n) { cleanupSprite(n); })));
}

void WzAnimationUtils::cleanupSprite(eng::Node* node) {
    if (node != nullptr) node->removeFromParent();
}

void WzAnimationUtils::fadeInAndOutForever(eng::Node* node, float fadeIn, float fadeOut) {
    if (node == nullptr) return;
    node->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::FadeIn::create(fadeIn), eng::FadeOut::create(fadeOut))));
}

void WzAnimationUtils::addSmokeAround(eng::Node* node) {
    if (node == nullptr) return;
    if (eng::ParticleSystem* smoke = particles("particles/stamp_smoke.plist")) {
        smoke->setPosition(node->getContentSize().width / 2, node->getContentSize().height / 2);
        smoke->setAutoRemoveOnFinish(true);
        node->addChild(smoke);
    }
}

void WzAnimationUtils::addStampAnimation(eng::Node* node, float startScale, float endScale) {
    if (node == nullptr) return;
    node->setScale(startScale);
    // The smoke is chained behind the 0.5 s of scaling, so it starts when the node has reached
    // endScale. It becomes a child of the node and therefore moves and scales with it.
    node->runAction(eng::Sequence::create(eng::EaseOut::create(eng::ScaleTo::create(0.5f, endScale), 0.5f),
                                          eng::CallFuncN::create([](eng::Node* n) { addSmokeAround(n); })));
}

void WzAnimationUtils::addWinParticleEffect(eng::Node* node, const eng::Vec2& point) {
    if (node == nullptr) return;
    if (eng::ParticleSystem* p = particles("csd_resources/ui/particles/win_stars.plist")) {
        p->setPosition(point);
        node->addChild(p, 20000);
    }
}

void WzAnimationUtils::addWinParticleEffectWithHearts(eng::Node* node, const eng::Vec2& point) {
    if (node == nullptr) return;
    for (const char* file : {"csd_resources/ui/particles/win_particle_left.plist",
                             "csd_resources/ui/particles/win_particle_right.plist"}) {
        if (eng::ParticleSystem* p = particles(file)) {
            p->setPosition(point);
            node->addChild(p, 20000);
        }
    }
}

namespace {
// Builds a container the size of the node, holding three additive copies of one picture that turn
// and pulse forever. Returns the container so that the caller can remove the effect; null only for
// a null node. The two variants differ in opacity and in the rhythm of the pulse.
eng::Node* shineAround(eng::Node* node, float containerScale, bool heartBeat) {
    if (node == nullptr) return nullptr;
    auto* container = eng::Node::create();
    container->setContentSize(node->getContentSize());
    container->setAnchorPoint(eng::Vec2::ANCHOR_MIDDLE);
    container->setScale(containerScale);
    const eng::Size cs = container->getContentSize();
    for (int i = 0; i < 3; ++i) {
        eng::Sprite* shine = wzui::spriteOrPlaceholder("csd_resources/ui/rounded_shine.png");
        // Makes the picture 1.3 times as wide as the node's longer side. For a 200 by 100 node and
        // a picture 130 wide, k is 1.3 * 200 / 130 = 2. The lower bound of 1 keeps a picture
        // without a size from dividing by zero.
        const float k = 1.3f * std::max(cs.width, cs.height) / std::max(1.f, shine->getContentSize().width);
        shine->setScale(k);
        if (!heartBeat) {
            shine->setOpacity(150);
            shine->setCascadeOpacityEnabled(true);
        }
        shine->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
        shine->setBlendMode(eng::BlendMode::Additive);
        container->addChild(shine);
        shine->setRotation(static_cast<float>(i * 90));
        // The middle copy turns against the other two. Each round is one whole turn, so the repeat
        // starts again at the same angle without a jump.
        const float turn = i == 1 ? 360.f : -360.f;
        eng::FiniteTimeAction* pulse = nullptr;
        eng::FiniteTimeAction* rotate = nullptr;
        if (heartBeat) {
            // The rotation has to last as long as the pulse, or the shorter of the two would wait
            // at the end of each round. The steps below add up to 4 + 4 + 0.1 + 0.1 + 0.5 + 0.1 +
            // 0.1 + 0.5 = 9.4 s; in the other branch 1 + 1 matches 2 s.
            rotate = eng::RotateBy::create(9.4f, turn);
            pulse = eng::Sequence::create(eng::ScaleTo::create(4.f, 0.7f * k), eng::ScaleTo::create(4.f, k),
                                          eng::ScaleTo::create(0.1f, 0.95f * k), eng::ScaleTo::create(0.1f, k),
                                          eng::DelayTime::create(0.5f), eng::ScaleTo::create(0.1f, 0.95f * k),
                                          eng::ScaleTo::create(0.1f, k), eng::DelayTime::create(0.5f));
        } else {
            rotate = eng::RotateBy::create(2.f, turn);
            pulse = eng::Sequence::create(eng::ScaleTo::create(1.f, 0.8f * k), eng::ScaleTo::create(1.f, k));
        }
        shine->runAction(eng::RepeatForever::create(eng::Spawn::create(rotate, pulse)));
    }
    container->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    // The order of -1 sorts the shine below children of order 0 and up, so it does not cover the
    // node's contents.
    node->addChild(container, -1);
    return container;
}
}  // namespace

eng::Node* WzAnimationUtils::addRoundedShineAround(eng::Node* node, float scale) {
    return shineAround(node, scale, false);
}

eng::Node* WzAnimationUtils::addHeartBeatShineAround(eng::Node* node) { return shineAround(node, 1.f, true); }

void WzAnimationUtils::addBouncingCoinsSingle(eng::Node* node, eng::Sprite* coin, float xMin, float xMax, float yBase,
                                              float yTop, int z) {
    if (node == nullptr) return;
    // Only a coin made here is added to the node. A coin that is passed in must already have a
    // parent, or its bounce is never seen.
    if (coin == nullptr) {
        coin = coinSprite("ui/golden_coin.png");
        node->addChild(coin);
    }
    // Picks a random x from xMin up to, but not including, xMax: for 10 and 110, a draw of 2^30
    // gives 10 + 50 = 60. Equal limits return at once, which avoids a division by a zero range.
    // The limits are captured by value because the bounce calls this long after the function has
    // returned.
    auto drawX = [xMin, xMax]() {
        if (xMin == xMax) return xMin;
        return static_cast<float>(xMin + std::rand() / (2147483648.0 / (xMax - xMin)));
    };
    const float x0 = drawX();
    // Gives scales from 0.6 down to just above 0.4, so that coins side by side differ in size.
    coin->setScale(static_cast<float>(0.6 - std::rand() / (5.0 * 2147483648.0)));
    coin->setPosition(x0, yBase);
    coin->setLocalZOrder(z);
    // One, two or three whole turns in the same 1 s that the bounce takes (0.5 up, 0.5 down). Both
    // therefore end together and the coin starts its next round at the same angle.
    auto* turn = eng::RotateBy::create(1.f, static_cast<float>(360 * (1 + std::rand() % 3)));
    auto* bounce = eng::Sequence::create(eng::EaseOut::create(eng::MoveBy::create(0.5f, {0, yTop - yBase}), 3.f),
                                         eng::EaseIn::create(eng::MoveBy::create(0.5f, {0, yBase - yTop}), 3.f),
                                         eng::CallFuncN::create([drawX](eng::Node* n) { n->setPositionX(drawX()); }));
    coin->runAction(eng::RepeatForever::create(eng::Spawn::create(turn, bounce)));
}

// Starts seven coins at the upper edge: one fixed near each side and five at random places
// between. In a box 100 high they bounce from 80 to 130, so they rise 30 above the top. The box is
// the node's bounding box, so the node's own scale counts in these measures.
void WzAnimationUtils::addBouncingCoinsMultiple(eng::Node* node, int z) {
    if (node == nullptr) return;
    const eng::Rect box = node->getBoundingBox();
    const float w = box.size.width, h = box.size.height;
    addBouncingCoinsSingle(node, nullptr, 20, 20, h - 20, h + 30, z);
    addBouncingCoinsSingle(node, nullptr, w - 20, w - 20, h - 20, h + 30, z);
    for (int i = 0; i < 5; ++i) addBouncingCoinsSingle(node, nullptr, 10, w - 20, h - 20, h + 30, z);
}

void WzAnimationUtils::addInGameGiftParticle(eng::Node* node, const eng::Vec2& normalizedPoint) {
    if (node == nullptr) return;
    if (eng::ParticleSystem* p = particles("csd_resources/ui/particles/ingame_gift_particle.plist")) {
        p->setNormalizedPosition(normalizedPoint);
        node->addChild(p, -2);
    }
}

void WzAnimationUtils::addSideShowWinParticle(eng::Node* node, const eng::Vec2& normalizedPoint) {
    if (node == nullptr) return;
    if (eng::ParticleSystem* p = particles("csd_resources/ui/particles/win_stars.plist")) {
        p->setNormalizedPosition(normalizedPoint);
        node->addChild(p, 20000);
    }
}

void WzAnimationUtils::addTouchAnimation(eng::Node*, const eng::Vec2&) {}

namespace {
// Plays the layout's "anim0" once and removes the layout when it ends (on the next frame, so the
// timeline is not torn down inside its own step).
void playOnceAndRemove(eng::Node* root, const std::string& file) {
    eng::Timeline* timeline = eng::LayoutLoader::createTimeline(file);
    // Without an "anim0" there is no end callback to wait for, so a fixed 0.5 s takes its place.
    // Otherwise the layout would stay on the node for good.
    if (timeline == nullptr || !timeline->hasAnimation("anim0")) {
        root->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::RemoveSelf::create()));
        return;
    }
    root->runAction(timeline);
    timeline->setAnimationEndCallback("anim0", [root] { root->runAction(eng::RemoveSelf::create()); });
    timeline->play("anim0", false);
}
}  // namespace

void WzAnimationUtils::addPointGainAnim(eng::Node* node, const eng::Vec2& point, int z, const std::string& layoutFile,
                                        const std::string& text) {
    if (!alive(node)) return;
    eng::Node* root = wzui::loadLayoutOrPlaceholder(layoutFile);
    root->setPosition(point);
    node->addChild(root, z);
    if (eng::Node* parent = root->getChildByName("parent_node")) {
        if (auto* label = parent->getChildByName<eng::ui::Text*>("label")) label->setString(text);
    }
    playOnceAndRemove(root, layoutFile);
}

// Unlike addPointGainAnim, this never removes the layout, looping or not. The caller gets the root
// and has to remove it when it is no longer wanted. Null is returned only when the node fails the
// check.
eng::Node* WzAnimationUtils::addCsbAnimationOnNode(eng::Node* node, const std::string& layoutFile, bool loop,
                                                   const eng::Vec2& point) {
    if (!alive(node)) return nullptr;
    eng::Node* root = wzui::loadLayoutOrPlaceholder(layoutFile);
    node->addChild(root);
    root->setPosition(point);
    if (eng::Timeline* timeline = eng::LayoutLoader::createTimeline(layoutFile)) {
        root->runAction(timeline);
        timeline->play("anim0", loop);
    }
    return root;
}

eng::Node* WzAnimationUtils::getCsbNode(const std::string& layoutFile) {
    return wzui::loadLayoutOrPlaceholder(layoutFile);
}

void WzAnimationUtils::addTouchAnimation1(eng::Node* node, const eng::Vec2& point) {
    if (!alive(node)) return;
    const std::string file = "csd_resources/ClickEffectNode.csb";
    eng::Node* ripple = eng::LayoutLoader::createNode(file);
    if (ripple == nullptr) return;  // the loader logged why; a missing ripple is no reason to stop a tap
    // The point comes in world coordinates and is converted here, whereas addPointGainAnim expects
    // a point already in the node's space.
    ripple->setPosition(node->convertToNodeSpace(point));
    node->addChild(ripple);
    playOnceAndRemove(ripple, file);
}

void WzAnimationUtils::moveRewardCoinsTowardsProgressBar(const std::string& image, eng::Node* node,
                                                         const eng::Vec2& start, const eng::Vec2& end, float scale) {
    if (node == nullptr) return;
    // Launches 25 coins, each after its own random wait of under 3 s, followed by a flight of 2 s.
    // The last one is gone within 5 s, and the stream looks loose because no two waits need be
    // alike.
    for (int i = 0; i < 25; ++i) {
        const int r1 = std::rand(), r2 = std::rand(), r3 = std::rand();
        eng::BezierConfig path;
        path.controlPoint_1 = eng::Vec2(500.f, static_cast<float>(500.0 + 100.0 * unit(r3)));
        path.controlPoint_2 = eng::Vec2(100.f, 0.f);
        path.endPosition = end;
        eng::Sprite* coin = coinSprite(image);
        // The remainder runs from 0 to 19, so before scale is applied the size lies between 20 /
        // 40 + 0.3 = 0.8 and 20 / 59 + 0.3, about 0.64.
        const float k = (20.f / static_cast<float>((r2 % 20) + 40) + 0.3f) * scale;
        coin->setScale(k);
        coin->setPosition(start);
        // Keeps the coins invisible while they wait; otherwise all 25 would lie in a visible pile
        // at the start point.
        coin->setOpacity(0);
        node->addChild(coin);
        // Squeezing the width to 0 and back looks like a coin turning over. Four rounds of 0.4 s
        // take 1.6 s, so the flips end before the 2 s flight does.
        auto* flip = eng::Repeat::create(
                eng::Sequence::create(eng::ScaleTo::create(0.2f, 0.f, k), eng::ScaleTo::create(0.2f, k, k)), 4);
        coin->runAction(eng::Sequence::create(
                eng::DelayTime::create(static_cast<float>(unit(r1) * 3.0)),
                eng::Spawn::create(eng::BezierTo::create(2.f, path), eng::FadeIn::create(0.1f), flip),
                eng::RemoveSelf::create()));
    }
}

void WzAnimationUtils::moveRewardCoinsTowardsProgressBar(eng::Node* node, const eng::Vec2& start,
                                                         const eng::Vec2& end) {
    moveRewardCoinsTowardsProgressBar("ui/golden_coin.png", node, start, end, 1.f);
}

eng::Sprite* WzAnimationUtils::addArrowPointerToNode(eng::Node* node, const eng::Vec2& p, const eng::Size& size) {
    if (node == nullptr) return nullptr;
    eng::Sprite* arrow = wzui::spriteOrPlaceholder("csd_resources/ui/arrow.png");
    const float w = arrow->getContentSize().width;
    const float h = arrow->getContentSize().height;
    // Only the width of size is used; the height follows from the picture's own proportions.
    const float k = size.width / std::max(1.f, w);
    // a is the way from the node's centre out to the point; the picture points left, so turned by a it
    // points back in at the node, and it bobs out along that line by its own length and back.
    const float a = std::atan2(p.y - 0.5f, p.x - 0.5f);
    arrow->setScale(k);
    arrow->setNormalizedPosition(p);
    // The angle is negated because setRotation turns clockwise while atan2 counts anticlockwise.
    // For p = (0.5, 1), straight above the centre, a is a quarter turn and the rotation is -90.
    arrow->setRotation(a * -57.29578f);
    node->addChild(arrow);
    const eng::Vec2 out(k * w * std::cos(a), k * h * std::sin(a));
    arrow->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::EaseInOut::create(eng::MoveBy::create(0.5f, out), 1.5f),
                                  eng::EaseInOut::create(eng::MoveBy::create(0.5f, -out), 1.5f))));
    return arrow;
}

void WzAnimationUtils::addWobbleAnimationOnNode(eng::Node* node, float baseAngle, float stepSeconds) {
    if (node == nullptr) return;
    auto* wobble = eng::RepeatForever::create(eng::Sequence::create(eng::RotateTo::create(stepSeconds, baseAngle + 10),
                                                                    eng::RotateTo::create(stepSeconds, baseAngle - 10),
                                                                    eng::RotateTo::create(stepSeconds, 0)));
    // The tag lets stopWobbleOnNode end the wobble without touching the node's other actions. It
    // sits on the outer repeat, which is the action that the node runs.
    wobble->setTag(kWobbleTag);
    node->runAction(wobble);
}

void WzAnimationUtils::stopWobbleOnNode(eng::Node* node, float angle) {
    if (node == nullptr) return;
    node->stopAllActionsByTag(kWobbleTag);
    // Stopping leaves the node at whatever angle the wobble had reached, so the resting angle is
    // set explicitly.
    node->setRotation(angle);
}

void WzAnimationUtils::addBounceAnimationOnNode(eng::Node* node) {
    // Any running action blocks the bounce. The current scale is taken as the resting scale, so a
    // second call in mid-bounce would read a shrunken value, shrink it again and leave the node
    // smaller for good.
    if (node == nullptr || node->getNumberOfRunningActions() > 0) return;
    const float s = node->getScale();
    node->setScale(0.8f * s);
    node->runAction(eng::EaseElasticOut::create(eng::ScaleTo::create(2.f, s), 0.5f));
}

namespace {
// Two quick swells between a 2.5 s rest and a slow return, 4.3 s in all. It ends at the scale s it
// was given, which lets it be repeated without drifting.
eng::ActionInterval* heartBeat(float s) {
    return eng::Sequence::create(eng::DelayTime::create(2.5f), eng::ScaleTo::create(0.2f, 1.3f * s),
                                 eng::ScaleTo::create(0.4f, 1.2f * s), eng::ScaleTo::create(0.2f, 1.3f * s),
                                 eng::ScaleTo::create(1.f, s));
}
}  // namespace

void WzAnimationUtils::addHeartBeatAnimationOnNode(eng::Node* node) {
    // The same guard as for the bounce: getScale() must read the resting scale and not a moment
    // inside another animation.
    if (node == nullptr || node->getNumberOfRunningActions() > 0) return;
    node->runAction(eng::RepeatForever::create(heartBeat(node->getScale())));
}

void WzAnimationUtils::addHeartBeatAndRotateAnimationOnNode(eng::Node* node, bool forever) {
    if (node == nullptr || node->getNumberOfRunningActions() > 0) return;
    // The full turn follows the beat instead of running beside it, so one round lasts 4.3 + 1 =
    // 5.3 s.
    auto* once = eng::Sequence::create(heartBeat(node->getScale()), eng::RotateBy::create(1.f, 360.f));
    if (forever)
        node->runAction(eng::RepeatForever::create(once));
    else
        node->runAction(once);
}

// Formats each number from first to last, both included, into the pattern, which must hold exactly
// one int conversion such as %d. Names are cut at 99 characters. Frames that are not cached are
// logged and skipped, so the result may be shorter than the range, and it is empty when last is
// below first.
eng::Vector<eng::SpriteFrame*> WzAnimationUtils::getSpriteFramsFromCache(const char* pattern, int first, int last) {
    eng::Vector<eng::SpriteFrame*> frames;
    for (int i = first; i <= last; ++i) {
        char name[100];
        std::snprintf(name, sizeof(name), pattern, i);
        if (eng::SpriteFrame* f = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
            frames.pushBack(f);
        } else {
            eng::log("WzAnimationUtils: no sprite frame %s (is its sheet loaded?)", name);
        }
    }
    return frames;
}

eng::Texture2D* WzAnimationUtils::createCircularTexture(const std::string& path, float ratio) {
    // The key is made from the path alone, so later calls with the same path get the texture that
    // the first call made.
    const std::string key = "circular_image_" + path;
    if (eng::Texture2D* cached = eng::TextureCache::getInstance()->getTextureForKey(key)) return cached;
    eng::RefPtr<eng::Image> image(eng::Image::create());
    if (!image || !image->initWithImageFile(path)) return nullptr;
    // The loop below reads four bytes per pixel, so another pixel format is refused with null, as
    // is a file that cannot be read.
    if (image->getPixelFormat() != eng::PixelFormat::RGBA8888) return nullptr;
    const int w = image->getWidth(), h = image->getHeight();
    std::vector<unsigned char> out(static_cast<size_t>(w) * h * 4);
    // The diameter is ratio times the shorter side. A 100 by 60 picture with ratio 1 gets a radius
    // of 30 around (49.5, 29.5); the half steps come from measuring between the first and last
    // pixel index.
    const double r = std::min(w, h) * static_cast<double>(ratio) * 0.5;
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
    const unsigned char* src = image->getData();
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            const size_t i = (static_cast<size_t>(y) * w + x) * 4;
            out[i] = src[i];
            out[i + 1] = src[i + 1];
            out[i + 2] = src[i + 2];
            const double dx = x - cx, dy = y - cy;
            // Alpha becomes either 255 or 0 and the source's own alpha is dropped, so the rim is
            // hard and the picture keeps its full size with transparent corners.
            out[i + 3] = std::sqrt(dx * dx + dy * dy) <= r ? 255 : 0;
        }
    }
    eng::RefPtr<eng::Image> disc(eng::Image::create());
    if (!disc || !disc->initWithRawData(out.data(), out.size(), w, h)) return nullptr;
    return eng::TextureCache::getInstance()->addImage(disc.get(), key);
}

// The mark has no action to end it and nothing is returned, so it stays for as long as the node
// keeps its children.
void WzAnimationUtils::showAfterBlastSpotAtPosition(eng::Node* node, const eng::Vec2& point, int z) {
    if (node == nullptr) return;
    auto* holder = eng::Node::create();
    holder->setPosition(point);
    eng::Sprite* spot = wzui::spriteOrPlaceholder("csd_resources/ui/common/after_blast_spot.png");
    spot->setScale(0.7f);
    spot->setOpacity(150);
    holder->addChild(spot);
    node->addChild(holder, z);
}

namespace {
constexpr float kFlameGrow = 0.85f, kFlameHold = 0.5f;

// Stretches the flame to its full length while it narrows to half its height, holds it, then draws
// it back and removes it: 0.85 + 0.5 + 0.85 = 2.2 s. The stretch is a scale factor, so callers
// divide the wanted length by the picture's width.
eng::ActionInterval* flameRun(float stretch) {
    return eng::Sequence::create(eng::EaseIn::create(eng::ScaleTo::create(kFlameGrow, stretch, 0.5f), 0.3f),
                                 eng::DelayTime::create(kFlameHold),
                                 eng::EaseOut::create(eng::ScaleTo::create(kFlameGrow, 0.f, 1.f), 0.3f),
                                 eng::RemoveSelf::create(true));
}

eng::Sprite* flame() {
    eng::Sprite* fire = wzui::spriteOrPlaceholder("ui/pieces/blast_fire.png", eng::Size(120, 40));
    // With the anchor at the middle of the left edge, scaling in x makes the flame grow away from
    // its origin and not to both sides. The zero width below hides it until flameRun starts.
    fire->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    fire->setScale(0.f, 1.f);
    return fire;
}

// Anticlockwise angle of a direction; callers negate it because setRotation turns clockwise.
float degrees(const eng::Vec2& d) { return std::atan2(d.y, d.x) * 57.29578f; }
}  // namespace

void WzAnimationUtils::showBlastFireAtPosition3(eng::Node* node, const eng::Vec2& p, int z, float leftX, float bottomY,
                                                float rightX, float topY, float flameLength) {
    if (node == nullptr) return;
    if (eng::ParticleSystem* boom = particles("csd_resources/ui/particles/explosion.plist")) {
        boom->setPosition(p);
        boom->setAutoRemoveOnFinish(true);
        node->addChild(boom);
    }
    // The distance from the blast to each limit, with the rotation that points a flame there:
    // right, up, left, down. With p = (100, 200) and limits 0 to 300 across and 0 to 500 upwards,
    // the reaches are 200, 300, 100 and 200.
    const struct {
        float reach, rotation;
    } ways[4] = {{std::fabs(rightX - p.x), 0.f},
                 {std::fabs(topY - p.y), -90.f},
                 {std::fabs(leftX - p.x), -180.f},
                 {std::fabs(p.y - bottomY), 90.f}};
    for (const auto& way : ways) {
        auto* clip = eng::ClippingNode::create();
        clip->setCascadeOpacityEnabled(true);
        clip->setAlphaThreshold(0.1f);
        clip->setPosition(p);
        clip->setAnchorPoint(eng::Vec2(0.f, 0.5f));
        clip->setRotation(way.rotation);
        eng::Sprite* stencil = wzui::spriteOrPlaceholder("ui/pieces/bomb_stencil.png");
        // The stencil is centred on the blast point, so it has to be twice the reach wide for one
        // half to end at the limit. A reach of 200 with a picture 100 wide gives a scale of 4,
        // which is 400 across.
        stencil->setScale(2.f * way.reach / std::max(1.f, stencil->getContentSize().width));
        clip->setStencil(stencil);
        clip->setInverted(false);
        eng::Sprite* fire = flame();
        clip->addChild(fire);
        clip->setContentSize(fire->getContentSize());
        fire->setNormalizedPosition(eng::Vec2(0.f, 0.5f));
        const float f = std::max(1.f, fire->getContentSize().width);
        // All four flames are stretched to the same flameLength; it is the stencil that cuts each
        // one off at its own limit.
        fire->runAction(flameRun(flameLength / f));
        node->addChild(clip, z);  // the clipping node stays once its fire has gone
    }
}

// Sends one flame from s to e1 and another from s to e2, each stretched to cover its distance.
// Only the first runs inside a clipping node, which carries the position and rotation for it; the
// second is placed and turned directly on the node.
void WzAnimationUtils::showBlastFireAtPosition2(eng::Node* node, int z, const eng::Vec2& s, const eng::Vec2& e1,
                                                const eng::Vec2& e2) {
    if (node == nullptr) return;
    auto* clip = eng::ClippingNode::create();
    clip->setCascadeOpacityEnabled(true);
    clip->setAlphaThreshold(0.1f);
    clip->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    clip->setPosition(s);
    clip->setRotation(-degrees(e1 - s));
    clip->setStencil(wzui::spriteOrPlaceholder("ui/pieces/bomb_stencil.png"));
    eng::Sprite* fire1 = flame();
    clip->addChild(fire1);
    clip->setContentSize(fire1->getContentSize());
    fire1->setNormalizedPosition(eng::Vec2(0.f, 0.5f));
    // Both flames use the same picture, so this width serves for the second one as well. With a
    // width of 120, a distance of 240 gives a stretch of 2.
    const float f = std::max(1.f, fire1->getContentSize().width);
    fire1->runAction(flameRun(s.distance(e1) / f));
    node->addChild(clip, z);
    eng::Sprite* fire2 = flame();
    fire2->setPosition(s);
    fire2->setRotation(-degrees(e2 - s));
    node->addChild(fire2, z);
    fire2->runAction(flameRun(s.distance(e2) / f));
}

// Swings to either side of baseAngle twice and finishes at angle 0, whatever baseAngle was. It
// takes six steps, so 0.05 s a step makes 0.3 s. With a base of 0 and an amplitude of 5 the node
// passes 5, -5, 0, 5, -5, 0.
void WzAnimationUtils::shakeLikeQuake(eng::Node* node, float stepSeconds, float baseAngle, float amplitude) {
    if (node == nullptr) return;
    auto* once = eng::Sequence::create(eng::RotateTo::create(stepSeconds, baseAngle + amplitude),
                                       eng::RotateTo::create(stepSeconds, baseAngle - amplitude),
                                       eng::RotateTo::create(stepSeconds, 0.f));
    node->runAction(eng::Repeat::create(once, 2));
}

// Sets up an endless ring of spinning stars and returns it unattached, so the caller adds it to a
// node and removes it later. If the picture cannot be loaded, the emitter is returned without that
// texture being set.
eng::ParticleSystem* WzAnimationUtils::createStarEmitter(const std::string& image, int radius) {
    eng::ParticleSystem* e = eng::ParticleSystemQuad::createWithTotalParticles(50);
    if (e == nullptr) return nullptr;
    if (eng::Texture2D* t = eng::TextureCache::getInstance()->addImage(image)) e->setTexture(t);
    e->setDuration(eng::ParticleSystem::kDurationInfinity);
    e->setEmitterMode(eng::ParticleSystem::Mode::RADIUS);
    e->setStartRadius(static_cast<float>(radius));
    // Equal start and end radii keep the stars on one circle instead of spiralling in or out. At
    // 100 degrees a second, a star that lives 4 s travels 400 degrees, a little over one round.
    e->setEndRadius(static_cast<float>(radius));
    e->setRotatePerSecond(100.f);
    // Eight stars a second living at most 4 + 1 s means about 40 at once, which stays under the 50
    // the emitter was created with.
    e->setEmissionRate(8.f);
    e->setLife(4.f);
    e->setLifeVar(1.f);
    e->setAngle(90.f);
    e->setAngleVar(360.f);
    e->setStartSize(20.f);
    e->setStartSizeVar(5.f);
    e->setEndSize(eng::ParticleSystem::kStartSizeEqualToEndSize);
    e->setStartSpin(0.f);
    e->setEndSpin(2000.f);
    e->setStartColor(eng::Color4F(0, 0, 0, 1));
    // A variance of 1 on each colour channel gives every star its own tint, while the zero for
    // alpha lets them all start opaque. The end colour then takes alpha down to 0, so they fade
    // out.
    e->setStartColorVar(eng::Color4F(1, 1, 1, 0));
    e->setEndColor(eng::Color4F(0.1f, 0.1f, 0.1f, 0));
    e->setBlendAdditive(true);
    e->setSourcePosition(eng::Vec2(160, 240));
    e->setPosVar(eng::Vec2::ZERO);
    e->setGravity(eng::Vec2::ZERO);
    return e;
}

// Cuts the font size by a tenth at a time until the text is at least 1 unit smaller than the box
// in both directions. Text 700 wide at size 40 in a box 580 wide goes to 630 and then 567, and
// stops at 32.4. After ten cuts, at about 35 percent of the first size, it gives up, so very long
// text may still stick out.
void WzAnimationUtils::changeFontSizeToFitRecursive(eng::ui::Text* text, const eng::Size& box) {
    if (text == nullptr) return;
    float size = text->getFontSize();
    text->setContentSize(box);
    for (int shrinks = 0; shrinks < 10; ++shrinks) {
        // The text alone, not a wrapping box it may be given.
        const eng::Size r = text->getVirtualRenderer()->getTextSize();
        if (r.width <= box.width - 1 && r.height <= box.height - 1) break;
        size *= 0.9f;
        text->setFontSize(size);
    }
}
