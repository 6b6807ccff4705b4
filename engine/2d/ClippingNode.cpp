/*
 * Shows its children only where the stencil's alpha is above a threshold, or only elsewhere when
 * inverted. A visit draws children and stencil into two target textures, reads both back, combines
 * them on the CPU and draws the result as one quad. The textures are kept between visits and
 * belong to one renderer. The stencil is retained outside the child list, so its enter, exit and
 * transform are handled here.
 */
#include "engine/2d/ClippingNode.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/2d/DrawNode.h"
#include "engine/renderer/Renderer.h"

namespace eng {

namespace {

// The frame-pixel rectangle a subtree draws into (content rectangles, shapes of draw nodes).
void drawnBounds(Node* n, const AffineTransform& parent, Rect& acc, bool& any) {
    if (!n->isVisible()) return;
    AffineTransform t = parent.concat(n->getNodeToParentTransform());
    Rect local = Rect(Vec2::ZERO, n->getContentSize());
    if (auto* dn = dynamic_cast<DrawNode*>(n); dn && !dn->isEmpty()) local = dn->getShapesBounds();
    if (local.size.width > 0 && local.size.height > 0) {
        Rect r = t.applyToRect(local);
        // The flag marks the first real rectangle, so the caller's default one never joins the
        // union.
        acc = any ? acc.unionWithRect(r) : r;
        any = true;
    }
    // Children count even when this node has no size, as with a plain grouping node.
    for (Node* c : n->getChildren()) drawnBounds(c, t, acc, any);
    for (Node* c : n->getProtectedChildren()) drawnBounds(c, t, acc, any);
}

}  // namespace

ClippingNode* ClippingNode::create() { return createHelper<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* c = create();
    if (c) c->setStencil(stencil);
    return c;
}

ClippingNode::ClippingNode() = default;

ClippingNode::~ClippingNode() {
    if (m_stencil) {
        if (m_stencil->isRunning()) m_stencil->onExit();
        m_stencil->release();
    }
    releaseTextures();
}

void ClippingNode::releaseTextures() {
    // SDL frees textures along with their renderer, so after that the pointers are only dropped.
    if (Renderer::isAlive(m_rendererId)) {
        if (m_content) SDL_DestroyTexture(m_content);
        if (m_mask) SDL_DestroyTexture(m_mask);
        if (m_out) SDL_DestroyTexture(m_out);
    }
    m_content = m_mask = m_out = nullptr;
    m_texW = m_texH = 0;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == m_stencil) return;
    // Retaining comes before releasing, in case the old stencil holds the last reference to the
    // new one.
    if (stencil) stencil->retain();
    if (m_stencil) {
        if (m_stencil->isRunning()) m_stencil->onExit();
        m_stencil->release();
    }
    m_stencil = stencil;
    if (m_stencil && m_running) m_stencil->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (m_stencil && !m_stencil->isRunning()) m_stencil->onEnter();
}

void ClippingNode::onExit() {
    if (m_stencil && m_stencil->isRunning()) m_stencil->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentDirty) {
    if (!m_visible) return;
    if (!m_stencil) {
        // Nothing to clip against: an inverted clip shows everything, a plain one nothing.
        if (m_inverted) Node::visit(renderer, parentTransform, parentDirty);
        return;
    }
    AffineTransform self = parentTransform.concat(getNodeToParentTransform());
    Size frame = renderer->getOutputSize();
    Rect region(0, 0, frame.width, frame.height);
    // A plain clip can show nothing outside the stencil's bounds, so only those are processed,
    // widened to whole pixels: x from 10.4 to 50.2 becomes 10 to 51. An inverted clip needs the
    // whole frame.
    if (!m_inverted) {
        Rect acc;
        bool any = false;
        drawnBounds(m_stencil, self, acc, any);
        if (!any) return;
        float x0 = std::max(0.f, std::floor(acc.getMinX())), y0 = std::max(0.f, std::floor(acc.getMinY()));
        float x1 = std::min(frame.width, std::ceil(acc.getMaxX())),
              y1 = std::min(frame.height, std::ceil(acc.getMaxY()));
        if (x1 <= x0 || y1 <= y0) return;
        region = Rect(x0, y0, x1 - x0, y1 - y0);
    }
    int w = static_cast<int>(region.size.width), h = static_cast<int>(region.size.height);
    if (w <= 0 || h <= 0) return;
    if (m_rendererId != renderer->getId() || w > m_texW || h > m_texH) {
        // Must run before m_rendererId changes, because it checks whether the old textures'
        // renderer is alive.
        releaseTextures();
        m_rendererId = renderer->getId();
        m_texW = w;
        m_texH = h;
        m_content = renderer->createTargetTexture(w, h);
        m_mask = renderer->createTargetTexture(w, h);
        m_out = renderer->createStreamingTexture(w, h);
        if (!m_content || !m_mask || !m_out) {
            // This also zeroes the stored size, so the next visit tries again.
            releaseTextures();
            return;
        }
    }
    // Draw the children and the stencil apart, moved so the region starts at the texture's corner.
    AffineTransform shift{1.f, 0.f, 0.f, 1.f, -region.getMinX(), -region.getMinY()};
    size_t n = static_cast<size_t>(w) * h * 4;
    m_contentPixels.resize(n);
    m_maskPixels.resize(n);
    renderer->beginPass(m_content);
    Node::visit(renderer, shift.concat(parentTransform), parentDirty);
    bool ok = renderer->readPixels(0, 0, w, h, m_contentPixels.data());
    renderer->endPass();
    renderer->beginPass(m_mask);
    // Node::visit adds this node's transform itself, but the stencil needs it passed in.
    m_stencil->visit(renderer, shift.concat(self), true);
    ok = ok && renderer->readPixels(0, 0, w, h, m_maskPixels.data());
    renderer->endPass();
    // Stored without the shift, in frame coordinates.
    m_drawTransform = self;
    // The region may fill just a corner of a larger texture: 50 pixels of 200 gives u = 0.25.
    float u = static_cast<float>(w) / static_cast<float>(m_texW),
          v = static_cast<float>(h) / static_cast<float>(m_texH);
    Color4B white = Color4B::WHITE;
    Vertex quad[4] = {{region.getMinX(), region.getMinY(), white, 0.f, 0.f},
                      {region.getMaxX(), region.getMinY(), white, u, 0.f},
                      {region.getMinX(), region.getMaxY(), white, 0.f, v},
                      {region.getMaxX(), region.getMaxY(), white, u, v}};
    static const int idx[6] = {0, 1, 2, 2, 1, 3};
    if (renderer->isRecording()) {
        // Nothing was drawn: the picture is known by what its two passes would draw.
        uint32_t threshold;
        // The threshold's bits fill the low 32 bits and inversion sits at bit 32, so changing
        // either changes the key.
        std::memcpy(&threshold, &m_alphaThreshold, sizeof threshold);
        renderer->noteContentFrom(m_out, m_content, m_mask, threshold | static_cast<uint64_t>(m_inverted) << 32);
        renderer->drawTriangles(m_out, quad, 4, idx, 6, BlendMode::Alpha);
        return;
    }
    if (!ok) return;

    // Keep the children's pixels where the stencil passes. Pixels drawn on a transparent pass carry
    // their colour multiplied by their alpha; divide it out so the blend onto the frame is right.
    int cut = m_alphaThreshold >= 1.f ? 0 : static_cast<int>(std::lround(std::max(0.f, m_alphaThreshold) * 255.f));
    for (size_t i = 0; i < n; i += 4) {
        bool pass = m_maskPixels[i + 3] > cut;
        if (m_inverted) pass = !pass;
        unsigned a = m_contentPixels[i + 3];
        // Zero alpha is handled here too, which keeps the division below from dividing by zero.
        if (!pass || a == 0) {
            m_contentPixels[i + 3] = 0;
            continue;
        }
        // Adding a / 2 rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap
        // stops a channel larger than its alpha from wrapping.
        if (a < 255)
            for (int k = 0; k < 3; ++k)
                m_contentPixels[i + k] =
                        static_cast<unsigned char>(std::min(255u, (m_contentPixels[i + k] * 255u + a / 2) / a));
    }
    // Rows are packed at w * 4 bytes, and only the corner that u and v cover is updated.
    SDL_Rect area{0, 0, w, h};
    SDL_UpdateTexture(m_out, &area, m_contentPixels.data(), w * 4);
    renderer->drawTriangles(m_out, quad, 4, idx, 6, BlendMode::Alpha);
}

}  // namespace eng
