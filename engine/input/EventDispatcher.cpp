/*
 * Delivers touches and keys to registered listeners. Each listener is retained in m_listeners from
 * registration until removal, and adding one that is already registered does nothing. A touch runs
 * through the listeners in an order rebuilt for every event from the fixed priorities and the
 * drawing order of the running scene; who claims it on begin decides who can get its later phases.
 * Keys skip that ordering and go by registration serial alone. Both paths work on a retained
 * snapshot, so callbacks may add or remove listeners during delivery.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/input/Touch.h"

namespace eng {

// m_touches holds a reference to each touch still in progress, which has to be given back here.
EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
    for (Touch* t : m_touches) t->release();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->m_registered) return;
    listener->retain();
    listener->m_registered = true;
    listener->m_node = node;
    listener->m_fixedPriority = 0;
    listener->m_serial = ++m_serial;
    // A listener on a node that is not running yet starts paused, and
    // resumeEventListenersForTarget() has to clear that before new touches or keys reach it.
    listener->m_paused = !node->isRunning();
    m_listeners.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || listener->m_registered) return;
    listener->retain();
    listener->m_registered = true;
    listener->m_node = nullptr;
    // 0 belongs to scene-graph listeners; a fixed listener asking for it comes right after them.
    listener->m_fixedPriority = priority == 0 ? 1 : priority;
    listener->m_serial = ++m_serial;
    listener->m_paused = false;
    m_listeners.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it == m_listeners.end()) return;
    m_listeners.erase(it);
    listener->m_registered = false;
    listener->m_node = nullptr;
    // Released last, since this may be the final reference and the lines above still write to the
    // listener.
    listener->release();
}

namespace {
bool isUnder(const Node* node, const Node* root) {
    for (const Node* n = node; n; n = n->getParent())
        if (n == root) return true;
    return false;
}
}  // namespace

void EventDispatcher::removeEventListenersForTarget(const Node* node, bool recursive) {
    // Gathered first, because removeEventListener() erases from the list this loop walks. Fixed
    // listeners have no node and are left alone.
    std::vector<EventListener*> gone;
    for (EventListener* l : m_listeners)
        if (l->m_node && (l->m_node == node || (recursive && isUnder(l->m_node, node)))) gone.push_back(l);
    for (EventListener* l : gone) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    // The list is emptied before any release, so a destructor that calls back into the dispatcher
    // finds no half-removed entries.
    auto all = std::move(m_listeners);
    m_listeners.clear();
    for (EventListener* l : all) {
        l->m_registered = false;
        l->m_node = nullptr;
        l->release();
    }
}

void EventDispatcher::pauseEventListenersForTarget(const Node* node, bool recursive) {
    for (EventListener* l : m_listeners)
        if (l->m_node && (l->m_node == node || (recursive && isUnder(l->m_node, node)))) l->m_paused = true;
}

void EventDispatcher::resumeEventListenersForTarget(const Node* node, bool recursive) {
    for (EventListener* l : m_listeners)
        if (l->m_node && (l->m_node == node || (recursive && isUnder(l->m_node, node)))) l->m_paused = false;
}

// Asked right before a call, not when the list is built, so a listener disabled or removed by an
// earlier callback in the same event is passed over.
bool EventDispatcher::isActive(const EventListener* l) const {
    return l->m_registered && l->m_enabled && !l->m_paused && (!l->m_node || l->m_node->isRunning());
}

// Recursive walk that lists nodes from bottom to top. The loops over negative z stop at the first
// child that is not negative, so they depend on ascending z order. Children at z -1 and 0 with
// protected children at -1 and 2 give: child -1, protected -1, node, protected 2, child 0.
void EventDispatcher::collect(Node* node, std::vector<Node*>& order) {
    // The drawing order: children below zero, the node, then the rest.
    node->sortAllChildren();
    const auto& kids = node->getChildren().data();
    const auto& parts = node->getProtectedChildren().data();
    size_t i = 0, j = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) collect(kids[i], order);
    for (; j < parts.size() && parts[j]->getLocalZOrder() < 0; ++j) collect(parts[j], order);
    order.push_back(node);
    for (; j < parts.size(); ++j) collect(parts[j], order);
    for (; i < kids.size(); ++i) collect(kids[i], order);
}

// Joins negative fixed priorities, then scene-graph listeners, then positive fixed ones. Within a
// fixed group the lower number comes first, and of two equals the newer. Scene-graph listeners
// whose node is not in the running scene are left out.
std::vector<EventListener*> EventDispatcher::orderedListeners(EventListener::Type type) {
    std::vector<EventListener*> fixedBefore, graph, fixedAfter;
    bool anyGraph = false;
    for (EventListener* l : m_listeners) {
        if (l->m_type != type) continue;
        if (l->m_node)
            anyGraph = true;
        else
            (l->m_fixedPriority < 0 ? fixedBefore : fixedAfter).push_back(l);
    }
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        return a->m_fixedPriority < b->m_fixedPriority ||
               (a->m_fixedPriority == b->m_fixedPriority && a->m_serial > b->m_serial);
    };
    std::stable_sort(fixedBefore.begin(), fixedBefore.end(), byPriority);
    std::stable_sort(fixedAfter.begin(), fixedAfter.end(), byPriority);
    if (anyGraph && Director::hasInstance()) {
        if (Scene* scene = Director::getInstance()->getRunningScene()) {
            std::vector<Node*> order;
            collect(scene, order);
            // Topmost first; a node's newer listeners before its older ones.
            for (auto it = order.rbegin(); it != order.rend(); ++it) {
                // Only this node's new slice is sorted, which leaves the order of the nodes above
                // it untouched.
                size_t start = graph.size();
                for (EventListener* l : m_listeners)
                    if (l->m_type == type && l->m_node == *it) graph.push_back(l);
                std::sort(graph.begin() + static_cast<std::ptrdiff_t>(start), graph.end(),
                          [](const EventListener* a, const EventListener* b) { return a->m_serial > b->m_serial; });
            }
        }
    }
    std::vector<EventListener*> out;
    out.reserve(fixedBefore.size() + graph.size() + fixedAfter.size());
    out.insert(out.end(), fixedBefore.begin(), fixedBefore.end());
    out.insert(out.end(), graph.begin(), graph.end());
    out.insert(out.end(), fixedAfter.begin(), fixedAfter.end());
    return out;
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& location) { dispatchTouch(Phase::Began, id, location); }
void EventDispatcher::dispatchTouchMoved(int id, const Vec2& location) { dispatchTouch(Phase::Moved, id, location); }
void EventDispatcher::dispatchTouchEnded(int id, const Vec2& location) { dispatchTouch(Phase::Ended, id, location); }
void EventDispatcher::dispatchTouchCancelled(int id, const Vec2& location) {
    dispatchTouch(Phase::Cancelled, id, location);
}

// Began creates the touch and offers it to active listeners; the later phases go only to listeners
// that claimed it. No hit test happens here, so onTouchBegan has to judge the location itself. An
// unknown id in a later phase is ignored.
void EventDispatcher::dispatchTouch(Phase phase, int id, const Vec2& location) {
    if (!m_enabled) return;
    Touch* touch = nullptr;
    auto found = std::find_if(m_touches.begin(), m_touches.end(), [id](Touch* t) { return t->getId() == id; });
    if (phase == Phase::Began) {
        if (found != m_touches.end()) {
            // A begin for a touch still in progress: the old one was lost, end it as cancelled first.
            dispatchTouch(Phase::Cancelled, id, (*found)->getLocation());
        }
        touch = Touch::create(id, location);
        // This reference belongs to m_touches until the touch ends or is cancelled.
        touch->retain();
        m_touches.push_back(touch);
    } else {
        if (found == m_touches.end()) return;
        touch = *found;
        touch->setLocation(location);
    }
    // A second reference for this call, as a nested dispatch from a callback may drop the one in
    // m_touches.
    touch->retain();

    auto listeners = orderedListeners(EventListener::Type::TouchOneByOne);
    for (EventListener* l : listeners) l->retain();
    ++m_dispatching;
    Event event(Event::Type::Touch);
    for (EventListener* base : listeners) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        if (phase == Phase::Began) {
            if (!isActive(l) || !l->onTouchBegan) continue;
            event.setCurrentTarget(l->m_node);
            if (l->onTouchBegan(touch, &event)) {
                // Without swallowing the loop goes on, so listeners further down may claim the
                // same touch too.
                l->m_claimed.push_back(id);
                if (l->m_swallow) break;
            }
        } else {
            auto c = std::find(l->m_claimed.begin(), l->m_claimed.end(), id);
            if (c == l->m_claimed.end()) continue;
            // The claim is dropped before the callback runs, so a nested dispatch for the same id
            // does not reach this listener again.
            if (phase != Phase::Moved) l->m_claimed.erase(c);
            // Registration alone is checked, so a claimant paused or disabled in mid-touch can
            // still receive its moves and end.
            if (!l->m_registered) continue;
            event.setCurrentTarget(l->m_node);
            if (phase == Phase::Moved && l->onTouchMoved)
                l->onTouchMoved(touch, &event);
            else if (phase == Phase::Ended && l->onTouchEnded)
                l->onTouchEnded(touch, &event);
            else if (phase == Phase::Cancelled && l->onTouchCancelled)
                l->onTouchCancelled(touch, &event);
            if (l->m_swallow) break;
        }
        if (event.isStopped()) break;
    }
    if (phase == Phase::Ended || phase == Phase::Cancelled) {
        // Listeners cut off by a swallowing one above still drop their claim on this touch.
        for (EventListener* base : listeners) {
            auto* l = static_cast<EventListenerTouchOneByOne*>(base);
            l->m_claimed.erase(std::remove(l->m_claimed.begin(), l->m_claimed.end(), id), l->m_claimed.end());
        }
        // Looked up again, since callbacks may have changed m_touches and made `found` invalid.
        auto it = std::find(m_touches.begin(), m_touches.end(), touch);
        if (it != m_touches.end()) {
            m_touches.erase(it);
            touch->release();
        }
    }
    --m_dispatching;
    for (EventListener* l : listeners) l->release();
    touch->release();
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) { dispatchKey(key, true); }

void EventDispatcher::dispatchKeyReleased(KeyCode key) { dispatchKey(key, false); }

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    if (!m_enabled) return;
    std::vector<EventListener*> listeners;
    for (EventListener* l : m_listeners)
        if (l->m_type == EventListener::Type::Keyboard) listeners.push_back(l);
    // Newest first: the screen or popup opened last answers the back key.
    std::sort(listeners.begin(), listeners.end(),
              [](const EventListener* a, const EventListener* b) { return a->m_serial > b->m_serial; });
    for (EventListener* l : listeners) l->retain();
    Event event(Event::Type::Keyboard);
    for (EventListener* base : listeners) {
        auto* l = static_cast<EventListenerKeyboard*>(base);
        // The reference points into the listener, which the retain above keeps alive even if the
        // handler unregisters its own listener.
        const auto& handler = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (!isActive(l) || !handler) continue;
        event.setCurrentTarget(l->m_node);
        handler(key, &event);
        if (event.isStopped()) break;
    }
    for (EventListener* l : listeners) l->release();
}

}  // namespace eng
