#pragma once
// Per-frame updates, timed and repeating callbacks, and the queue of functions that other threads
// hand to the engine thread. Everything but runOnEngineThread() is called on the engine thread.
#include <climits>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace eng {

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = UINT_MAX - 1;
    // Priorities of per-frame updates: lower runs first. The action manager runs before nodes.
    static constexpr int kPrioritySystem = INT_MIN;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls `callback` every `interval` seconds (0: every frame), first after `delay`, then `repeat`
    // more times (kRepeatForever: until unscheduled). A key names the timer within its target;
    // scheduling the same key again replaces its interval, repeat and delay.
    void schedule(Callback callback, void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(Callback callback, void* target, float interval, bool paused, const std::string& key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0.f, paused, key);
    }
    void scheduleOnce(Callback callback, void* target, float delay, const std::string& key) {
        schedule(std::move(callback), target, 0.f, 0, delay, false, key);
    }
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // Calls `callback(dt)` once per frame, ordered by priority (lower first).
    void scheduleUpdate(void* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(void* target);

    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    // A paused target's updates and timers keep their state but do not run.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Thread-safe: `fn` runs on the engine thread at the start of the next frame, in the order posted.
    void runOnEngineThread(std::function<void()> fn);
    size_t pendingEngineThreadFunctions() const;

    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }

    // One frame: the queued functions, the updates, then the timers.
    void update(float dt);

private:
    struct Timer {
        void* target;
        std::string key;
        Callback callback;
        float interval;
        unsigned repeat;
        float delay;
        float elapsed = 0.f;
        unsigned executed = 0;
        bool delayDone = false;
        bool removed = false;
    };
    struct Update {
        void* target;
        int priority;
        Callback callback;
        bool removed = false;
    };

    Timer* findTimer(const std::string& key, const void* target);
    void compact();
    void runFunctions();

    std::vector<Timer*> m_timers;
    std::vector<Update*> m_updates;
    std::unordered_set<const void*> m_paused;
    bool m_updating = false;
    bool m_dirty = false;
    float m_timeScale = 1.f;

    mutable std::mutex m_functionsMutex;
    std::vector<std::function<void()>> m_functions;
};

}  // namespace eng
