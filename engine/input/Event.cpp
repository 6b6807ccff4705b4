/*
 * Creates autoreleased touch and keyboard listeners, or returns null when allocation fails, and
 * clones them.
 */
#include "engine/input/Event.h"

#include <new>

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new (std::nothrow) EventListenerTouchOneByOne();
    if (l) l->autorelease();
    return l;
}

// Copies only the callbacks and the swallow flag; registration, node, paused and enabled state and
// claimed touches start fresh, so the clone can be registered separately.
EventListener* EventListenerTouchOneByOne::clone() const {
    auto* l = create();
    if (!l) return nullptr;
    l->onTouchBegan = onTouchBegan;
    l->onTouchMoved = onTouchMoved;
    l->onTouchEnded = onTouchEnded;
    l->onTouchCancelled = onTouchCancelled;
    l->m_swallow = m_swallow;
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new (std::nothrow) EventListenerKeyboard();
    if (l) l->autorelease();
    return l;
}

EventListener* EventListenerKeyboard::clone() const {
    auto* l = create();
    if (!l) return nullptr;
    l->onKeyPressed = onKeyPressed;
    l->onKeyReleased = onKeyReleased;
    return l;
}

}  // namespace eng
