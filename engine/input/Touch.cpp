#include "engine/input/Touch.h"

#include <new>

namespace eng {

Touch* Touch::create(int id, const Vec2& location) {
  auto* t = new (std::nothrow) Touch();
  if (!t) return nullptr;
  t->_id = id;
  t->_location = t->_previous = t->_start = location;
  t->autorelease();
  return t;
}

void Touch::setLocation(const Vec2& location) {
  _previous = _location;
  _location = location;
}

}  // namespace eng
