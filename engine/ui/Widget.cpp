#include "engine/ui/Widget.h"

#include "engine/2d/ClippingNode.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/LabelTTF.h"
#include "engine/2d/Layer.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"

namespace eng::ui {

Widget* Widget::create() { return createHelper<Widget>(); }

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

Widget::~Widget() {
    if (m_touchListener != nullptr) {
        // Not through getInstance(): that would make a new director while the old one is torn down.
        if (Director::hasInstance())
            Director::getInstance()->getEventDispatcher()->removeEventListener(m_touchListener);
        m_touchListener->release();
        m_touchListener = nullptr;
    }
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == m_touchEnabled) return;
    m_touchEnabled = enabled;
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    if (enabled) {
        m_touchListener = EventListenerTouchOneByOne::create();
        m_touchListener->retain();
        m_touchListener->setSwallowTouches(m_swallowTouches);
        m_touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        m_touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        m_touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        m_touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        dispatcher->addEventListenerWithSceneGraphPriority(m_touchListener, this);
    } else if (m_touchListener != nullptr) {
        dispatcher->removeEventListener(m_touchListener);
        m_touchListener->release();
        m_touchListener = nullptr;
        m_tracking = false;
    }
}

void Widget::setSwallowTouches(bool swallow) {
    m_swallowTouches = swallow;
    if (m_touchListener != nullptr) m_touchListener->setSwallowTouches(swallow);
}

void Widget::setEnabled(bool enabled) {
    m_enabled = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright) {
    m_bright = bright;
    refreshPressState();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == m_highlighted) return;
    m_highlighted = highlighted;
    refreshPressState();
}

void Widget::refreshPressState() {
    if (!m_bright)
        onPressStateChangedToDisabled();
    else if (m_highlighted)
        onPressStateChangedToPressed();
    else
        onPressStateChangedToNormal();
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    m_ignoreSize = ignore;
    adaptSizeToRenderer();
}

void Widget::setContentSize(const Size& size) {
    m_ignoreSize = false;
    Node::setContentSize(size);
}

void Widget::adaptSizeToRenderer() {
    if (m_ignoreSize) Node::setContentSize(getVirtualRendererSize());
}

void Widget::onEnter() { Node::onEnter(); }

void Widget::onExit() {
    // A touch in progress ends with the widget leaving the scene; no callback fires after that.
    m_tracking = false;
    m_claimed = false;
    m_highlighted = false;
    Node::onExit();
}

// ---------------------------------------------------------------- touches

Widget* Widget::getWidgetParent() const {
    for (Node* p = getParent(); p != nullptr; p = p->getParent())
        if (auto* w = dynamic_cast<Widget*>(p)) return w;
    return nullptr;
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (Node* p = getParent(); p != nullptr; p = p->getParent()) {
        auto* w = dynamic_cast<Widget*>(p);
        if (w != nullptr && w->isClippingChildren() && !w->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::hitTestWidget(const Vec2& worldPoint) const {
    return hitTest(worldPoint) && isClippingParentContainsPoint(worldPoint);
}

bool Widget::onTouchBegan(Touch* touch, Event* /*event*/) {
    m_tracking = false;
    m_claimed = false;
    if (!m_touchEnabled || !m_enabled || !isRunning() || !isVisibleInTree()) return false;
    m_touchBeganPosition = touch->getLocation();
    if (!hitTestWidget(m_touchBeganPosition)) return false;
    m_tracking = true;
    m_claimed = true;
    RefPtr<Widget> self(this);
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::BEGAN, touch);
    if (m_tracking) pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* /*event*/) {
    if (!m_claimed) return;
    RefPtr<Widget> self(this);
    m_touchMovePosition = touch->getLocation();
    if (m_tracking) setHighlighted(hitTestWidget(m_touchMovePosition));
    propagateTouchEvent(TouchEventType::MOVED, touch);
    if (m_tracking) moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event* /*event*/) {
    if (!m_claimed) return;
    m_claimed = false;
    RefPtr<Widget> self(this);
    m_touchEndPosition = touch->getLocation();
    propagateTouchEvent(TouchEventType::ENDED, touch);
    if (!m_tracking) return;
    m_tracking = false;
    const bool inside = m_highlighted;
    setHighlighted(false);
    if (inside)
        releaseUpEvent();
    else
        cancelUpEvent();
}

void Widget::onTouchCancelled(Touch* touch, Event* /*event*/) {
    if (!m_claimed) return;
    m_claimed = false;
    RefPtr<Widget> self(this);
    m_touchEndPosition = touch->getLocation();
    propagateTouchEvent(TouchEventType::CANCELED, touch);
    if (!m_tracking) return;
    m_tracking = false;
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::cancelTouch() {
    if (!m_tracking) return;
    RefPtr<Widget> self(this);
    m_tracking = false;
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::propagateTouchEvent(TouchEventType type, Touch* touch) {
    if (!m_propagateTouchEvents) return;
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, this, touch);
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, sender, touch);
}

void Widget::pushDownEvent() {
    if (m_touchCallback) m_touchCallback(this, TouchEventType::BEGAN);
}

void Widget::moveEvent() {
    if (m_touchCallback) m_touchCallback(this, TouchEventType::MOVED);
}

void Widget::releaseUpEvent() {
    // Copies: a handler may replace the listeners or destroy the widget's owner.
    auto touchCallback = m_touchCallback;
    auto clickCallback = m_clickCallback;
    if (touchCallback) touchCallback(this, TouchEventType::ENDED);
    if (clickCallback) clickCallback(this);
}

void Widget::cancelUpEvent() {
    if (m_touchCallback) m_touchCallback(this, TouchEventType::CANCELED);
}

// ---------------------------------------------------------------- drawing

void Widget::drawPart(Node* part, Renderer* renderer, const AffineTransform& transform) {
    if (part == nullptr) return;
    part->updateDisplayedColor(m_cascadeColor ? m_displayedColor : Color3B::WHITE);
    part->updateDisplayedOpacity(m_cascadeOpacity ? m_displayedOpacity : 255);
    part->visit(renderer, transform, true);
}

// ---------------------------------------------------------------- cloning

Widget* Widget::createCloneInstance() const { return Widget::create(); }

void Widget::copySpecialProperties(const Widget* /*model*/) {}

void Widget::copyProperties(const Widget* model) {
    copyNodeProperties(model, this);
    m_propagateTouchEvents = model->m_propagateTouchEvents;
    setSwallowTouches(model->m_swallowTouches);
    m_touchCallback = model->m_touchCallback;
    m_clickCallback = model->m_clickCallback;
    copySpecialProperties(model);
    // After the kind's own properties: loading pictures may have changed the size.
    Node::setContentSize(model->getContentSize());
    m_ignoreSize = model->m_ignoreSize;
    setTouchEnabled(model->m_touchEnabled);
    m_enabled = model->m_enabled;
    m_bright = model->m_bright;
    m_highlighted = false;
    refreshPressState();
}

Widget* Widget::clone() const {
    Widget* copy = createCloneInstance();
    if (copy == nullptr) return nullptr;
    copy->copyProperties(this);
    copy->copyClonedChildren(this);
    return copy;
}

void Widget::copyClonedChildren(const Widget* model) { cloneChildren(model, this); }

void copyNodeProperties(const Node* from, Node* to) {
    to->setContentSize(from->getContentSize());
    from->copyNodePropertiesTo(to);
}

void cloneChildren(const Node* from, Node* to) {
    for (Node* child : from->getChildren()) {
        if (Node* copy = cloneNode(child)) to->addChild(copy, child->getLocalZOrder());
    }
}

Node* cloneNode(const Node* node) {
    if (node == nullptr) return nullptr;
    if (auto* widget = dynamic_cast<const Widget*>(node)) return widget->clone();
    Node* copy = nullptr;
    if (auto* label = dynamic_cast<const Label*>(node)) {
        copy = label->clone();
    } else if (auto* sprite = dynamic_cast<const Sprite*>(node)) {
        copy = sprite->clone();
    } else if (auto* nine = dynamic_cast<const Scale9Sprite*>(node)) {
        copy = nine->clone();
    } else if (auto* layer = dynamic_cast<const LayerColor*>(node)) {
        copy = LayerColor::create(Color4B(layer->getColor(), layer->getOpacity()), layer->getContentSize().width,
                                  layer->getContentSize().height);
    } else if (auto* clip = dynamic_cast<const ClippingNode*>(node)) {
        // A plain node in its place would show the copied children uncut.
        auto* clipCopy = ClippingNode::create();
        if (clipCopy != nullptr) {
            if (clip->getStencil() != nullptr) clipCopy->setStencil(cloneNode(clip->getStencil()));
            clipCopy->setAlphaThreshold(clip->getAlphaThreshold());
            clipCopy->setInverted(clip->isInverted());
        }
        copy = clipCopy;
    } else if (auto* shapes = dynamic_cast<const DrawNode*>(node)) {
        copy = shapes->clone();
    } else if (auto* particles = dynamic_cast<const ParticleSystem*>(node)) {
        copy = particles->clone();
    } else if (auto* older = dynamic_cast<const LabelTTF*>(node)) {
        auto* labelCopy = LabelTTF::create(older->getString(), older->getFontName(), older->getFontSize(),
                                           older->getDimensions());
        if (labelCopy != nullptr) older->getLabel()->copyPropertiesTo(labelCopy->getLabel());
        copy = labelCopy;
    } else if (auto* timer = dynamic_cast<const ProgressTimer*>(node)) {
        Node* picture = timer->getSprite() != nullptr ? cloneNode(timer->getSprite()) : Sprite::create();
        auto* timerCopy = ProgressTimer::create(dynamic_cast<Sprite*>(picture));
        if (timerCopy != nullptr) {
            timerCopy->setType(timer->getType());
            timerCopy->setReverseDirection(timer->isReverseDirection());
            timerCopy->setMidpoint(timer->getMidpoint());
            timerCopy->setBarChangeRate(timer->getBarChangeRate());
            timerCopy->setPercentage(timer->getPercentage());
        }
        copy = timerCopy;
    } else {
        copy = Node::create();
    }
    if (copy == nullptr) return nullptr;
    copyNodeProperties(node, copy);
    cloneChildren(node, copy);
    return copy;
}

}  // namespace eng::ui
