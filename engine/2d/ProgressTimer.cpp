/*
 * Draws part of a sprite's picture as a polygon, chosen by a percentage. draw asks shownPolygon
 * for the visible outline in fractions of the node's size, maps each point to a world position and
 * a texture coordinate, and sends the triangles to the renderer. The sprite is held with a
 * reference and serves as a source of texture, colour, flips and blend mode; its own draw is not
 * called here.
 */
#include "engine/2d/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/Sprite.h"
#include "engine/renderer/Texture2D.h"

namespace eng {

namespace {
constexpr float kTwoPi = 6.28318530717958647692f;

// Where a ray from `c` (inside the unit square) in direction `d` leaves the square.
Vec2 exitPoint(const Vec2& c, const Vec2& d) {
    // The nearest wall hit wins. Axes with almost no movement are skipped so nothing divides by
    // zero: from (0.5, 0.5) going (0, 1), only the top wall counts, t is 0.5 and the exit is (0.5,
    // 1).
    float t = 1e9f;
    if (d.x > 1e-7f) t = std::min(t, (1.f - c.x) / d.x);
    if (d.x < -1e-7f) t = std::min(t, -c.x / d.x);
    if (d.y > 1e-7f) t = std::min(t, (1.f - c.y) / d.y);
    if (d.y < -1e-7f) t = std::min(t, -c.y / d.y);
    return c + d * t;
}
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = new (std::nothrow) ProgressTimer();
    if (p && p->initWithSprite(sprite)) return static_cast<ProgressTimer*>(p->autorelease());
    delete p;
    return nullptr;
}

ProgressTimer::ProgressTimer() { m_anchorPoint = Vec2::ANCHOR_MIDDLE; }

ProgressTimer::~ProgressTimer() {
    if (m_sprite) m_sprite->release();
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    // Retain before release, so setting the same sprite again cannot destroy it in between.
    if (sprite) sprite->retain();
    if (m_sprite) m_sprite->release();
    m_sprite = sprite;
    // The size is taken over here only; draw stretches the picture over this node's content size,
    // not the sprite's.
    setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

// The clamp keeps the fraction in shownPolygon within 0..1.
void ProgressTimer::setPercentage(float percentage) { m_percentage = std::clamp(percentage, 0.f, 100.f); }

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    m_midpoint = {std::clamp(midpoint.x, 0.f, 1.f), std::clamp(midpoint.y, 0.f, 1.f)};
}

void ProgressTimer::shownPolygon(std::vector<Vec2>& out) const {
    out.clear();
    float p = m_percentage / 100.f;
    if (p <= 0.f) return;
    if (m_type == Type::BAR) {
        // An axis with rate 0 keeps its full extent and one with rate 1 follows the percentage.
        // With rate (1, 0) at 25%, fx is 0.25 and fy is 1; midpoint x 0 then shows 0..0.25, and
        // midpoint x 0.5 shows 0.375..0.625.
        float fx = m_barChangeRate.x * p + (1.f - m_barChangeRate.x);
        float fy = m_barChangeRate.y * p + (1.f - m_barChangeRate.y);
        float x0 = m_midpoint.x * (1.f - fx), y0 = m_midpoint.y * (1.f - fy);
        out = {{x0, y0}, {x0 + fx, y0}, {x0 + fx, y0 + fy}, {x0, y0 + fy}};
        return;
    }
    // Radial: from 12 o'clock, clockwise (or not), around the midpoint.
    const Vec2 c = m_midpoint;
    float sweep = p * kTwoPi;
    float dir = m_reverse ? -1.f : 1.f;
    // Sine goes to x and cosine to y, so angle 0 points up and growing angles turn clockwise; dir
    // mirrors x for the other way.
    auto at = [&](float a) { return exitPoint(c, Vec2(std::sin(a) * dir, std::cos(a))); };
    // The progress angle at which the sweep passes each corner.
    struct Corner {
        float angle;
        Vec2 p;
    };
    Corner corners[4];
    const Vec2 sq[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        Vec2 v = sq[i] - c;
        float a = std::atan2(v.x * dir, v.y);
        // atan2 gives -pi..pi, while the sweep counts from 0 to a full turn.
        if (a < 0) a += kTwoPi;
        corners[i] = {a, sq[i]};
    }
    // The order of the corners depends on the midpoint and the direction, and the outline must
    // meet them as the sweep does.
    std::sort(std::begin(corners), std::end(corners),
              [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
    out.push_back(c);
    out.push_back(at(0.f));
    // A corner at angle 0 is left out because at(0) has already covered it. At 50% around the
    // centre the outline is (0.5, 0.5), (0.5, 1), (1, 1), (1, 0), (0.5, 0).
    for (const Corner& k : corners)
        if (k.angle > 0.f && k.angle < sweep) out.push_back(k.p);
    // A full sweep ends on the very point it started from, free of rounding in the sine of a whole
    // turn.
    out.push_back(p >= 1.f ? at(0.f) : at(sweep));
}

void ProgressTimer::draw(Renderer* renderer, const AffineTransform& t) {
    if (!m_sprite || !m_sprite->getTexture() || m_displayedOpacity == 0) return;
    shownPolygon(m_poly);
    // At 0% the outline is empty.
    if (m_poly.size() < 3) return;
    Texture2D* tex = m_sprite->getTexture();
    const Rect& tr = m_sprite->getTextureRect();
    float tw = static_cast<float>(tex->getPixelsWide()), th = static_cast<float>(tex->getPixelsHigh());
    Size cs = m_contentSize;
    Color3B sc = m_sprite->getColor();
    // The sprite's tint and this node's multiply: 128 with 128 gives 64.
    Color4B col(static_cast<uint8_t>(sc.r * m_displayedColor.r / 255),
                static_cast<uint8_t>(sc.g * m_displayedColor.g / 255),
                static_cast<uint8_t>(sc.b * m_displayedColor.b / 255),
                static_cast<uint8_t>(m_sprite->getOpacity() * m_displayedOpacity / 255));
    bool fx = m_sprite->isFlippedX(), fy = m_sprite->isFlippedY();
    m_verts.resize(m_poly.size());
    for (size_t i = 0; i < m_poly.size(); ++i) {
        Vec2 f = m_poly[i];
        Vec2 p = t.apply({f.x * cs.width, f.y * cs.height});
        // Polygon y points up but texture rows run down, so y is inverted unless the sprite is
        // flipped vertically.
        float ux = fx ? 1.f - f.x : f.x, uy = fy ? f.y : 1.f - f.y;
        m_verts[i] = {p.x, p.y, col, (tr.getMinX() + ux * tr.size.width) / tw,
                      (tr.getMinY() + uy * tr.size.height) / th};
    }
    m_indices.clear();
    if (m_type == Type::BAR) {
        m_indices = {0, 1, 2, 0, 2, 3};
    } else {
        // A fan around the midpoint, which is point 0: five points give 0 1 2, 0 2 3 and 0 3 4.
        for (size_t i = 1; i + 1 < m_poly.size(); ++i) {
            m_indices.push_back(0);
            m_indices.push_back(static_cast<int>(i));
            m_indices.push_back(static_cast<int>(i + 1));
        }
    }
    renderer->drawTriangles(tex, m_verts.data(), static_cast<int>(m_verts.size()), m_indices.data(),
                            static_cast<int>(m_indices.size()), m_sprite->getBlendMode());
}

}  // namespace eng
