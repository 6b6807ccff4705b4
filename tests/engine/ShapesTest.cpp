/*
 * Draws shapes, clipped content and progress pictures off-screen and reads single pixels to see
 * where they begin and end. One design unit is one pixel, and SetUp puts a black layer far behind
 * everything, so black means that nothing was drawn there. Tests build small textures from a
 * colour function, add nodes, call step(0) and read back with at(); each change needs another step
 * before it can be seen.
 */
#include <vector>

#include "EngineTestSupport.h"
#include "engine/2d/ClippingNode.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/Layer.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/Actions.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

using engtest::EngineTest;
using namespace eng;

class ShapesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_d = Director::getInstance();
        m_d->setDesignResolutionSize(100, 100);
        m_d->setFrameSize(100, 100);
        m_scene = Scene::create();
        m_d->runWithScene(m_scene);
        m_d->getRenderer();
        m_scene->addChild(LayerColor::create(Color4B::BLACK), -100);
        m_d->step(0);
    }
    void TearDown() override {
        TextureCache::getInstance()->removeAllTextures();
        EngineTest::TearDown();
    }
    Color4B at(float x, float y) {
        // The y axis is flipped and fractions are dropped, so half units hit the middle of a
        // pixel: y 10.5 becomes 89.5 and reads row 89, which covers 10..11. A whole y of 10 would
        // read row 90, just below.
        Vec2 p = m_d->convertToUI({x, y});
        return m_d->getRenderer()->readPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // A w x h texture whose pixels come from `colour(x, y)` (y from the top).
    template <class F>
    Texture2D* texture(const std::string& key, int w, int h, F colour) {
        std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Color4B c = colour(x, y);
                unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        Image img;
        // EXPECT is used because gtest's ASSERT macros can only be used in functions returning
        // void.
        EXPECT_TRUE(img.initWithRawData(px.data(), px.size(), w, h));
        return TextureCache::getInstance()->addImage(&img, key);
    }
    Director* m_d = nullptr;
    Scene* m_scene = nullptr;
};

TEST_F(ShapesTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
    // 3x3 picture: red corners, green edges, blue middle.
    Texture2D* tex = texture("nine", 3, 3, [](int x, int y) {
        // Counts on how many axes the pixel is in the middle: (0, 0) gives 0, a corner; (1, 0)
        // gives 1, an edge; (1, 1) gives 2, the centre.
        int edges = (x == 1) + (y == 1);
        return edges == 0 ? Color4B::RED : edges == 1 ? Color4B::GREEN : Color4B::BLUE;
    });
    auto* s = Scale9Sprite::create();
    // The first rectangle takes the whole picture and the second marks its middle cell as the part
    // that stretches.
    ASSERT_TRUE(s->initWithTexture(tex, Rect(0, 0, 3, 3), Rect(1, 1, 1, 1)));
    s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    // The corners stay 1 unit, so the middle grows to 58 x 28. A plainly stretched picture would
    // have corners of 20 x 10 instead.
    s->setPreferredSize({60, 30});
    s->setPosition(10, 10);  // x 10..70, y 10..40; corners 1 unit
    m_scene->addChild(s);
    m_d->step(0);
    EXPECT_EQ(at(10.5f, 10.5f), Color4B::RED);
    // The last pixel of the opposite corner, which shows that the corners on the far sides keep
    // their size too.
    EXPECT_EQ(at(69.5f, 39.5f), Color4B::RED);
    EXPECT_EQ(at(40, 10.5f), Color4B::GREEN);
    EXPECT_EQ(at(10.5f, 25), Color4B::GREEN);
    EXPECT_EQ(at(40, 25), Color4B::BLUE);
    EXPECT_EQ(at(80, 25), Color4B::BLACK);
    auto* copy = s->clone();
    EXPECT_EQ(copy->getContentSize(), Size(60, 30));
    EXPECT_TRUE(copy->getCapInsets().equals(Rect(1, 1, 1, 1)));
}

TEST_F(ShapesTest, DrawNodeFillsPolygonsWithBorders) {
    auto* dn = DrawNode::create();
    Vec2 square[4] = {{20, 20}, {80, 20}, {80, 80}, {20, 80}};
    // A border of width 4 reaches 2 units to either side of the edge, so it covers 18..22 at the
    // left and 78..82 at the top.
    dn->drawPolygon(square, 4, Color4F::RED, 4.f, Color4F::GREEN);
    m_scene->addChild(dn);
    m_d->step(0);
    EXPECT_EQ(at(50, 50), Color4B::RED);
    EXPECT_EQ(at(20.5f, 50), Color4B::GREEN);  // the border straddles the edge
    EXPECT_EQ(at(50, 79.5f), Color4B::GREEN);
    EXPECT_EQ(at(10, 10), Color4B::BLACK);
    dn->setOpacity(0);
    m_d->step(0);
    EXPECT_EQ(at(50, 50), Color4B::BLACK);
    dn->setOpacity(255);
    // Drops the earlier shapes. Otherwise the red square would still show at (50, 62), which is 12
    // from the centre and so outside the dot of radius 10.
    dn->clear();
    dn->drawDot({50, 50}, 10, Color4F::BLUE);
    m_d->step(0);
    EXPECT_EQ(at(50, 50), Color4B::BLUE);
    EXPECT_EQ(at(50, 62), Color4B::BLACK);
}

TEST_F(ShapesTest, ClippingShowsChildrenOnlyInsideTheStencil) {
    auto* stencil = DrawNode::create();
    // The radius is 20, so (50, 68) at distance 18 is inside and (50, 73) at 23 is not. (34, 34)
    // is about 22.6 away, although it lies within the box 30..70.
    stencil->drawDot({50, 50}, 20, Color4F::WHITE);
    auto* clip = ClippingNode::create(stencil);
    clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    m_scene->addChild(clip);
    m_d->step(0);
    EXPECT_EQ(at(50, 50), Color4B::RED);
    EXPECT_EQ(at(50, 68), Color4B::RED);
    EXPECT_EQ(at(50, 73), Color4B::BLACK);  // outside the circle
    EXPECT_EQ(at(34, 34), Color4B::BLACK);  // inside the circle's box, outside the circle
    clip->setInverted(true);
    m_d->step(0);
    // Inverted, the inside of the circle is cut away. Black here also shows that the white stencil
    // is not drawn itself.
    EXPECT_EQ(at(50, 50), Color4B::BLACK);
    EXPECT_EQ(at(5, 5), Color4B::RED);
    // Alpha threshold: a stencil picture's faint pixels do not count.
    clip->setInverted(false);
    Texture2D* half = texture("half", 2, 1, [](int x, int) { return Color4B(255, 255, 255, x == 0 ? 255 : 40); });
    auto* spr = Sprite::createWithTexture(half);
    spr->setScale(50.f);
    spr->setPosition(50, 50);  // left half x 0..50 opaque, right half faint
    clip->setStencil(spr);
    // The faint half has an alpha of 40 / 255, about 0.16. It fails the threshold of 0.5 and
    // passes the later one of 0.1, so the right half appears only then.
    clip->setAlphaThreshold(0.5f);
    m_d->step(0);
    EXPECT_EQ(at(40, 50), Color4B::RED);
    EXPECT_EQ(at(60, 50), Color4B::BLACK);
    clip->setAlphaThreshold(0.1f);
    m_d->step(0);
    EXPECT_EQ(at(60, 50), Color4B::RED);
}

TEST_F(ShapesTest, RadialAndBarProgress) {
    Texture2D* white = texture("white", 4, 4, [](int, int) { return Color4B::WHITE; });
    auto* timer = ProgressTimer::create(Sprite::createWithTexture(white));
    timer->setScale(20.f);  // 80 x 80 centred at (50, 50): x, y 10..90
    timer->setPosition(50, 50);
    m_scene->addChild(timer);
    timer->setPercentage(25.f);  // clockwise from 12 o'clock: the top-right quarter
    m_d->step(0);
    EXPECT_EQ(at(70, 70), Color4B::WHITE);
    // The bottom-right quarter comes next in clockwise order and the top-left one last, so both
    // are still empty at 25 percent.
    EXPECT_EQ(at(70, 30), Color4B::BLACK);
    EXPECT_EQ(at(30, 70), Color4B::BLACK);
    timer->setReverseDirection(true);  // the top-left quarter
    m_d->step(0);
    EXPECT_EQ(at(30, 70), Color4B::WHITE);
    EXPECT_EQ(at(70, 70), Color4B::BLACK);
    timer->setReverseDirection(false);
    timer->runAction(ProgressTo::create(1.f, 100.f));
    // The action runs from the current 25 to 100 over one second. Four steps of 0.25 add up to
    // exactly 1, so the first step has to count as well.
    for (int i = 0; i < 4; ++i) m_d->step(0.25f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100.f);
    EXPECT_EQ(at(30, 30), Color4B::WHITE);
    timer->setType(ProgressTimer::Type::BAR);
    timer->setMidpoint({0, 0});
    // The bar changes along x only and keeps its full height. With the midpoint at the left it
    // grows to the right: 50 percent of 80 units covers x 10..50.
    timer->setBarChangeRate({1, 0});
    timer->setPercentage(50.f);  // the left half
    m_d->step(0);
    EXPECT_EQ(at(30, 50), Color4B::WHITE);
    EXPECT_EQ(at(70, 50), Color4B::BLACK);
}
