#pragma once
// Shows part of a sprite by a percentage: a sweep around a centre (radial) or a growing bar.
#include <vector>

#include "engine/2d/Node.h"
#include "engine/actions/Actions.h"
#include "engine/renderer/Renderer.h"

namespace eng {

class Sprite;

class ProgressTimer : public Node, public Progressable {
public:
    enum class Type {
        RADIAL,
        BAR
    };
    static ProgressTimer* create(Sprite* sprite);
    ProgressTimer();
    ~ProgressTimer() override;
    bool initWithSprite(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return m_sprite; }
    void setType(Type type) { m_type = type; }
    Type getType() const { return m_type; }
    void setPercentage(float percentage) override;
    float getPercentage() const override { return m_percentage; }
    // Radial: counter-clockwise instead of clockwise.
    void setReverseDirection(bool reverse) { m_reverse = reverse; }
    bool isReverseDirection() const { return m_reverse; }
    // Radial: the centre of the sweep; bar: where the bar grows from (fractions of the size).
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return m_midpoint; }
    // Bar: how much each axis grows with the percentage (1, 0) = horizontal bar.
    void setBarChangeRate(const Vec2& rate) { m_barChangeRate = rate; }
    const Vec2& getBarChangeRate() const { return m_barChangeRate; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

private:
    // Points of the shown area in fractions of the sprite (x right, y up).
    void shownPolygon(std::vector<Vec2>& out) const;
    Sprite* m_sprite = nullptr;
    Type m_type = Type::RADIAL;
    float m_percentage = 0.f;
    bool m_reverse = false;
    Vec2 m_midpoint{0.5f, 0.5f};
    Vec2 m_barChangeRate{1.f, 1.f};
    std::vector<Vec2> m_poly;
    std::vector<Vertex> m_verts;
    std::vector<int> m_indices;
};

}  // namespace eng
