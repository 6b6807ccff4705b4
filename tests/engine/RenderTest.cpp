/*
 * Renders small scenes off-screen and compares single pixels of the finished frame with the colour
 * that placement, order, opacity or scaling should give there. SetUp starts a scene on a frame of
 * known size; a test then adds nodes, calls step(0) to draw without advancing time, and reads back
 * through at(), or through readPixel where raw frame pixels matter. A change to a node shows up
 * only after another step. Textures and sprite frames live in shared caches, which TearDown
 * empties.
 */
#include <vector>

#include "EngineTestSupport.h"
#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

using engtest::EngineTest;
using namespace eng;

using engtest::solidImage;

class RenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_d = Director::getInstance();
        m_d->setDesignResolutionSize(100, 80);
        m_d->setFrameSize(200, 160);  // frame pixels are twice the design units
        m_scene = Scene::create();
        m_d->runWithScene(m_scene);
        m_d->getRenderer();  // frames are drawn off-screen from now on
        m_d->step(0);
    }
    void TearDown() override {
        // Both caches are reached through getInstance and not owned by the fixture, so they are
        // emptied here, before the base class takes its own part down.
        TextureCache::getInstance()->removeAllTextures();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        EngineTest::TearDown();
    }
    // The colour of the frame pixel under a design-space point.
    Color4B at(float x, float y) {
        // Design space has y going up and the frame has y going down, so the point is converted
        // before reading. With the sizes from SetUp, (50, 40) reads pixel (100, 80) and (41, 36)
        // reads pixel (82, 88). The casts drop any fraction.
        Vec2 p = m_d->convertToUI({x, y});
        return m_d->getRenderer()->readPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    Director* m_d = nullptr;
    Scene* m_scene = nullptr;
};

TEST_F(RenderTest, SpritesAndLayersLandWhereTheirTransformsPutThem) {
    // The red layer fills the design area at z 0, so red at a point means that nothing visible
    // lies above the layer there.
    m_scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    Texture2D* tex = TextureCache::getInstance()->addImage(solidImage(20, 10, Color4B::GREEN), "green");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("green"), tex);
    auto* sprite = Sprite::createWithTexture(tex);
    sprite->setPosition(50, 40);  // centred: covers x 40..60, y 35..45
    m_scene->addChild(sprite, 1);
    auto* below =
            Sprite::createWithTexture(TextureCache::getInstance()->addImage(solidImage(4, 4, Color4B::BLUE), "b"));
    below->setPosition(10, 10);
    below->setScale(2.f);          // covers 6..14
    m_scene->addChild(below, -1);  // under the layer (z 0): hidden
    m_d->step(0);
    EXPECT_EQ(at(50, 40), Color4B::GREEN);
    // (41, 36) is one unit inside the lower left corner, while (38, 40) and (50, 47) are two units
    // outside the left and top edges. Together they pin down size and position, not just presence.
    EXPECT_EQ(at(41, 36), Color4B::GREEN);
    EXPECT_EQ(at(38, 40), Color4B::RED);
    EXPECT_EQ(at(50, 47), Color4B::RED);
    EXPECT_EQ(at(10, 10), Color4B::RED);
    // Raising the order from -1 to 5 lifts the blue square above the layer without adding it
    // again.
    below->setLocalZOrder(5);
    sprite->setRotation(90);  // now 10 wide, 20 high around the same centre
    // A fully transparent sprite must leave the layer's red at its own centre, although it is
    // still in the scene.
    sprite->setOpacity(0);
    m_d->step(0);
    EXPECT_EQ(at(10, 10), Color4B::BLUE);
    EXPECT_EQ(at(13, 13), Color4B::BLUE);
    EXPECT_EQ(at(50, 40), Color4B::RED);
    sprite->setOpacity(255);
    m_d->step(0);
    // After the turn the sprite covers x 45..55 and y 30..50. So (50, 48), which was red ground at
    // y 47 before, is now inside, and (42, 40), which used to be inside, is out.
    EXPECT_EQ(at(50, 48), Color4B::GREEN);
    EXPECT_EQ(at(42, 40), Color4B::RED);
    // The bounding box follows the rotation.
    Rect bb = sprite->getBoundingBox();
    EXPECT_NEAR(bb.size.width, 10.f, 1e-3);
    EXPECT_NEAR(bb.size.height, 20.f, 1e-3);
    // A screenshot is a PNG of the frame.
    std::string png = path("shot.png");
    ASSERT_TRUE(m_d->saveScreenshot(png));
    Image shot;
    ASSERT_TRUE(shot.initWithImageFile(png));
    // The picture has the size of the frame in pixels, 200 x 160, and not the 100 x 80 of the
    // design.
    EXPECT_EQ(shot.getWidth(), 200);
    EXPECT_EQ(shot.getHeight(), 160);
}

TEST_F(RenderTest, ContentScaleFactorShrinksPicturesButNotLabels) {
    auto* label = Label::createWithSystemFont("Hello", "Helvetica", 20);
    // Measured before the scale factor changes, to compare with an equal label made afterwards.
    Size text = label->getContentSize();
    // With a factor of 2, a picture of 20 x 10 pixels counts as 10 x 5 design units. The factor is
    // set before the texture is made.
    m_d->setContentScaleFactor(2.f);
    Texture2D* tex = TextureCache::getInstance()->addImage(solidImage(20, 10, Color4B::GREEN), "g2");
    EXPECT_EQ(tex->getContentSize(), Size(10, 5));
    auto* s = Sprite::createWithTexture(tex);
    EXPECT_EQ(s->getContentSize(), Size(10, 5));
    s->setPosition(50, 40);  // x 45..55
    m_scene->addChild(s);
    m_d->step(0);
    EXPECT_EQ(at(54, 40), Color4B::GREEN);
    // No layer lies behind the sprite here, so the test asks only that the point 2 units past the
    // right edge is not green.
    EXPECT_NE(at(57, 40), Color4B::GREEN);
    EXPECT_EQ(Label::createWithSystemFont("Hello", "Helvetica", 20)->getContentSize(), text);
}

TEST_F(RenderTest, SpriteSheetFramesAndFlips) {
    // A 2x1 sheet: left half red, right half blue.
    std::vector<unsigned char> px(2 * 2 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Four bytes per pixel, row by row from the top: x 2, y 1 starts at byte (1 * 4 + 2) *
            // 4 = 24. The vector starts out zeroed, so green, p[1], stays 0 without being written.
            unsigned char* p = &px[(y * 4 + x) * 4];
            p[0] = x < 2 ? 255 : 0;
            p[2] = x < 2 ? 0 : 255;
            p[3] = 255;
        }
    Image sheet;
    // The second argument is the byte count, 4 * 4 pixels of 4 bytes = 64, which matches the size
    // of px.
    ASSERT_TRUE(sheet.initWithRawData(px.data(), 4 * 4 * 4, 4, 4));
    ASSERT_TRUE(sheet.saveToFile(path("sheet.png")));
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(
            R"({"texture":"sheet.png","frames":{"r.png":{"x":0,"y":0,"w":2,"h":4},"b.png":{"x":2,"y":0,"w":2,"h":4},
         "bad":{"x":0}}})",
            path("sheet.plist")));
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    // The entry "bad" gives only x. It is left out, yet the file as a whole still loads and its
    // other frames can be used.
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("bad"), nullptr);
    auto* s = Sprite::createWithSpriteFrameName("r.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(2, 4));
    s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    s->setScale(10.f);  // 20 x 40 design units from the origin
    m_scene->addChild(s);
    m_d->step(0);
    EXPECT_EQ(at(5, 20), Color4B::RED);
    EXPECT_TRUE(s->setSpriteFrame("b.png"));
    // A name that is not found returns false and leaves the current frame in place, which is why
    // the next step still draws blue.
    EXPECT_FALSE(s->setSpriteFrame("missing.png"));
    m_d->step(0);
    EXPECT_EQ(at(5, 20), Color4B::BLUE);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("missing.png"), nullptr);
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    // Flipping a whole-sheet sprite swaps its halves.
    auto* whole = Sprite::create("sheet.png");
    ASSERT_NE(whole, nullptr);
    whole->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    // The first sprite covers x 0..20, so a whole sheet starting at 50 does not overlap it. Its 4
    // pixels become 40 units, each half 20 wide, and the point at 55 lies in the left half.
    whole->setPosition(50, 0);
    whole->setScale(10.f);  // x 50..90
    m_scene->addChild(whole);
    m_d->step(0);
    EXPECT_EQ(at(55, 20), Color4B::RED);
    whole->setFlippedX(true);
    m_d->step(0);
    EXPECT_EQ(at(55, 20), Color4B::BLUE);
    // A clone carries over the flip and the texture rectangle and shares the same texture object.
    auto* copy = whole->clone();
    EXPECT_TRUE(copy->isFlippedX());
    EXPECT_EQ(copy->getTexture(), whole->getTexture());
    EXPECT_EQ(copy->getTextureRect(), whole->getTextureRect());
}

TEST_F(RenderTest, LabelsMeasureExactlyAndDrawTheirColours) {
    auto* a = Label::createWithSystemFont("Hello", "Helvetica", 20);
    ASSERT_NE(a, nullptr);
    Size one = a->getContentSize();
    EXPECT_GT(one.width, 20.f);
    EXPECT_GT(one.height, 15.f);
    a->setString("Hello Hello");
    // Two words and a space should be more than twice as wide as one word; 1.8 leaves room for
    // font metrics.
    EXPECT_GT(a->getContentSize().width, one.width * 1.8f);
    EXPECT_EQ(a->getStringNumLines(), 1);
    a->setString("Hello\nHello");
    EXPECT_EQ(a->getStringNumLines(), 2);
    // The box takes the width of the longest line, so two equal lines are as wide as one.
    EXPECT_NEAR(a->getContentSize().width, one.width, 1.f);
    a->setString("Hello");
    a->enableOutline(Color4B::BLACK, 2);
    // An outline of 2 adds 2 on each side, hence 4 to both width and height.
    EXPECT_EQ(a->getContentSize(), Size(one.width + 4, one.height + 4));
    // Without this the outline's extra 4 units would stay in the size that the shadow checks
    // compare with `one`.
    a->disableEffect();
    a->enableShadow();
    EXPECT_EQ(a->getContentSize(), one) << a->getTextSize().width << " "
                                        << a->getTextSize().height;  // the shadow lies outside the box
    a->enableShadow(Color4B::BLACK, Size(2, -2), 2);                 // a blurred shadow measures the same
    EXPECT_EQ(a->getContentSize(), one);
    // Explicit dimensions replace the measured size: the box is 200 x 50 although the text is
    // smaller.
    a->setDimensions(200, 50);
    EXPECT_EQ(a->getContentSize(), Size(200, 50));
    // Wrapping at a width.
    auto* w = Label::createWithTTF("one two three four five six", Label::systemFontFile("Arial"), 16);
    ASSERT_NE(w, nullptr);
    w->setMaxLineWidth(60);
    // The limit of 60 applies to each line, so the text breaks into several lines and the box
    // stays within that width.
    EXPECT_GT(w->getStringNumLines(), 2);
    EXPECT_LE(w->getContentSize().width, 60.f);
    EXPECT_EQ(Label::createWithTTF("x", "fonts/none.ttf", 12), nullptr);
    // A big block glyph in white over black draws white pixels at the label's centre.
    auto* big = Label::createWithSystemFont("\xe2\x96\x88", "Helvetica", 40);  // U+2588 full block
    big->setPosition(50, 40);
    big->setTextColor(Color4B::WHITE);
    m_scene->addChild(big);
    m_d->step(0);
    EXPECT_EQ(at(50, 40), Color4B::WHITE);
    // The node colour tints the text colour. White text takes on the tint unchanged, so the result
    // is pure green.
    big->setColor(Color3B::GREEN);
    m_d->step(0);
    EXPECT_EQ(at(50, 40), Color4B::GREEN);
    auto* copy = big->clone();
    EXPECT_EQ(copy->getString(), big->getString());
    EXPECT_EQ(copy->getContentSize(), big->getContentSize());
}

TEST_F(RenderTest, ALargePictureTurnedALittleKeepsEveryPartInItsPlace) {
    // One design unit is one pixel here, so the picture's 900 pixels span 50..950 on both axes.
    m_d->setDesignResolutionSize(1000, 1000);
    m_d->setFrameSize(1000, 1000);
    m_d->getRenderer()->resize(1000, 1000);
    // Four quarters of one colour each, 900 pixels across.
    const int side = 900;
    const Color4B quarters[4] = {Color4B::RED, Color4B::GREEN, Color4B::BLUE, Color4B(255, 255, 0, 255)};
    // The cast comes first so that the whole product, 900 * 900 * 4 = 3,240,000 bytes, is computed
    // as size_t.
    std::vector<unsigned char> px(static_cast<size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Indexes run 0, 1 for the top row and 2, 3 for the bottom row. For example x 600, y
            // 100 gives 0 + 1 = 1, green.
            const Color4B c = quarters[(y < side / 2 ? 0 : 2) + (x < side / 2 ? 0 : 1)];
            unsigned char* p = &px[(static_cast<size_t>(y) * side + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    RefPtr<Image> img = Image::create();
    ASSERT_TRUE(img->initWithRawData(px.data(), px.size(), side, side));
    auto* sprite = Sprite::createWithTexture(TextureCache::getInstance()->addImage(img, "quarters"));
    sprite->setPosition(500, 500);
    m_scene->addChild(sprite);
    // One angle is close to upright and one close to upside down, so that both orientations are
    // drawn with slanted edges.
    for (float degrees : {2.f, 183.f}) {
        SCOPED_TRACE(degrees);
        sprite->setRotation(degrees);
        m_d->step(0);
        const bool turned = degrees > 90.f;
        // The middle of each quarter, well away from the turned edges (y up: the picture's top row is up).
        EXPECT_EQ(at(275, 725), quarters[turned ? 3 : 0]);
        EXPECT_EQ(at(725, 725), quarters[turned ? 2 : 1]);
        EXPECT_EQ(at(275, 275), quarters[turned ? 1 : 2]);
        EXPECT_EQ(at(725, 275), quarters[turned ? 0 : 3]);
    }
}

TEST_F(RenderTest, AWholeDesignAreaIsScaledAlikeOnBothAxesAndCentredBetweenBars) {
    // A 100 x 80 design on a frame of 300 x 160: twice as large both ways, 50 pixels of bar each side.
    m_d->setFrameSize(300, 160);
    m_d->setDesignResolutionSize(100, 80, ResolutionPolicy::SHOW_ALL);
    m_d->getRenderer()->setClearColor(Color4B(0, 0, 255, 255));
    // The smaller of the two ratios wins: 300 / 100 = 3 and 160 / 80 = 2, so both axes use 2. The
    // design then takes 200 of 300 pixels, leaving (300 - 200) / 2 = 50 on each side.
    EXPECT_FLOAT_EQ(m_d->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(m_d->getScaleY(), 2.f);
    EXPECT_EQ(m_d->getViewportInFrame(), Rect(50, 0, 200, 160));
    EXPECT_EQ(m_d->convertToGL({50, 160}), Vec2(0, 0));  // the design's lower left corner
    // The bar is taken off before scaling: x is (150 - 50) / 2 = 50, and y is (160 - 80) / 2 = 40,
    // counted from the bottom.
    EXPECT_EQ(m_d->convertToGL({150, 80}), Vec2(50, 40));
    // A ground larger than the design area is cut at its edges: the bars keep the clear colour.
    auto* ground = LayerColor::create(Color4B(255, 0, 0, 255), 400, 200);
    // The ground spans x -150..250 and y -60..140. The frame with its bars is only x -25..125 in
    // design units, so without clipping the bars would be red.
    ground->setPosition(-150, -60);
    m_scene->addChild(ground);
    m_d->step(0);
    Renderer* r = m_d->getRenderer();
    // These are frame pixels and not design points, because at() takes design coordinates and the
    // bars lie outside that area. Pixel 52 is just right of the left bar's end at 50.
    EXPECT_EQ(r->readPixel(150, 80), Color4B(255, 0, 0, 255));
    EXPECT_EQ(r->readPixel(52, 80), Color4B(255, 0, 0, 255));
    EXPECT_EQ(r->readPixel(20, 80), Color4B(0, 0, 255, 255));
    EXPECT_EQ(r->readPixel(280, 80), Color4B(0, 0, 255, 255));
    // Stretched instead, the same design fills the frame, three times as wide as it is high per unit.
    m_d->setDesignResolutionSize(100, 80, ResolutionPolicy::EXACT_FIT);
    EXPECT_FLOAT_EQ(m_d->getScaleX(), 3.f);
    EXPECT_FLOAT_EQ(m_d->getScaleY(), 2.f);
    EXPECT_EQ(m_d->getViewportInFrame(), Rect(0, 0, 300, 160));
}
