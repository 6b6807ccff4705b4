#pragma once
// Actions change a node over time. An action runs on one target at a time; clone() makes a fresh
// copy to run elsewhere.
#include "engine/base/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual Action* clone() const = 0;
    virtual Action* reverse() const { return nullptr; }

    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    virtual void stop();
    // Called once per frame with the frame's time.
    virtual void step(float dt) = 0;
    // The action's state at `t` in [0, 1].
    virtual void update(float t) { (void)t; }

    Node* getTarget() const { return m_target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    void setTarget(Node* target) { m_target = target; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Action() = default;
    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    int m_tag = kInvalidTag;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float d) { m_duration = d; }

protected:
    float m_duration = 0.f;
};

// An action that completes at once on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return m_done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    bool m_done = false;
};

// An action that runs over its duration.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float d);
    // Sums of float frame times fall a hair short of round durations; that hair still counts as done.
    static constexpr float kTimeEpsilon = 1e-5f;
    bool isDone() const override { return !m_firstTick && m_elapsed >= m_duration - kTimeEpsilon; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    float getElapsed() const { return m_elapsed; }

protected:
    float m_elapsed = 0.f;
    bool m_firstTick = true;
};

}  // namespace eng
