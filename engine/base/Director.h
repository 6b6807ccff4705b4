#pragma once
// The engine thread's conductor: the running scene, the frame loop and the shared services
// (scheduler, action manager, event dispatcher, renderer).
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class Node;
class Renderer;
class Scene;
class Scheduler;

enum class ResolutionPolicy {
    // The design area stretched over the whole frame, each axis by its own factor.
    EXACT_FIT,
    // The whole design area at one factor for both axes, centred; the rest of the frame is left to
    // the clear colour (bars on two sides when the shapes differ).
    SHOW_ALL,
};

class Director {
public:
    // Made on first use, which should be on the engine thread (at launch); safe to call from any thread.
    static Director* getInstance();
    static bool hasInstance();
    // Ends the scenes and drops every service; the next getInstance() starts afresh (tests).
    static void destroyInstance();
    // Thread-safe: fn runs on the engine thread at the start of a coming frame, in the order posted.
    static void runOnEngineThread(std::function<void()> fn);

    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return m_eventDispatcher.get(); }
    // The renderer; an off-screen one of the frame size is made on first use when no window was opened.
    Renderer* getRenderer();
    bool hasRenderer() const { return m_renderer != nullptr; }
    // Takes the renderer the application made for its window (or a test made off-screen).
    void setRenderer(std::unique_ptr<Renderer> renderer);

    // ---- scenes. Changes take effect at the start of the next frame, so a scene is never torn down
    // under the handler that asked for the change.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const { return m_runningScene; }
    // Ends the scenes and stops the frame loop.
    void end();
    bool isEnding() const { return m_ending; }

    // ---- frame loop
    void setAnimationInterval(double seconds) { m_animationInterval = seconds; }
    double getAnimationInterval() const { return m_animationInterval; }
    // One frame with the real time since the previous one (capped so a pause doesn't jump the game).
    void mainLoop();
    // One frame with a given time step: pending scene change, engine-thread functions, updates,
    // actions, timers, drawing (when a renderer exists), then the autorelease pool.
    void step(float dt);
    // Draws the running scene into the renderer without advancing time.
    void drawScene();
    unsigned getTotalFrames() const { return m_totalFrames; }
    float getDeltaTime() const { return m_deltaTime; }
    // Paused: no updates, actions or timers run (drawing goes on); used while in the background.
    void pause() { m_paused = true; }
    void resume();
    bool isPaused() const { return m_paused; }

    // ---- sizes. The design resolution is what the program lays out in; with exact fit it is
    // stretched over the whole frame, with show-all it is scaled alike on both axes and centred.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy = ResolutionPolicy::EXACT_FIT);
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    const Size& getWinSize() const { return m_designSize; }
    Size getVisibleSize() const { return m_designSize; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return m_frameSize; }
    // Frame pixels per design unit along each axis (the same on both with show-all).
    float getScaleX() const;
    float getScaleY() const;
    // Where the design area lies in the frame, in frame pixels (y down); the whole frame with exact fit.
    Rect getViewportInFrame() const;
    // Frame pixels (y down) to design space (y up) and back.
    Vec2 convertToGL(const Vec2& framePoint) const;
    Vec2 convertToUI(const Vec2& designPoint) const;
    // The transform from design space to frame pixels.
    AffineTransform getScreenTransform() const;

    // Texture pixels per design unit: a picture of w pixels is w / factor units wide. Labels are not
    // affected (their font sizes are in design units). Set it before making sprites.
    void setContentScaleFactor(float factor) {
        if (factor > 0.f) m_contentScaleFactor = factor;
    }
    float getContentScaleFactor() const { return m_contentScaleFactor; }
    // There is no statistics overlay; the flag is kept for callers that switch it.
    void setDisplayStats(bool show) { m_displayStats = show; }
    bool isDisplayStats() const { return m_displayStats; }

    // Renders the running scene and writes it as PNG. False when nothing could be written.
    bool saveScreenshot(const std::string& path);

    // The engine thread is the one that made the director.
    bool isEngineThread() const { return std::this_thread::get_id() == m_engineThread; }

    ~Director();

private:
    Director();
    void setNextScene();

    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<EventDispatcher> m_eventDispatcher;
    std::unique_ptr<Renderer> m_renderer;

    Scene* m_runningScene = nullptr;
    Scene* m_nextScene = nullptr;
    bool m_sendCleanupToScene = false;
    Vector<Scene*> m_sceneStack;
    bool m_ending = false;
    bool m_paused = false;

    double m_animationInterval = 1.0 / 60.0;
    std::chrono::steady_clock::time_point m_lastFrame;
    bool m_haveLastFrame = false;
    float m_deltaTime = 0.f;
    unsigned m_totalFrames = 0;

    Size m_designSize{960.f, 640.f};
    Size m_frameSize{960.f, 640.f};
    ResolutionPolicy m_policy = ResolutionPolicy::EXACT_FIT;
    float m_contentScaleFactor = 1.f;
    bool m_displayStats = false;
    std::thread::id m_engineThread;
};

}  // namespace eng
