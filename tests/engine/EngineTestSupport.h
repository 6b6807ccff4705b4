#pragma once
// Fixture for engine tests: a private writable folder, a fresh director, off-screen SDL.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

#include <ostream>

#include "engine/base/Types.h"

namespace eng {
inline void PrintTo(const Color4B& c, std::ostream* os) {
    *os << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
inline void PrintTo(const Size& s, std::ostream* os) { *os << "size(" << s.width << "," << s.height << ")"; }
inline void PrintTo(const Vec2& v, std::ostream* os) { *os << "vec2(" << v.x << "," << v.y << ")"; }
}  // namespace eng

namespace engtest {

// A w x h picture of one colour.
inline eng::RefPtr<eng::Image> solidImage(int w, int h, eng::Color4B c) {
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    eng::RefPtr<eng::Image> img = eng::Image::create();
    EXPECT_TRUE(img->initWithRawData(px.data(), px.size(), w, h));
    return img;
}

// A w x h picture of noise with every kind of alpha (clear, opaque, in between).
inline eng::RefPtr<eng::Image> noiseImage(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        for (int k = 0; k < 3; ++k) px[i + k] = static_cast<unsigned char>(rng());
        unsigned a = rng() % 4;
        px[i + 3] = a == 0 ? 0 : a == 1 ? 255 : static_cast<unsigned char>(rng());
    }
    eng::RefPtr<eng::Image> img = eng::Image::create();
    EXPECT_TRUE(img->initWithRawData(px.data(), px.size(), w, h));
    return img;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() /
                ("eng_test_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
        eng::FileUtils::getInstance()->setWritablePath(m_dir.string());
        eng::FileUtils::getInstance()->setSearchPaths({m_dir.string()});
        eng::UserDefault::destroyInstance();
        eng::Director::destroyInstance();
    }
    void TearDown() override {
        eng::Director::destroyInstance();
        eng::UserDefault::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    std::filesystem::path m_dir;
};

// A noise picture added to the texture cache under the key.
inline eng::Texture2D* noiseTexture(const std::string& key, int w, int h, unsigned seed) {
    return eng::TextureCache::getInstance()->addImage(noiseImage(w, h, seed).get(), key);
}

// A running scene of 160 x 120 design units drawn into a 320 x 240 frame (two frame pixels per unit,
// so labels render at twice their size), one frame already drawn, and two noise textures to draw.
class SceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_d = eng::Director::getInstance();
        m_d->setDesignResolutionSize(160, 120);
        m_d->setFrameSize(320, 240);
        m_scene = eng::Scene::create();
        m_d->runWithScene(m_scene);
        m_d->getRenderer();
        m_d->step(0);
        m_a = noiseTexture("a", 24, 18, 1);
        m_b = noiseTexture("b", 13, 29, 2);
    }
    void TearDown() override {
        eng::TextureCache::getInstance()->removeAllTextures();
        eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
        EngineTest::TearDown();
    }
    // The pixels of the frame drawn last.
    std::vector<unsigned char> framePixels() {
        eng::Image* img = m_d->getRenderer()->readFrame();
        EXPECT_NE(img, nullptr);
        if (!img) return {};
        return {img->getData(), img->getData() + img->getDataLen()};
    }
    eng::Sprite* sprite(eng::Texture2D* t, eng::Node* parent, float x, float y, int z = 0) {
        auto* s = eng::Sprite::createWithTexture(t);
        s->setPosition(x, y);
        parent->addChild(s, z);
        return s;
    }

    eng::Director* m_d = nullptr;
    eng::Scene* m_scene = nullptr;
    eng::Texture2D* m_a = nullptr;
    eng::Texture2D* m_b = nullptr;
};

}  // namespace engtest
