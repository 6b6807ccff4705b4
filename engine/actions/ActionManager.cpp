/*
 * Steps the actions of all targets once per frame and keeps actions and targets alive while they
 * are needed. Each target has one entry, reachable by node through a map and by age through an
 * ordered list. Callbacks may add or remove actions in the middle of a step, so removal empties a
 * slot and the lists are compacted by purge() when no loop is walking them. The m_updating flag
 * marks such a loop.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/2d/Node.h"
#include "engine/actions/Action.h"

namespace eng {

ActionManager::~ActionManager() {
    // Stops and releases what still runs, so the targets' references are given back too.
    removeAllActions();
    purge();
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = m_targets.find(target);
    return it == m_targets.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* e = find(target);
    if (!e) {
        // The paused argument counts just for a new entry; a target that already has one keeps its
        // current state.
        e = new Entry{target, {}, paused};
        target->retain();
        m_targets.emplace(target, e);
        m_order.push_back(e);
    }
    action->retain();
    e->actions.push_back(action);
    // Starts at once, even on a paused target, so start values are read now and not when the
    // target resumes.
    action->startWithTarget(target);
}

void ActionManager::dropAction(Entry& e, size_t index) {
    Action* a = e.actions[index];
    if (!a) return;
    // The slot is emptied before stop() and release(), so calls that come back in here no longer
    // find the action and cannot drop it twice.
    e.actions[index] = nullptr;
    // A removed action is stopped, so a sequence whose callback removed it goes no further.
    if (a->getTarget()) a->stop();
    a->release();
    if (!m_updating) purge();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (Entry* e : m_order) {
        for (size_t i = 0; i < e->actions.size(); ++i) {
            if (e->actions[i] == action) {
                dropAction(*e, i);
                // Must return here: outside an update, dropAction() has purged and may have
                // deleted this entry and changed m_order.
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            dropAction(*e, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    Entry* e = find(target);
    if (!e) return;
    bool was = m_updating;
    // Holds back the purge inside dropAction(), which could delete the entry or shift its slots
    // under this loop. The old value is restored, so a call made from within update() leaves the
    // purge to update().
    m_updating = true;
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i] && e->actions[i]->getTag() == tag) dropAction(*e, i);
    m_updating = was;
    if (!m_updating) purge();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Entry* e = find(target);
    if (!e) return;
    bool was = m_updating;
    m_updating = true;
    for (size_t i = 0; i < e->actions.size(); ++i) dropAction(*e, i);
    m_updating = was;
    if (!m_updating) purge();
}

void ActionManager::removeAllActions() {
    bool was = m_updating;
    m_updating = true;
    for (Entry* e : m_order)
        for (size_t i = 0; i < e->actions.size(); ++i) dropAction(*e, i);
    m_updating = was;
    if (!m_updating) purge();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* e = find(target);
    if (!e) return 0;
    return static_cast<size_t>(std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a; }));
}

std::vector<Action*> ActionManager::getActionsOfTarget(const Node* target) const {
    std::vector<Action*> running;
    if (Entry* e = find(target)) {
        for (Action* a : e->actions)
            if (a) running.push_back(a);
    }
    return running;
}

size_t ActionManager::getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const {
    Entry* e = find(target);
    if (!e) return 0;
    return static_cast<size_t>(
            std::count_if(e->actions.begin(), e->actions.end(), [tag](Action* a) { return a && a->getTag() == tag; }));
}

void ActionManager::pauseTarget(const Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

void ActionManager::purge() {
    // Entries without actions go, and with them the reference on their target; releasing a target
    // may delete it and, through its destructor, call back in here.
    std::vector<Node*> toRelease;
    for (auto it = m_order.begin(); it != m_order.end();) {
        Entry* e = *it;
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
        if (e->actions.empty()) {
            m_targets.erase(e->target);
            toRelease.push_back(e->target);
            delete e;
            it = m_order.erase(it);
        } else {
            ++it;
        }
    }
    // Done last, when the map and the list are consistent again and no iterator is in use.
    for (Node* n : toRelease) n->release();
}

void ActionManager::update(float dt) {
    m_updating = true;
    // Only what runs at the start of the frame steps this frame; actions added meanwhile start next frame.
    size_t targetCount = m_order.size();
    // Indexes, not iterators: a callback that adds actions can make either vector reallocate.
    for (size_t ti = 0; ti < targetCount; ++ti) {
        Entry* e = m_order[ti];
        if (e->paused) continue;
        size_t count = e->actions.size();
        for (size_t i = 0; i < count; ++i) {
            Action* a = e->actions[i];
            if (!a) continue;
            a->retain();  // a callback inside may remove it
            a->step(dt);
            // The slot no longer holds the action if its own callback removed it, and then its
            // reference is already gone.
            if (e->actions[i] == a && a->isDone()) dropAction(*e, i);
            a->release();
            // A callback may pause its own target; the remaining actions then wait as well.
            if (e->paused) break;
        }
    }
    m_updating = false;
    purge();
}

}  // namespace eng
