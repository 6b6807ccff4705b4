/*
 * Runs the engine's frame: update() first calls the functions queued by other threads, then the
 * per-frame updates in priority order, then the timers. Entries are heap objects owned by the two
 * lists, and a target pointer is only compared here, never followed. While the loops run, removal
 * merely sets `removed`, and compact() frees the entries afterwards, so the loops keep valid
 * pointers and indices. Pausing is recorded per target, apart from the entries, and covers its
 * updates and timers alike.
 */
#include "engine/base/Scheduler.h"

#include <algorithm>

namespace eng {

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    for (auto* t : m_timers) delete t;
    for (auto* u : m_updates) delete u;
}

// Skips entries marked removed, so a key unscheduled inside a callback can be scheduled again at
// once as a new timer.
Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) {
    for (auto* t : m_timers)
        if (!t->removed && t->target == target && t->key == key) return t;
    return nullptr;
}

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned repeat, float delay, bool paused,
                         const std::string& key) {
    if (!callback) return;
    // A live timer with this key is changed in place, so key and target never name two live
    // timers.
    if (Timer* t = findTimer(key, target)) {
        t->interval = std::max(0.f, interval);
        t->repeat = repeat;
        t->delay = std::max(0.f, delay);
        t->delayDone = t->delay <= 0.f;
        t->callback = std::move(callback);
        return;
    }
    auto* t = new Timer{target, key, std::move(callback), std::max(0.f, interval), repeat, std::max(0.f, delay)};
    // Without a delay the first call comes after one interval (the next frame for interval 0).
    t->delayDone = t->delay <= 0.f;
    m_timers.push_back(t);
    if (paused) m_paused.insert(target);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (Timer* t = findTimer(key, target)) {
        // Only marked here, because a running update() may still hold this pointer; outside the
        // loops it is freed at once.
        t->removed = true;
        m_dirty = true;
        if (!m_updating) compact();
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    // The cast only reaches the non-const findTimer(), which changes nothing; a paused timer still
    // counts as scheduled.
    return const_cast<Scheduler*>(this)->findTimer(key, target) != nullptr;
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, Callback callback) {
    for (auto* u : m_updates) {
        if (!u->removed && u->target == target) {
            u->removed = true;
            m_dirty = true;
        }
    }
    auto* u = new Update{target, priority, std::move(callback)};
    // Keep the list ordered; a new entry goes after those of equal priority.
    auto pos = std::upper_bound(m_updates.begin(), m_updates.end(), priority,
                                [](int p, const Update* e) { return p < e->priority; });
    if (m_updating) {
        // Appending keeps the running loop's indices valid; the order is restored when it ends.
        m_updates.push_back(u);
        m_dirty = true;
    } else {
        // With priorities -1, 0, 0, 5, a new 0 lands at index 3, before the 5.
        m_updates.insert(pos, u);
    }
    if (paused) m_paused.insert(target);
    if (!m_updating && m_dirty) compact();
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto* u : m_updates) {
        if (!u->removed && u->target == target) {
            u->removed = true;
            m_dirty = true;
        }
    }
    if (!m_updating) compact();
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto* t : m_timers)
        if (t->target == target) t->removed = true;
    for (auto* u : m_updates)
        if (u->target == target) u->removed = true;
    // Dropping the pause too lets anything scheduled later for this target, or for a new object at
    // the same address, run.
    m_paused.erase(target);
    m_dirty = true;
    if (!m_updating) compact();
}

void Scheduler::unscheduleAll() {
    for (auto* t : m_timers) t->removed = true;
    for (auto* u : m_updates) u->removed = true;
    m_paused.clear();
    m_dirty = true;
    if (!m_updating) compact();
}

void Scheduler::pauseTarget(void* target) { m_paused.insert(target); }
void Scheduler::resumeTarget(void* target) { m_paused.erase(target); }
bool Scheduler::isTargetPaused(void* target) const { return m_paused.count(target) > 0; }

void Scheduler::runOnEngineThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard lock(m_functionsMutex);
    m_functions.push_back(std::move(fn));
}

size_t Scheduler::pendingEngineThreadFunctions() const {
    std::lock_guard lock(m_functionsMutex);
    return m_functions.size();
}

void Scheduler::runFunctions() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(m_functionsMutex);
        // Swapping under the lock and calling outside it lets a queued function call
        // runOnEngineThread() without deadlocking on the mutex.
        batch.swap(m_functions);
    }
    // Functions posted while these run wait for the next frame.
    for (auto& fn : batch) fn();
}

void Scheduler::compact() {
    if (!m_dirty) return;
    m_dirty = false;
    // remove_if() tests each element exactly once, so deleting inside the predicate frees each
    // marked entry once; the leftover tail is then erased without being dereferenced.
    auto dropTimers = std::remove_if(m_timers.begin(), m_timers.end(), [](Timer* t) {
        if (!t->removed) return false;
        delete t;
        return true;
    });
    m_timers.erase(dropTimers, m_timers.end());
    auto dropUpdates = std::remove_if(m_updates.begin(), m_updates.end(), [](Update* u) {
        if (!u->removed) return false;
        delete u;
        return true;
    });
    m_updates.erase(dropUpdates, m_updates.end());
    // Stable, so updates of equal priority keep the order in which they were scheduled.
    std::stable_sort(m_updates.begin(), m_updates.end(),
                     [](const Update* a, const Update* b) { return a->priority < b->priority; });
}

void Scheduler::update(float dt) {
    runFunctions();
    dt *= m_timeScale;
    // Set only after the queued functions have run, so whatever they unschedule is freed
    // immediately.
    m_updating = true;
    // Index loops: callbacks may schedule (appends) or unschedule (marks) while these run.
    for (size_t i = 0; i < m_updates.size(); ++i) {
        Update* u = m_updates[i];
        if (u->removed || m_paused.count(u->target)) continue;
        Callback cb = u->callback;  // the entry may be replaced while its callback runs
        cb(dt);
    }
    size_t timerCount = m_timers.size();  // timers added this frame start next frame
    for (size_t i = 0; i < timerCount; ++i) {
        Timer* t = m_timers[i];
        if (t->removed || m_paused.count(t->target)) continue;
        t->elapsed += dt;
        if (!t->delayDone) {
            if (t->elapsed < t->delay) continue;
            // The overshoot counts toward the first interval: a delay of 1.0 reached at 1.2 leaves
            // 0.2.
            t->elapsed -= t->delay;
            t->delayDone = true;
            Callback cb = t->callback;
            cb(t->delay > 0.f ? t->delay : dt);
            if (t->removed) continue;
            // The post-increment gives 1 + repeat calls: with repeat 2 the test sees 0, 1 and 2,
            // and removes the timer after the third call.
            if (t->executed++ >= t->repeat && t->repeat != kRepeatForever) {
                t->removed = true;
                m_dirty = true;
                continue;
            }
            if (t->interval <= 0.f) t->elapsed = 0.f;
            continue;
        }
        if (t->interval <= 0.f) {
            // Run from a copy, since the callback may reschedule its own key, and schedule() then
            // overwrites t->callback.
            Callback cb = t->callback;
            cb(t->elapsed);
            t->elapsed = 0.f;
            if (!t->removed && t->repeat != kRepeatForever && t->executed++ >= t->repeat) {
                t->removed = true;
                m_dirty = true;
            }
            continue;
        }
        // Catch up when a long frame covers several intervals, so the count of calls follows the clock.
        while (!t->removed && t->elapsed >= t->interval) {
            // With interval 0.1 and 0.35 elapsed, three calls are made and about 0.05 stays for
            // the next frame.
            t->elapsed -= t->interval;
            Callback cb = t->callback;
            cb(t->interval);
            if (t->removed) break;
            if (t->repeat != kRepeatForever && t->executed++ >= t->repeat) {
                t->removed = true;
                m_dirty = true;
            }
        }
    }
    m_updating = false;
    compact();
}

}  // namespace eng
