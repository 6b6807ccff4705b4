// Batched frames against unbatched ones: the same scene drawn both ways must give the same pixels.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/2d/ClippingNode.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/SoftwareBlend.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/Panel.h"

using engtest::SceneTest;
using namespace eng;

namespace {

// Gives a 16 by 16 texture of one colour, registered in the texture cache under the key. Callers
// pass a different key for each colour.
Texture2D* solidTexture(const std::string& key, Color4B c) {
    return TextureCache::getInstance()->addImage(engtest::solidImage(16, 16, c).get(), key);
}

}  // namespace

// Renders the scene provided by SceneTest with batching on or off, so that a test can compare the
// two pictures byte for byte.
class BatchingTest : public SceneTest {
protected:
    // Draws one frame and returns its pixels. The step takes no time, so particles stand still and
    // two calls in a row show the same moment. The batching switch stays as set here after the
    // call.
    std::vector<unsigned char> frame(bool batched) {
        m_d->getRenderer()->setBatchingEnabled(batched);
        m_d->step(0);
        return framePixels();
    }
    // Draws the scene unbatched, then batched, and expects the very same pixels.
    void expectBatchedLikeUnbatched() {
        const std::vector<unsigned char> plain = frame(false), batched = frame(true);
        ASSERT_EQ(plain.size(), batched.size());
        size_t differ = 0, first = 0;
        // Counts differing bytes, not pixels, and remembers only the first one for the message.
        for (size_t i = 0; i < plain.size(); ++i)
            if (plain[i] != batched[i] && differ++ == 0) first = i;
        const int w = static_cast<int>(m_d->getRenderer()->getOutputSize().width);
        // The buffer holds four bytes a pixel, row after row. In a frame 160 wide, byte 1290 is
        // channel 2 of pixel 322, which lies at (2, 2).
        EXPECT_EQ(differ, 0u) << "first at pixel (" << (first / 4) % w << ", " << (first / 4) / w << ") channel "
                              << first % 4 << ": " << int(plain[first]) << " unbatched, " << int(batched[first])
                              << " batched";
        m_d->getRenderer()->setBatchingEnabled(true);
    }
};

TEST_F(BatchingTest, ScenesDrawTheSamePixelsBatchedAndUnbatched) {
    // The name goes into the trace of a failure; build fills the scene, which the loop below
    // empties before each case.
    struct Case {
        const char* name;
        std::function<void()> build;
    };
    // The fixed seed repeats the same scenes from run to run with one standard library. The cases
    // share the generator, so one more random number drawn in a case shifts the layout of those
    // after it. The comparison does not depend on the layout, because both frames show the same
    // nodes.
    std::mt19937 rng(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const std::vector<Case> cases = {
            {"sprites of one texture at fractional places and scales, coloured, faded, cut by the frame's edges",
             [&] {
                 m_scene->addChild(LayerColor::create(Color4B(30, 60, 90, 255)));
                 // The position range reaches past the edges, so some sprites are cut. The
                 // divisors below differ so that the changes meet in many combinations. Where two
                 // set the same property the later one wins: sprite 56 gets a random angle for 7
                 // and then 180 degrees for 17, while sprite 39 is both mirrored and upside down.
                 for (int i = 0; i < 120; ++i) {
                     Sprite* s = sprite(m_a, m_scene, uniform(-15, 175), uniform(-15, 135), i % 4);
                     s->setScale(uniform(0.3f, 3.f), uniform(0.3f, 3.f));
                     if (i % 3 == 0) s->setColor(Color3B(static_cast<uint8_t>(rng()), 200, 90));
                     if (i % 4 == 0) s->setOpacity(static_cast<uint8_t>(rng()));
                     if (i % 7 == 0) s->setRotation(uniform(0, 360));
                     if (i % 9 == 0) s->setFlippedX(true);
                     if (i % 11 == 0) s->setFlippedY(true);
                     if (i % 13 == 0) s->setScale(-1.5f, 1.f);  // mirrored by its transform
                     if (i % 17 == 5) s->setRotation(180.f);    // upside down: flipped both ways
                 }
             }},
            {"rotated sprites inside the frame: tinted, faded, added, over each other",
             [&] {
                 m_scene->addChild(LayerColor::create(Color4B(60, 30, 90, 255)));
                 for (int i = 0; i < 30; ++i) {
                     // Every third sprite uses m_b and gets z 0, and the rest use m_a at z 1 and
                     // 2. The draw order is therefore ten of one texture, then twenty of the
                     // other, which makes long runs.
                     Sprite* s = sprite(i % 3 ? m_a : m_b, m_scene, uniform(40, 120), uniform(35, 85), i % 3);
                     s->setScale(uniform(0.4f, 1.8f));
                     s->setRotation(uniform(0, 360));
                     if (i % 2 == 0) s->setColor(Color3B(static_cast<uint8_t>(rng()), 255, 60));
                     if (i % 3 == 0) s->setOpacity(static_cast<uint8_t>(rng()));
                     // Additive sprites fall in the middle of runs of one texture: a batch that
                     // ignored the blend mode would show up as different pixels.
                     if (i % 5 == 0) s->setBlendMode(BlendMode::Additive);
                 }
             }},
            {"two textures interleaved in z over a translucent layer",
             [&] {
                 m_scene->addChild(LayerColor::create(Color4B(200, 10, 10, 120)), -1);
                 for (int i = 0; i < 40; ++i) {
                     // Each z level takes every third i, whose parity alternates, so the textures
                     // alternate inside a level too. At z 5 the sprites 0, 3, 6 use m_b, m_a, m_b.
                     // A step of 3.1 makes neighbours overlap, so a wrong order changes the
                     // picture.
                     Sprite* s = sprite(i % 2 ? m_a : m_b, m_scene, 20.f + i * 3.1f, 30.f + (i % 5) * 9.3f, 5 - i % 3);
                     s->setScale(1.f + (i % 3) * 0.5f);
                 }
             }},
            {"a clipping node and a clipping panel cutting scaled and plain sprites between batches",
             [&] {
                 // This sprite and the last one of the case lie outside both clips, so drawing has
                 // to go from unclipped to clipped and back without carrying sprites across the
                 // change.
                 sprite(m_a, m_scene, 40, 40)->setScale(2.5f);
                 auto* stencil = DrawNode::create();
                 stencil->drawSolidCircle(Vec2(60, 60), 30, 0, 32, Color4F(1, 1, 1, 1));
                 auto* clip = ClippingNode::create(stencil);
                 m_scene->addChild(clip);
                 for (int i = 0; i < 6; ++i)
                     sprite(i % 2 ? m_a : m_b, clip, 40.f + i * 9, 50.f + i * 5)->setScale(1.7f);
                 auto* panel = ui::Panel::create();
                 panel->setClippingEnabled(true);
                 // The fractional size and position put the clip's edges between whole units,
                 // where rounding matters most.
                 panel->setContentSize(Size(57.3f, 41.7f));
                 panel->setPosition(Vec2(88.4f, 20.2f));
                 m_scene->addChild(panel);
                 // The sprites run diagonally from (-8, -6) to (61.3, 47.9) in a panel of 57.3 by
                 // 41.7, so those at both ends are cut by it. Their scale grows from 0.6 to 2.91.
                 for (int i = 0; i < 12; ++i) {
                     Sprite* s = sprite(i % 3 ? m_a : m_b, panel, -8.f + i * 6.3f, -6.f + i * 4.9f, i % 2);
                     s->setScale(0.6f + i * 0.21f);
                     if (i % 4 == 0) s->setColor(Color3B(90, 255, 30));
                     if (i % 3 == 1) s->setRotation(33.f * static_cast<float>(i));
                 }
                 sprite(m_b, m_scene, 120, 90)->setScale(1.9f);
             }},
            {"colour and opacity cascades and blend modes",
             [&] {
                 m_scene->addChild(LayerColor::create(Color4B(10, 10, 40, 255)));
                 auto* group = Node::create();
                 // With both cascades on, the group's tint and opacity also act on the sprites in
                 // it, so the colour a sprite is drawn with is not just its own.
                 group->setCascadeColorEnabled(true);
                 group->setCascadeOpacityEnabled(true);
                 group->setColor(Color3B(255, 128, 40));
                 group->setOpacity(170);
                 m_scene->addChild(group);
                 for (int i = 0; i < 16; ++i) {
                     Sprite* s = sprite(i % 2 ? m_a : m_b, group, 10.f + i * 9.4f, 20.f + (i % 4) * 21.f);
                     s->setScale(1.3f + (i % 3) * 0.4f);
                     if (i % 3 == 0) s->setBlendMode(BlendMode::Additive);
                     if (i % 4 == 1) s->setRotation(25.f + static_cast<float>(i));
                     // Sprites 0 and 15 are multiples of both 3 and 5; this later call replaces
                     // the additive mode they were given above.
                     if (i % 5 == 0) s->setBlendMode(BlendMode::None);
                     if (i % 2 == 0) s->setOpacity(200);
                 }
             }},
            {"nine-slice sprites, draw nodes, particles, progress timers and labels at the screen's scale",
             [&] {
                 auto* nine = Scale9Sprite::create();
                 // The inner rectangle leaves 6 units at the left and right and 5 at the top and
                 // bottom for the borders of the 24 by 18 picture. At the size set next, the
                 // middle has to stretch unevenly in the two directions.
                 nine->initWithTexture(m_a, Rect(0, 0, 24, 18), Rect(6, 5, 12, 8));
                 nine->setContentSize(Size(70.5f, 33.3f));
                 nine->setPosition(Vec2(50, 40));
                 m_scene->addChild(nine);
                 auto* shapes = DrawNode::create();
                 shapes->drawSolidRect(Vec2(5, 5), Vec2(40, 30), Color4F(0.2f, 0.8f, 0.3f, 0.6f));
                 shapes->drawDot(Vec2(120, 90), 14, Color4F(1, 1, 0, 0.5f));
                 m_scene->addChild(shapes);
                 auto* bar = ProgressTimer::create(Sprite::createWithTexture(m_b));
                 bar->setType(ProgressTimer::Type::BAR);
                 // A midpoint at the left edge and a change rate along x only make the bar fill
                 // from the left, here to 60 percent of its width.
                 bar->setMidpoint(Vec2(0, 0.5f));
                 bar->setBarChangeRate(Vec2(1, 0));
                 bar->setPercentage(60);
                 bar->setPosition(Vec2(100, 30));
                 bar->setScale(2.f);
                 m_scene->addChild(bar);
                 auto* dial = ProgressTimer::create(Sprite::createWithTexture(m_a));
                 dial->setPercentage(70);
                 dial->setPosition(Vec2(130, 60));
                 m_scene->addChild(dial);
                 for (int i = 0; i < 5; ++i) {
                     auto* l = Label::createWithSystemFont("Score " + std::to_string(i * 125), "Helvetica", 9 + i);
                     // Labels 1 and 3 have an outline, 4 has a shadow, and 0 and 2 are plain. The
                     // odd ones lie at z 1, so they are drawn after the even ones.
                     if (i % 2) l->enableOutline(Color4B::BLACK, 1);
                     if (i == 4) l->enableShadow();
                     l->setPosition(Vec2(30.f + i * 23.7f, 70.f + i * 8.1f));
                     l->setColor(Color3B(255, 255 - i * 40, 120));
                     m_scene->addChild(l, i % 2);
                 }
                 auto* sparks = ParticleSystemQuad::createWithTotalParticles(40);
                 sparks->setTexture(m_b);
                 // A fixed seed gives the same spray of particles on each run.
                 sparks->setRandomSeed(3);
                 sparks->setEmissionRate(60);
                 sparks->setLife(3);
                 sparks->setSpeed(20);
                 sparks->setAngleVar(360);
                 sparks->setStartSize(8);
                 sparks->setStartColor(Color4F(1, 0.5f, 0.2f, 0.8f));
                 sparks->setEndColor(Color4F(1, 0.5f, 0.2f, 0.8f));
                 sparks->setSourcePosition(Vec2(80, 60));
                 sparks->setBlendAdditive(true);
                 m_scene->addChild(sparks);
                 // Particles need time to appear, and the comparison itself passes none. These 20
                 // frames make two thirds of a second, at 60 a second about the 40 particles the
                 // system has room for. With a life of 3 seconds, none has expired by then.
                 for (int i = 0; i < 20; ++i) m_d->step(1.f / 30);
             }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_scene->removeAllChildren();
        c.build();
        expectBatchedLikeUnbatched();
    }
}

TEST_F(BatchingTest, ConsecutiveDrawsOfOneTextureAreOneDrawCall) {
    // a a a b b a: three runs of one texture. A colour or scale change does not break a run.
    Texture2D* order[] = {m_a, m_a, m_a, m_b, m_b, m_a};
    for (int i = 0; i < 6; ++i) {
        // The z order equals the index, so the sprites are drawn in the order of the array.
        Sprite* s = sprite(order[i], m_scene, 20.f + i * 20, 60, i);
        if (i == 1) s->setColor(Color3B(255, 0, 0));
        if (i == 2) s->setScale(1.5f);
        // The fourth and fifth entries share m_b, so this also shows that a rotated sprite stays
        // in the run of its texture.
        if (i == 4) s->setRotation(30);
    }
    Renderer* r = m_d->getRenderer();
    m_d->step(0);
    // A new call starts only where the texture changes, after the third and the fifth sprite. The
    // queued count still sees all six.
    EXPECT_EQ(r->getDrawCalls(), 3u);
    EXPECT_EQ(r->getDrawsQueued(), 6u);
    r->setBatchingEnabled(false);
    m_d->step(0);
    EXPECT_EQ(r->getDrawCalls(), 6u);
    // The same holds for the geometry a window's renderer submits.
    r->setBatchingEnabled(true);
    r->setGeometryBatches(true);
    m_d->step(0);
    EXPECT_EQ(r->getDrawCalls(), 3u);
}

TEST_F(BatchingTest, GeometryBatchesKeepTheDrawOrder) {
    // Software geometry samples differently from blits, so only the insides of one-colour pictures
    // are compared: each overlap must show the picture drawn last.
    Texture2D* red = solidTexture("red", Color4B(255, 0, 0, 255));
    Texture2D* blue = solidTexture("blue", Color4B(0, 0, 255, 255));
    sprite(red, m_scene, 40, 60, 0)->setScale(2.f);
    sprite(blue, m_scene, 55, 60, 1)->setScale(2.f);
    // White is tinted to green below, so the expected pixel also shows that the colour survives
    // the geometry path.
    Sprite* top = sprite(solidTexture("white", Color4B::WHITE), m_scene, 70, 60, 2);
    top->setScale(2.f);
    top->setColor(Color3B(0, 255, 0));
    auto* clip = ui::Panel::create();
    clip->setClippingEnabled(true);
    clip->setContentSize(Size(20, 20));
    clip->setPosition(Vec2(100, 50));
    m_scene->addChild(clip, 3);
    sprite(blue, clip, 0, 0)->setScale(3.f);  // cut to the panel
    Renderer* r = m_d->getRenderer();
    r->setGeometryBatches(true);
    // Reads the pixel at a point given in scene coordinates. The director converts it to screen
    // coordinates first, and fractions are cut off.
    auto at = [&](float x, float y) {
        Vec2 p = m_d->convertToUI({x, y});
        return r->readPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    m_d->step(0);
    // At double scale each picture is 32 wide: red covers x 24 to 56, blue 39 to 71 and the top
    // one 54 to 86. So 36 sees red alone, 52 lies where blue covers red, and 70 lies where the top
    // one covers blue.
    EXPECT_EQ(at(36, 60), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(52, 60), Color4B(0, 0, 255, 255));
    EXPECT_EQ(at(70, 60), Color4B(0, 255, 0, 255));
    EXPECT_EQ(at(110, 60), Color4B(0, 0, 255, 255));
    // The sprite in the panel is 48 wide around x 100 and would reach from 76 to 124. Without the
    // clip, which starts at 100, this point would be blue.
    EXPECT_EQ(at(98, 60), Color4B(0, 0, 0, 255));  // outside the panel's clip
}

TEST_F(BatchingTest, ASpriteChangedBetweenFramesIsDrawnAsChanged) {
    // The two frames are opposite quarters of the 24 by 18 texture. They share texture and size,
    // so switching between them changes only the part that is sampled.
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(m_a, Rect(0, 0, 12, 9)), "left");
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(m_a, Rect(12, 9, 12, 9)), "right");
    Sprite* middle = nullptr;
    for (int i = 0; i < 5; ++i) {
        Sprite* s = Sprite::createWithSpriteFrameName("left");
        s->setPosition(20.f + i * 25, 60);
        s->setScale(2.5f);  // drawn from scaled copies, which must follow the change
        m_scene->addChild(s);
        // The third of five, so the changed sprite has unchanged neighbours before and after it in
        // the same run.
        if (i == 2) middle = s;
    }
    // Drawing once before the change matters: whatever the renderer keeps for these sprites now
    // exists and could be out of date afterwards.
    const std::vector<unsigned char> before = frame(true);
    middle->setSpriteFrame("right");
    expectBatchedLikeUnbatched();
    const std::vector<unsigned char> changed = frame(true);
    // Matching the unbatched frame is not enough, as both could show the old picture; the frame
    // must also differ from the earlier one.
    EXPECT_NE(changed, before);
    middle->setColor(Color3B(40, 255, 90));
    expectBatchedLikeUnbatched();
    EXPECT_NE(frame(true), changed);
    // New pixels in the same texture.
    RefPtr<Image> img = Image::create();
    std::vector<unsigned char> px(24 * 18 * 4, 200);
    img->initWithRawData(px.data(), px.size(), 24, 18);
    // The pixels are replaced inside the same texture object, so the sprites and their frames
    // still point to it. Anything derived from the old pixels has to be dropped, although neither
    // the pointer nor the rectangles changed.
    m_a->initWithImage(img.get());
    expectBatchedLikeUnbatched();
    EXPECT_NE(frame(true), changed);
}

// Watches the serial of a label's texture to see when the text is rendered, and compares frames to
// see that a label changed in place looks like one newly made.
TEST_F(BatchingTest, ALabelRendersItsTextAgainOnlyWhenTheTextOrStyleChanges) {
    auto* label = Label::createWithSystemFont("1250 coins", "Helvetica", 12);
    label->setPosition(Vec2(80, 60));
    m_scene->addChild(label);
    m_d->step(0);
    ASSERT_NE(label->getRenderedTexture(), nullptr);
    // Textures are told apart by their serial: a new one may reuse a freed one's address.
    auto rendered = label->getRenderedTexture()->getSerial();
    // Same text and style, colour and opacity (drawn as modulation): the texture stays.
    label->setString("1250 coins");
    // These setters repeat the values the label was created with, so they must not count as a
    // change of style.
    label->setSystemFontSize(12);
    label->setSystemFontName("Helvetica");
    label->setColor(Color3B(255, 0, 0));
    label->setOpacity(128);
    m_d->step(0);
    EXPECT_EQ(label->getRenderedTexture()->getSerial(), rendered);
    // This label never enters the scene: its texture is available without a frame being drawn. An
    // equal configuration is accepted and keeps the texture, while a size of 14 instead of 12
    // replaces it.
    auto* ttf = Label::createWithTTF("1250 coins", Label::systemFontFile("Arial"), 12);
    ASSERT_NE(ttf, nullptr);
    const auto ttfRendered = ttf->getRenderedTexture()->getSerial();
    EXPECT_TRUE(ttf->setTTFConfig(TTFConfig(Label::systemFontFile("Arial"), 12)));
    EXPECT_EQ(ttf->getRenderedTexture()->getSerial(), ttfRendered);
    EXPECT_TRUE(ttf->setTTFConfig(TTFConfig(Label::systemFontFile("Arial"), 14)));
    EXPECT_NE(ttf->getRenderedTexture()->getSerial(), ttfRendered);
    // Taken after the label became red and half transparent, so the frames compared with it below
    // differ by the text alone.
    const std::vector<unsigned char> coins = frame(true);
    // New text: drawn as a label made with that text from the start.
    label->setString("1300 coins");
    // No frame is drawn between the new text and this check, so asking for the texture must itself
    // give the one for the new text.
    EXPECT_NE(label->getRenderedTexture()->getSerial(), rendered);
    const std::vector<unsigned char> changed = frame(true);
    EXPECT_NE(changed, coins);
    // The old label has to leave first, or both would be drawn over each other at the same place.
    // The fresh one then gets the same position, colour and opacity, since the frames must be
    // equal to the last byte.
    label->removeFromParent();
    auto* fresh = Label::createWithSystemFont("1300 coins", "Helvetica", 12);
    fresh->setPosition(Vec2(80, 60));
    fresh->setColor(Color3B(255, 0, 0));
    fresh->setOpacity(128);
    m_scene->addChild(fresh);
    EXPECT_EQ(frame(true), changed);
    // A style change renders again too.
    rendered = fresh->getRenderedTexture()->getSerial();
    fresh->enableOutline(Color4B::BLACK, 1);
    EXPECT_NE(fresh->getRenderedTexture()->getSerial(), rendered);
    EXPECT_NE(frame(true), changed);
}

// The renderer's own blending against SDL's blitter, pixel for pixel.
TEST(SoftwareBlend, RowsBlendLikeSDLsBlitter) {
    // The width gives one column to each of the 256 alpha values of the source; the 64 rows step
    // the destination's alpha by 4, from 0 to 252.
    constexpr int kW = 256, kH = 64;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(src && dst);
    std::mt19937 rng(11);
    struct Case {
        const char* name;
        SDL_BlendMode mode;
        // The factor for each channel, where 255 leaves the channel as it is; white therefore
        // means no modulation.
        Color4B mod;
    };
    const Case cases[] = {{"plain alpha", SDL_BLENDMODE_BLEND, Color4B::WHITE},
                          {"alpha, coloured", SDL_BLENDMODE_BLEND, Color4B(200, 100, 30, 255)},
                          {"alpha, faded", SDL_BLENDMODE_BLEND, Color4B(255, 255, 255, 128)},
                          {"alpha, coloured and faded", SDL_BLENDMODE_BLEND, Color4B(10, 250, 128, 77)},
                          {"additive", SDL_BLENDMODE_ADD, Color4B::WHITE},
                          {"additive, coloured and faded", SDL_BLENDMODE_ADD, Color4B(90, 255, 3, 200)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* s = static_cast<uint32_t*>(src->pixels);
        auto* d = static_cast<uint32_t*>(dst->pixels);
        // Pixels are indexed straight through, without the pitch. That works because a row of 256
        // pixels at 32 bits takes 1024 bytes and needs no padding.
        std::vector<uint32_t> mine(kW * kH);
        for (int i = 0; i < kW * kH; ++i) {
            // Every source alpha in each row, every destination alpha down the rows.
            s[i] = (rng() & 0x00ffffffu) | (static_cast<uint32_t>(i % kW) << 24);
            // Both destinations start from the same pixels: SDL blends into d and the renderer's
            // functions into mine. Pixel 300, for example, is column 44 of row 1, with source
            // alpha 44 and destination alpha 4.
            d[i] = mine[i] = (rng() & 0x00ffffffu) | (static_cast<uint32_t>((i / kW) * 4) << 24);
        }
        // The surface keeps its blend mode and modulation from one case to the next, so all three
        // are set each time, even when they are neutral.
        SDL_SetSurfaceBlendMode(src, c.mode);
        SDL_SetSurfaceColorMod(src, c.mod.r, c.mod.g, c.mod.b);
        SDL_SetSurfaceAlphaMod(src, c.mod.a);
        ASSERT_EQ(SDL_BlitSurface(src, nullptr, dst, nullptr), 0);
        for (int y = 0; y < kH; ++y) {
            // Plain alpha blending without modulation has a function of its own. Everything else
            // goes through the modulated one, including the additive case whose factors are all
            // 255.
            if (c.mode == SDL_BLENDMODE_BLEND && c.mod == Color4B::WHITE)
                softblend::alphaRow(s + y * kW, mine.data() + y * kW, kW);
            else
                softblend::modulatedRow(s + y * kW, mine.data() + y * kW, kW, c.mod, c.mode == SDL_BLENDMODE_ADD);
        }
        int differ = 0;
        // Whole 32-bit pixels are compared, alpha included, and no rounding difference is
        // tolerated.
        for (int i = 0; i < kW * kH; ++i) differ += mine[i] != d[i];
        EXPECT_EQ(differ, 0);
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}
