#include "engine/2d/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/Scene.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/renderer/Renderer.h"

namespace eng {

namespace {
unsigned g_orderOfArrival = 0;
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
}  // namespace

Node* Node::create() { return createHelper<Node>(); }

Node::Node() = default;

Node::~Node() {
  for (Node* child : _children) child->_parent = nullptr;
  _children.clear();
  for (Node* child : _protectedChildren) child->_parent = nullptr;
  _protectedChildren.clear();
  if (_userObject) _userObject->release();
  if (Director::hasInstance()) {
    Director* d = Director::getInstance();
    d->getScheduler()->unscheduleAllForTarget(this);
    d->getEventDispatcher()->removeEventListenersForTarget(this);
    d->getActionManager()->removeAllActionsFromTarget(this);
  }
}

bool Node::init() { return true; }

void Node::setUserObject(Ref* object) {
  if (object) object->retain();
  if (_userObject) _userObject->release();
  _userObject = object;
}

// ---------------------------------------------------------------- tree

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0, child ? child->_name : ""); }

void Node::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child ? child->_name : ""); }

void Node::addChild(Node* child, int localZOrder, int tag) {
  if (!child) return;
  child->_tag = tag;
  addChild(child, localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
  if (!child || child == this) return;
  if (child->_parent) {
    // A node has one parent: adding it elsewhere is a caller's fault; keep the tree sound.
    return;
  }
  child->_name = name;
  insertChild(child, localZOrder);
  if (_running) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
  if (_cascadeColor) child->updateDisplayedColor(_displayedColor);
  if (_cascadeOpacity) child->updateDisplayedOpacity(_displayedOpacity);
  if (child->_usingNormalizedPosition) child->updateNormalizedPosition();
}

void Node::insertChild(Node* child, int z) {
  _children.pushBack(child);
  child->_localZOrder = z;
  child->_orderOfArrival = ++g_orderOfArrival;
  child->_parent = this;
  _reorderChildDirty = true;
}

void Node::addProtectedChild(Node* child, int localZOrder) {
  if (!child || child == this || child->_parent) return;
  _protectedChildren.pushBack(child);
  child->_localZOrder = localZOrder;
  child->_orderOfArrival = ++g_orderOfArrival;
  child->_parent = this;
  _reorderProtectedDirty = true;
  if (_running) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
  if (_cascadeColor) child->updateDisplayedColor(_displayedColor);
  if (_cascadeOpacity) child->updateDisplayedOpacity(_displayedOpacity);
  if (child->_usingNormalizedPosition) child->updateNormalizedPosition();
}

// Takes a child out of the running tree; the caller removes it from its list.
void Node::detachChild(Node* child, bool cleanupNode) {
  if (_running) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  if (cleanupNode) child->cleanup();
  child->_parent = nullptr;
}

void Node::removeProtectedChild(Node* child, bool cleanupNode) {
  if (!child || child->_parent != this) return;
  long index = _protectedChildren.getIndex(child);
  if (index < 0) return;
  detachChild(child, cleanupNode);
  _protectedChildren.erase(static_cast<size_t>(index));
}

void Node::removeAllProtectedChildren() {
  Vector<Node*> old = _protectedChildren;
  for (Node* child : old) detachChild(child, true);
  _protectedChildren.clear();
}

Node* Node::getChildByTag(int tag) const {
  for (Node* c : _children)
    if (c->_tag == tag) return c;
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (Node* c : _children)
    if (c->_name == name) return c;
  return nullptr;
}

Node* Node::findChildByName(const std::string& name) const {
  for (Node* c : _children)
    if (c->_name == name) return c;
  for (Node* c : _children)
    if (Node* found = c->findChildByName(name)) return found;
  return nullptr;
}

Scene* Node::getScene() const {
  const Node* n = this;
  while (n->_parent) n = n->_parent;
  return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::removeFromParentAndCleanup(bool cleanupNode) {
  if (_parent) _parent->removeChild(this, cleanupNode);
}

void Node::removeChild(Node* child, bool cleanupNode) {
  if (!child || child->_parent != this) return;
  long index = _children.getIndex(child);
  if (index < 0) return;
  detachChild(child, cleanupNode);
  _children.erase(static_cast<size_t>(index));
}

void Node::removeChildByTag(int tag, bool cleanupNode) {
  if (Node* c = getChildByTag(tag)) removeChild(c, cleanupNode);
}

void Node::removeChildByName(const std::string& name, bool cleanupNode) {
  if (Node* c = getChildByName(name)) removeChild(c, cleanupNode);
}

void Node::removeAllChildrenWithCleanup(bool cleanupNodes) {
  // Exit hooks may touch the tree: work on a retained copy.
  Vector<Node*> old = _children;
  for (Node* child : old) detachChild(child, cleanupNodes);
  _children.clear();
}

void Node::reorderChild(Node* child, int localZOrder) {
  if (!child || child->_parent != this) return;
  child->_localZOrder = localZOrder;
  child->_orderOfArrival = ++g_orderOfArrival;
  if (_protectedChildren.contains(child))
    _reorderProtectedDirty = true;
  else
    _reorderChildDirty = true;
}

void Node::setLocalZOrder(int z) {
  if (_parent)
    _parent->reorderChild(this, z);
  else
    _localZOrder = z;
}

void Node::sortAllChildren() {
  auto order = [](const Node* a, const Node* b) {
    return a->_localZOrder < b->_localZOrder ||
           (a->_localZOrder == b->_localZOrder && a->_orderOfArrival < b->_orderOfArrival);
  };
  if (_reorderChildDirty) {
    std::stable_sort(_children.raw().begin(), _children.raw().end(), order);
    _reorderChildDirty = false;
  }
  if (_reorderProtectedDirty) {
    std::stable_sort(_protectedChildren.raw().begin(), _protectedChildren.raw().end(), order);
    _reorderProtectedDirty = false;
  }
}

// ---------------------------------------------------------------- geometry

void Node::setPosition(const Vec2& position) {
  _position = position;
  _usingNormalizedPosition = false;
  _transformDirty = true;
}

void Node::setNormalizedPosition(const Vec2& position) {
  _normalizedPosition = position;
  _usingNormalizedPosition = true;
  updateNormalizedPosition();
}

void Node::updateNormalizedPosition() {
  if (!_usingNormalizedPosition) return;
  Size ps = _parent ? _parent->_contentSize : Size{};
  _position = {_normalizedPosition.x * ps.width, _normalizedPosition.y * ps.height};
  _transformDirty = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
  _anchorPoint = anchor;
  _transformDirty = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  _ignoreAnchorPointForPosition = ignore;
  _transformDirty = true;
}

void Node::setContentSize(const Size& size) {
  if (size == _contentSize) return;
  _contentSize = size;
  _transformDirty = true;
  for (Node* c : _children)
    if (c->_usingNormalizedPosition) c->updateNormalizedPosition();
  for (Node* c : _protectedChildren)
    if (c->_usingNormalizedPosition) c->updateNormalizedPosition();
  onContentSizeChanged();
}

Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().applyToRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

void Node::setScale(float sx, float sy) {
  _scaleX = sx;
  _scaleY = sy;
  _transformDirty = true;
}

void Node::setRotation(float degrees) {
  _rotation = degrees;
  _transformDirty = true;
}

void Node::setSkewX(float degrees) {
  _skewX = degrees;
  _transformDirty = true;
}

void Node::setSkewY(float degrees) {
  _skewY = degrees;
  _transformDirty = true;
}

bool Node::isVisibleInTree() const {
  for (const Node* n = this; n; n = n->_parent)
    if (!n->_visible) return false;
  return true;
}

const AffineTransform& Node::getNodeToParentTransform() const {
  if (!_transformDirty) return _transform;
  Vec2 ap = getAnchorPointInPoints();
  Vec2 t = _position;
  if (_ignoreAnchorPointForPosition) t += ap;
  float r = _rotation * kDegToRad;
  float c = std::cos(r), s = std::sin(r);
  // Rotation is clockwise on screen (y up), then skew, then scale, all about the anchor point.
  AffineTransform rot{c, -s, s, c, 0.f, 0.f};
  AffineTransform skew{1.f, std::tan(_skewY * kDegToRad), std::tan(_skewX * kDegToRad), 1.f, 0.f, 0.f};
  AffineTransform scale{_scaleX, 0.f, 0.f, _scaleY, 0.f, 0.f};
  AffineTransform m = rot.concat(skew).concat(scale);
  Vec2 shifted = m.apply(-ap);
  m.tx = t.x + shifted.x;
  m.ty = t.y + shifted.y;
  _transform = m;
  _transformDirty = false;
  return _transform;
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform().concat(t);
  return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
  return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
  return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

bool Node::hitTest(const Vec2& worldPoint) const {
  Vec2 p = convertToNodeSpace(worldPoint);
  return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(p);
}

// ---------------------------------------------------------------- colour

void Node::setColor(const Color3B& color) {
  _realColor = color;
  Color3B parentColor = (_parent && _parent->_cascadeColor) ? _parent->_displayedColor : Color3B::WHITE;
  updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
  _displayedColor = {static_cast<uint8_t>(_realColor.r * parentColor.r / 255),
                     static_cast<uint8_t>(_realColor.g * parentColor.g / 255),
                     static_cast<uint8_t>(_realColor.b * parentColor.b / 255)};
  for (Node* c : _children) c->updateDisplayedColor(_cascadeColor ? _displayedColor : Color3B::WHITE);
  for (Node* c : _protectedChildren) c->updateDisplayedColor(_cascadeColor ? _displayedColor : Color3B::WHITE);
}

void Node::setOpacity(uint8_t opacity) {
  _realOpacity = opacity;
  uint8_t parentOpacity = (_parent && _parent->_cascadeOpacity) ? _parent->_displayedOpacity : 255;
  updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
  _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
  for (Node* c : _children) c->updateDisplayedOpacity(_cascadeOpacity ? _displayedOpacity : 255);
  for (Node* c : _protectedChildren) c->updateDisplayedOpacity(_cascadeOpacity ? _displayedOpacity : 255);
}

void Node::setCascadeColorEnabled(bool enabled) {
  _cascadeColor = enabled;
  for (Node* c : _children) c->updateDisplayedColor(enabled ? _displayedColor : Color3B::WHITE);
  for (Node* c : _protectedChildren) c->updateDisplayedColor(enabled ? _displayedColor : Color3B::WHITE);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
  _cascadeOpacity = enabled;
  for (Node* c : _children) c->updateDisplayedOpacity(enabled ? _displayedOpacity : 255);
  for (Node* c : _protectedChildren) c->updateDisplayedOpacity(enabled ? _displayedOpacity : 255);
}

// ---------------------------------------------------------------- life cycle

void Node::onEnter() {
  _running = true;
  resume();
  // Children may be added or removed by enter hooks: iterate over retained copies.
  Vector<Node*> parts = _protectedChildren;
  for (Node* c : parts)
    if (c->_parent == this && !c->_running) c->onEnter();
  Vector<Node*> copy = _children;
  for (Node* c : copy)
    if (c->_parent == this && !c->_running) c->onEnter();
  if (_onEnterCallback) _onEnterCallback();
}

void Node::onEnterTransitionDidFinish() {
  Vector<Node*> copy = _children;
  copy.pushBack(_protectedChildren);
  for (Node* c : copy)
    if (c->_parent == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
  Vector<Node*> copy = _children;
  copy.pushBack(_protectedChildren);
  for (Node* c : copy)
    if (c->_parent == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
  if (_onExitCallback) _onExitCallback();
  pause();
  _running = false;
  Vector<Node*> copy = _children;
  copy.pushBack(_protectedChildren);
  for (Node* c : copy)
    if (c->_parent == this && c->_running) c->onExit();
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  for (Node* c : _children) c->cleanup();
  for (Node* c : _protectedChildren) c->cleanup();
}

void Node::pause() {
  Director* d = Director::getInstance();
  d->getScheduler()->pauseTarget(this);
  d->getActionManager()->pauseTarget(this);
  d->getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
  Director* d = Director::getInstance();
  d->getScheduler()->resumeTarget(this);
  d->getActionManager()->resumeTarget(this);
  d->getEventDispatcher()->resumeEventListenersForTarget(this);
}

// ---------------------------------------------------------------- actions

Action* Node::runAction(Action* action) {
  if (!action) return nullptr;
  Director::getInstance()->getActionManager()->addAction(action, this, !_running);
  return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) {
  Director::getInstance()->getActionManager()->removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
  return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
  return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}
size_t Node::getNumberOfRunningActionsByTag(int tag) const {
  return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTargetByTag(this, tag);
}

// ---------------------------------------------------------------- scheduling

void Node::scheduleUpdateWithPriority(int priority) {
  Director::getInstance()->getScheduler()->scheduleUpdate(this, priority, !_running,
                                                         [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, const std::string& key) {
  schedule(std::move(callback), 0.f, Scheduler::kRepeatForever, 0.f, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
  schedule(std::move(callback), interval, Scheduler::kRepeatForever, 0.f, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
  Director::getInstance()->getScheduler()->schedule(std::move(callback), this, interval, repeat, delay, !_running,
                                                   key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
  schedule(std::move(callback), 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const {
  return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

// ---------------------------------------------------------------- drawing

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentDirty) {
  (void)parentDirty;
  if (!_visible) return;
  _drawTransform = parentTransform.concat(getNodeToParentTransform());
  sortAllChildren();
  size_t i = 0, j = 0;
  const auto& kids = _children.data();
  const auto& parts = _protectedChildren.data();
  for (; i < kids.size() && kids[i]->_localZOrder < 0; ++i) kids[i]->visit(renderer, _drawTransform, true);
  for (; j < parts.size() && parts[j]->_localZOrder < 0; ++j) parts[j]->visit(renderer, _drawTransform, true);
  draw(renderer, _drawTransform);
  for (; j < parts.size(); ++j) parts[j]->visit(renderer, _drawTransform, true);
  for (; i < kids.size(); ++i) kids[i]->visit(renderer, _drawTransform, true);
}

void Node::draw(Renderer*, const AffineTransform&) {}

void Node::copyNodePropertiesTo(Node* to) const {
  to->setName(_name);
  to->setTag(_tag);
  to->setAnchorPoint(_anchorPoint);
  to->setIgnoreAnchorPointForPosition(_ignoreAnchorPointForPosition);
  if (_usingNormalizedPosition)
    to->setNormalizedPosition(_normalizedPosition);
  else
    to->setPosition(_position);
  to->setScale(_scaleX, _scaleY);
  to->setRotation(_rotation);
  to->setSkewX(_skewX);
  to->setSkewY(_skewY);
  to->setLocalZOrder(_localZOrder);
  to->setVisible(_visible);
  to->setCascadeColorEnabled(_cascadeColor);
  to->setCascadeOpacityEnabled(_cascadeOpacity);
  to->setColor(_realColor);
  to->setOpacity(_realOpacity);
}

}  // namespace eng
