#pragma once
// Shapes drawn in node space: filled polygons with a border, rectangles, circles, dots, segments.
// The shapes stay until clear().
#include <vector>

#include "engine/2d/Node.h"
#include "engine/renderer/Renderer.h"

namespace eng {

class DrawNode : public Node {
public:
    static DrawNode* create();
    DrawNode();

    // A filled polygon (convex, or star-shaped from its first vertex) with a border of the given width
    // centred on its edges; a border width of 0 draws none.
    void drawPolygon(const Vec2* vertices, int count, const Color4F& fill, float borderWidth, const Color4F& border);
    void drawSolidPoly(const Vec2* vertices, int count, const Color4F& color) {
        drawPolygon(vertices, count, color, 0.f, color);
    }
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool drawLineToCenter,
                    const Color4F& color);
    void drawDot(const Vec2& position, float radius, const Color4F& color);
    // A line with round-less square ends, `radius` half its width.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    void setLineWidth(float width) { m_lineWidth = width; }
    float getLineWidth() const { return m_lineWidth; }
    void clear();

    // The rectangle the shapes cover, in node space.
    Rect getShapesBounds() const;
    bool isEmpty() const { return m_vertices.empty(); }
    void setBlendMode(BlendMode b) { m_blend = b; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;
    // A new draw node with the same shapes and node properties (not children).
    DrawNode* clone() const;

private:
    struct LocalVertex {
        Vec2 p;
        Color4F c;
    };
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    void addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Color4F& color);

    std::vector<LocalVertex> m_vertices;  // triangles, three at a time
    std::vector<Vertex> m_scratch;
    std::vector<int> m_indices;
    float m_lineWidth = 1.f;
    BlendMode m_blend = BlendMode::Alpha;
};

}  // namespace eng
