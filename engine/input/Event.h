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
  enum class Type { Touch, Keyboard };
  explicit Event(Type type) : _type(type) {}
  Type getType() const { return _type; }
  // Stops the event from reaching further listeners.
  void stopPropagation() { _stopped = true; }
  bool isStopped() const { return _stopped; }
  Node* getCurrentTarget() const { return _currentTarget; }
  void setCurrentTarget(Node* n) { _currentTarget = n; }

 private:
  Type _type;
  bool _stopped = false;
  Node* _currentTarget = nullptr;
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
  enum class Type { TouchOneByOne, Keyboard };
  Type getType() const { return _type; }
  void setEnabled(bool enabled) { _enabled = enabled; }
  bool isEnabled() const { return _enabled; }
  bool isPaused() const { return _paused; }
  Node* getAssociatedNode() const { return _node; }
  int getFixedPriority() const { return _fixedPriority; }
  bool isRegistered() const { return _registered; }
  virtual EventListener* clone() const = 0;

 protected:
  explicit EventListener(Type type) : _type(type) {}
  friend class EventDispatcher;
  Type _type;
  bool _enabled = true;
  bool _paused = false;
  bool _registered = false;
  Node* _node = nullptr;       // scene-graph listeners: the node whose drawing order sets the priority
  int _fixedPriority = 0;      // fixed listeners: lower first, before scene-graph ones when < 0
  unsigned _serial = 0;        // order of registration (newest first for keys)
};

// Each touch goes to listeners topmost first; the first whose onTouchBegan returns true claims it
// and gets its moves and end. A swallowing listener keeps the claimed touch from those under it.
class EventListenerTouchOneByOne : public EventListener {
 public:
  static EventListenerTouchOneByOne* create();
  void setSwallowTouches(bool swallow) { _swallow = swallow; }
  bool isSwallowTouches() const { return _swallow; }
  EventListener* clone() const override;

  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

 private:
  EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
  friend class EventDispatcher;
  bool _swallow = false;
  std::vector<int> _claimed;  // ids of the touches this listener claimed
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
