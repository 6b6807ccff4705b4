/*
 * Runs the frame loop and owns the services and scenes it drives. The scene calls only edit the
 * stack and queue m_nextScene; step() then makes the switch, updates the scheduler, draws and
 * drains the autorelease pool, in that order. The stack, the queue and the running slot each hold
 * their own reference to a scene, so dropping it from one does not delete it under another. The
 * size functions derive one transform between design space and frame pixels, used for drawing and
 * for converting points.
 */
#include "engine/base/Director.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "engine/2d/Scene.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/renderer/Renderer.h"

namespace eng {

namespace {
// Worker threads reach the director for its scheduler's queue, so the pointer is read atomically.
std::atomic<Director*> g_director{nullptr};
std::mutex g_directorMutex;
}  // namespace

// The usual path is one atomic load. Threads that find null take the mutex and look again, so only
// the first creates the director; the mutex already orders that second load, so relaxed is enough.
Director* Director::getInstance() {
    Director* d = g_director.load(std::memory_order_acquire);
    if (d) return d;
    std::lock_guard lock(g_directorMutex);
    d = g_director.load(std::memory_order_relaxed);
    if (!d) {
        d = new Director();
        g_director.store(d, std::memory_order_release);
    }
    return d;
}

// Creates the director if there is none, and the calling thread then counts as the engine thread.
// Make the director at launch before workers can get here.
void Director::runOnEngineThread(std::function<void()> fn) {
    getInstance()->getScheduler()->runOnEngineThread(std::move(fn));
}

bool Director::hasInstance() { return g_director.load(std::memory_order_acquire) != nullptr; }

// Scenes are ended and the pool drained while g_director is still set, so exit handlers and
// destructors that ask for the director get this one and do not create another.
void Director::destroyInstance() {
    Director* d = g_director.load(std::memory_order_acquire);
    if (!d) {
        AutoreleasePool::getInstance()->clear();
        return;
    }
    if (d->m_runningScene) {
        d->m_runningScene->onExitTransitionDidStart();
        d->m_runningScene->onExit();
        d->m_runningScene->cleanup();
        d->m_runningScene->release();
        d->m_runningScene = nullptr;
    }
    // A queued scene was never entered, so it is released without exit calls.
    if (d->m_nextScene) {
        d->m_nextScene->release();
        d->m_nextScene = nullptr;
    }
    d->m_sceneStack.clear();
    AutoreleasePool::getInstance()->clear();
    g_director.store(nullptr, std::memory_order_release);
    delete d;
}

// Runs while getInstance() holds g_directorMutex and g_director is still null, so nothing
// constructed here may call getInstance(): it would lock the same mutex again.
Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()),
      m_actionManager(std::make_unique<ActionManager>()),
      m_eventDispatcher(std::make_unique<EventDispatcher>()),
      m_engineThread(std::this_thread::get_id()) {
    // Actions advance before the nodes' own updates see the frame.
    ActionManager* am = m_actionManager.get();
    m_scheduler->scheduleUpdate(am, Scheduler::kPrioritySystem, false, [am](float dt) { am->update(dt); });
}

// Scheduled callbacks go first, because the one set in the constructor holds a raw pointer to the
// action manager.
Director::~Director() {
    m_scheduler->unscheduleAll();
    m_actionManager->removeAllActions();
    m_renderer.reset();
}

// Creating a renderer here also turns on drawing in every later step(), which is why step() tests
// m_renderer directly.
Renderer* Director::getRenderer() {
    if (!m_renderer)
        m_renderer =
                Renderer::createOffscreen(static_cast<int>(m_frameSize.width), static_cast<int>(m_frameSize.height));
    return m_renderer.get();
}

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
    m_renderer = std::move(renderer);
    if (m_renderer) m_frameSize = m_renderer->getOutputSize();
}

void Director::runWithScene(Scene* scene) {
    if (!scene || m_runningScene || !m_sceneStack.empty()) {
        // With a scene already running or queued on the stack, this acts as replaceScene().
        if (scene) replaceScene(scene);
        return;
    }
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (m_sceneStack.empty()) {
        pushScene(scene);
        return;
    }
    m_sendCleanupToScene = true;
    // The outgoing scene loses its stack reference here but lives on through m_runningScene until
    // setNextScene().
    m_sceneStack.replace(m_sceneStack.size() - 1, scene);
    // Retained before the old queue entry is released, so queueing the same scene twice cannot
    // drop its count to 0. If several changes are asked for in one frame, the last queued scene is
    // the one entered.
    scene->retain();
    if (m_nextScene) m_nextScene->release();
    m_nextScene = scene;
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    // The covered scene stays on the stack to be entered again later, so it must not be cleaned
    // up.
    m_sendCleanupToScene = false;
    m_sceneStack.pushBack(scene);
    scene->retain();
    if (m_nextScene) m_nextScene->release();
    m_nextScene = scene;
}

void Director::popScene() {
    if (m_sceneStack.empty()) return;
    m_sceneStack.popBack();
    // Popping the last scene ends the loop; the scene itself is taken down by the next step().
    if (m_sceneStack.empty()) {
        end();
        return;
    }
    m_sendCleanupToScene = true;
    Scene* s = m_sceneStack.back();
    s->retain();
    if (m_nextScene) m_nextScene->release();
    m_nextScene = s;
}

void Director::end() { m_ending = true; }

// Expects a queued scene; step() checks for one. The queue is emptied before any handler runs, so
// a scene change asked for in onExit() or onEnter() is kept for the next frame.
void Director::setNextScene() {
    Scene* next = m_nextScene;
    m_nextScene = nullptr;
    if (m_runningScene) {
        m_runningScene->onExitTransitionDidStart();
        m_runningScene->onExit();
        if (m_sendCleanupToScene) m_runningScene->cleanup();
        m_runningScene->release();
    }
    m_runningScene = next;  // the reference taken when it was queued
    m_runningScene->onEnter();
    m_runningScene->onEnterTransitionDidFinish();
}

void Director::resume() {
    m_paused = false;
    m_haveLastFrame = false;  // the time spent paused is not a frame
}

void Director::mainLoop() {
    auto now = std::chrono::steady_clock::now();
    // The first frame, and the first after resume(), has no earlier time to measure from and uses
    // the nominal interval, 1/60 s by default.
    float dt = static_cast<float>(m_animationInterval);
    if (m_haveLastFrame) dt = std::chrono::duration<float>(now - m_lastFrame).count();
    m_lastFrame = now;
    m_haveLastFrame = true;
    // A long stall (debugger, suspended process) must not fast-forward every animation.
    dt = std::clamp(dt, 0.f, 0.25f);
    step(dt);
}

void Director::step(float dt) {
    // Further calls after the end find null pointers and an empty stack, and only drain the pool.
    // The frame counter stays as it was.
    if (m_ending) {
        if (m_runningScene) {
            m_runningScene->onExitTransitionDidStart();
            m_runningScene->onExit();
            m_runningScene->cleanup();
            m_runningScene->release();
            m_runningScene = nullptr;
        }
        if (m_nextScene) {
            m_nextScene->release();
            m_nextScene = nullptr;
        }
        m_sceneStack.clear();
        AutoreleasePool::getInstance()->clear();
        return;
    }
    m_deltaTime = dt;
    // Done before the update, so a new scene is updated and drawn in its first frame, and a change
    // asked for during the update waits for the next one. This happens while paused too.
    if (m_nextScene) setNextScene();
    if (!m_paused) m_scheduler->update(dt);
    if (m_renderer) drawScene();
    // Last, so that objects autoreleased during the update or drawing live until the frame is
    // done.
    AutoreleasePool::getInstance()->clear();
    ++m_totalFrames;
}

void Director::drawScene() {
    Renderer* r = getRenderer();
    if (r->isDamageTracking()) {
        // A first visit notes what the frame would draw; an unchanged picture is left as it is.
        r->beginRecording();
        if (m_runningScene) m_runningScene->visit(r, getScreenTransform(), true);
        if (!r->endRecording()) return;
    }
    r->beginFrame();
    // Nothing spills into the bars beside a design area shown whole.
    const bool bars = m_policy != ResolutionPolicy::EXACT_FIT;
    if (bars) r->pushClipRect(getViewportInFrame());
    if (m_runningScene) m_runningScene->visit(r, getScreenTransform(), true);
    if (bars) r->popClipRect();
    r->endFrame();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Both sizes are later used as divisors, so zero or negative values are ignored and the old
    // size kept.
    if (width <= 0.f || height <= 0.f) return;
    m_designSize = {width, height};
    m_policy = policy;
}

// With SHOW_ALL the smaller ratio wins: a 960x640 design in a 1920x1080 frame has ratios 2 and
// 1.6875, and both axes use 1.6875.
float Director::getScaleX() const {
    const float sx = m_frameSize.width / m_designSize.width;
    if (m_policy == ResolutionPolicy::EXACT_FIT) return sx;
    return std::min(sx, m_frameSize.height / m_designSize.height);
}

float Director::getScaleY() const {
    const float sy = m_frameSize.height / m_designSize.height;
    if (m_policy == ResolutionPolicy::EXACT_FIT) return sy;
    return std::min(sy, m_frameSize.width / m_designSize.width);
}

// In that example the area is 1620x1080 at (150, 0), leaving a bar of 150 pixels on each side.
Rect Director::getViewportInFrame() const {
    const float w = m_designSize.width * getScaleX(), h = m_designSize.height * getScaleY();
    return {(m_frameSize.width - w) / 2.f, (m_frameSize.height - h) / 2.f, w, h};
}

void Director::setFrameSize(float width, float height) {
    if (width <= 0.f || height <= 0.f) return;
    m_frameSize = {width, height};
    if (m_renderer) m_renderer->resize(static_cast<int>(width), static_cast<int>(height));
}

AffineTransform Director::getScreenTransform() const {
    const float sx = getScaleX(), sy = getScaleY();
    const Rect viewport = getViewportInFrame();
    // The negative y scale flips the axis, and the offset puts design y 0 at the bottom of the
    // viewport: in the example (0, 0) maps to (150, 1080) and (960, 640) to (1770, 0).
    return {sx, 0.f, 0.f, -sy, viewport.getMinX(), viewport.getMinY() + m_designSize.height * sy};
}

// Points in the bars fall outside the design area: frame (0, 540) gives x of about -89 and y 320.
Vec2 Director::convertToGL(const Vec2& p) const { return getScreenTransform().inverse().apply(p); }

Vec2 Director::convertToUI(const Vec2& p) const { return getScreenTransform().apply(p); }

bool Director::saveScreenshot(const std::string& path) {
    drawScene();
    return getRenderer()->savePNG(path);
}

}  // namespace eng
