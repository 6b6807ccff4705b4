#pragma once
// Shows its children only where its stencil node draws (or, inverted, only where it doesn't).
// With an alpha threshold below 1, only stencil pixels more opaque than the threshold count.
#include <vector>

#include "engine/2d/Node.h"

struct SDL_Texture;

namespace eng {

class ClippingNode : public Node {
 public:
  static ClippingNode* create();
  static ClippingNode* create(Node* stencil);
  ClippingNode();
  ~ClippingNode() override;

  void setStencil(Node* stencil);
  Node* getStencil() const { return _stencil; }
  void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
  float getAlphaThreshold() const { return _alphaThreshold; }
  void setInverted(bool inverted) { _inverted = inverted; }
  bool isInverted() const { return _inverted; }

  void onEnter() override;
  void onExit() override;
  void visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentDirty) override;

 private:
  void releaseTextures();
  Node* _stencil = nullptr;
  float _alphaThreshold = 1.f;
  bool _inverted = false;
  SDL_Texture* _content = nullptr;
  SDL_Texture* _mask = nullptr;
  SDL_Texture* _out = nullptr;
  unsigned _rendererId = 0;
  int _texW = 0, _texH = 0;
  std::vector<unsigned char> _contentPixels, _maskPixels;
};

}  // namespace eng
