// Nine-slice pictures drawn off-screen at the scales phones give the design (wider than high, both
// up and down, never whole), at positions and sizes off whole pixels: no seam between the pieces
// (a row or column left out, where the ground shows, or drawn twice, where a see-through picture
// comes out darker), and nothing of the picture's neighbours in its sheet.
#include <cmath>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/Director.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/ImageView.h"

using namespace eng;

namespace {

constexpr float kDesignW = 912.f, kDesignH = 1560.f;
const Color4B kGround{0, 0, 255, 255};
// See-through, so that a piece drawn twice over a pixel shows as well as a pixel left out.
const Color4B kPicture{40, 200, 40, 160};
const Color4B kNeighbour{255, 0, 0, 255};

// A 96 x 96 sheet holding a 60 x 48 frame at (18, 24), every other pixel a neighbour's colour
// touching the frame on all sides.
constexpr int kSheet = 96;
const Rect kFrame(18, 24, 60, 48);

class NineSliceTest : public engtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::vector<unsigned char> rgba;
        for (int y = 0; y < kSheet; ++y)
            for (int x = 0; x < kSheet; ++x) {
                const bool inFrame = kFrame.containsPoint(Vec2(x + 0.5f, y + 0.5f));
                const Color4B c = inFrame ? kPicture : kNeighbour;
                rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
            }
        m_sheet.initWithRawData(rgba.data(), rgba.size(), kSheet, kSheet);
    }
    void TearDown() override {
        TextureCache::getInstance()->removeAllTextures();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        EngineTest::TearDown();
    }
    // A fresh director at the frame size, the design stretched over it, the frame in the sheet.
    Scene* open(int width, int height, float designHeight, float contentScale) {
        Director::destroyInstance();
        TextureCache::getInstance()->removeAllTextures();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        Director* d = Director::getInstance();
        d->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        d->setDesignResolutionSize(kDesignW, designHeight);
        d->setContentScaleFactor(contentScale);
        Scene* scene = Scene::create();
        d->runWithScene(scene);
        d->getRenderer();
        d->step(0);
        scene->addChild(LayerColor::create(kGround));
        Texture2D* tex = TextureCache::getInstance()->addImage(&m_sheet, "nine_slice_sheet");
        SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(tex, kFrame), "panel.png");
        return scene;
    }
    // Every frame pixel that lies wholly inside `node`'s box, a pixel in from its edges (which a
    // picture off whole pixels may cover in part), has the picture's colour over the ground.
    static std::string seams(Node* node, const Color4B& expected) {
        Director* d = Director::getInstance();
        d->drawScene();
        const Rect box = node->getParent()->getNodeToWorldTransform().applyToRect(node->getBoundingBox());
        const Vec2 a = d->convertToUI(Vec2(box.getMinX(), box.getMaxY()));
        const Vec2 b = d->convertToUI(Vec2(box.getMaxX(), box.getMinY()));
        const int x0 = static_cast<int>(std::ceil(a.x)) + 1, x1 = static_cast<int>(std::floor(b.x)) - 1;
        const int y0 = static_cast<int>(std::ceil(a.y)) + 1, y1 = static_cast<int>(std::floor(b.y)) - 1;
        if (x1 <= x0 || y1 <= y0) return "nothing to look at";
        std::vector<unsigned char> rgba(static_cast<size_t>(x1 - x0) * (y1 - y0) * 4);
        if (!d->getRenderer()->readPixels(x0, y0, x1 - x0, y1 - y0, rgba.data())) return "the frame cannot be read";
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = &rgba[(static_cast<size_t>(y - y0) * (x1 - x0) + (x - x0)) * 4];
                const Color4B c{p[0], p[1], p[2], p[3]};
                if (std::abs(c.r - expected.r) > 3 || std::abs(c.g - expected.g) > 3 || std::abs(c.b - expected.b) > 3)
                    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is (" + std::to_string(c.r) +
                           ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ") inside x " +
                           std::to_string(x0) + ".." + std::to_string(x1) + ", y " + std::to_string(y0) + ".." +
                           std::to_string(y1);
            }
        return {};
    }
    Image m_sheet;
};

// What the picture over the ground looks like where it is drawn once.
Color4B over(const Color4B& top, const Color4B& ground) {
    auto mix = [&](int t, int g) { return static_cast<uint8_t>((t * top.a + g * (255 - top.a) + 127) / 255); };
    return {mix(top.r, ground.r), mix(top.g, ground.g), mix(top.b, ground.b), 255};
}

TEST_F(NineSliceTest, NoSeamAtAnyScalePositionOrSizeInEitherNineSliceNode) {
    struct Screen {
        int w, h;
        float designHeight, contentScale;
    };
    // Phones and tablets as the app sets them up: the design as wide on each and as tall as the
    // phone's shape makes it, stretched on tablets, with pictures made for a larger design there.
    // The design shrinks or grows by uneven factors, not always the same across and down.
    const float hd = kDesignH / kDesignW;
    const Screen screens[] = {{540, 960, 1621.33f, 1.f},   {1080, 1920, 1621.33f, 1.f}, {1080, 2340, 1976.f, 1.f},
                              {1080, 2400, 2026.67f, 1.f}, {1536, 2048, kDesignH, hd},  {768, 1024, kDesignH, hd}};
    struct Placement {
        float x, y, w, h, scale;
    };
    // A popup's panel in a layout centred on a taller screen, and others off whole units.
    const Placement placements[] = {{456.f, 810.67f, 760.f, 1100.f, 1.f},    {456.f, 780.f, 784.f, 1130.f, 1.f},
                                    {300.3f, 600.7f, 333.3f, 171.1f, 1.f},   {455.5f, 779.5f, 101.f, 77.f, 1.3f},
                                    {260.17f, 1200.61f, 419.f, 263.f, 0.8f}, {612.9f, 300.2f, 64.6f, 59.9f, 1.f}};
    const Color4B expected = over(kPicture, kGround);
    for (const Screen& s : screens) {
        for (const Placement& p : placements) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + ", at " + std::to_string(p.x) + ", " +
                         std::to_string(p.y) + ", size " + std::to_string(p.w) + " x " + std::to_string(p.h));
            Scene* scene = open(s.w, s.h, s.designHeight, s.contentScale);
            // The widgets' nine-slice picture.
            auto* view = ui::ImageView::create("panel.png", ui::TextureResType::PLIST);
            ASSERT_NE(view, nullptr);
            view->setScale9Enabled(true);
            view->setCapInsets(Rect(20, 16, 20, 16));
            view->setContentSize(Size(p.w, p.h));
            view->setPosition(p.x, p.y);
            view->setScale(p.scale);
            scene->addChild(view);
            EXPECT_EQ(seams(view, expected), "") << "image view";
            view->removeFromParent();
            // The nine-slice sprite, also mirrored.
            for (bool flipped : {false, true}) {
                auto* sprite = Scale9Sprite::createWithSpriteFrameName("panel.png", Rect(20, 16, 20, 16));
                ASSERT_NE(sprite, nullptr);
                sprite->setContentSize(Size(p.w, p.h));
                sprite->setPosition(p.x, p.y);
                sprite->setScale(p.scale);
                sprite->setFlippedX(flipped);
                sprite->setFlippedY(flipped);
                scene->addChild(sprite);
                EXPECT_EQ(seams(sprite, expected), "") << "nine-slice sprite" << (flipped ? ", flipped" : "");
                sprite->removeFromParent();
            }
        }
    }
}

}  // namespace
