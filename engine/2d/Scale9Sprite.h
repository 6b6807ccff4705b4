#pragma once
// A nine-slice sprite: the corners keep their size, the edges stretch one way and the middle both,
// so a small picture frames any content size.
#include <string>

#include "engine/2d/Node.h"

namespace eng {

class SpriteFrame;
class Texture2D;

class Scale9Sprite : public Node {
public:
    // Cap insets are in texture pixels of the picture: origin = left and top caps, size = the
    // stretchable middle. Rect::ZERO cuts the picture in thirds.
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);

    Scale9Sprite();
    ~Scale9Sprite() override;
    bool initWithFile(const std::string& file, const Rect& capInsets = Rect::ZERO);
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    bool initWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets = Rect::ZERO);

    bool setTexture(const std::string& file);
    void setSpriteFrame(SpriteFrame* frame);
    bool setSpriteFrame(const std::string& name);
    Texture2D* getTexture() const { return m_texture; }
    const Rect& getTextureRect() const { return m_rect; }
    const std::string& getResourceName() const { return m_fileName; }

    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return m_capInsets; }
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return m_contentSize; }
    // The picture's size in design units.
    Size getOriginalSize() const { return m_rect.size * (1.f / contentScale()); }
    // Off: the whole picture stretches like a plain sprite.
    void setScale9Enabled(bool enabled) { m_scale9Enabled = enabled; }
    bool isScale9Enabled() const { return m_scale9Enabled; }
    void setFlippedX(bool f) { m_flipX = f; }
    void setFlippedY(bool f) { m_flipY = f; }
    bool isFlippedX() const { return m_flipX; }
    bool isFlippedY() const { return m_flipY; }
    void setBlendMode(BlendMode b) { m_blend = b; }

    virtual Scale9Sprite* clone() const;
    void draw(Renderer* renderer, const AffineTransform& transform) override;

private:
    Rect effectiveInsets() const;
    static float contentScale();
    Texture2D* m_texture = nullptr;
    std::string m_fileName;
    Rect m_rect;
    Rect m_capInsets;
    bool m_scale9Enabled = true;
    bool m_flipX = false, m_flipY = false;
    BlendMode m_blend = BlendMode::Alpha;
};

}  // namespace eng
