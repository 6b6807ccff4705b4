// One frame of a busy screen drawn off-screen: a few hundred sprites and labels.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"

namespace {

// Derives position, turn, size and layer from the index, so repeated runs draw the same screen.
// Sprite 30, for example, lands at x = 1110 % 960 = 150 and y = 1590 % 640 = 310.
eng::Scene* buildScene(int sprites, int labels) {
    using namespace eng;
    std::vector<unsigned char> px(64 * 64 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = static_cast<unsigned char>(i % 255);
        px[i + 1] = 128;
        px[i + 2] = 200;
        // i / 4 is the pixel index and % 64 its column, so the left half of a row is opaque and
        // the right half translucent: pixel 100 is in column 36 and gets 128.
        px[i + 3] = static_cast<unsigned char>((i / 4) % 64 < 32 ? 255 : 128);
    }
    Image img;
    img.initWithRawData(px.data(), px.size(), 64, 64);
    Texture2D* tex = TextureCache::getInstance()->addImage(&img, "bench");
    auto* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(20, 40, 60, 255)));
    for (int i = 0; i < sprites; ++i) {
        auto* s = Sprite::createWithTexture(tex);
        s->setPosition(static_cast<float>((i * 37) % 960), static_cast<float>((i * 53) % 640));
        if (i % 10 == 0) s->setRotation(static_cast<float>(i % 360));
        s->setScale(0.5f + static_cast<float>(i % 5) * 0.25f);
        if (i % 10 == 0) s->runAction(RepeatForever::create(RotateBy::create(1.f, 90.f)));  // a few spin
        scene->addChild(s, i % 3);
    }
    for (int i = 0; i < labels; ++i) {
        auto* l = Label::createWithSystemFont("Player " + std::to_string(i) + ": 1250 coins", "Helvetica", 18);
        if (i % 3 == 0) l->enableOutline(Color4B::BLACK, 2);
        l->setPosition(static_cast<float>((i * 91) % 900 + 30), static_cast<float>((i * 29) % 600 + 20));
        scene->addChild(l, 5);
    }
    return scene;
}

// Batching off is the reference: every draw handed to SDL as it comes. Frames are drawn whole
// unless `damage` is on, when only the few spinning sprites' places are drawn again.
void runFrames(benchmark::State& state, bool batched, bool damage = false) {
    // SDL reads this when its video starts, so it is set before the director is first asked for;
    // the 1 replaces a value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    eng::Director* d = eng::Director::getInstance();
    d->setDesignResolutionSize(960, 640);
    d->setFrameSize(960, 640);
    d->getRenderer()->setBatchingEnabled(batched);
    d->getRenderer()->setDamageTracking(damage);
    d->runWithScene(buildScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    // One untimed frame first, which keeps the work of entering the scene out of the measured
    // loop.
    d->step(0);
    for (auto _ : state) d->step(1.f / 60);
    // Read before the director goes, since the renderer is reached through it.
    state.counters["draw_calls"] = d->getRenderer()->getDrawCalls();
    state.counters["draws"] = d->getRenderer()->getDrawsQueued();
    eng::Director::destroyInstance();
    // The library may call a benchmark several times while it settles the iteration count, and
    // buildScene uses the same cache key each time, so the picture is dropped between runs.
    eng::TextureCache::getInstance()->removeAllTextures();
}

void BM_FrameOfSpritesAndLabels(benchmark::State& state) { runFrames(state, true); }
// Args arrive as range(0) and range(1): 300 sprites with 100 labels, then 500 with 200.
BENCHMARK(BM_FrameOfSpritesAndLabels)->Args({300, 100})->Args({500, 200})->Unit(benchmark::kMillisecond);

void BM_FrameOfSpritesAndLabelsUnbatched(benchmark::State& state) { runFrames(state, false); }
BENCHMARK(BM_FrameOfSpritesAndLabelsUnbatched)->Args({500, 200})->Unit(benchmark::kMillisecond);

void BM_FrameOfSpritesAndLabelsDamage(benchmark::State& state) { runFrames(state, true, true); }
BENCHMARK(BM_FrameOfSpritesAndLabelsDamage)->Args({500, 200})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
