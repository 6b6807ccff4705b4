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

bool Director::hasInstance() { return g_director.load(std::memory_order_acquire) != nullptr; }

void Director::destroyInstance() {
  Director* d = g_director.load(std::memory_order_acquire);
  if (!d) {
    AutoreleasePool::getInstance()->clear();
    return;
  }
  if (d->_runningScene) {
    d->_runningScene->onExitTransitionDidStart();
    d->_runningScene->onExit();
    d->_runningScene->cleanup();
    d->_runningScene->release();
    d->_runningScene = nullptr;
  }
  if (d->_nextScene) {
    d->_nextScene->release();
    d->_nextScene = nullptr;
  }
  d->_sceneStack.clear();
  AutoreleasePool::getInstance()->clear();
  g_director.store(nullptr, std::memory_order_release);
  delete d;
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()),
      _actionManager(std::make_unique<ActionManager>()),
      _eventDispatcher(std::make_unique<EventDispatcher>()),
      _engineThread(std::this_thread::get_id()) {
  // Actions advance before the nodes' own updates see the frame.
  ActionManager* am = _actionManager.get();
  _scheduler->scheduleUpdate(am, Scheduler::kPrioritySystem, false, [am](float dt) { am->update(dt); });
}

Director::~Director() {
  _scheduler->unscheduleAll();
  _actionManager->removeAllActions();
  _renderer.reset();
}

Renderer* Director::getRenderer() {
  if (!_renderer)
    _renderer = Renderer::createOffscreen(static_cast<int>(_frameSize.width), static_cast<int>(_frameSize.height));
  return _renderer.get();
}

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
  _renderer = std::move(renderer);
  if (_renderer) _frameSize = _renderer->getOutputSize();
}

void Director::runWithScene(Scene* scene) {
  if (!scene || _runningScene || !_sceneStack.empty()) {
    if (scene) replaceScene(scene);
    return;
  }
  pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
  if (!scene) return;
  if (_sceneStack.empty()) {
    pushScene(scene);
    return;
  }
  _sendCleanupToScene = true;
  _sceneStack.replace(_sceneStack.size() - 1, scene);
  scene->retain();
  if (_nextScene) _nextScene->release();
  _nextScene = scene;
}

void Director::pushScene(Scene* scene) {
  if (!scene) return;
  _sendCleanupToScene = false;
  _sceneStack.pushBack(scene);
  scene->retain();
  if (_nextScene) _nextScene->release();
  _nextScene = scene;
}

void Director::popScene() {
  if (_sceneStack.empty()) return;
  _sceneStack.popBack();
  if (_sceneStack.empty()) {
    end();
    return;
  }
  _sendCleanupToScene = true;
  Scene* s = _sceneStack.back();
  s->retain();
  if (_nextScene) _nextScene->release();
  _nextScene = s;
}

void Director::end() { _ending = true; }

void Director::setNextScene() {
  Scene* next = _nextScene;
  _nextScene = nullptr;
  if (_runningScene) {
    _runningScene->onExitTransitionDidStart();
    _runningScene->onExit();
    if (_sendCleanupToScene) _runningScene->cleanup();
    _runningScene->release();
  }
  _runningScene = next;  // the reference taken when it was queued
  _runningScene->onEnter();
  _runningScene->onEnterTransitionDidFinish();
}

void Director::resume() {
  _paused = false;
  _haveLastFrame = false;  // the time spent paused is not a frame
}

void Director::mainLoop() {
  auto now = std::chrono::steady_clock::now();
  float dt = static_cast<float>(_animationInterval);
  if (_haveLastFrame) dt = std::chrono::duration<float>(now - _lastFrame).count();
  _lastFrame = now;
  _haveLastFrame = true;
  // A long stall (debugger, suspended process) must not fast-forward every animation.
  dt = std::clamp(dt, 0.f, 0.25f);
  step(dt);
}

void Director::step(float dt) {
  if (_ending) {
    if (_runningScene) {
      _runningScene->onExitTransitionDidStart();
      _runningScene->onExit();
      _runningScene->cleanup();
      _runningScene->release();
      _runningScene = nullptr;
    }
    if (_nextScene) {
      _nextScene->release();
      _nextScene = nullptr;
    }
    _sceneStack.clear();
    AutoreleasePool::getInstance()->clear();
    return;
  }
  _deltaTime = dt;
  if (_nextScene) setNextScene();
  if (!_paused) _scheduler->update(dt);
  if (_renderer) drawScene();
  AutoreleasePool::getInstance()->clear();
  ++_totalFrames;
}

void Director::drawScene() {
  Renderer* r = getRenderer();
  r->beginFrame();
  if (_runningScene) _runningScene->visit(r, getScreenTransform(), true);
  r->endFrame();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
  if (width <= 0.f || height <= 0.f) return;
  _designSize = {width, height};
}

void Director::setFrameSize(float width, float height) {
  if (width <= 0.f || height <= 0.f) return;
  _frameSize = {width, height};
  if (_renderer) _renderer->resize(static_cast<int>(width), static_cast<int>(height));
}

AffineTransform Director::getScreenTransform() const {
  float sx = getScaleX(), sy = getScaleY();
  return {sx, 0.f, 0.f, -sy, 0.f, _designSize.height * sy};
}

Vec2 Director::convertToGL(const Vec2& p) const { return getScreenTransform().inverse().apply(p); }

Vec2 Director::convertToUI(const Vec2& p) const { return getScreenTransform().apply(p); }

bool Director::saveScreenshot(const std::string& path) {
  drawScene();
  return getRenderer()->savePNG(path);
}

}  // namespace eng
