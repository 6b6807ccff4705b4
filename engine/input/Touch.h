#pragma once
// One finger (on the desktop, the mouse) in design space.
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);
    int getId() const { return m_id; }
    Vec2 getLocation() const { return m_location; }
    Vec2 getPreviousLocation() const { return m_previous; }
    Vec2 getStartLocation() const { return m_start; }
    Vec2 getDelta() const { return m_location - m_previous; }
    void setLocation(const Vec2& location);

private:
    Touch() = default;
    int m_id = 0;
    Vec2 m_location, m_previous, m_start;
};

}  // namespace eng
