#pragma once
// Delivers touches and keys to listeners. Scene-graph listeners belong to a node: they are active
// while the node is running and ordered by its place in the drawing order (topmost first).
#include <vector>

#include "engine/base/Types.h"
#include "engine/input/Event.h"

namespace eng {

class Node;

class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node, bool recursive = false);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(const Node* node, bool recursive = false);
    void resumeEventListenersForTarget(const Node* node, bool recursive = false);
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // ---- input sources (the application's event pump, or tests). Locations are in design space.
    void dispatchTouchBegan(int id, const Vec2& location);
    void dispatchTouchMoved(int id, const Vec2& location);
    void dispatchTouchEnded(int id, const Vec2& location);
    void dispatchTouchCancelled(int id, const Vec2& location);
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);
    // Taps at one point: began then ended.
    void dispatchTap(const Vec2& location, int id = 0) {
        dispatchTouchBegan(id, location);
        dispatchTouchEnded(id, location);
    }

private:
    void dispatchKey(KeyCode key, bool pressed);
    enum class Phase {
        Began,
        Moved,
        Ended,
        Cancelled
    };
    void dispatchTouch(Phase phase, int id, const Vec2& location);
    std::vector<EventListener*> orderedListeners(EventListener::Type type);
    void collect(Node* node, std::vector<Node*>& order);
    bool isActive(const EventListener* l) const;

    std::vector<EventListener*> m_listeners;  // retained
    std::vector<class Touch*> m_touches;      // retained, the touches in progress
    unsigned m_serial = 0;
    int m_dispatching = 0;
    bool m_enabled = true;
};

}  // namespace eng
