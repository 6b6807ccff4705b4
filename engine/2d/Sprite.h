#pragma once
// A textured rectangle: a whole image, a rectangle of it, or a named sprite frame.
#include <string>

#include "engine/2d/Node.h"

namespace eng {

class SpriteFrame;
class Texture2D;
class SpriteBatchNode;

struct QuadVertex {
    Vec2 position;  // node space
    Color4B color;
    float u = 0.f, v = 0.f;  // texture coordinates 0..1, v down
};
// The four corners in node space: bottom-left, bottom-right, top-left, top-right.
struct Quad {
    QuadVertex bl, br, tl, tr;
};

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    ~Sprite() override;
    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    // Replaces the picture by a whole image file (kept in the texture cache). False when unreadable.
    bool setTexture(const std::string& file);
    // Replaces the texture; the rectangle becomes the whole texture.
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture; }
    // The part of the texture shown, in texture pixels (origin top-left); the content size follows it
    // (divided by the director's content scale factor).
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rect; }
    void setSpriteFrame(SpriteFrame* frame);
    bool setSpriteFrame(const std::string& name);
    SpriteFrame* getSpriteFrame() const;  // a frame of what is shown now (autoreleased when made up)
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    const std::string& getResourceName() const { return m_fileName; }

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return m_flipX; }
    bool isFlippedY() const { return m_flipY; }
    void setBlendMode(BlendMode blend) { m_blend = blend; }
    BlendMode getBlendMode() const { return m_blend; }

    // The drawn corners. Subclasses may reshape the quad in onQuadReset(), called whenever it is rebuilt.
    const Quad& getQuad() const { return m_quad; }
    Quad& getQuadForUpdate() { return m_quad; }
    // Where the picture is drawn in node space (design units) before the trim offset; called when the
    // texture rect is set.
    virtual void setVertexRect(const Rect& rect);
    const Rect& getVertexRect() const { return m_vertexRect; }
    // Sets the quad's texture coordinates from a rectangle in texture pixels.
    virtual void setTextureCoords(const Rect& rect);
    // The batch the sprite is drawn with (null: on its own). Setting it rebuilds the quad from the
    // texture rectangle, so a subclass that reshapes its quad does it again after calling this.
    virtual void setBatchNode(SpriteBatchNode* batchNode);
    SpriteBatchNode* getBatchNode() const { return m_batchNode; }

    // A new sprite with the same picture, flips, colour, opacity, blend and geometry (not children).
    virtual Sprite* clone() const;
    void copyPropertiesTo(Sprite* other) const;

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    virtual void onQuadReset() {}
    void updateQuadPositions();

    Texture2D* m_texture = nullptr;
    SpriteBatchNode* m_batchNode = nullptr;  // not retained: the batch is the sprite's parent
    SpriteFrame* m_frame = nullptr;          // the frame last set, if any
    std::string m_fileName;
    Rect m_rect;
    Rect m_vertexRect;
    Vec2 m_frameOffset;  // texture pixels
    float m_pointScale = 1.f;
    Quad m_quad;
    bool m_flipX = false, m_flipY = false;
    BlendMode m_blend = BlendMode::Alpha;
};

// Sprites of one texture drawn together. Here every sprite draws itself, so the batch is a plain
// parent that tells its sprites they belong to it.
class SpriteBatchNode : public Node {
public:
    static SpriteBatchNode* create();
    using Node::addChild;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
};

}  // namespace eng
