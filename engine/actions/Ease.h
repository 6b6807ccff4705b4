/*
 * Declares interval actions that wrap another interval action and differ in the curve their ease()
 * applies to progress. The shared base holds the wrapped action and overrides the start, stop and
 * update hooks, so a concrete class adds a curve, a create() and a clone(). Rate or period, where
 * a curve has one, is stored beside it.
 */
#pragma once
// Easing: the inner action runs along a curve of its own time.
#include "engine/actions/Action.h"

namespace eng {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // Lends the pointer without retaining it; null until an inner action has been set.
    ActionInterval* getInnerAction() const { return m_inner; }
    // Pure, so this class and EaseRateAction stay abstract; a new curve must override it.
    virtual float ease(float t) const = 0;

protected:
    bool initWithAction(ActionInterval* action);
    // A plain pointer, not a RefPtr: any reference taken on it must be released by hand.
    ActionInterval* m_inner = nullptr;
};

class EaseRateAction : public ActionEase {
public:
    float getRate() const { return m_rate; }

protected:
    // There is no public setter; 2 stands until a derived class assigns another rate.
    float m_rate = 2.f;
};

class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    float ease(float t) const override;
};

class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    float ease(float t) const override;
};

class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override;
    float ease(float t) const override;
};

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    EaseSineOut* clone() const override;
    float ease(float t) const override;
};

// Fast at first, slowing down exponentially towards the end.
class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* action);
    EaseExponentialOut* clone() const override;
    float ease(float t) const override;
};

class EaseElasticIn : public ActionEase {
public:
    static EaseElasticIn* create(ActionInterval* action, float period = 0.3f);
    EaseElasticIn* clone() const override;
    float ease(float t) const override;

private:
    // Same default as the period argument of create(); change the two together.
    float m_period = 0.3f;
};

class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
    EaseElasticOut* clone() const override;
    float ease(float t) const override;

private:
    float m_period = 0.3f;
};

}  // namespace eng
