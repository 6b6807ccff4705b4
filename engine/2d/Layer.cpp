/*
 * Switches touch and key input on and off for a window-sized node, and fills a rectangle with
 * colour in the derived layer. A non-null listener pointer is itself the "on" state, so both
 * enable methods either create, retain and register a listener, or unregister, release and clear
 * it. The listeners forward to virtual handlers that subclasses override. The colour layer's
 * creation routes all end in the three-argument initWithColor, which sets the colour and size that
 * draw reads later.
 */
#include "engine/2d/Layer.h"

#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/renderer/Renderer.h"

namespace eng {

Layer* Layer::create() { return createHelper<Layer>(); }

Layer::~Layer() {
    // The dispatcher drops the node's listeners when the node goes; only our references remain.
    if (m_touchListener) m_touchListener->release();
    if (m_keyListener) m_keyListener->release();
}

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == isTouchEnabled()) return;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!enabled) {
        // Unregistering comes before the release, while our reference still keeps the listener
        // alive; clearing the pointer is what makes isTouchEnabled() false.
        dispatcher->removeEventListener(m_touchListener);
        m_touchListener->release();
        m_touchListener = nullptr;
        return;
    }
    m_touchListener = EventListenerTouchOneByOne::create();
    m_touchListener->retain();
    m_touchListener->setSwallowTouches(m_swallowTouches);
    // The lambdas hold a bare this and call virtual methods, so a subclass's override is the one
    // that runs.
    m_touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    m_touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    m_touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    m_touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(m_touchListener, this);
}

void Layer::setSwallowsTouches(bool swallow) {
    m_swallowTouches = swallow;
    if (m_touchListener) m_touchListener->setSwallowTouches(swallow);
}

// Returning true claims the touch, so with swallowing on, a layer that overrides nothing keeps it
// from the nodes beneath.
bool Layer::onTouchBegan(Touch*, Event*) { return true; }
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}

void Layer::setKeyboardEnabled(bool enabled) {
    if (enabled == isKeyboardEnabled()) return;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!enabled) {
        dispatcher->removeEventListener(m_keyListener);
        m_keyListener->release();
        m_keyListener = nullptr;
        return;
    }
    m_keyListener = EventListenerKeyboard::create();
    m_keyListener->retain();
    m_keyListener->onKeyPressed = [this](KeyCode k, Event* e) { onKeyPressed(k, e); };
    m_keyListener->onKeyReleased = [this](KeyCode k, Event* e) { onKeyReleased(k, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(m_keyListener, this);
}

void Layer::onKeyPressed(KeyCode, Event*) {}
void Layer::onKeyReleased(KeyCode, Event*) {}

bool Layer::init() {
    // Position places the lower-left corner, while scale and rotation still work about the middle.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create() { return createHelper<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    auto* l = new (std::nothrow) LayerColor();
    if (l && l->initWithColor(color)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new (std::nothrow) LayerColor();
    if (l && l->initWithColor(color, width, height)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool LayerColor::init() { return initWithColor(Color4B::TRANSPARENT_BLACK); }

bool LayerColor::initWithColor(const Color4B& color) {
    Size s = Director::getInstance()->getWinSize();
    return initWithColor(color, s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The qualified call matters: a virtual init() would reach LayerColor::init() and recurse back
    // here without end. It also sets the window size, which setContentSize below replaces.
    if (!Layer::init()) return false;
    m_realColor = m_displayedColor = {color.r, color.g, color.b};
    m_realOpacity = m_displayedOpacity = color.a;
    setContentSize({width, height});
    return true;
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& transform) {
    // Only this layer's own fill is skipped; visit still goes on to its children.
    if (m_displayedOpacity == 0) return;
    Color4B c{m_displayedColor, m_displayedOpacity};
    renderer->drawSolidQuad(transform, Rect(0, 0, m_contentSize.width, m_contentSize.height), c, m_blend);
}

}  // namespace eng
