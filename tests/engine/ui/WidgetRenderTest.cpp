#include <vector>

#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/UI.h"
#include "engine/ui/UiTestSupport.h"

using eng::Color4B;
using eng::Size;
using namespace eng::ui;

namespace {

const Color4B kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255}, kRed{255, 0, 0, 255};

class WidgetRenderTest : public uitest::UiTest {
protected:
    // A picture in the texture cache: `border` pixels of one colour around a middle of another.
    static void addPicture(const std::string& key, int size, int border, Color4B edge, Color4B middle) {
        std::vector<unsigned char> rgba;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const bool isEdge = x < border || y < border || x >= size - border || y >= size - border;
                const Color4B c = isEdge ? edge : middle;
                rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
            }
        auto* image = eng::Image::create();
        ASSERT_TRUE(image->initWithRawData(rgba.data(), rgba.size(), size, size));
        ASSERT_NE(eng::TextureCache::getInstance()->addImage(image, key), nullptr);
    }
    // The colour at a design point (design and frame are both 400 x 300; the frame's y runs down).
    Color4B at(float x, float y) {
        director()->drawScene();
        return director()->getRenderer()->readPixel(static_cast<int>(x), static_cast<int>(300 - y));
    }
};

TEST_F(WidgetRenderTest, LoadingBarFillsItsPercentFromTheChosenSide) {
    addPicture("test_solid_red", 4, 0, kRed, kRed);
    auto* bar = LoadingBar::create("test_solid_red", 50);
    bar->setContentSize(Size(100, 20));
    bar->setPosition(200, 150);  // x 150..250
    m_scene->addChild(bar);
    EXPECT_EQ(at(160, 150), kRed);
    EXPECT_NE(at(240, 150), kRed);
    bar->setDirection(LoadingBar::Direction::RIGHT);
    EXPECT_NE(at(160, 150), kRed);
    EXPECT_EQ(at(240, 150), kRed);
}

TEST_F(WidgetRenderTest, NineSliceKeepsItsBorderWidthWhenStretched) {
    addPicture("test_framed", 12, 4, kBlue, kGreen);
    auto* framed = ImageView::create("test_framed");
    framed->setScale9Enabled(true);
    framed->setCapInsets(eng::Rect(4, 4, 4, 4));
    framed->setContentSize(Size(120, 60));
    framed->setPosition(200, 150);  // x 140..260, y 120..180
    m_scene->addChild(framed);
    EXPECT_EQ(at(142, 150), kBlue);   // in the 4-pixel border
    EXPECT_EQ(at(150, 150), kGreen);  // a plain stretch would still be border here
    EXPECT_EQ(at(200, 178), kBlue);
    EXPECT_EQ(at(200, 150), kGreen);
    // Off whole pixels, the pieces still meet without a gap.
    for (float x : {200.3f, 200.5f, 200.7f}) {
        framed->setPosition(x, 150.4f);
        director()->drawScene();
        for (int px = 142; px < 258; ++px) {
            const Color4B c = director()->getRenderer()->readPixel(px, 150);
            ASSERT_TRUE(c == kGreen || c == kBlue) << "gap at x " << px << " with the picture at " << x;
        }
    }
    framed->setScale9Enabled(false);
    framed->setPosition(200, 150);
    EXPECT_EQ(at(150, 150), kBlue);
}

TEST_F(WidgetRenderTest, AtAContentScaleOfTwoPicturesAreHalfAsLargeAndWhole) {
    director()->setContentScaleFactor(2.f);
    // 40 pixels: a 4-pixel blue border around green; in design units 20, with a 2-unit border.
    addPicture("test_framed_hd", 40, 4, kBlue, kGreen);
    auto* plain = ImageView::create("test_framed_hd");
    EXPECT_EQ(plain->getContentSize(), Size(20, 20));
    plain->setPosition(100, 150);  // x 90..110: the whole picture, its far border included
    m_scene->addChild(plain);
    EXPECT_EQ(at(91, 150), kBlue);
    EXPECT_EQ(at(100, 150), kGreen);
    EXPECT_EQ(at(109, 150), kBlue);
    EXPECT_NE(at(112, 150), kBlue);
    auto* framed = ImageView::create("test_framed_hd");
    framed->setScale9Enabled(true);
    framed->setCapInsets(eng::Rect(4, 4, 32, 32));
    framed->setContentSize(Size(120, 60));
    framed->setPosition(250, 150);  // x 190..310, the caps 2 units wide
    m_scene->addChild(framed);
    EXPECT_EQ(at(191, 150), kBlue);
    EXPECT_EQ(at(194, 150), kGreen);
    EXPECT_EQ(at(309, 150), kBlue);
}

TEST_F(WidgetRenderTest, ScrollViewShowsOnlyWhatLiesInsideIt) {
    addPicture("test_solid_red", 4, 0, kRed, kRed);
    auto* view = ScrollView::create();
    view->setContentSize(Size(100, 100));
    view->setPosition(100, 100);  // x 100..200, y 100..200
    view->setScrollBarEnabled(false);
    m_scene->addChild(view);
    auto* block = ImageView::create("test_solid_red");
    block->setContentSize(Size(200, 40));
    block->setPosition(100, 50);  // content x 0..200: half of it stands out to the right
    view->addChild(block);
    EXPECT_EQ(at(150, 150), kRed);
    EXPECT_NE(at(250, 150), kRed);
}

}  // namespace
