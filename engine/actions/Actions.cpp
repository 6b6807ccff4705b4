#include "engine/actions/Actions.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/2d/Animation.h"
#include "engine/2d/Node.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"

namespace eng {

namespace {
template <class T>
T* adopt(T* a, bool ok) {
  if (a && ok) {
    a->autorelease();
    return a;
  }
  delete a;
  return nullptr;
}
template <class T>
T* copyTag(T* copy, const Action* from) {
  if (copy) copy->setTag(from->getTag());
  return copy;
}
float lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

// ------------------------------------------------------------------ MoveBy / MoveTo

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
  auto* a = new (std::nothrow) MoveBy();
  return adopt(a, a && a->initWithDuration(duration, delta));
}
bool MoveBy::initWithDuration(float duration, const Vec2& delta) {
  ActionInterval::initWithDuration(duration);
  _delta = delta;
  return true;
}
MoveBy* MoveBy::clone() const { return copyTag(MoveBy::create(_duration, _delta), this); }
MoveBy* MoveBy::reverse() const { return MoveBy::create(_duration, -_delta); }
void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = target->getPosition();
}
void MoveBy::update(float t) {
  if (_target) _target->setPosition(_start + _delta * t);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
  auto* a = new (std::nothrow) MoveTo();
  return adopt(a, a && a->initWithDuration(duration, position));
}
bool MoveTo::initWithDuration(float duration, const Vec2& position) {
  ActionInterval::initWithDuration(duration);
  _end = position;
  return true;
}
MoveTo* MoveTo::clone() const { return copyTag(MoveTo::create(_duration, _end), this); }
void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  _delta = _end - _start;
}

// ------------------------------------------------------------------ scale

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
  auto* a = new (std::nothrow) ScaleTo();
  return adopt(a, a && a->initWithDuration(duration, sx, sy));
}
bool ScaleTo::initWithDuration(float duration, float sx, float sy) {
  ActionInterval::initWithDuration(duration);
  _endX = sx;
  _endY = sy;
  return true;
}
ScaleTo* ScaleTo::clone() const { return copyTag(ScaleTo::create(_duration, _endX, _endY), this); }
void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _startX = target->getScaleX();
  _startY = target->getScaleY();
  _deltaX = _endX - _startX;
  _deltaY = _endY - _startY;
}
void ScaleTo::update(float t) {
  if (_target) _target->setScale(_startX + _deltaX * t, _startY + _deltaY * t);
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
  auto* a = new (std::nothrow) ScaleBy();
  return adopt(a, a && a->initWithDuration(duration, sx, sy));
}
ScaleBy* ScaleBy::clone() const { return copyTag(ScaleBy::create(_duration, _endX, _endY), this); }
ScaleBy* ScaleBy::reverse() const {
  return ScaleBy::create(_duration, _endX != 0 ? 1.f / _endX : 0.f, _endY != 0 ? 1.f / _endY : 0.f);
}
void ScaleBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _startX = target->getScaleX();
  _startY = target->getScaleY();
  _deltaX = _startX * _endX - _startX;
  _deltaY = _startY * _endY - _startY;
}

// ------------------------------------------------------------------ rotate

RotateTo* RotateTo::create(float duration, float degrees) {
  auto* a = new (std::nothrow) RotateTo();
  return adopt(a, a && a->initWithDuration(duration, degrees));
}
bool RotateTo::initWithDuration(float duration, float degrees) {
  ActionInterval::initWithDuration(duration);
  _end = degrees;
  return true;
}
RotateTo* RotateTo::clone() const { return copyTag(RotateTo::create(_duration, _end), this); }
void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Turn the short way round.
  _start = std::fmod(target->getRotation(), 360.f);
  _delta = std::fmod(_end - _start, 360.f);
  if (_delta > 180.f) _delta -= 360.f;
  if (_delta < -180.f) _delta += 360.f;
}
void RotateTo::update(float t) {
  if (_target) _target->setRotation(_start + _delta * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
  auto* a = new (std::nothrow) RotateBy();
  return adopt(a, a && a->initWithDuration(duration, degrees));
}
bool RotateBy::initWithDuration(float duration, float degrees) {
  ActionInterval::initWithDuration(duration);
  _delta = degrees;
  return true;
}
RotateBy* RotateBy::clone() const { return copyTag(RotateBy::create(_duration, _delta), this); }
RotateBy* RotateBy::reverse() const { return RotateBy::create(_duration, -_delta); }
void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = target->getRotation();
}
void RotateBy::update(float t) {
  if (_target) _target->setRotation(_start + _delta * t);
}

// ------------------------------------------------------------------ skew

SkewTo* SkewTo::create(float duration, float sx, float sy) {
  auto* a = new (std::nothrow) SkewTo();
  return adopt(a, a && a->initWithDuration(duration, sx, sy));
}
bool SkewTo::initWithDuration(float duration, float sx, float sy) {
  ActionInterval::initWithDuration(duration);
  _endX = sx;
  _endY = sy;
  return true;
}
SkewTo* SkewTo::clone() const { return copyTag(SkewTo::create(_duration, _endX, _endY), this); }
void SkewTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _startX = target->getSkewX();
  _startY = target->getSkewY();
  _deltaX = _endX - _startX;
  _deltaY = _endY - _startY;
}
void SkewTo::update(float t) {
  if (!_target) return;
  _target->setSkewX(_startX + _deltaX * t);
  _target->setSkewY(_startY + _deltaY * t);
}

SkewBy* SkewBy::create(float duration, float sx, float sy) {
  auto* a = new (std::nothrow) SkewBy();
  return adopt(a, a && a->initWithDuration(duration, sx, sy));
}
SkewBy* SkewBy::clone() const { return copyTag(SkewBy::create(_duration, _endX, _endY), this); }
void SkewBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _startX = target->getSkewX();
  _startY = target->getSkewY();
  _deltaX = _endX;
  _deltaY = _endY;
}

// ------------------------------------------------------------------ bezier

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
  auto* a = new (std::nothrow) BezierBy();
  return adopt(a, a && a->initWithDuration(duration, config));
}
bool BezierBy::initWithDuration(float duration, const BezierConfig& config) {
  ActionInterval::initWithDuration(duration);
  _config = config;
  return true;
}
BezierBy* BezierBy::clone() const { return copyTag(BezierBy::create(_duration, _config), this); }
void BezierBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = target->getPosition();
}
void BezierBy::update(float t) {
  if (!_target) return;
  float u = 1.f - t;
  // From the start (0) through both control points to the end, all relative to the start.
  Vec2 p = _config.controlPoint_1 * (3 * u * u * t) + _config.controlPoint_2 * (3 * u * t * t) +
           _config.endPosition * (t * t * t);
  _target->setPosition(_start + p);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
  auto* a = new (std::nothrow) BezierTo();
  bool ok = a && a->initWithDuration(duration, config);
  if (ok) a->_absolute = config;
  return adopt(a, ok);
}
BezierTo* BezierTo::clone() const { return copyTag(BezierTo::create(_duration, _absolute), this); }
void BezierTo::startWithTarget(Node* target) {
  BezierBy::startWithTarget(target);
  _config.controlPoint_1 = _absolute.controlPoint_1 - _start;
  _config.controlPoint_2 = _absolute.controlPoint_2 - _start;
  _config.endPosition = _absolute.endPosition - _start;
}

// ------------------------------------------------------------------ fade and tint

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
  auto* a = new (std::nothrow) FadeTo();
  return adopt(a, a && a->initWithDuration(duration, opacity));
}
bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
  ActionInterval::initWithDuration(duration);
  _to = opacity;
  return true;
}
FadeTo* FadeTo::clone() const { return copyTag(FadeTo::create(_duration, _to), this); }
void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _from = target->getOpacity();
}
void FadeTo::update(float t) {
  if (_target) _target->setOpacity(static_cast<uint8_t>(std::lround(lerp(_from, _to, t))));
}

FadeIn* FadeIn::create(float duration) {
  auto* a = new (std::nothrow) FadeIn();
  return adopt(a, a && a->initWithDuration(duration, 255));
}
FadeIn* FadeIn::clone() const { return copyTag(FadeIn::create(_duration), this); }
FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }

FadeOut* FadeOut::create(float duration) {
  auto* a = new (std::nothrow) FadeOut();
  return adopt(a, a && a->initWithDuration(duration, 0));
}
FadeOut* FadeOut::clone() const { return copyTag(FadeOut::create(_duration), this); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(_duration); }

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
  auto* a = new (std::nothrow) TintTo();
  return adopt(a, a && a->initWithDuration(duration, r, g, b));
}
bool TintTo::initWithDuration(float duration, uint8_t r, uint8_t g, uint8_t b) {
  ActionInterval::initWithDuration(duration);
  _to = {r, g, b};
  return true;
}
TintTo* TintTo::clone() const { return copyTag(TintTo::create(_duration, _to.r, _to.g, _to.b), this); }
void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _from = target->getColor();
}
void TintTo::update(float t) {
  if (!_target) return;
  auto c = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(lerp(a, b, t))); };
  _target->setColor({c(_from.r, _to.r), c(_from.g, _to.g), c(_from.b, _to.b)});
}

TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
  auto* a = new (std::nothrow) TintBy();
  return adopt(a, a && a->initWithDuration(duration, dr, dg, db));
}
bool TintBy::initWithDuration(float duration, int16_t dr, int16_t dg, int16_t db) {
  ActionInterval::initWithDuration(duration);
  _dr = dr;
  _dg = dg;
  _db = db;
  return true;
}
TintBy* TintBy::clone() const { return copyTag(TintBy::create(_duration, _dr, _dg, _db), this); }
TintBy* TintBy::reverse() const {
  return TintBy::create(_duration, static_cast<int16_t>(-_dr), static_cast<int16_t>(-_dg), static_cast<int16_t>(-_db));
}
void TintBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _from = target->getColor();
}
void TintBy::update(float t) {
  if (!_target) return;
  auto c = [t](uint8_t a, int16_t d) {
    return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(a + d * t)), 0, 255));
  };
  _target->setColor({c(_from.r, _dr), c(_from.g, _dg), c(_from.b, _db)});
}

// ------------------------------------------------------------------ delay

DelayTime* DelayTime::create(float duration) {
  auto* a = new (std::nothrow) DelayTime();
  return adopt(a, a && a->initWithDuration(duration));
}
DelayTime* DelayTime::clone() const { return copyTag(DelayTime::create(_duration), this); }

// ------------------------------------------------------------------ sequence

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions) {
  auto* a = new (std::nothrow) Sequence();
  return adopt(a, a && a->initWithActions(actions));
}

Sequence* Sequence::createWithList(std::initializer_list<FiniteTimeAction*> actions) {
  Vector<FiniteTimeAction*> v;
  for (FiniteTimeAction* x : actions) {
    if (!x) break;
    v.pushBack(x);
  }
  return create(v);
}

bool Sequence::initWithActions(const Vector<FiniteTimeAction*>& actions) {
  _actions = actions;
  _ends.clear();
  float total = 0.f;
  for (FiniteTimeAction* a : _actions) {
    total += a->getDuration();
    _ends.push_back(total);
  }
  ActionInterval::initWithDuration(total);
  return true;
}

Sequence* Sequence::clone() const {
  Vector<FiniteTimeAction*> copies;
  for (FiniteTimeAction* a : _actions) copies.pushBack(static_cast<FiniteTimeAction*>(a->clone()));
  return copyTag(Sequence::create(copies), this);
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _current = 0;
  _currentStarted = false;
}

void Sequence::stop() {
  if (_current < _actions.size() && _currentStarted) _actions.at(_current)->stop();
  _currentStarted = false;
  ActionInterval::stop();
}

void Sequence::update(float t) {
  Node* target = _target;
  if (!target) return;
  float now = t * _duration;
  bool atEnd = t >= 1.f;
  // Finish every action whose time has passed, in order, then move the current one along.
  while (_current < _actions.size()) {
    FiniteTimeAction* a = _actions.at(_current);
    float start = _current == 0 ? 0.f : _ends[_current - 1];
    float end = _ends[_current];
    if (!_currentStarted) {
      a->startWithTarget(target);
      _currentStarted = true;
    }
    if (atEnd || now >= end) {
      a->update(1.f);
      if (!_target) return;  // the action stopped this sequence (a callback removed it)
      a->stop();
      ++_current;
      _currentStarted = false;
      continue;
    }
    float d = end - start;
    a->update(d > 0.f ? std::clamp((now - start) / d, 0.f, 1.f) : 1.f);
    break;
  }
}

// ------------------------------------------------------------------ spawn

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions) {
  auto* a = new (std::nothrow) Spawn();
  return adopt(a, a && a->initWithActions(actions));
}

Spawn* Spawn::createWithList(std::initializer_list<FiniteTimeAction*> actions) {
  Vector<FiniteTimeAction*> v;
  for (FiniteTimeAction* x : actions) {
    if (!x) break;
    v.pushBack(x);
  }
  return create(v);
}

bool Spawn::initWithActions(const Vector<FiniteTimeAction*>& actions) {
  _actions = actions;
  float longest = 0.f;
  for (FiniteTimeAction* a : _actions) longest = std::max(longest, a->getDuration());
  ActionInterval::initWithDuration(longest);
  return true;
}

Spawn* Spawn::clone() const {
  Vector<FiniteTimeAction*> copies;
  for (FiniteTimeAction* a : _actions) copies.pushBack(static_cast<FiniteTimeAction*>(a->clone()));
  return copyTag(Spawn::create(copies), this);
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _finished.assign(_actions.size(), false);
  for (FiniteTimeAction* a : _actions) a->startWithTarget(target);
}

void Spawn::stop() {
  for (size_t i = 0; i < _actions.size(); ++i)
    if (i < _finished.size() && !_finished[i]) _actions.at(i)->stop();
  ActionInterval::stop();
}

void Spawn::update(float t) {
  float now = t * _duration;
  for (size_t i = 0; i < _actions.size(); ++i) {
    if (!_target) return;
    if (_finished[i]) continue;
    FiniteTimeAction* a = _actions.at(i);
    float d = a->getDuration();
    float local = d > 0.f ? std::clamp(now / d, 0.f, 1.f) : 1.f;
    if (t >= 1.f) local = 1.f;
    a->update(local);
    if (local >= 1.f) {
      _finished[i] = true;
      a->stop();
    }
  }
}

// ------------------------------------------------------------------ repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
  if (!action) return nullptr;
  auto* a = new (std::nothrow) Repeat();
  if (!a) return nullptr;
  a->ActionInterval::initWithDuration(action->getDuration() * static_cast<float>(times));
  action->retain();
  a->_inner = action;
  a->_times = times;
  a->autorelease();
  return a;
}

Repeat::~Repeat() {
  if (_inner) _inner->release();
}

Repeat* Repeat::clone() const {
  return copyTag(Repeat::create(static_cast<FiniteTimeAction*>(_inner->clone()), _times), this);
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _completed = 0;
  if (_times > 0) _inner->startWithTarget(target);
}

void Repeat::stop() {
  if (_completed < _times) _inner->stop();
  ActionInterval::stop();
}

bool Repeat::isDone() const { return _completed >= _times || ActionInterval::isDone(); }

void Repeat::update(float t) {
  if (!_target || _times == 0) return;
  float total = t * static_cast<float>(_times);
  unsigned whole = t >= 1.f ? _times : std::min(_times, static_cast<unsigned>(total));
  while (_completed < whole) {
    _inner->update(1.f);
    if (!_target) return;
    _inner->stop();
    ++_completed;
    if (_completed < _times) _inner->startWithTarget(_target);
  }
  if (_completed < _times) _inner->update(total - static_cast<float>(_completed));
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
  if (!action) return nullptr;
  auto* a = new (std::nothrow) RepeatForever();
  if (!a) return nullptr;
  action->retain();
  a->_inner = action;
  a->autorelease();
  return a;
}

RepeatForever::~RepeatForever() {
  if (_inner) _inner->release();
}

RepeatForever* RepeatForever::clone() const {
  return copyTag(RepeatForever::create(static_cast<ActionInterval*>(_inner->clone())), this);
}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  _inner->startWithTarget(target);
}

void RepeatForever::stop() {
  _inner->stop();
  Action::stop();
}

void RepeatForever::step(float dt) {
  if (!_target) return;
  _inner->step(dt);
  // Carry the time past the end into the next round, so loops keep time over many frames.
  int guard = 0;
  while (_target && _inner->isDone() && guard++ < 64) {
    float over = _inner->getElapsed() - _inner->getDuration();
    _inner->startWithTarget(_target);
    if (_inner->getDuration() <= 0.f) break;
    _inner->step(std::max(0.f, over));
  }
}

// ------------------------------------------------------------------ instants

CallFunc* CallFunc::create(std::function<void()> fn) {
  auto* a = new (std::nothrow) CallFunc();
  if (a) a->_fn = std::move(fn);
  return adopt(a, a != nullptr);
}
CallFunc* CallFunc::clone() const { return copyTag(CallFunc::create(_fn), this); }
void CallFunc::update(float) {
  if (_fn) _fn();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
  auto* a = new (std::nothrow) CallFuncN();
  if (a) a->_fn = std::move(fn);
  return adopt(a, a != nullptr);
}
CallFuncN* CallFuncN::clone() const { return copyTag(CallFuncN::create(_fn), this); }
void CallFuncN::update(float) {
  if (_fn) _fn(_target);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
  auto* a = new (std::nothrow) RemoveSelf();
  if (a) a->_cleanup = cleanup;
  return adopt(a, a != nullptr);
}
RemoveSelf* RemoveSelf::clone() const { return copyTag(RemoveSelf::create(_cleanup), this); }
void RemoveSelf::update(float) {
  if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

Show* Show::create() { return adopt(new (std::nothrow) Show(), true); }
Show* Show::clone() const { return copyTag(Show::create(), this); }
void Show::update(float) {
  if (_target) _target->setVisible(true);
}

Hide* Hide::create() { return adopt(new (std::nothrow) Hide(), true); }
Hide* Hide::clone() const { return copyTag(Hide::create(), this); }
void Hide::update(float) {
  if (_target) _target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return adopt(new (std::nothrow) ToggleVisibility(), true); }
ToggleVisibility* ToggleVisibility::clone() const { return copyTag(ToggleVisibility::create(), this); }
void ToggleVisibility::update(float) {
  if (_target) _target->setVisible(!_target->isVisible());
}

Place* Place::create(const Vec2& position) {
  auto* a = new (std::nothrow) Place();
  if (a) a->_position = position;
  return adopt(a, a != nullptr);
}
Place* Place::clone() const { return copyTag(Place::create(_position), this); }
void Place::update(float) {
  if (_target) _target->setPosition(_position);
}

// ------------------------------------------------------------------ animate

Animate* Animate::create(Animation* animation) {
  if (!animation) return nullptr;
  auto* a = new (std::nothrow) Animate();
  if (!a) return nullptr;
  a->ActionInterval::initWithDuration(animation->getDuration());
  animation->retain();
  a->_animation = animation;
  a->autorelease();
  return a;
}

Animate::~Animate() {
  if (_animation) _animation->release();
  if (_original) _original->release();
}

Animate* Animate::clone() const { return copyTag(Animate::create(_animation->clone()), this); }

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (_original) {
    _original->release();
    _original = nullptr;
  }
  if (auto* s = dynamic_cast<Sprite*>(target); s && _animation->getRestoreOriginalFrame()) {
    _original = s->getSpriteFrame();
    if (_original) _original->retain();
  }
  _lastIndex = -1;
}

void Animate::stop() {
  if (auto* s = dynamic_cast<Sprite*>(_target); s && _original && _animation->getRestoreOriginalFrame())
    s->setSpriteFrame(_original);
  ActionInterval::stop();
}

void Animate::update(float t) {
  auto* s = dynamic_cast<Sprite*>(_target);
  const auto& frames = _animation->getFrames();
  if (!s || frames.empty()) return;
  size_t n = frames.size();
  unsigned loops = std::max(1u, _animation->getLoops());
  // Each frame shows for one delay unit; the last frame of the last loop stays at the end.
  auto units = static_cast<size_t>(t * static_cast<float>(n * loops));
  size_t index = t >= 1.f ? n - 1 : units % n;
  if (static_cast<int>(index) != _lastIndex) {
    s->setSpriteFrame(frames.at(index));
    _lastIndex = static_cast<int>(index);
  }
}

// ------------------------------------------------------------------ progress

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
  auto* a = new (std::nothrow) ProgressFromTo();
  if (!a) return nullptr;
  a->ActionInterval::initWithDuration(duration);
  a->_from = fromPercentage;
  a->_to = toPercentage;
  return adopt(a, true);
}
ProgressFromTo* ProgressFromTo::clone() const { return copyTag(ProgressFromTo::create(_duration, _from, _to), this); }
ProgressFromTo* ProgressFromTo::reverse() const { return ProgressFromTo::create(_duration, _to, _from); }
void ProgressFromTo::startWithTarget(Node* target) { ActionInterval::startWithTarget(target); }
void ProgressFromTo::update(float t) {
  if (auto* p = dynamic_cast<Progressable*>(_target)) p->setPercentage(lerp(_from, _to, t));
}

ProgressTo* ProgressTo::create(float duration, float percentage) {
  auto* a = new (std::nothrow) ProgressTo();
  if (!a) return nullptr;
  a->ActionInterval::initWithDuration(duration);
  a->_to = percentage;
  return adopt(a, true);
}
ProgressTo* ProgressTo::clone() const { return copyTag(ProgressTo::create(_duration, _to), this); }
void ProgressTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (auto* p = dynamic_cast<Progressable*>(target)) _from = p->getPercentage();
}

}  // namespace eng
