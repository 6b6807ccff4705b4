/*
 * Implements the concrete actions that change a node: property changes, groups, loops, callbacks
 * and frame animation. Property actions read the target's state in startWithTarget() and have
 * update(t) write the start plus a share of the change, so each call sets an absolute value and
 * uneven frames add no drift. Sequence, Spawn and Repeat start, update and stop their children
 * themselves and never call a child's step(); RepeatForever does step its child. A callback can
 * remove the action that is running, which clears m_target, so the groups test it again after
 * updating a child.
 */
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
// Shared end of the factories: a successful object is autoreleased, so the caller must retain it
// to keep it, and a failed one is deleted. A null object from the nothrow new passes through as
// null.
template <class T>
T* adopt(T* a, bool ok) {
    if (a && ok) {
        a->autorelease();
        return a;
    }
    delete a;
    return nullptr;
}
// Carries the tag over to a clone, so lookups by tag find the copy too. The reverse() methods
// don't use it, so a reversed action starts without the tag.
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
    m_delta = delta;
    return true;
}
MoveBy* MoveBy::clone() const { return copyTag(MoveBy::create(m_duration, m_delta), this); }
MoveBy* MoveBy::reverse() const { return MoveBy::create(m_duration, -m_delta); }
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at start, not at creation, so the same action moves on from wherever the node is each
    // time it runs.
    m_start = target->getPosition();
}
void MoveBy::update(float t) {
    // Computed from the start, never from the current position: start 10 and delta 100 give 35 at
    // t = 0.25. A position set by other code during the move is overwritten on the next step.
    if (m_target) m_target->setPosition(m_start + m_delta * t);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new (std::nothrow) MoveTo();
    return adopt(a, a && a->initWithDuration(duration, position));
}
bool MoveTo::initWithDuration(float duration, const Vec2& position) {
    ActionInterval::initWithDuration(duration);
    m_end = position;
    return true;
}
MoveTo* MoveTo::clone() const { return copyTag(MoveTo::create(m_duration, m_end), this); }
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Turns the fixed destination into a delta: from x = 40 to x = 100 gives 60. The start must
    // have been read first, which the base call does.
    m_delta = m_end - m_start;
}

// ------------------------------------------------------------------ scale

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* a = new (std::nothrow) ScaleTo();
    return adopt(a, a && a->initWithDuration(duration, sx, sy));
}
bool ScaleTo::initWithDuration(float duration, float sx, float sy) {
    ActionInterval::initWithDuration(duration);
    m_endX = sx;
    m_endY = sy;
    return true;
}
ScaleTo* ScaleTo::clone() const { return copyTag(ScaleTo::create(m_duration, m_endX, m_endY), this); }
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
    // The change is worked out at start because the node's scale is not known earlier.
    m_deltaX = m_endX - m_startX;
    m_deltaY = m_endY - m_startY;
}
void ScaleTo::update(float t) {
    if (m_target) m_target->setScale(m_startX + m_deltaX * t, m_startY + m_deltaY * t);
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    auto* a = new (std::nothrow) ScaleBy();
    return adopt(a, a && a->initWithDuration(duration, sx, sy));
}
ScaleBy* ScaleBy::clone() const { return copyTag(ScaleBy::create(m_duration, m_endX, m_endY), this); }
ScaleBy* ScaleBy::reverse() const {
    // The opposite of a factor is its reciprocal, so 4 becomes 0.25. A factor of 0 has none and
    // stays 0, which avoids a division by zero.
    return ScaleBy::create(m_duration, m_endX != 0 ? 1.f / m_endX : 0.f, m_endY != 0 ? 1.f / m_endY : 0.f);
}
void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
    // Here m_endX and m_endY are factors, not final scales: a start of 2 with factor 1.5 gives a
    // delta of 1 and ends at 3.
    m_deltaX = m_startX * m_endX - m_startX;
    m_deltaY = m_startY * m_endY - m_startY;
}

// ------------------------------------------------------------------ rotate

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new (std::nothrow) RotateTo();
    return adopt(a, a && a->initWithDuration(duration, degrees));
}
bool RotateTo::initWithDuration(float duration, float degrees) {
    ActionInterval::initWithDuration(duration);
    m_end = degrees;
    return true;
}
RotateTo* RotateTo::clone() const { return copyTag(RotateTo::create(m_duration, m_end), this); }
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Turn the short way round.
    m_start = std::fmod(target->getRotation(), 360.f);
    // Example: from 350 to 10 degrees the raw difference is -340, which becomes +20, so the node
    // turns through 360 and ends at 370, the same direction as 10. A difference of exactly 180
    // keeps its sign. The final rotation therefore equals the requested one up to full turns.
    m_delta = std::fmod(m_end - m_start, 360.f);
    if (m_delta > 180.f) m_delta -= 360.f;
    if (m_delta < -180.f) m_delta += 360.f;
}
void RotateTo::update(float t) {
    if (m_target) m_target->setRotation(m_start + m_delta * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new (std::nothrow) RotateBy();
    return adopt(a, a && a->initWithDuration(duration, degrees));
}
bool RotateBy::initWithDuration(float duration, float degrees) {
    ActionInterval::initWithDuration(duration);
    m_delta = degrees;
    return true;
}
RotateBy* RotateBy::clone() const { return copyTag(RotateBy::create(m_duration, m_delta), this); }
RotateBy* RotateBy::reverse() const { return RotateBy::create(m_duration, -m_delta); }
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Not reduced to one turn, unlike RotateTo: 720 degrees really spins the node twice.
    m_start = target->getRotation();
}
void RotateBy::update(float t) {
    if (m_target) m_target->setRotation(m_start + m_delta * t);
}

// ------------------------------------------------------------------ skew

SkewTo* SkewTo::create(float duration, float sx, float sy) {
    auto* a = new (std::nothrow) SkewTo();
    return adopt(a, a && a->initWithDuration(duration, sx, sy));
}
bool SkewTo::initWithDuration(float duration, float sx, float sy) {
    ActionInterval::initWithDuration(duration);
    m_endX = sx;
    m_endY = sy;
    return true;
}
SkewTo* SkewTo::clone() const { return copyTag(SkewTo::create(m_duration, m_endX, m_endY), this); }
void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getSkewX();
    m_startY = target->getSkewY();
    m_deltaX = m_endX - m_startX;
    m_deltaY = m_endY - m_startY;
}
void SkewTo::update(float t) {
    if (!m_target) return;
    m_target->setSkewX(m_startX + m_deltaX * t);
    m_target->setSkewY(m_startY + m_deltaY * t);
}

SkewBy* SkewBy::create(float duration, float sx, float sy) {
    auto* a = new (std::nothrow) SkewBy();
    return adopt(a, a && a->initWithDuration(duration, sx, sy));
}
SkewBy* SkewBy::clone() const { return copyTag(SkewBy::create(m_duration, m_endX, m_endY), this); }
void SkewBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getSkewX();
    m_startY = target->getSkewY();
    // For SkewBy the stored values are already the change, so they are used as they are, without
    // subtracting the start.
    m_deltaX = m_endX;
    m_deltaY = m_endY;
}

// ------------------------------------------------------------------ bezier

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* a = new (std::nothrow) BezierBy();
    return adopt(a, a && a->initWithDuration(duration, config));
}
bool BezierBy::initWithDuration(float duration, const BezierConfig& config) {
    ActionInterval::initWithDuration(duration);
    m_config = config;
    return true;
}
BezierBy* BezierBy::clone() const { return copyTag(BezierBy::create(m_duration, m_config), this); }
void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}
void BezierBy::update(float t) {
    if (!m_target) return;
    // Cubic Bezier weights; the term for the start drops out because the start is the origin. At t
    // = 0.5 both control points weigh 0.375 and the end 0.125, and at t = 1 just the end is left.
    float u = 1.f - t;
    // From the start (0) through both control points to the end, all relative to the start.
    Vec2 p = m_config.controlPoint_1 * (3 * u * u * t) + m_config.controlPoint_2 * (3 * u * t * t) +
             m_config.endPosition * (t * t * t);
    m_target->setPosition(m_start + p);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* a = new (std::nothrow) BezierTo();
    bool ok = a && a->initWithDuration(duration, config);
    // Keeps the node-space points apart from m_config, which each start overwrites with relative
    // ones. Cloning and restarting therefore work from the original points, whatever position an
    // earlier run began at.
    if (ok) a->m_absolute = config;
    return adopt(a, ok);
}
BezierTo* BezierTo::clone() const { return copyTag(BezierTo::create(m_duration, m_absolute), this); }
void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // Made relative to the start because BezierBy::update() adds m_start to its result.
    m_config.controlPoint_1 = m_absolute.controlPoint_1 - m_start;
    m_config.controlPoint_2 = m_absolute.controlPoint_2 - m_start;
    m_config.endPosition = m_absolute.endPosition - m_start;
}

// ------------------------------------------------------------------ fade and tint

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new (std::nothrow) FadeTo();
    return adopt(a, a && a->initWithDuration(duration, opacity));
}
bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    ActionInterval::initWithDuration(duration);
    m_to = opacity;
    return true;
}
FadeTo* FadeTo::clone() const { return copyTag(FadeTo::create(m_duration, m_to), this); }
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getOpacity();
}
void FadeTo::update(float t) {
    // Rounded rather than cut off: halfway from 0 to 255 is 127.5, which gives 128.
    if (m_target) m_target->setOpacity(static_cast<uint8_t>(std::lround(lerp(m_from, m_to, t))));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new (std::nothrow) FadeIn();
    // Fades up from the opacity the node has at start, not from 0; a node that is already opaque
    // shows no change.
    return adopt(a, a && a->initWithDuration(duration, 255));
}
FadeIn* FadeIn::clone() const { return copyTag(FadeIn::create(m_duration), this); }
// The reverse is a full fade to 0, not a return to the opacity the node had before.
FadeTo* FadeIn::reverse() const { return FadeOut::create(m_duration); }

FadeOut* FadeOut::create(float duration) {
    auto* a = new (std::nothrow) FadeOut();
    return adopt(a, a && a->initWithDuration(duration, 0));
}
FadeOut* FadeOut::clone() const { return copyTag(FadeOut::create(m_duration), this); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(m_duration); }

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    auto* a = new (std::nothrow) TintTo();
    return adopt(a, a && a->initWithDuration(duration, r, g, b));
}
bool TintTo::initWithDuration(float duration, uint8_t r, uint8_t g, uint8_t b) {
    ActionInterval::initWithDuration(duration);
    m_to = {r, g, b};
    return true;
}
TintTo* TintTo::clone() const { return copyTag(TintTo::create(m_duration, m_to.r, m_to.g, m_to.b), this); }
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}
void TintTo::update(float t) {
    if (!m_target) return;
    // Blends one channel; with t in [0, 1] the result stays between the two bytes, so the cast
    // cannot overflow.
    auto c = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(lerp(a, b, t))); };
    m_target->setColor({c(m_from.r, m_to.r), c(m_from.g, m_to.g), c(m_from.b, m_to.b)});
}

TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    auto* a = new (std::nothrow) TintBy();
    return adopt(a, a && a->initWithDuration(duration, dr, dg, db));
}
bool TintBy::initWithDuration(float duration, int16_t dr, int16_t dg, int16_t db) {
    ActionInterval::initWithDuration(duration);
    m_dr = dr;
    m_dg = dg;
    m_db = db;
    return true;
}
TintBy* TintBy::clone() const { return copyTag(TintBy::create(m_duration, m_dr, m_dg, m_db), this); }
TintBy* TintBy::reverse() const {
    // Negating an int16_t promotes it to int, hence the casts back.
    return TintBy::create(m_duration, static_cast<int16_t>(-m_dr), static_cast<int16_t>(-m_dg),
                          static_cast<int16_t>(-m_db));
}
void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}
void TintBy::update(float t) {
    if (!m_target) return;
    auto c = [t](uint8_t a, int16_t d) {
        // The sum may leave the byte range, so it is clamped before the cast, which would
        // otherwise wrap: 200 with a change of 100 is 250 at t = 0.5 and 255, not 300, at the end.
        // After such clamping, reverse() doesn't lead back to the first colour: 255 - 100 is 155.
        return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(a + d * t)), 0, 255));
    };
    m_target->setColor({c(m_from.r, m_dr), c(m_from.g, m_dg), c(m_from.b, m_db)});
}

// ------------------------------------------------------------------ delay

DelayTime* DelayTime::create(float duration) {
    auto* a = new (std::nothrow) DelayTime();
    return adopt(a, a && a->initWithDuration(duration));
}
DelayTime* DelayTime::clone() const { return copyTag(DelayTime::create(m_duration), this); }

// ------------------------------------------------------------------ sequence

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions) {
    auto* a = new (std::nothrow) Sequence();
    return adopt(a, a && a->initWithActions(actions));
}

// Reads up to the first null, so a list may end with one; anything after it is ignored.
Sequence* Sequence::createWithList(std::initializer_list<FiniteTimeAction*> actions) {
    Vector<FiniteTimeAction*> v;
    for (FiniteTimeAction* x : actions) {
        if (!x) break;
        v.pushBack(x);
    }
    return create(v);
}

bool Sequence::initWithActions(const Vector<FiniteTimeAction*>& actions) {
    m_actions = actions;
    // m_ends holds the running sum of durations, the time at which each child ends. Durations of
    // 1, 0 and 2 give ends of 1, 1 and 3 and a total of 3. The durations are read just here, so
    // changing a child's duration later doesn't move these times.
    m_ends.clear();
    float total = 0.f;
    for (FiniteTimeAction* a : m_actions) {
        total += a->getDuration();
        m_ends.push_back(total);
    }
    ActionInterval::initWithDuration(total);
    return true;
}

Sequence* Sequence::clone() const {
    Vector<FiniteTimeAction*> copies;
    // Children are cloned too, since each holds the state of its own run and can serve one target
    // at a time.
    for (FiniteTimeAction* a : m_actions) copies.pushBack(static_cast<FiniteTimeAction*>(a->clone()));
    return copyTag(Sequence::create(copies), this);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No child is started yet. Each starts when its turn comes in update(), so a move reads the
    // position its predecessors left behind.
    m_current = 0;
    m_currentStarted = false;
}

void Sequence::stop() {
    // Stops the child in progress, if there is one; the finished ones were stopped by update().
    // The target is cleared last, and that is how update() notices a removal.
    if (m_current < m_actions.size() && m_currentStarted) m_actions.at(m_current)->stop();
    m_currentStarted = false;
    ActionInterval::stop();
}

// Maps t onto the children's timeline. With durations 1 and 2, t = 0.5 is time 1.5: the first
// child gets update(1) and is stopped, and the second gets (1.5 - 1) / 2 = 0.25. One long frame
// can finish several children, and none is skipped, so callbacks between them still run in order.
void Sequence::update(float t) {
    Node* target = m_target;
    if (!target) return;
    float now = t * m_duration;
    // At the end every remaining child is finished without comparing times, so a rounding error in
    // t * m_duration can't leave the last one open.
    bool atEnd = t >= 1.f;
    // Finish every action whose time has passed, in order, then move the current one along.
    while (m_current < m_actions.size()) {
        FiniteTimeAction* a = m_actions.at(m_current);
        float start = m_current == 0 ? 0.f : m_ends[m_current - 1];
        float end = m_ends[m_current];
        if (!m_currentStarted) {
            a->startWithTarget(target);
            m_currentStarted = true;
        }
        if (atEnd || now >= end) {
            a->update(1.f);
            // Here stop() has already stopped this child, so neither it nor the position in the
            // list may be touched again.
            if (!m_target) return;  // the action stopped this sequence (a callback removed it)
            a->stop();
            ++m_current;
            m_currentStarted = false;
            continue;
        }
        float d = end - start;
        // A child without duration gets 1, which also avoids dividing by zero.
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
    m_actions = actions;
    float longest = 0.f;
    // Lasts as long as its longest child; shorter ones finish early and are tracked in m_finished.
    for (FiniteTimeAction* a : m_actions) longest = std::max(longest, a->getDuration());
    ActionInterval::initWithDuration(longest);
    return true;
}

Spawn* Spawn::clone() const {
    Vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* a : m_actions) copies.pushBack(static_cast<FiniteTimeAction*>(a->clone()));
    return copyTag(Spawn::create(copies), this);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_finished.assign(m_actions.size(), false);
    // All children start before the first update, so they read the same untouched state of the
    // node, unlike the children of a Sequence.
    for (FiniteTimeAction* a : m_actions) a->startWithTarget(target);
}

void Spawn::stop() {
    // Finished children were stopped when they ended and are skipped. The size test covers a stop
    // before the first start, when m_finished is still empty.
    for (size_t i = 0; i < m_actions.size(); ++i)
        if (i < m_finished.size() && !m_finished[i]) m_actions.at(i)->stop();
    ActionInterval::stop();
}

// Converts the group's time to each child's own: with durations 1 and 2, t = 0.75 is time 1.5,
// which finishes the first child and puts the second at 0.75.
void Spawn::update(float t) {
    float now = t * m_duration;
    for (size_t i = 0; i < m_actions.size(); ++i) {
        // Tested on each pass, because the child updated just before may have removed the whole
        // group.
        if (!m_target) return;
        if (m_finished[i]) continue;
        FiniteTimeAction* a = m_actions.at(i);
        float d = a->getDuration();
        float local = d > 0.f ? std::clamp(now / d, 0.f, 1.f) : 1.f;
        // Forces the longest child to finish even if rounding left its share slightly below 1.
        if (t >= 1.f) local = 1.f;
        a->update(local);
        if (local >= 1.f) {
            m_finished[i] = true;
            a->stop();
        }
    }
}

// ------------------------------------------------------------------ repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    auto* a = new (std::nothrow) Repeat();
    if (!a) return nullptr;
    // A child of 0.5 seconds repeated 3 times lasts 1.5 seconds. With 0 times the duration is 0,
    // the child is never started and isDone() is true from the beginning.
    a->ActionInterval::initWithDuration(action->getDuration() * static_cast<float>(times));
    action->retain();
    a->m_inner = action;
    a->m_times = times;
    a->autorelease();
    return a;
}

Repeat::~Repeat() {
    if (m_inner) m_inner->release();
}

Repeat* Repeat::clone() const {
    return copyTag(Repeat::create(static_cast<FiniteTimeAction*>(m_inner->clone()), m_times), this);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    if (m_times > 0) m_inner->startWithTarget(target);
}

void Repeat::stop() {
    // The child is running just while rounds are left; after the last one update() has stopped it
    // and not started it again.
    if (m_completed < m_times) m_inner->stop();
    ActionInterval::stop();
}

bool Repeat::isDone() const { return m_completed >= m_times || ActionInterval::isDone(); }

void Repeat::update(float t) {
    if (!m_target || m_times == 0) return;
    // The whole part of total is the number of finished rounds and the rest is the progress in the
    // current one. With 3 times, t = 0.5 gives 1.5: one round is completed and the next is at 0.5.
    float total = t * static_cast<float>(m_times);
    // At t = 1 the count is taken directly, so rounding cannot lose the last round.
    unsigned whole = t >= 1.f ? m_times : std::min(m_times, static_cast<unsigned>(total));
    while (m_completed < whole) {
        m_inner->update(1.f);
        if (!m_target) return;
        m_inner->stop();
        ++m_completed;
        // A fresh start lets the child read the node's state again, so a repeated MoveBy goes
        // further each round. After the last round it is left stopped.
        if (m_completed < m_times) m_inner->startWithTarget(m_target);
    }
    if (m_completed < m_times) m_inner->update(total - static_cast<float>(m_completed));
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* a = new (std::nothrow) RepeatForever();
    if (!a) return nullptr;
    action->retain();
    a->m_inner = action;
    a->autorelease();
    return a;
}

RepeatForever::~RepeatForever() {
    if (m_inner) m_inner->release();
}

RepeatForever* RepeatForever::clone() const {
    return copyTag(RepeatForever::create(static_cast<ActionInterval*>(m_inner->clone())), this);
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    m_inner->stop();
    Action::stop();
}

// The child keeps its own clock here. With a duration of 1 and 0.95 elapsed, a step of 0.1 ends
// 0.05 late, so the child is restarted and stepped by 0.05.
void RepeatForever::step(float dt) {
    if (!m_target) return;
    m_inner->step(dt);
    // Carry the time past the end into the next round, so loops keep time over many frames.
    int guard = 0;
    // At most 64 restarts per step bound the work of one very long frame; time still left stays in
    // the child's elapsed time and is used on the next step. The target is tested because a
    // callback in the child may have removed this action.
    while (m_target && m_inner->isDone() && guard++ < 64) {
        float over = m_inner->getElapsed() - m_inner->getDuration();
        m_inner->startWithTarget(m_target);
        // A child without duration is done after each step, so it runs once per frame instead of
        // spinning up to the limit.
        if (m_inner->getDuration() <= 0.f) break;
        // Within kTimeEpsilon a child is done slightly before its duration, which makes the excess
        // negative; it then counts as 0.
        m_inner->step(std::max(0.f, over));
    }
}

// ------------------------------------------------------------------ instants

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new (std::nothrow) CallFunc();
    if (a) a->m_fn = std::move(fn);
    return adopt(a, a != nullptr);
}
CallFunc* CallFunc::clone() const { return copyTag(CallFunc::create(m_fn), this); }
void CallFunc::update(float) {
    // An empty function is skipped, since calling one throws std::bad_function_call.
    if (m_fn) m_fn();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    auto* a = new (std::nothrow) CallFuncN();
    if (a) a->m_fn = std::move(fn);
    return adopt(a, a != nullptr);
}
CallFuncN* CallFuncN::clone() const { return copyTag(CallFuncN::create(m_fn), this); }
void CallFuncN::update(float) {
    // Passes the node the action runs on, so one callback can serve clones on different nodes.
    if (m_fn) m_fn(m_target);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new (std::nothrow) RemoveSelf();
    if (a) a->m_cleanup = cleanup;
    return adopt(a, a != nullptr);
}
RemoveSelf* RemoveSelf::clone() const { return copyTag(RemoveSelf::create(m_cleanup), this); }
void RemoveSelf::update(float) {
    // Run through the action manager, the node outlives its removal from the parent: the manager's
    // entry holds a reference until its next purge.
    if (m_target) m_target->removeFromParentAndCleanup(m_cleanup);
}

Show* Show::create() { return adopt(new (std::nothrow) Show(), true); }
Show* Show::clone() const { return copyTag(Show::create(), this); }
void Show::update(float) {
    if (m_target) m_target->setVisible(true);
}

Hide* Hide::create() { return adopt(new (std::nothrow) Hide(), true); }
Hide* Hide::clone() const { return copyTag(Hide::create(), this); }
void Hide::update(float) {
    if (m_target) m_target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return adopt(new (std::nothrow) ToggleVisibility(), true); }
ToggleVisibility* ToggleVisibility::clone() const { return copyTag(ToggleVisibility::create(), this); }
void ToggleVisibility::update(float) {
    // Depends on the state at that moment, so running it twice restores the visibility.
    if (m_target) m_target->setVisible(!m_target->isVisible());
}

Place* Place::create(const Vec2& position) {
    auto* a = new (std::nothrow) Place();
    if (a) a->m_position = position;
    return adopt(a, a != nullptr);
}
Place* Place::clone() const { return copyTag(Place::create(m_position), this); }
void Place::update(float) {
    if (m_target) m_target->setPosition(m_position);
}

// ------------------------------------------------------------------ animate

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* a = new (std::nothrow) Animate();
    if (!a) return nullptr;
    a->ActionInterval::initWithDuration(animation->getDuration());
    // Shared with the caller and kept until the destructor; clone() copies the animation instead.
    animation->retain();
    a->m_animation = animation;
    a->autorelease();
    return a;
}

Animate::~Animate() {
    if (m_animation) m_animation->release();
    if (m_original) m_original->release();
}

Animate* Animate::clone() const { return copyTag(Animate::create(m_animation->clone()), this); }

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A restart drops the frame saved by the previous run before saving the current one.
    if (m_original) {
        m_original->release();
        m_original = nullptr;
    }
    if (auto* s = dynamic_cast<Sprite*>(target); s && m_animation->getRestoreOriginalFrame()) {
        m_original = s->getSpriteFrame();
        // getSpriteFrame() may return a frame made up for this call and autoreleased, so it must
        // be retained to last until stop().
        if (m_original) m_original->retain();
    }
    // Matches no frame index, so the first update sets a frame even when that is index 0.
    m_lastIndex = -1;
}

void Animate::stop() {
    // The saved frame is put back before the base stop() clears m_target, through which the sprite
    // is reached.
    if (auto* s = dynamic_cast<Sprite*>(m_target); s && m_original && m_animation->getRestoreOriginalFrame())
        s->setSpriteFrame(m_original);
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* s = dynamic_cast<Sprite*>(m_target);
    const auto& frames = m_animation->getFrames();
    // A target that is not a Sprite, or an animation without frames, just lets the time pass.
    if (!s || frames.empty()) return;
    size_t n = frames.size();
    // A loop count of 0 is played as one loop.
    unsigned loops = std::max(1u, m_animation->getLoops());
    // Each frame shows for one delay unit; the last frame of the last loop stays at the end.
    auto units = static_cast<size_t>(t * static_cast<float>(n * loops));
    // With 4 frames and 2 loops, t = 0.6 gives unit 4, the first frame of the second loop. At t =
    // 1 the unit would be 8 and wrap to frame 0, so the last frame is chosen explicitly.
    size_t index = t >= 1.f ? n - 1 : units % n;
    // The sprite is touched just when the index changes, not on each step.
    if (static_cast<int>(index) != m_lastIndex) {
        s->setSpriteFrame(frames.at(index));
        m_lastIndex = static_cast<int>(index);
    }
}

// ------------------------------------------------------------------ progress

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto* a = new (std::nothrow) ProgressFromTo();
    if (!a) return nullptr;
    a->ActionInterval::initWithDuration(duration);
    a->m_from = fromPercentage;
    a->m_to = toPercentage;
    return adopt(a, true);
}
ProgressFromTo* ProgressFromTo::clone() const {
    return copyTag(ProgressFromTo::create(m_duration, m_from, m_to), this);
}
ProgressFromTo* ProgressFromTo::reverse() const { return ProgressFromTo::create(m_duration, m_to, m_from); }
void ProgressFromTo::startWithTarget(Node* target) { ActionInterval::startWithTarget(target); }
void ProgressFromTo::update(float t) {
    // The cast goes from the node to a separate interface; a target that doesn't implement it is
    // left alone.
    if (auto* p = dynamic_cast<Progressable*>(m_target)) p->setPercentage(lerp(m_from, m_to, t));
}

ProgressTo* ProgressTo::create(float duration, float percentage) {
    auto* a = new (std::nothrow) ProgressTo();
    if (!a) return nullptr;
    a->ActionInterval::initWithDuration(duration);
    a->m_to = percentage;
    return adopt(a, true);
}
ProgressTo* ProgressTo::clone() const { return copyTag(ProgressTo::create(m_duration, m_to), this); }
void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The starting percentage is read from the target on each start, so the bar goes on from what
    // it shows.
    if (auto* p = dynamic_cast<Progressable*>(target)) m_from = p->getPercentage();
}

}  // namespace eng
