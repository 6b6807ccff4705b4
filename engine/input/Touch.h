#pragma once
// One finger (on the desktop, the mouse) in design space.
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class Touch : public Ref {
 public:
  static Touch* create(int id, const Vec2& location);
  int getId() const { return _id; }
  Vec2 getLocation() const { return _location; }
  Vec2 getPreviousLocation() const { return _previous; }
  Vec2 getStartLocation() const { return _start; }
  Vec2 getDelta() const { return _location - _previous; }
  void setLocation(const Vec2& location);

 private:
  Touch() = default;
  int _id = 0;
  Vec2 _location, _previous, _start;
};

}  // namespace eng
