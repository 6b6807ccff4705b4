/*
 * Wraps an interval action and bends its progress: update passes t through the subclass's ease
 * curve and hands the result to the inner action. The wrapper takes over the inner action's
 * duration and forwards start and stop to it, so only the pace changes. It holds one reference to
 * the inner action from initWithAction until its destructor.
 */
#include "engine/actions/Ease.h"

#include <cmath>
#include <new>

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979323846f;

}  // namespace

// The pointer is null when initWithAction refused a null action and ENG_EASE_CREATE deletes the
// new object.
ActionEase::~ActionEase() {
    if (m_inner) m_inner->release();
}

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    ActionInterval::initWithDuration(action->getDuration());
    // Retained before the old one is released, so passing the action already held can't destroy
    // it.
    action->retain();
    if (m_inner) m_inner->release();
    m_inner = action;
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

// Undoes startWithTarget in reverse order, the inner action first.
void ActionEase::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

// The eased value can leave the range 0 to 1 with the elastic curves, so the inner action must
// cope with that.
void ActionEase::update(float t) { m_inner->update(ease(t)); }

// Forms the whole body of a create: it expects a parameter named action and returns by itself. The
// extra statement sets the curve's parameter after a successful init. The result is autoreleased,
// so a caller that keeps it must retain it.
#define ENG_EASE_CREATE(T, ...)             \
    T* a = new (std::nothrow) T();          \
    if (!a || !a->initWithAction(action)) { \
        delete a;                           \
        return nullptr;                     \
    }                                       \
    __VA_ARGS__;                            \
    a->autorelease();                       \
    return a;

EaseIn* EaseIn::create(ActionInterval* action,
                       float rate){ENG_EASE_CREATE(EaseIn, a->m_rate = rate)} EaseIn* EaseIn::clone() const {
    // The inner action is cloned too, so the copies share no running state.
    return EaseIn::create(static_cast<ActionInterval*>(m_inner->clone()), m_rate);
}
float EaseIn::ease(float t) const { return std::pow(t, m_rate); }

EaseOut* EaseOut::create(ActionInterval* action,
                         float rate){ENG_EASE_CREATE(EaseOut, a->m_rate = rate)} EaseOut* EaseOut::clone() const {
    return EaseOut::create(static_cast<ActionInterval*>(m_inner->clone()), m_rate);
}
// The inverse of EaseIn: with rate 2, 0.25 becomes 0.5.
float EaseOut::ease(float t) const { return std::pow(t, 1.f / m_rate); }

EaseInOut* EaseInOut::create(ActionInterval* action, float rate){
        ENG_EASE_CREATE(EaseInOut, a->m_rate = rate)} EaseInOut* EaseInOut::clone() const {
    return EaseInOut::create(static_cast<ActionInterval*>(m_inner->clone()), m_rate);
}
// Two mirrored halves that meet at 0.5. With rate 2, 0.25 gives 0.125 and 0.75 gives 0.875.
float EaseInOut::ease(float t) const {
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(t, m_rate);
    return 1.f - 0.5f * std::pow(2.f - t, m_rate);
}

EaseSineOut* EaseSineOut::create(ActionInterval* action){
        ENG_EASE_CREATE(EaseSineOut, (void)0)} EaseSineOut* EaseSineOut::clone() const {
    return EaseSineOut::create(static_cast<ActionInterval*>(m_inner->clone()));
}
float EaseSineOut::ease(float t) const { return std::sin(t * kPi * 0.5f); }

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action){
        ENG_EASE_CREATE(EaseExponentialOut, (void)0)} EaseExponentialOut* EaseExponentialOut::clone() const {
    return EaseExponentialOut::create(static_cast<ActionInterval*>(m_inner->clone()));
}
// The formula reaches only about 0.999 at t = 1, so the end is set exactly.
float EaseExponentialOut::ease(float t) const { return t >= 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * t); }

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period){
        ENG_EASE_CREATE(EaseElasticIn, a->m_period = period)} EaseElasticIn* EaseElasticIn::clone() const {
    return EaseElasticIn::create(static_cast<ActionInterval*>(m_inner->clone()), m_period);
}
float EaseElasticIn::ease(float t) const {
    // The formula is slightly off at one end, so both ends are returned as they are.
    if (t <= 0.f || t >= 1.f) return t;
    float s = m_period / 4.f;
    t -= 1.f;
    return -std::pow(2.f, 10.f * t) * std::sin((t - s) * kPi * 2.f / m_period);
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period){
        ENG_EASE_CREATE(EaseElasticOut, a->m_period = period)} EaseElasticOut* EaseElasticOut::clone() const {
    return EaseElasticOut::create(static_cast<ActionInterval*>(m_inner->clone()), m_period);
}
float EaseElasticOut::ease(float t) const {
    if (t <= 0.f || t >= 1.f) return t;
    // A quarter period of shift makes the sine -1 at t = 0, so the curve starts from 0. With
    // period 0.3, t = 0.15 gives about 1.35, well past the end.
    float s = m_period / 4.f;
    return std::pow(2.f, -10.f * t) * std::sin((t - s) * kPi * 2.f / m_period) + 1.f;
}

}  // namespace eng
