// Frames drawn only where they changed against frames drawn whole: after every change of a rich
// scene, the frame the damage drew must have exactly the pixels of the same frame drawn whole, an
// unchanged frame must draw nothing, and a small change must cost a small part of the frame.
#include <algorithm>
#include <array>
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
#include "engine/base/Scheduler.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/Panel.h"

using engtest::SceneTest;
using namespace eng;

namespace {

// Adds up the rectangles in frame pixels. Where two overlap, the shared part counts twice, so the
// result is never less than the area really covered. No rectangles give 0.
float damagedArea(const std::vector<Rect>& damage) {
    float a = 0.f;
    for (const Rect& r : damage) a += r.size.width * r.size.height;
    return a;
}

}  // namespace

// buildScene() fills the pointers below and each test then changes the scene through them. They
// are plain pointers that don't own their nodes, so one is good only while its node stays in the
// scene.
class DamageTest : public SceneTest {
protected:
    // Builds a scene of every kind of node the app draws, keeping some of them to change.
    void buildScene() {
        m_scene->addChild(LayerColor::create(Color4B(30, 60, 90, 255)), -2);
        m_moving = sprite(m_a, m_scene, 30, 30, 1);
        m_turned = sprite(m_b, m_scene, 70, 60, 2);
        m_turned->setRotation(20);
        m_turned->setScale(1.4f);
        // These two share a place on purpose: 24x18 scaled by 2.2 is 52.8x39.6, and the 13x29
        // picture of m_over lies within it. At opacity 180 of 255 the lower one shows through, so
        // both the drawing order and a blend done twice would show in the pixels.
        m_under = sprite(m_a, m_scene, 100, 40, 3);
        m_under->setScale(2.2f);
        m_over = sprite(m_b, m_scene, 108, 44, 4);
        m_over->setOpacity(180);
        m_label = Label::createWithSystemFont("Coins 20,000", "Helvetica", 10);
        m_label->setPosition(Vec2(80, 105));
        m_scene->addChild(m_label, 5);
        m_nine = Scale9Sprite::create();
        // The centre of 12x8 starting at (6, 5) leaves borders of 6 on the left and right and 5
        // above and below in the 24x18 picture.
        m_nine->initWithTexture(m_a, Rect(0, 0, 24, 18), Rect(6, 5, 12, 8));
        // At two frame pixels per unit the height is 46.6 pixels, so an edge falls inside a pixel
        // and the damage has to take in the whole of it.
        m_nine->setContentSize(Size(50.5f, 23.3f));
        m_nine->setPosition(Vec2(40, 85));
        m_scene->addChild(m_nine, 1);
        auto* stencil = DrawNode::create();
        stencil->drawSolidCircle(Vec2(130, 90), 18, 0, 32, Color4F(1, 1, 1, 1));
        m_clip = ClippingNode::create(stencil);
        m_scene->addChild(m_clip, 6);
        m_clipped = sprite(m_a, m_clip, 125, 88);
        // 43.2x32.4 after scaling, wider than the stencil circle's 36, so the circle really cuts
        // the picture.
        m_clipped->setScale(1.8f);
        m_panel = ui::Panel::create();
        m_panel->setClippingEnabled(true);
        m_panel->setContentSize(Size(40.3f, 30.7f));
        // Another fractional place: 8.4 units are 16.8 frame pixels, which puts the clip's edge
        // between pixels.
        m_panel->setPosition(Vec2(8.4f, 4.2f));
        m_scene->addChild(m_panel, 7);
        m_inPanel = sprite(m_b, m_panel, 10, 12);
        m_bar = ProgressTimer::create(Sprite::createWithTexture(m_b));
        m_bar->setType(ProgressTimer::Type::BAR);
        m_bar->setMidpoint(Vec2(0, 0.5f));
        m_bar->setBarChangeRate(Vec2(1, 0));
        m_bar->setPercentage(40);
        m_bar->setPosition(Vec2(140, 20));
        m_scene->addChild(m_bar, 8);
        m_sparks = ParticleSystemQuad::createWithTotalParticles(20);
        m_sparks->setTexture(m_b);
        // A fixed seed makes the particles fly the same way in every run.
        m_sparks->setRandomSeed(3);
        m_sparks->setEmissionRate(30);
        m_sparks->setLife(2);
        m_sparks->setSpeed(15);
        m_sparks->setAngleVar(360);
        m_sparks->setStartSize(6);
        m_sparks->setSourcePosition(Vec2(60, 20));
        m_scene->addChild(m_sparks, 9);
    }

    Sprite *m_moving = nullptr, *m_turned = nullptr, *m_under = nullptr, *m_over = nullptr, *m_clipped = nullptr,
           *m_inPanel = nullptr;
    Label* m_label = nullptr;
    Scale9Sprite* m_nine = nullptr;
    ClippingNode* m_clip = nullptr;
    ui::Panel* m_panel = nullptr;
    ProgressTimer* m_bar = nullptr;
    ParticleSystemQuad* m_sparks = nullptr;
};

// The rows run in order on one scene and their changes add up: a sprite hidden by one row stays
// hidden in the later ones. Each row draws the changed scene twice, first by damage and then
// whole, and compares the bytes.
TEST_F(DamageTest, AFrameDrawnWhereItChangedHasThePixelsOfTheFrameDrawnWhole) {
    buildScene();
    struct Case {
        const char* name;
        std::function<void()> change;
        bool small;  // a change this small must leave most of the frame alone
    };
    // The changes only run in the loop below. They reach the members through the fixture, so a row
    // sees what the rows before it left there.
    const std::vector<Case> cases = {
            {"a sprite moves by a fraction of a pixel", [&] { m_moving->setPosition(31.3f, 30.6f); }, true},
            {"a turned sprite turns on", [&] { m_turned->setRotation(47); }, true},
            {"a sprite is tinted", [&] { m_moving->setColor(Color3B(255, 90, 40)); }, true},
            {"two overlapping sprites change places in the drawing order",
             [&] {
                 // Nothing moves or changes its look here, so the new order alone has to cause the
                 // damage. Both stand at 4 for a moment, but they end at 4 and 3.
                 m_under->setLocalZOrder(4);
                 m_over->setLocalZOrder(3);
             },
             true},
            {"a label's text changes", [&] { m_label->setString("Coins 19,500"); }, true},
            {"a nine-slice grows", [&] { m_nine->setContentSize(Size(61.7f, 27.9f)); }, true},
            {"what a clipping node shows moves inside it", [&] { m_clipped->setPosition(133, 92); }, true},
            {"a panel's content moves under its clip", [&] { m_inPanel->setPosition(-3.5f, 20.f); }, true},
            {"a progress bar fills", [&] { m_bar->setPercentage(85); }, true},
            {"particles fly",
             [&] {
                 // The steps in the loop are called with 0, so time is passed by hand here: 10
                 // times 1/30 is a third of a second.
                 for (int i = 0; i < 10; ++i) m_d->getScheduler()->update(1.f / 30);
             },
             false},
            {"a sprite is hidden", [&] { m_turned->setVisible(false); }, true},
            {"a sprite gets another texture", [&] { m_moving->setTexture(m_b); }, true},
            {"a sprite is removed and a new one added",
             [&] {
                 // The old sprite's place must be redrawn although its node has left the scene.
                 // The pointer is set anew at once, since the removed node may be gone.
                 m_over->removeFromParent();
                 m_over = sprite(m_a, m_scene, 20, 100, 4);
             },
             true},
            {"the whole scene moves", [&] { m_scene->setPosition(3.f, -2.f); }, false},
    };
    Renderer* r = m_d->getRenderer();
    // Asked before the loop first sets it, so this also checks that tracking is on from the start.
    ASSERT_TRUE(r->isDamageTracking());
    const float frameArea = 320.f * 240.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r->setDamageTracking(true);
        m_d->step(0);  // drawn whole: the picture the damage starts from
        c.change();
        m_d->step(0);
        // A copy, because more frames are drawn before the rectangles are printed.
        const std::vector<Rect> damage = r->getDamage();
        EXPECT_FALSE(damage.empty()) << "the change drew nothing";
        if (c.small) {
            EXPECT_LT(damagedArea(damage), frameArea / 4) << "a small change redrew most of the frame";
        }
        const std::vector<unsigned char> partly = framePixels();
        // Nothing in the scene changes between the two drawings, so a differing byte comes from
        // what the damage left out or drew wrongly.
        r->setDamageTracking(false);
        m_d->step(0);
        const std::vector<unsigned char> whole = framePixels();
        // Stops the test on a mismatch, as the loops below index both buffers by the size of one.
        ASSERT_EQ(partly.size(), whole.size());
        // differ counts bytes, four to a pixel, and first keeps the index of the earliest one.
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < whole.size(); ++i)
            if (partly[i] != whole[i] && differ++ == 0) first = i;
        // Starts inside out, beyond any coordinate of the frame, so the first differing pixel sets
        // all four bounds.
        int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
        for (size_t i = 0; i < whole.size(); ++i)
            if (partly[i] != whole[i]) {
                // Byte 1284 belongs to pixel 321, which is x 1, y 1 in rows of 320.
                const int x = static_cast<int>((i / 4) % 320), y = static_cast<int>((i / 4) / 320);
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        std::string rects;
        for (const Rect& d : damage)
            rects += " [" + std::to_string(d.origin.x) + "," + std::to_string(d.origin.y) + " " +
                     std::to_string(d.size.width) + "x" + std::to_string(d.size.height) + "]";
        EXPECT_EQ(differ, 0u) << "differing pixels within (" << x0 << "," << y0 << ")-(" << x1 << "," << y1
                              << "); damage" << rects << "; first at pixel (" << (first / 4) % 320 << ", "
                              << (first / 4) / 320 << ")";
    }
}

TEST_F(DamageTest, AnUnchangedFrameIsNotDrawnAgainAndAScreenshotStillShowsIt) {
    buildScene();
    m_scene->removeChild(m_sparks);  // particles move on their own
    Renderer* r = m_d->getRenderer();
    m_d->step(0);
    const std::vector<unsigned char> before = framePixels();
    m_d->step(0);
    EXPECT_TRUE(r->getDamage().empty());
    const std::string shot = (m_dir / "still.png").string();
    ASSERT_TRUE(m_d->saveScreenshot(shot));
    // Taking the screenshot must not disturb the kept frame, though the last step had drawn
    // nothing.
    EXPECT_EQ(framePixels(), before);
    // A renderer asked to forget what it shows draws the next frame whole.
    r->invalidate();
    m_d->step(0);
    ASSERT_EQ(r->getDamage().size(), 1u);
    // Damage is in frame pixels, so a whole frame is 320x240 and not the 160x120 of the design.
    EXPECT_EQ(r->getDamage()[0].size.width, 320.f);
    EXPECT_EQ(r->getDamage()[0].size.height, 240.f);
}

TEST_F(DamageTest, AMovingSpriteCostsWhatItCovers) {
    buildScene();
    m_scene->removeChild(m_sparks);
    m_d->step(0);
    // A 24x18 picture (48x36 frame pixels) moving one design unit: its old and new place, a pixel
    // of room around each.
    m_moving->setPosition(32, 30);
    m_d->step(0);
    // The sprite goes from x 30 to 32, four frame pixels. Old and new place together, with a pixel
    // of room at each side, are 54x38, or 2052, under the limit of 2160. Two separate rectangles
    // of 50x38 would add up to 3800 and fail, so the overlapping places must be merged.
    const float area = damagedArea(m_d->getRenderer()->getDamage());
    EXPECT_GT(area, 48.f * 36.f);
    EXPECT_LE(area, 54.f * 40.f);
}

namespace {
// Separate quads drawn in one call, as a particle system draws its particles.
class QuadField : public Node {
public:
    // The texture is kept as a plain pointer, so it has to outlive the field; here the fixture's
    // texture cache holds it.
    static QuadField* create(Texture2D* texture) {
        auto* field = createHelper<QuadField>();
        if (field) field->m_texture = texture;
        return field;
    }
    // The lower left corners of the 4x4 quads, in the node's own units. Changing them notifies
    // nobody, so the renderer can learn of a move only from what draw() hands it.
    std::vector<Vec2> places;

    void draw(Renderer* renderer, const AffineTransform& t) override {
        std::vector<Vertex> v;
        std::vector<int> idx;
        for (const Vec2& p : places) {
            // Each quad's indices start at its own first vertex: the second has b = 4 and gives 4,
            // 5, 6 and 6, 5, 7, two triangles sharing a diagonal.
            const int b = static_cast<int>(v.size());
            // Offset x and y, then texture u and v. The lower corners take v = 1 because the
            // picture's rows run from the top down.
            for (const auto& [dx, dy, tu, tv] : {std::array<float, 4>{0, 0, 0, 1}, std::array<float, 4>{4, 0, 1, 1},
                                                 std::array<float, 4>{0, 4, 0, 0}, std::array<float, 4>{4, 4, 1, 0}}) {
                const Vec2 q = t.apply(Vec2(p.x + dx, p.y + dy));
                v.push_back({q.x, q.y, Color4B::WHITE, tu, tv});
            }
            idx.insert(idx.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
        }
        // One call for all quads, so the damage has to be worked out per quad within a call and
        // not just per call.
        renderer->drawTriangles(m_texture, v.data(), static_cast<int>(v.size()), idx.data(),
                                static_cast<int>(idx.size()), BlendMode::Alpha);
    }

private:
    Texture2D* m_texture = nullptr;
};
}  // namespace

TEST_F(DamageTest, AFewOfManySparklesDrawnTogetherCostWhatTheyCover) {
    m_scene->addChild(LayerColor::create(Color4B(30, 60, 90, 255)), -1);
    auto* field = QuadField::create(m_a);
    // Six columns 25 apart and four rows 28 apart: number 7 stands at (31, 34), the last at (131,
    // 90). The gaps keep the quads from touching.
    for (int i = 0; i < 24; ++i)
        field->places.emplace_back(6.f + static_cast<float>(i % 6) * 25.f, 6.f + static_cast<float>(i / 6) * 28.f);
    m_scene->addChild(field);
    m_d->step(0);
    // Two sparkles at opposite corners move: their old and new places (8x8 frame pixels each, and a
    // pixel of room), not the box around all 24.
    field->places.front() += Vec2(1, 0);
    field->places.back() += Vec2(0, 1);
    m_d->step(0);
    // Each move is two frame pixels, so old and new place with their room take 12x10, and both
    // sparkles 240 of the 288 allowed. The box around all 24 would be 258x176, over 45,000.
    const float area = damagedArea(m_d->getRenderer()->getDamage());
    EXPECT_GT(area, 0.f);
    EXPECT_LE(area, 2.f * 12.f * 12.f);
    // Read before tracking is switched off, since the next step draws over this frame. A small
    // area alone would not show that the right places were redrawn.
    const std::vector<unsigned char> partly = framePixels();
    m_d->getRenderer()->setDamageTracking(false);
    m_d->step(0);
    EXPECT_EQ(partly, framePixels());
}
