#include "engine/actions/Action.h"

#include <algorithm>

namespace eng {

void Action::startWithTarget(Node* target) { m_originalTarget = m_target = target; }

void Action::stop() { m_target = nullptr; }

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float) {
    m_done = true;
    update(1.f);
}

bool ActionInterval::initWithDuration(float d) {
    m_duration = std::max(d, 0.f);
    m_elapsed = 0.f;
    m_firstTick = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0.f;
    m_firstTick = true;
}

void ActionInterval::step(float dt) {
    if (m_firstTick) {
        m_firstTick = false;
        m_elapsed = 0.f;
    }
    // The frame that starts an action counts: an action of d seconds is done after d seconds of steps.
    m_elapsed += dt;
    float t = m_duration > 0.f ? std::clamp(m_elapsed / m_duration, 0.f, 1.f) : 1.f;
    if (m_elapsed >= m_duration - kTimeEpsilon) t = 1.f;
    update(t);
}

}  // namespace eng
