#include "engine/2d/ClippingNode.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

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
    acc = any ? acc.unionWithRect(r) : r;
    any = true;
  }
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
  if (_stencil) {
    if (_stencil->isRunning()) _stencil->onExit();
    _stencil->release();
  }
  releaseTextures();
}

void ClippingNode::releaseTextures() {
  if (Renderer::isAlive(_rendererId)) {
    if (_content) SDL_DestroyTexture(_content);
    if (_mask) SDL_DestroyTexture(_mask);
    if (_out) SDL_DestroyTexture(_out);
  }
  _content = _mask = _out = nullptr;
  _texW = _texH = 0;
}

void ClippingNode::setStencil(Node* stencil) {
  if (stencil == _stencil) return;
  if (stencil) stencil->retain();
  if (_stencil) {
    if (_stencil->isRunning()) _stencil->onExit();
    _stencil->release();
  }
  _stencil = stencil;
  if (_stencil && _running) _stencil->onEnter();
}

void ClippingNode::onEnter() {
  Node::onEnter();
  if (_stencil && !_stencil->isRunning()) _stencil->onEnter();
}

void ClippingNode::onExit() {
  if (_stencil && _stencil->isRunning()) _stencil->onExit();
  Node::onExit();
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentDirty) {
  if (!_visible) return;
  if (!_stencil) {
    // Nothing to clip against: an inverted clip shows everything, a plain one nothing.
    if (_inverted) Node::visit(renderer, parentTransform, parentDirty);
    return;
  }
  AffineTransform self = parentTransform.concat(getNodeToParentTransform());
  Size frame = renderer->getOutputSize();
  Rect region(0, 0, frame.width, frame.height);
  if (!_inverted) {
    Rect acc;
    bool any = false;
    drawnBounds(_stencil, self, acc, any);
    if (!any) return;
    float x0 = std::max(0.f, std::floor(acc.getMinX())), y0 = std::max(0.f, std::floor(acc.getMinY()));
    float x1 = std::min(frame.width, std::ceil(acc.getMaxX())), y1 = std::min(frame.height, std::ceil(acc.getMaxY()));
    if (x1 <= x0 || y1 <= y0) return;
    region = Rect(x0, y0, x1 - x0, y1 - y0);
  }
  int w = static_cast<int>(region.size.width), h = static_cast<int>(region.size.height);
  if (w <= 0 || h <= 0) return;
  if (_rendererId != renderer->getId() || w > _texW || h > _texH) {
    releaseTextures();
    _rendererId = renderer->getId();
    _texW = w;
    _texH = h;
    _content = renderer->createTargetTexture(w, h);
    _mask = renderer->createTargetTexture(w, h);
    _out = renderer->createStreamingTexture(w, h);
    if (!_content || !_mask || !_out) {
      releaseTextures();
      return;
    }
  }
  // Draw the children and the stencil apart, moved so the region starts at the texture's corner.
  AffineTransform shift{1.f, 0.f, 0.f, 1.f, -region.getMinX(), -region.getMinY()};
  size_t n = static_cast<size_t>(w) * h * 4;
  _contentPixels.resize(n);
  _maskPixels.resize(n);
  renderer->beginPass(_content);
  Node::visit(renderer, shift.concat(parentTransform), parentDirty);
  bool ok = renderer->readPixels(0, 0, w, h, _contentPixels.data());
  renderer->endPass();
  renderer->beginPass(_mask);
  _stencil->visit(renderer, shift.concat(self), true);
  ok = ok && renderer->readPixels(0, 0, w, h, _maskPixels.data());
  renderer->endPass();
  _drawTransform = self;
  if (!ok) return;

  // Keep the children's pixels where the stencil passes. Pixels drawn on a transparent pass carry
  // their colour multiplied by their alpha; divide it out so the blend onto the frame is right.
  int cut = _alphaThreshold >= 1.f ? 0 : static_cast<int>(std::lround(std::max(0.f, _alphaThreshold) * 255.f));
  for (size_t i = 0; i < n; i += 4) {
    bool pass = _maskPixels[i + 3] > cut;
    if (_inverted) pass = !pass;
    unsigned a = _contentPixels[i + 3];
    if (!pass || a == 0) {
      _contentPixels[i + 3] = 0;
      continue;
    }
    if (a < 255)
      for (int k = 0; k < 3; ++k)
        _contentPixels[i + k] = static_cast<unsigned char>(std::min(255u, (_contentPixels[i + k] * 255u + a / 2) / a));
  }
  SDL_Rect area{0, 0, w, h};
  SDL_UpdateTexture(_out, &area, _contentPixels.data(), w * 4);
  float u = static_cast<float>(w) / static_cast<float>(_texW), v = static_cast<float>(h) / static_cast<float>(_texH);
  Color4B white = Color4B::WHITE;
  Vertex quad[4] = {{region.getMinX(), region.getMinY(), white, 0.f, 0.f},
                    {region.getMaxX(), region.getMinY(), white, u, 0.f},
                    {region.getMinX(), region.getMaxY(), white, 0.f, v},
                    {region.getMaxX(), region.getMaxY(), white, u, v}};
  static const int idx[6] = {0, 1, 2, 2, 1, 3};
  renderer->drawTriangles(_out, quad, 4, idx, 6, BlendMode::Alpha);
}

}  // namespace eng
