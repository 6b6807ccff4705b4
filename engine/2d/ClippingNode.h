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
    Node* getStencil() const { return m_stencil; }
    void setAlphaThreshold(float threshold) { m_alphaThreshold = threshold; }
    float getAlphaThreshold() const { return m_alphaThreshold; }
    void setInverted(bool inverted) { m_inverted = inverted; }
    bool isInverted() const { return m_inverted; }

    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentDirty) override;

private:
    void releaseTextures();
    Node* m_stencil = nullptr;
    float m_alphaThreshold = 1.f;
    bool m_inverted = false;
    SDL_Texture* m_content = nullptr;
    SDL_Texture* m_mask = nullptr;
    SDL_Texture* m_out = nullptr;
    unsigned m_rendererId = 0;
    int m_texW = 0, m_texH = 0;
    std::vector<unsigned char> m_contentPixels, m_maskPixels;
};

}  // namespace eng
