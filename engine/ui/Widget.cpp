#include "engine/ui/Widget.h"

#include "engine/2d/ClippingNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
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
  if (_touchListener != nullptr) {
    // Not through getInstance(): that would make a new director while the old one is torn down.
    if (Director::hasInstance()) Director::getInstance()->getEventDispatcher()->removeEventListener(_touchListener);
    _touchListener->release();
    _touchListener = nullptr;
  }
}

void Widget::setTouchEnabled(bool enabled) {
  if (enabled == _touchEnabled) return;
  _touchEnabled = enabled;
  auto* dispatcher = Director::getInstance()->getEventDispatcher();
  if (enabled) {
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->retain();
    _touchListener->setSwallowTouches(_swallowTouches);
    _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
  } else if (_touchListener != nullptr) {
    dispatcher->removeEventListener(_touchListener);
    _touchListener->release();
    _touchListener = nullptr;
    _tracking = false;
  }
}

void Widget::setSwallowTouches(bool swallow) {
  _swallowTouches = swallow;
  if (_touchListener != nullptr) _touchListener->setSwallowTouches(swallow);
}

void Widget::setEnabled(bool enabled) {
  _enabled = enabled;
  setBright(enabled);
}

void Widget::setBright(bool bright) {
  _bright = bright;
  refreshPressState();
}

void Widget::setHighlighted(bool highlighted) {
  if (highlighted == _highlighted) return;
  _highlighted = highlighted;
  refreshPressState();
}

void Widget::refreshPressState() {
  if (!_bright)
    onPressStateChangedToDisabled();
  else if (_highlighted)
    onPressStateChangedToPressed();
  else
    onPressStateChangedToNormal();
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
  _ignoreSize = ignore;
  adaptSizeToRenderer();
}

void Widget::setContentSize(const Size& size) {
  _ignoreSize = false;
  Node::setContentSize(size);
}

void Widget::adaptSizeToRenderer() {
  if (_ignoreSize) Node::setContentSize(getVirtualRendererSize());
}

void Widget::onEnter() { Node::onEnter(); }

void Widget::onExit() {
  // A touch in progress ends with the widget leaving the scene; no callback fires after that.
  _tracking = false;
  _claimed = false;
  _highlighted = false;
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
  _tracking = false;
  _claimed = false;
  if (!_touchEnabled || !_enabled || !isRunning() || !isVisibleInTree()) return false;
  _touchBeganPosition = touch->getLocation();
  if (!hitTestWidget(_touchBeganPosition)) return false;
  _tracking = true;
  _claimed = true;
  RefPtr<Widget> self(this);
  setHighlighted(true);
  propagateTouchEvent(TouchEventType::BEGAN, touch);
  if (_tracking) pushDownEvent();
  return true;
}

void Widget::onTouchMoved(Touch* touch, Event* /*event*/) {
  if (!_claimed) return;
  RefPtr<Widget> self(this);
  _touchMovePosition = touch->getLocation();
  if (_tracking) setHighlighted(hitTestWidget(_touchMovePosition));
  propagateTouchEvent(TouchEventType::MOVED, touch);
  if (_tracking) moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event* /*event*/) {
  if (!_claimed) return;
  _claimed = false;
  RefPtr<Widget> self(this);
  _touchEndPosition = touch->getLocation();
  propagateTouchEvent(TouchEventType::ENDED, touch);
  if (!_tracking) return;
  _tracking = false;
  const bool inside = _highlighted;
  setHighlighted(false);
  if (inside)
    releaseUpEvent();
  else
    cancelUpEvent();
}

void Widget::onTouchCancelled(Touch* touch, Event* /*event*/) {
  if (!_claimed) return;
  _claimed = false;
  RefPtr<Widget> self(this);
  _touchEndPosition = touch->getLocation();
  propagateTouchEvent(TouchEventType::CANCELED, touch);
  if (!_tracking) return;
  _tracking = false;
  setHighlighted(false);
  cancelUpEvent();
}

void Widget::cancelTouch() {
  if (!_tracking) return;
  RefPtr<Widget> self(this);
  _tracking = false;
  setHighlighted(false);
  cancelUpEvent();
}

void Widget::propagateTouchEvent(TouchEventType type, Touch* touch) {
  if (!_propagateTouchEvents) return;
  if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, this, touch);
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
  if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, sender, touch);
}

void Widget::pushDownEvent() {
  if (_touchCallback) _touchCallback(this, TouchEventType::BEGAN);
}

void Widget::moveEvent() {
  if (_touchCallback) _touchCallback(this, TouchEventType::MOVED);
}

void Widget::releaseUpEvent() {
  // Copies: a handler may replace the listeners or destroy the widget's owner.
  auto touchCallback = _touchCallback;
  auto clickCallback = _clickCallback;
  if (touchCallback) touchCallback(this, TouchEventType::ENDED);
  if (clickCallback) clickCallback(this);
}

void Widget::cancelUpEvent() {
  if (_touchCallback) _touchCallback(this, TouchEventType::CANCELED);
}

// ---------------------------------------------------------------- drawing

void Widget::drawPart(Node* part, Renderer* renderer, const AffineTransform& transform) {
  if (part == nullptr) return;
  part->updateDisplayedColor(_cascadeColor ? _displayedColor : Color3B::WHITE);
  part->updateDisplayedOpacity(_cascadeOpacity ? _displayedOpacity : 255);
  part->visit(renderer, transform, true);
}

// ---------------------------------------------------------------- cloning

Widget* Widget::createCloneInstance() const { return Widget::create(); }

void Widget::copySpecialProperties(const Widget* /*model*/) {}

void Widget::copyProperties(const Widget* model) {
  copyNodeProperties(model, this);
  _propagateTouchEvents = model->_propagateTouchEvents;
  setSwallowTouches(model->_swallowTouches);
  _touchCallback = model->_touchCallback;
  _clickCallback = model->_clickCallback;
  copySpecialProperties(model);
  // After the kind's own properties: loading pictures may have changed the size.
  Node::setContentSize(model->getContentSize());
  _ignoreSize = model->_ignoreSize;
  setTouchEnabled(model->_touchEnabled);
  _enabled = model->_enabled;
  _bright = model->_bright;
  _highlighted = false;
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
