#pragma once
// Full-screen containers: a plain layer and one filled with a colour. A layer can take touches (one
// by one, through its virtual touch handlers) and keys (its key handlers) once switched on; its
// listeners belong to it, so they follow its place in the drawing order and go with it.
#include "engine/2d/Node.h"
#include "engine/input/Event.h"

namespace eng {

class EventListenerKeyboard;
class EventListenerTouchOneByOne;

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    Layer() = default;
    ~Layer() override;

    // ---- touches: off until switched on. The handlers run only while touch is on.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchListener != nullptr; }
    // A swallowing layer keeps the touches it claims from the nodes under it (the default).
    void setSwallowsTouches(bool swallow);
    bool isSwallowsTouches() const { return m_swallowTouches; }
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    // ---- keys: off until switched on.
    virtual void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const { return m_keyListener != nullptr; }
    virtual void onKeyPressed(KeyCode key, Event* event);
    virtual void onKeyReleased(KeyCode key, Event* event);

protected:
    EventListenerTouchOneByOne* m_touchListener = nullptr;  // retained while touch is on
    EventListenerKeyboard* m_keyListener = nullptr;         // retained while keys are on
    bool m_swallowTouches = true;
};

class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color);

    void changeWidth(float w) { setContentSize({w, m_contentSize.height}); }
    void changeHeight(float h) { setContentSize({m_contentSize.width, h}); }
    void changeWidthAndHeight(float w, float h) { setContentSize({w, h}); }
    void setBlendMode(BlendMode mode) { m_blend = mode; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

    LayerColor() = default;

protected:
    BlendMode m_blend = BlendMode::Alpha;
};

}  // namespace eng
