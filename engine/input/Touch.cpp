/*
 * Makes autoreleased touches with all three locations equal, so the delta starts at zero; each
 * setLocation shifts current into previous.
 */
#include "engine/input/Touch.h"

#include <new>

namespace eng {

Touch* Touch::create(int id, const Vec2& location) {
    auto* t = new (std::nothrow) Touch();
    if (!t) return nullptr;
    t->m_id = id;
    t->m_location = t->m_previous = t->m_start = location;
    t->autorelease();
    return t;
}

void Touch::setLocation(const Vec2& location) {
    m_previous = m_location;
    m_location = location;
}

}  // namespace eng
