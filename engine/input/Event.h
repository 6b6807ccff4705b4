#pragma once
// Input events and the listeners that receive them.
#include <functional>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class Node;
class Touch;

class Event {
public:
    enum class Type {
        Touch,
        Keyboard
    };
    explicit Event(Type type) : m_type(type) {}
    Type getType() const { return m_type; }
    // Stops the event from reaching further listeners.
    void stopPropagation() { m_stopped = true; }
    bool isStopped() const { return m_stopped; }
    Node* getCurrentTarget() const { return m_currentTarget; }
    void setCurrentTarget(Node* n) { m_currentTarget = n; }

private:
    Type m_type;
    bool m_stopped = false;
    Node* m_currentTarget = nullptr;
};

enum class KeyCode : int {
    KEY_NONE = 0,
    KEY_BACK = 6,  // the device's back key; Escape on the desktop
    KEY_ENTER = 35,
    KEY_SPACE = 59,
    KEY_BACKSPACE = 7,
    KEY_TAB = 8,
    KEY_LEFT_ARROW = 26,
    KEY_RIGHT_ARROW = 27,
    KEY_UP_ARROW = 28,
    KEY_DOWN_ARROW = 29,
    KEY_MENU = 15,
};

class EventListener : public Ref {
public:
    enum class Type {
        TouchOneByOne,
        Keyboard
    };
    Type getType() const { return m_type; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    bool isPaused() const { return m_paused; }
    Node* getAssociatedNode() const { return m_node; }
    int getFixedPriority() const { return m_fixedPriority; }
    bool isRegistered() const { return m_registered; }
    virtual EventListener* clone() const = 0;

protected:
    explicit EventListener(Type type) : m_type(type) {}
    friend class EventDispatcher;
    Type m_type;
    bool m_enabled = true;
    bool m_paused = false;
    bool m_registered = false;
    Node* m_node = nullptr;   // scene-graph listeners: the node whose drawing order sets the priority
    int m_fixedPriority = 0;  // fixed listeners: lower first, before scene-graph ones when < 0
    unsigned m_serial = 0;    // order of registration (newest first for keys)
};

// Each touch goes to listeners topmost first; the first whose onTouchBegan returns true claims it
// and gets its moves and end. A swallowing listener keeps the claimed touch from those under it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    void setSwallowTouches(bool swallow) { m_swallow = swallow; }
    bool isSwallowTouches() const { return m_swallow; }
    EventListener* clone() const override;

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    friend class EventDispatcher;
    bool m_swallow = false;
    std::vector<int> m_claimed;  // ids of the touches this listener claimed
};

// Keys go to the newest listener first; a listener stops the rest with event->stopPropagation().
class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    EventListener* clone() const override;

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

}  // namespace eng
