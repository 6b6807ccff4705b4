#include "engine/actions/Action.h"

#include <algorithm>

namespace eng {

void Action::startWithTarget(Node* target) {
  _originalTarget = _target = target;
}

void Action::stop() { _target = nullptr; }

void ActionInstant::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  _done = false;
}

void ActionInstant::step(float) {
  _done = true;
  update(1.f);
}

bool ActionInterval::initWithDuration(float d) {
  _duration = std::max(d, 0.f);
  _elapsed = 0.f;
  _firstTick = true;
  return true;
}

void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  _elapsed = 0.f;
  _firstTick = true;
}

void ActionInterval::step(float dt) {
  if (_firstTick) {
    _firstTick = false;
    _elapsed = 0.f;
  }
  // The frame that starts an action counts: an action of d seconds is done after d seconds of steps.
  _elapsed += dt;
  float t = _duration > 0.f ? std::clamp(_elapsed / _duration, 0.f, 1.f) : 1.f;
  if (_elapsed >= _duration - kTimeEpsilon) t = 1.f;
  update(t);
}

}  // namespace eng
