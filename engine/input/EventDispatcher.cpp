#include "engine/input/EventDispatcher.h"

#include <algorithm>

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/input/Touch.h"

namespace eng {

EventDispatcher::~EventDispatcher() {
  removeAllEventListeners();
  for (Touch* t : _touches) t->release();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  if (!listener || !node || listener->_registered) return;
  listener->retain();
  listener->_registered = true;
  listener->_node = node;
  listener->_fixedPriority = 0;
  listener->_serial = ++_serial;
  listener->_paused = !node->isRunning();
  _listeners.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
  if (!listener || listener->_registered) return;
  listener->retain();
  listener->_registered = true;
  listener->_node = nullptr;
  // 0 belongs to scene-graph listeners; a fixed listener asking for it comes right after them.
  listener->_fixedPriority = priority == 0 ? 1 : priority;
  listener->_serial = ++_serial;
  listener->_paused = false;
  _listeners.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  auto it = std::find(_listeners.begin(), _listeners.end(), listener);
  if (it == _listeners.end()) return;
  _listeners.erase(it);
  listener->_registered = false;
  listener->_node = nullptr;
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
  std::vector<EventListener*> gone;
  for (EventListener* l : _listeners)
    if (l->_node && (l->_node == node || (recursive && isUnder(l->_node, node)))) gone.push_back(l);
  for (EventListener* l : gone) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
  auto all = std::move(_listeners);
  _listeners.clear();
  for (EventListener* l : all) {
    l->_registered = false;
    l->_node = nullptr;
    l->release();
  }
}

void EventDispatcher::pauseEventListenersForTarget(const Node* node, bool recursive) {
  for (EventListener* l : _listeners)
    if (l->_node && (l->_node == node || (recursive && isUnder(l->_node, node)))) l->_paused = true;
}

void EventDispatcher::resumeEventListenersForTarget(const Node* node, bool recursive) {
  for (EventListener* l : _listeners)
    if (l->_node && (l->_node == node || (recursive && isUnder(l->_node, node)))) l->_paused = false;
}

bool EventDispatcher::isActive(const EventListener* l) const {
  return l->_registered && l->_enabled && !l->_paused && (!l->_node || l->_node->isRunning());
}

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

std::vector<EventListener*> EventDispatcher::orderedListeners(EventListener::Type type) {
  std::vector<EventListener*> fixedBefore, graph, fixedAfter;
  bool anyGraph = false;
  for (EventListener* l : _listeners) {
    if (l->_type != type) continue;
    if (l->_node)
      anyGraph = true;
    else
      (l->_fixedPriority < 0 ? fixedBefore : fixedAfter).push_back(l);
  }
  auto byPriority = [](const EventListener* a, const EventListener* b) {
    return a->_fixedPriority < b->_fixedPriority || (a->_fixedPriority == b->_fixedPriority && a->_serial > b->_serial);
  };
  std::stable_sort(fixedBefore.begin(), fixedBefore.end(), byPriority);
  std::stable_sort(fixedAfter.begin(), fixedAfter.end(), byPriority);
  if (anyGraph && Director::hasInstance()) {
    if (Scene* scene = Director::getInstance()->getRunningScene()) {
      std::vector<Node*> order;
      collect(scene, order);
      // Topmost first; a node's newer listeners before its older ones.
      for (auto it = order.rbegin(); it != order.rend(); ++it) {
        size_t start = graph.size();
        for (EventListener* l : _listeners)
          if (l->_type == type && l->_node == *it) graph.push_back(l);
        std::sort(graph.begin() + static_cast<std::ptrdiff_t>(start), graph.end(),
                  [](const EventListener* a, const EventListener* b) { return a->_serial > b->_serial; });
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

void EventDispatcher::dispatchTouch(Phase phase, int id, const Vec2& location) {
  if (!_enabled) return;
  Touch* touch = nullptr;
  auto found = std::find_if(_touches.begin(), _touches.end(), [id](Touch* t) { return t->getId() == id; });
  if (phase == Phase::Began) {
    if (found != _touches.end()) {
      // A begin for a touch still in progress: the old one was lost, end it as cancelled first.
      dispatchTouch(Phase::Cancelled, id, (*found)->getLocation());
    }
    touch = Touch::create(id, location);
    touch->retain();
    _touches.push_back(touch);
  } else {
    if (found == _touches.end()) return;
    touch = *found;
    touch->setLocation(location);
  }
  touch->retain();

  auto listeners = orderedListeners(EventListener::Type::TouchOneByOne);
  for (EventListener* l : listeners) l->retain();
  ++_dispatching;
  Event event(Event::Type::Touch);
  for (EventListener* base : listeners) {
    auto* l = static_cast<EventListenerTouchOneByOne*>(base);
    if (phase == Phase::Began) {
      if (!isActive(l) || !l->onTouchBegan) continue;
      event.setCurrentTarget(l->_node);
      if (l->onTouchBegan(touch, &event)) {
        l->_claimed.push_back(id);
        if (l->_swallow) break;
      }
    } else {
      auto c = std::find(l->_claimed.begin(), l->_claimed.end(), id);
      if (c == l->_claimed.end()) continue;
      if (phase != Phase::Moved) l->_claimed.erase(c);
      if (!l->_registered) continue;
      event.setCurrentTarget(l->_node);
      if (phase == Phase::Moved && l->onTouchMoved)
        l->onTouchMoved(touch, &event);
      else if (phase == Phase::Ended && l->onTouchEnded)
        l->onTouchEnded(touch, &event);
      else if (phase == Phase::Cancelled && l->onTouchCancelled)
        l->onTouchCancelled(touch, &event);
      if (l->_swallow) break;
    }
    if (event.isStopped()) break;
  }
  if (phase == Phase::Ended || phase == Phase::Cancelled) {
    // Listeners cut off by a swallowing one above still drop their claim on this touch.
    for (EventListener* base : listeners) {
      auto* l = static_cast<EventListenerTouchOneByOne*>(base);
      l->_claimed.erase(std::remove(l->_claimed.begin(), l->_claimed.end(), id), l->_claimed.end());
    }
    auto it = std::find(_touches.begin(), _touches.end(), touch);
    if (it != _touches.end()) {
      _touches.erase(it);
      touch->release();
    }
  }
  --_dispatching;
  for (EventListener* l : listeners) l->release();
  touch->release();
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) { dispatchKey(key, true); }

void EventDispatcher::dispatchKeyReleased(KeyCode key) { dispatchKey(key, false); }

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
  if (!_enabled) return;
  std::vector<EventListener*> listeners;
  for (EventListener* l : _listeners)
    if (l->_type == EventListener::Type::Keyboard) listeners.push_back(l);
  // Newest first: the screen or popup opened last answers the back key.
  std::sort(listeners.begin(), listeners.end(),
            [](const EventListener* a, const EventListener* b) { return a->_serial > b->_serial; });
  for (EventListener* l : listeners) l->retain();
  Event event(Event::Type::Keyboard);
  for (EventListener* base : listeners) {
    auto* l = static_cast<EventListenerKeyboard*>(base);
    const auto& handler = pressed ? l->onKeyPressed : l->onKeyReleased;
    if (!isActive(l) || !handler) continue;
    event.setCurrentTarget(l->_node);
    handler(key, &event);
    if (event.isStopped()) break;
  }
  for (EventListener* l : listeners) l->release();
}

}  // namespace eng
