#include "engine/base/Scheduler.h"

#include <algorithm>

namespace eng {

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
  for (auto* t : _timers) delete t;
  for (auto* u : _updates) delete u;
}

Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) {
  for (auto* t : _timers)
    if (!t->removed && t->target == target && t->key == key) return t;
  return nullptr;
}

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned repeat, float delay, bool paused,
                         const std::string& key) {
  if (!callback) return;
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
  _timers.push_back(t);
  if (paused) _paused.insert(target);
}

void Scheduler::unschedule(const std::string& key, void* target) {
  if (Timer* t = findTimer(key, target)) {
    t->removed = true;
    _dirty = true;
    if (!_updating) compact();
  }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
  return const_cast<Scheduler*>(this)->findTimer(key, target) != nullptr;
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, Callback callback) {
  for (auto* u : _updates) {
    if (!u->removed && u->target == target) {
      u->removed = true;
      _dirty = true;
    }
  }
  auto* u = new Update{target, priority, std::move(callback)};
  // Keep the list ordered; a new entry goes after those of equal priority.
  auto pos = std::upper_bound(_updates.begin(), _updates.end(), priority,
                              [](int p, const Update* e) { return p < e->priority; });
  if (_updating) {
    // Appending keeps the running loop's indices valid; the order is restored when it ends.
    _updates.push_back(u);
    _dirty = true;
  } else {
    _updates.insert(pos, u);
  }
  if (paused) _paused.insert(target);
  if (!_updating && _dirty) compact();
}

void Scheduler::unscheduleUpdate(void* target) {
  for (auto* u : _updates) {
    if (!u->removed && u->target == target) {
      u->removed = true;
      _dirty = true;
    }
  }
  if (!_updating) compact();
}

void Scheduler::unscheduleAllForTarget(void* target) {
  for (auto* t : _timers)
    if (t->target == target) t->removed = true;
  for (auto* u : _updates)
    if (u->target == target) u->removed = true;
  _paused.erase(target);
  _dirty = true;
  if (!_updating) compact();
}

void Scheduler::unscheduleAll() {
  for (auto* t : _timers) t->removed = true;
  for (auto* u : _updates) u->removed = true;
  _paused.clear();
  _dirty = true;
  if (!_updating) compact();
}

void Scheduler::pauseTarget(void* target) { _paused.insert(target); }
void Scheduler::resumeTarget(void* target) { _paused.erase(target); }
bool Scheduler::isTargetPaused(void* target) const { return _paused.count(target) > 0; }

void Scheduler::runOnEngineThread(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard lock(_functionsMutex);
  _functions.push_back(std::move(fn));
}

size_t Scheduler::pendingEngineThreadFunctions() const {
  std::lock_guard lock(_functionsMutex);
  return _functions.size();
}

void Scheduler::runFunctions() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(_functionsMutex);
    batch.swap(_functions);
  }
  // Functions posted while these run wait for the next frame.
  for (auto& fn : batch) fn();
}

void Scheduler::compact() {
  if (!_dirty) return;
  _dirty = false;
  auto dropTimers = std::remove_if(_timers.begin(), _timers.end(), [](Timer* t) {
    if (!t->removed) return false;
    delete t;
    return true;
  });
  _timers.erase(dropTimers, _timers.end());
  auto dropUpdates = std::remove_if(_updates.begin(), _updates.end(), [](Update* u) {
    if (!u->removed) return false;
    delete u;
    return true;
  });
  _updates.erase(dropUpdates, _updates.end());
  std::stable_sort(_updates.begin(), _updates.end(),
                   [](const Update* a, const Update* b) { return a->priority < b->priority; });
}

void Scheduler::update(float dt) {
  runFunctions();
  dt *= _timeScale;
  _updating = true;
  // Index loops: callbacks may schedule (appends) or unschedule (marks) while these run.
  for (size_t i = 0; i < _updates.size(); ++i) {
    Update* u = _updates[i];
    if (u->removed || _paused.count(u->target)) continue;
    Callback cb = u->callback;  // the entry may be replaced while its callback runs
    cb(dt);
  }
  size_t timerCount = _timers.size();  // timers added this frame start next frame
  for (size_t i = 0; i < timerCount; ++i) {
    Timer* t = _timers[i];
    if (t->removed || _paused.count(t->target)) continue;
    t->elapsed += dt;
    if (!t->delayDone) {
      if (t->elapsed < t->delay) continue;
      t->elapsed -= t->delay;
      t->delayDone = true;
      Callback cb = t->callback;
      cb(t->delay > 0.f ? t->delay : dt);
      if (t->removed) continue;
      if (t->executed++ >= t->repeat && t->repeat != kRepeatForever) {
        t->removed = true;
        _dirty = true;
        continue;
      }
      if (t->interval <= 0.f) t->elapsed = 0.f;
      continue;
    }
    if (t->interval <= 0.f) {
      Callback cb = t->callback;
      cb(t->elapsed);
      t->elapsed = 0.f;
      if (!t->removed && t->repeat != kRepeatForever && t->executed++ >= t->repeat) {
        t->removed = true;
        _dirty = true;
      }
      continue;
    }
    // Catch up when a long frame covers several intervals, so the count of calls follows the clock.
    while (!t->removed && t->elapsed >= t->interval) {
      t->elapsed -= t->interval;
      Callback cb = t->callback;
      cb(t->interval);
      if (t->removed) break;
      if (t->repeat != kRepeatForever && t->executed++ >= t->repeat) {
        t->removed = true;
        _dirty = true;
      }
    }
  }
  _updating = false;
  compact();
}

}  // namespace eng
