/*
 * Turns shapes into one flat list of coloured triangles in node space and hands it to the renderer
 * in a single call. Polygons, rectangles and circles pass through drawPolygon, segments and lines
 * go to addQuad, and addTriangle is where vertices are appended. The line width is read when a
 * shape is added, so a later change leaves earlier shapes as they were. Drawing transforms and
 * tints a copy, so the stored shapes stay unchanged when the node moves or fades.
 */
#include "engine/2d/DrawNode.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979323846f;
}

DrawNode* DrawNode::create() { return createHelper<DrawNode>(); }

DrawNode::DrawNode() = default;

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    m_vertices.push_back({a, color});
    m_vertices.push_back({b, color});
    m_vertices.push_back({c, color});
}

// The corners must follow the outline in order, because the quad is split along the a-c diagonal.
void DrawNode::addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Color4F& color) {
    addTriangle(a, b, c, color);
    addTriangle(a, c, d, color);
}

// The fill is a fan from v[0]: five points give triangles 0-1-2, 0-2-3 and 0-3-4. Fewer than three
// points add nothing, border included.
void DrawNode::drawPolygon(const Vec2* v, int count, const Color4F& fill, float borderWidth, const Color4F& border) {
    if (!v || count < 3) return;
    if (fill.a > 0.f)
        for (int i = 1; i + 1 < count; ++i) addTriangle(v[0], v[i], v[i + 1], fill);
    if (borderWidth > 0.f && border.a > 0.f) {
        float h = borderWidth * 0.5f;
        for (int i = 0; i < count; ++i) {
            Vec2 a = v[i], b = v[(i + 1) % count];
            Vec2 dir = (b - a).getNormalized();
            // n is the edge direction turned a quarter and scaled to half the width. For an edge
            // from (0,0) to (10,0) and width 2, n is (0,1) and the quad covers x -1 to 11, y -1 to
            // 1.
            Vec2 n(-dir.y * h, dir.x * h);
            // Each edge runs half a width past its ends so the corners close.
            Vec2 a2 = a - dir * h, b2 = b + dir * h;
            addQuad(a2 + n, b2 + n, b2 - n, a2 - n, border);
        }
    }
}

// o and d are opposite corners, not a corner and a size.
void DrawNode::drawSolidRect(const Vec2& o, const Vec2& d, const Color4F& color) {
    Vec2 v[4] = {o, {d.x, o.y}, d, {o.x, d.y}};
    drawPolygon(v, 4, color, 0.f, color);
}

void DrawNode::drawRect(const Vec2& o, const Vec2& d, const Color4F& color) {
    Vec2 v[4] = {o, {d.x, o.y}, d, {o.x, d.y}};
    drawPolygon(v, 4, Color4F(0, 0, 0, 0), m_lineWidth, color);
}

void DrawNode::drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    addTriangle(a, b, c, color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, const Color4F& color) {
    segments = std::max(3u, segments);
    std::vector<Vec2> pts(segments);
    for (unsigned i = 0; i < segments; ++i) {
        float a = angle + 2.f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        pts[i] = center + Vec2(std::cos(a), std::sin(a)) * radius;
    }
    drawPolygon(pts.data(), static_cast<int>(segments), color, 0.f, color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool drawLineToCenter,
                          const Color4F& color) {
    segments = std::max(3u, segments);
    std::vector<Vec2> pts(segments);
    for (unsigned i = 0; i < segments; ++i) {
        float a = angle + 2.f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        pts[i] = center + Vec2(std::cos(a), std::sin(a)) * radius;
    }
    drawPolygon(pts.data(), static_cast<int>(segments), Color4F(0, 0, 0, 0), m_lineWidth, color);
    // pts[0] lies at the given angle, so the spoke shows the rotation.
    if (drawLineToCenter) drawLine(center, pts[0], color);
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    drawSolidCircle(position, radius, 0.f, 24, color);
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    Vec2 dir = (to - from).getNormalized();
    Vec2 n(-dir.y * radius, dir.x * radius);
    addQuad(from + n, to + n, to - n, from - n, color);
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    drawSegment(from, to, m_lineWidth * 0.5f, color);
}

void DrawNode::clear() { m_vertices.clear(); }

// Borders count too, since they are stored as triangles like the fills.
Rect DrawNode::getShapesBounds() const {
    if (m_vertices.empty()) return Rect::ZERO;
    float x0 = m_vertices[0].p.x, x1 = x0, y0 = m_vertices[0].p.y, y1 = y0;
    for (const auto& v : m_vertices) {
        x0 = std::min(x0, v.p.x);
        x1 = std::max(x1, v.p.x);
        y0 = std::min(y0, v.p.y);
        y1 = std::max(y1, v.p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void DrawNode::draw(Renderer* renderer, const AffineTransform& t) {
    if (m_vertices.empty() || m_displayedOpacity == 0) return;
    float o = m_displayedOpacity / 255.f;
    Color4F tint(m_displayedColor, 1.f);
    m_scratch.resize(m_vertices.size());
    for (size_t i = 0; i < m_vertices.size(); ++i) {
        const auto& lv = m_vertices[i];
        Vec2 p = t.apply(lv.p);
        // The node's colour multiplies the shape's, and its opacity scales only alpha: 0.5 at
        // opacity 51 becomes 0.1.
        Color4B c = Color4F(lv.c.r * tint.r, lv.c.g * tint.g, lv.c.b * tint.b, lv.c.a * o).toColor4B();
        m_scratch[i] = {p.x, p.y, c, 0.f, 0.f};
    }
    // Each index equals its position, so the list only has to be rebuilt when the vertex count
    // changes.
    if (m_indices.size() != m_vertices.size()) {
        m_indices.resize(m_vertices.size());
        for (size_t i = 0; i < m_indices.size(); ++i) m_indices[i] = static_cast<int>(i);
    }
    renderer->drawTriangles(static_cast<Texture2D*>(nullptr), m_scratch.data(), static_cast<int>(m_scratch.size()),
                            m_indices.data(), static_cast<int>(m_indices.size()), m_blend);
}

DrawNode* DrawNode::clone() const {
    auto* c = DrawNode::create();
    copyNodePropertiesTo(c);
    // The scratch and index buffers are left out because draw() refills them.
    c->m_vertices = m_vertices;
    c->m_lineWidth = m_lineWidth;
    c->m_blend = m_blend;
    return c;
}

}  // namespace eng
