#include "engine/2d/NineSlice.h"

#include <algorithm>
#include <cmath>

#include "engine/renderer/Renderer.h"

namespace eng {

void drawNineSlice(Renderer* renderer, const AffineTransform& t, const NineSlicePicture& picture, const Rect& dest,
                   float contentScale, const Color4B& color, BlendMode blend, bool flipX, bool flipY) {
    if (renderer == nullptr || picture.texture == nullptr || dest.size.width <= 0.f || dest.size.height <= 0.f) return;
    const Rect& in = picture.insets;
    const float tw = picture.texRect.size.width, th = picture.texRect.size.height;
    // Source columns and rows in the picture's pixels, rows from the top.
    const float sx[4] = {0.f, in.getMinX(), in.getMaxX(), tw};
    const float sy[4] = {0.f, in.getMinY(), in.getMaxY(), th};
    const float f = contentScale > 0.f ? contentScale : 1.f;
    float left = sx[1] / f, right = (tw - sx[2]) / f, top = sy[1] / f, bottom = (th - sy[2]) / f;
    if (left + right > dest.size.width && left + right > 0.f) {
        const float k = dest.size.width / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > dest.size.height && top + bottom > 0.f) {
        const float k = dest.size.height / (top + bottom);
        top *= k;
        bottom *= k;
    }
    // Node-space edges of the pieces: columns left to right, rows top to bottom (node y runs up).
    float dx[4] = {dest.getMinX(), dest.getMinX() + left, dest.getMaxX() - right, dest.getMaxX()};
    float dy[4] = {dest.getMaxY(), dest.getMaxY() - top, dest.getMinY() + bottom, dest.getMinY()};
    if (flipX)
        for (float& x : dx) x = dest.getMinX() + dest.getMaxX() - x;
    if (flipY)
        for (float& y : dy) y = dest.getMinY() + dest.getMaxY() - y;

    if (Renderer::isUpright(t)) {
        // Every edge on a whole frame pixel, computed once and shared by the two pieces on either
        // side. A piece whose edges come out in reverse order is drawn mirrored (a flip, or a
        // transform with a negative scale).
        float X[4], Y[4];
        for (int i = 0; i < 4; ++i) {
            X[i] = std::round(t.a * dx[i] + t.tx);
            Y[i] = std::round(t.d * dy[i] + t.ty);
        }
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                const float w = X[col + 1] - X[col], h = Y[row + 1] - Y[row];
                const float sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
                if (w == 0.f || h == 0.f || sw <= 0.f || sh <= 0.f) continue;
                const Rect frame(std::min(X[col], X[col + 1]), std::min(Y[row], Y[row + 1]), std::fabs(w),
                                 std::fabs(h));
                const Rect tex(picture.texRect.origin.x + sx[col], picture.texRect.origin.y + sy[row], sw, sh);
                renderer->drawTexturedRect(picture.texture, frame, tex, color, blend, w < 0.f, h < 0.f);
            }
        }
        return;
    }
    // Turned or skewed: pieces that share an edge share its exact corners, and the rasterizer's fill
    // rule gives each pixel along it to one of them.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const float w = std::fabs(dx[col + 1] - dx[col]), h = std::fabs(dy[row] - dy[row + 1]);
            const float sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
            if (w <= 0.f || h <= 0.f || sw <= 0.f || sh <= 0.f) continue;
            const Rect rect(std::min(dx[col], dx[col + 1]), std::min(dy[row], dy[row + 1]), w, h);
            const Rect tex(picture.texRect.origin.x + sx[col], picture.texRect.origin.y + sy[row], sw, sh);
            renderer->drawTexturedQuad(t, picture.texture, rect, tex, color, blend, flipX, flipY);
        }
    }
}

}  // namespace eng
