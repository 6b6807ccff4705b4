#include "engine/actions/Ease.h"

#include <cmath>
#include <new>

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979323846f;

}  // namespace

ActionEase::~ActionEase() {
  if (_inner) _inner->release();
}

bool ActionEase::initWithAction(ActionInterval* action) {
  if (!action) return false;
  ActionInterval::initWithDuration(action->getDuration());
  action->retain();
  if (_inner) _inner->release();
  _inner = action;
  return true;
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _inner->startWithTarget(target);
}

void ActionEase::stop() {
  _inner->stop();
  ActionInterval::stop();
}

void ActionEase::update(float t) { _inner->update(ease(t)); }

#define ENG_EASE_CREATE(T, ...)                                  \
  T* a = new (std::nothrow) T();                                 \
  if (!a || !a->initWithAction(action)) {                        \
    delete a;                                                    \
    return nullptr;                                              \
  }                                                              \
  __VA_ARGS__;                                                   \
  a->autorelease();                                              \
  return a;

EaseIn* EaseIn::create(ActionInterval* action, float rate) { ENG_EASE_CREATE(EaseIn, a->_rate = rate) }
EaseIn* EaseIn::clone() const { return EaseIn::create(static_cast<ActionInterval*>(_inner->clone()), _rate); }
float EaseIn::ease(float t) const { return std::pow(t, _rate); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) { ENG_EASE_CREATE(EaseOut, a->_rate = rate) }
EaseOut* EaseOut::clone() const { return EaseOut::create(static_cast<ActionInterval*>(_inner->clone()), _rate); }
float EaseOut::ease(float t) const { return std::pow(t, 1.f / _rate); }

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) { ENG_EASE_CREATE(EaseInOut, a->_rate = rate) }
EaseInOut* EaseInOut::clone() const {
  return EaseInOut::create(static_cast<ActionInterval*>(_inner->clone()), _rate);
}
float EaseInOut::ease(float t) const {
  t *= 2.f;
  if (t < 1.f) return 0.5f * std::pow(t, _rate);
  return 1.f - 0.5f * std::pow(2.f - t, _rate);
}

EaseSineOut* EaseSineOut::create(ActionInterval* action) { ENG_EASE_CREATE(EaseSineOut, (void)0) }
EaseSineOut* EaseSineOut::clone() const { return EaseSineOut::create(static_cast<ActionInterval*>(_inner->clone())); }
float EaseSineOut::ease(float t) const { return std::sin(t * kPi * 0.5f); }

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period) {
  ENG_EASE_CREATE(EaseElasticIn, a->_period = period)
}
EaseElasticIn* EaseElasticIn::clone() const {
  return EaseElasticIn::create(static_cast<ActionInterval*>(_inner->clone()), _period);
}
float EaseElasticIn::ease(float t) const {
  if (t <= 0.f || t >= 1.f) return t;
  float s = _period / 4.f;
  t -= 1.f;
  return -std::pow(2.f, 10.f * t) * std::sin((t - s) * kPi * 2.f / _period);
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
  ENG_EASE_CREATE(EaseElasticOut, a->_period = period)
}
EaseElasticOut* EaseElasticOut::clone() const {
  return EaseElasticOut::create(static_cast<ActionInterval*>(_inner->clone()), _period);
}
float EaseElasticOut::ease(float t) const {
  if (t <= 0.f || t >= 1.f) return t;
  float s = _period / 4.f;
  return std::pow(2.f, -10.f * t) * std::sin((t - s) * kPi * 2.f / _period) + 1.f;
}

}  // namespace eng
