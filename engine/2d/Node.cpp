/*
 * Implements the scene tree: parenting, cached transforms, inherited colour and opacity, life
 * cycle and drawing. Each node holds two lists, ordinary and protected children, which share
 * ordering and life-cycle rules but are searched and removed separately. Geometry setters only
 * mark the transform dirty, and it is rebuilt on the next read; the lists are likewise sorted on
 * the next visit. Colour and opacity are instead pushed down the subtree at once. Actions,
 * callbacks and listeners live in the director's managers with the node as target: paused on exit,
 * resumed on entry and dropped in the destructor.
 */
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
// One counter serves the whole program. Each insertion or reorder takes the next number, which
// settles the drawing order among siblings of equal z.
unsigned g_orderOfArrival = 0;
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
}  // namespace

Node* Node::create() { return createHelper<Node>(); }

Node::Node() = default;

Node::~Node() {
    // A child that someone else retains outlives this node, so its parent pointer is cleared
    // before the list lets go of it.
    for (Node* child : m_children) child->m_parent = nullptr;
    m_children.clear();
    for (Node* child : m_protectedChildren) child->m_parent = nullptr;
    m_protectedChildren.clear();
    if (m_userObject) m_userObject->release();
    // A node may be destroyed after the director has gone; the check keeps getInstance() from
    // being called then.
    if (Director::hasInstance()) {
        Director* d = Director::getInstance();
        d->getScheduler()->unscheduleAllForTarget(this);
        d->getEventDispatcher()->removeEventListenersForTarget(this);
        d->getActionManager()->removeAllActionsFromTarget(this);
    }
}

bool Node::init() { return true; }

void Node::setUserObject(Ref* object) {
    // Retaining the new object before releasing the old one lets the same object be set again
    // without its count touching zero. Null just clears the slot.
    if (object) object->retain();
    if (m_userObject) m_userObject->release();
    m_userObject = object;
}

// ---------------------------------------------------------------- tree

void Node::addChild(Node* child) { addChild(child, child ? child->m_localZOrder : 0, child ? child->m_name : ""); }

void Node::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child ? child->m_name : ""); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    child->m_tag = tag;
    addChild(child, localZOrder, child->m_name);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child || child == this) return;
    if (child->m_parent) {
        // A node has one parent: adding it elsewhere is a caller's fault; keep the tree sound.
        return;
    }
    child->m_name = name;
    insertChild(child, localZOrder);
    // In a running tree the child enters at once, with both hooks back to back. Its parent pointer
    // is already set, so the hooks can look upwards.
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    if (m_cascadeColor) child->updateDisplayedColor(m_displayedColor);
    if (m_cascadeOpacity) child->updateDisplayedOpacity(m_displayedOpacity);
    // A normalized position depends on the parent's size, so it can only be worked out once there
    // is a parent.
    if (child->m_usingNormalizedPosition) child->updateNormalizedPosition();
}

// Appends without sorting: the dirty flag leaves that to sortAllChildren(), so adding many
// children costs one sort at the next visit.
void Node::insertChild(Node* child, int z) {
    m_children.pushBack(child);
    child->m_localZOrder = z;
    child->m_orderOfArrival = ++g_orderOfArrival;
    child->m_parent = this;
    m_reorderChildDirty = true;
}

// Protected children are parts of the node itself. They stay out of m_children, so the lookups by
// tag and name and removeAllChildrenWithCleanup() pass them by. A child that already has a parent
// is left where it is.
void Node::addProtectedChild(Node* child, int localZOrder) {
    if (!child || child == this || child->m_parent) return;
    m_protectedChildren.pushBack(child);
    child->m_localZOrder = localZOrder;
    child->m_orderOfArrival = ++g_orderOfArrival;
    child->m_parent = this;
    m_reorderProtectedDirty = true;
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    if (m_cascadeColor) child->updateDisplayedColor(m_displayedColor);
    if (m_cascadeOpacity) child->updateDisplayedOpacity(m_displayedOpacity);
    if (child->m_usingNormalizedPosition) child->updateNormalizedPosition();
}

// Takes a child out of the running tree; the caller removes it from its list.
void Node::detachChild(Node* child, bool cleanupNode) {
    if (m_running) {
        // The parent pointer is cleared last, so the exit hooks and cleanup can still reach the
        // parent. Without cleanup the child keeps its actions and callbacks, paused by onExit(),
        // and they resume when it is added to a running parent again.
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanupNode) child->cleanup();
    child->m_parent = nullptr;
}

void Node::removeProtectedChild(Node* child, bool cleanupNode) {
    if (!child || child->m_parent != this) return;
    long index = m_protectedChildren.getIndex(child);
    if (index < 0) return;
    // The list's reference keeps the child alive while it is detached, so the erase comes
    // afterwards.
    detachChild(child, cleanupNode);
    m_protectedChildren.erase(static_cast<size_t>(index));
}

void Node::removeAllProtectedChildren() {
    // The copy retains the children and stays fixed if an exit hook changes the member list.
    // Unlike the ordinary version, this one always cleans up.
    Vector<Node*> old = m_protectedChildren;
    for (Node* child : old) detachChild(child, true);
    m_protectedChildren.clear();
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : m_children)
        if (c->m_tag == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : m_children)
        if (c->m_name == name) return c;
    return nullptr;
}

// Direct children win over deeper nodes of the same name. Below that the search is depth first:
// the first child's whole subtree is exhausted before the second child's is looked at.
Node* Node::findChildByName(const std::string& name) const {
    for (Node* c : m_children)
        if (c->m_name == name) return c;
    for (Node* c : m_children)
        if (Node* found = c->findChildByName(name)) return found;
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->m_parent) n = n->m_parent;
    // Null when the topmost ancestor is not a Scene, as in a subtree that has not been attached
    // yet.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::removeFromParentAndCleanup(bool cleanupNode) {
    if (m_parent) m_parent->removeChild(this, cleanupNode);
}

void Node::removeChild(Node* child, bool cleanupNode) {
    if (!child || child->m_parent != this) return;
    long index = m_children.getIndex(child);
    // A protected child passes the parent test above but is not in this list, so it stays in
    // place; removeProtectedChild() is the way to take it out.
    if (index < 0) return;
    detachChild(child, cleanupNode);
    m_children.erase(static_cast<size_t>(index));
}

void Node::removeChildByTag(int tag, bool cleanupNode) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanupNode);
}

void Node::removeChildByName(const std::string& name, bool cleanupNode) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanupNode);
}

void Node::removeAllChildrenWithCleanup(bool cleanupNodes) {
    // Exit hooks may touch the tree: work on a retained copy.
    Vector<Node*> old = m_children;
    for (Node* child : old) detachChild(child, cleanupNodes);
    m_children.clear();
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->m_parent != this) return;
    child->m_localZOrder = localZOrder;
    // The new arrival number is taken even if z stays the same, which moves the child in front of
    // its equals. With A and B both at z 0 and numbered 1 and 2, reordering A to 0 gives it 3, so
    // it is drawn after B.
    child->m_orderOfArrival = ++g_orderOfArrival;
    if (m_protectedChildren.contains(child))
        m_reorderProtectedDirty = true;
    else
        m_reorderChildDirty = true;
}

void Node::setLocalZOrder(int z) {
    // The parent must do the change so that it marks the right list for sorting. Without a parent
    // the value is only stored, and addChild(child) uses it later.
    if (m_parent)
        m_parent->reorderChild(this, z);
    else
        m_localZOrder = z;
}

void Node::sortAllChildren() {
    // Lower z comes first, then earlier arrival. The lists are drawn in this order, so later
    // entries cover earlier ones.
    auto order = [](const Node* a, const Node* b) {
        return a->m_localZOrder < b->m_localZOrder ||
               (a->m_localZOrder == b->m_localZOrder && a->m_orderOfArrival < b->m_orderOfArrival);
    };
    if (m_reorderChildDirty) {
        std::stable_sort(m_children.raw().begin(), m_children.raw().end(), order);
        m_reorderChildDirty = false;
    }
    if (m_reorderProtectedDirty) {
        std::stable_sort(m_protectedChildren.raw().begin(), m_protectedChildren.raw().end(), order);
        m_reorderProtectedDirty = false;
    }
}

// ---------------------------------------------------------------- geometry

void Node::setPosition(const Vec2& position) {
    m_position = position;
    // An explicit position ends normalized placement; otherwise the next resize of the parent
    // would overwrite it.
    m_usingNormalizedPosition = false;
    m_transformDirty = true;
}

void Node::setNormalizedPosition(const Vec2& position) {
    m_normalizedPosition = position;
    m_usingNormalizedPosition = true;
    updateNormalizedPosition();
}

void Node::updateNormalizedPosition() {
    if (!m_usingNormalizedPosition) return;
    // Without a parent the size is zero and so is the position, until addChild() works it out
    // again. Inside a 200 by 100 parent, a normalized (0.5, 0.5) gives (100, 50). m_position is
    // written directly because setPosition() would switch normalized placement off.
    Size ps = m_parent ? m_parent->m_contentSize : Size{};
    m_position = {m_normalizedPosition.x * ps.width, m_normalizedPosition.y * ps.height};
    m_transformDirty = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    m_anchorPoint = anchor;
    m_transformDirty = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchorPointForPosition = ignore;
    m_transformDirty = true;
}

void Node::setContentSize(const Size& size) {
    // An unchanged size stops here, so onContentSizeChanged() runs only for a real change.
    if (size == m_contentSize) return;
    m_contentSize = size;
    // The anchor's offset follows the size, so the transform is stale even though the position did
    // not move.
    m_transformDirty = true;
    for (Node* c : m_children)
        if (c->m_usingNormalizedPosition) c->updateNormalizedPosition();
    for (Node* c : m_protectedChildren)
        if (c->m_usingNormalizedPosition) c->updateNormalizedPosition();
    onContentSizeChanged();
}

// The result is in the parent's space. For a turned or skewed node it is the box around the
// transformed rectangle, not the rectangle itself.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

void Node::setScale(float sx, float sy) {
    m_scaleX = sx;
    m_scaleY = sy;
    m_transformDirty = true;
}

void Node::setRotation(float degrees) {
    m_rotation = degrees;
    m_transformDirty = true;
}

void Node::setSkewX(float degrees) {
    m_skewX = degrees;
    m_transformDirty = true;
}

void Node::setSkewY(float degrees) {
    m_skewY = degrees;
    m_transformDirty = true;
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->m_parent)
        if (!n->m_visible) return false;
    return true;
}

const AffineTransform& Node::getNodeToParentTransform() const {
    if (!m_transformDirty) return m_transform;
    Vec2 ap = getAnchorPointInPoints();
    Vec2 t = m_position;
    // This cancels the anchor shift made below for an unscaled, unturned node. With an anchor
    // offset of (50, 25) and position (10, 20), the node's origin lands on (10, 20) instead of
    // (-40, -5).
    if (m_ignoreAnchorPointForPosition) t += ap;
    float c = 1.f, s = 0.f;
    // A quarter turn exactly: the renderer then keeps its fast path for upright rectangles (a
    // picture turned upside down is a flipped picture, not a pair of textured triangles).
    const float quarters = m_rotation / 90.f;
    if (quarters == std::floor(quarters)) {
        static const float kCos[4] = {1.f, 0.f, -1.f, 0.f};
        static const float kSin[4] = {0.f, 1.f, 0.f, -1.f};
        // The second modulo brings negative turns into 0 to 3, since C++ keeps the sign of the
        // remainder. For -90 degrees, quarters is -1, the remainder -1, plus 4 is 3, giving cosine
        // 0 and sine -1.
        const int q = static_cast<int>(((static_cast<long>(quarters) % 4) + 4) % 4);
        c = kCos[q];
        s = kSin[q];
    } else {
        const float r = m_rotation * kDegToRad;
        c = std::cos(r);
        s = std::sin(r);
    }
    // Rotation is clockwise on screen (y up), then skew, then scale, all about the anchor point.
    AffineTransform rot{c, -s, s, c, 0.f, 0.f};
    AffineTransform skew{1.f, std::tan(m_skewY * kDegToRad), std::tan(m_skewX * kDegToRad), 1.f, 0.f, 0.f};
    AffineTransform scale{m_scaleX, 0.f, 0.f, m_scaleY, 0.f, 0.f};
    // concat() applies its argument first, so a point is scaled, then skewed, then turned.
    AffineTransform m = rot.concat(skew).concat(scale);
    // m has no translation yet, so this is where the anchor's offset ends up after turning and
    // scaling. Adding t then pins the anchor point to the position.
    Vec2 shifted = m.apply(-ap);
    m.tx = t.x + shifted.x;
    m.ty = t.y + shifted.y;
    m_transform = m;
    m_transformDirty = false;
    return m_transform;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor is put in front, up to the root. This reads the cached local transforms rather
    // than m_drawTransform, so moves made since the last visit are included.
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->getNodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

// The AR variants measure from the anchor point instead of the node's lower-left origin.
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

bool Node::hitTest(const Vec2& worldPoint) const {
    // Testing in node space lets a plain rectangle serve for turned and scaled nodes too.
    // Visibility is not considered here.
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0, 0, m_contentSize.width, m_contentSize.height).containsPoint(p);
}

// ---------------------------------------------------------------- colour

void Node::setColor(const Color3B& color) {
    m_realColor = color;
    // White is the neutral factor: a parent that does not cascade leaves the child's own colour as
    // it is.
    Color3B parentColor = (m_parent && m_parent->m_cascadeColor) ? m_parent->m_displayedColor : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // The product is taken as int and the division truncates: 200 under a parent's 128 is 25600 /
    // 255, which gives 100. The real colour stays untouched, so repeated updates do not darken it
    // further.
    m_displayedColor = {static_cast<uint8_t>(m_realColor.r * parentColor.r / 255),
                        static_cast<uint8_t>(m_realColor.g * parentColor.g / 255),
                        static_cast<uint8_t>(m_realColor.b * parentColor.b / 255)};
    // The whole subtree is refreshed here, and a node that does not cascade passes white on to its
    // children.
    for (Node* c : m_children) c->updateDisplayedColor(m_cascadeColor ? m_displayedColor : Color3B::WHITE);
    for (Node* c : m_protectedChildren) c->updateDisplayedColor(m_cascadeColor ? m_displayedColor : Color3B::WHITE);
}

void Node::setOpacity(uint8_t opacity) {
    m_realOpacity = opacity;
    uint8_t parentOpacity = (m_parent && m_parent->m_cascadeOpacity) ? m_parent->m_displayedOpacity : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Opacity multiplies in the same way: 128 inside 128 gives 16384 / 255, or 64.
    m_displayedOpacity = static_cast<uint8_t>(m_realOpacity * parentOpacity / 255);
    for (Node* c : m_children) c->updateDisplayedOpacity(m_cascadeOpacity ? m_displayedOpacity : 255);
    for (Node* c : m_protectedChildren) c->updateDisplayedOpacity(m_cascadeOpacity ? m_displayedOpacity : 255);
}

void Node::setCascadeColorEnabled(bool enabled) {
    m_cascadeColor = enabled;
    // The children are recomputed at once; this node's own displayed colour does not depend on the
    // flag.
    for (Node* c : m_children) c->updateDisplayedColor(enabled ? m_displayedColor : Color3B::WHITE);
    for (Node* c : m_protectedChildren) c->updateDisplayedColor(enabled ? m_displayedColor : Color3B::WHITE);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    m_cascadeOpacity = enabled;
    for (Node* c : m_children) c->updateDisplayedOpacity(enabled ? m_displayedOpacity : 255);
    for (Node* c : m_protectedChildren) c->updateDisplayedOpacity(enabled ? m_displayedOpacity : 255);
}

// ---------------------------------------------------------------- life cycle

void Node::onEnter() {
    // Set before any child enters, so that a child added by an enter hook is entered by addChild()
    // itself. The m_running test in the loops then keeps it from entering twice.
    m_running = true;
    resume();
    // Children may be added or removed by enter hooks: iterate over retained copies.
    Vector<Node*> parts = m_protectedChildren;
    for (Node* c : parts)
        if (c->m_parent == this && !c->m_running) c->onEnter();
    Vector<Node*> copy = m_children;
    for (Node* c : copy)
        if (c->m_parent == this && !c->m_running) c->onEnter();
    // The callback runs last, when the children have already entered.
    if (m_onEnterCallback) m_onEnterCallback();
}

void Node::onEnterTransitionDidFinish() {
    Vector<Node*> copy = m_children;
    copy.pushBack(m_protectedChildren);
    // The parent test skips children that an earlier hook has removed since the copy was taken.
    for (Node* c : copy)
        if (c->m_parent == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    Vector<Node*> copy = m_children;
    copy.pushBack(m_protectedChildren);
    for (Node* c : copy)
        if (c->m_parent == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
    // The callback comes first, while the node is still running and its actions and callbacks are
    // not yet paused.
    if (m_onExitCallback) m_onExitCallback();
    pause();
    m_running = false;
    Vector<Node*> copy = m_children;
    copy.pushBack(m_protectedChildren);
    for (Node* c : copy)
        if (c->m_parent == this && c->m_running) c->onExit();
}

// Stops actions and scheduled callbacks through the whole subtree. Event listeners are left alone;
// those go in the destructor.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (Node* c : m_children) c->cleanup();
    for (Node* c : m_protectedChildren) c->cleanup();
}

// Affects this node only. Children are paused because onExit() reaches each of them in turn.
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
    // On a node that is not running the action is added paused, and the resume() in onEnter()
    // starts it.
    Director::getInstance()->getActionManager()->addAction(action, this, !m_running);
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
std::vector<Action*> Node::getRunningActions() const {
    return Director::getInstance()->getActionManager()->getActionsOfTarget(this);
}
size_t Node::getNumberOfRunningActionsByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTargetByTag(this, tag);
}

// ---------------------------------------------------------------- scheduling

void Node::scheduleUpdateWithPriority(int priority) {
    // The callback holds a bare this, so it must not outlive the node; the destructor unschedules
    // everything for this target. As with actions, it starts paused when the node is not running.
    Director::getInstance()->getScheduler()->scheduleUpdate(this, priority, !m_running,
                                                            [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

void Node::update(float) {}

// The key names the callback within this node, and unschedule() and isScheduled() need the same
// one. An interval of 0 means every frame.
void Node::schedule(std::function<void(float)> callback, const std::string& key) {
    schedule(std::move(callback), 0.f, Scheduler::kRepeatForever, 0.f, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::kRepeatForever, 0.f, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, interval, repeat, delay, !m_running,
                                                      key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // The repeat count is the number of runs after the first, so 0 gives a single run once the
    // delay has passed.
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
    // An invisible node hides its whole subtree, and its pending sorts wait until it is shown.
    if (!m_visible) return;
    m_drawTransform = parentTransform.concat(getNodeToParentTransform());
    // The loops below need sorted lists, because the first two stop at the first z that is not
    // negative.
    sortAllChildren();
    size_t i = 0, j = 0;
    const auto& kids = m_children.data();
    const auto& parts = m_protectedChildren.data();
    // From back to front: children below zero, protected parts below zero, the node's own drawing,
    // the remaining parts, the remaining children. Ordinary children thus enclose the parts, so a
    // child at z 0 covers a part at z 5.
    for (; i < kids.size() && kids[i]->m_localZOrder < 0; ++i) kids[i]->visit(renderer, m_drawTransform, true);
    for (; j < parts.size() && parts[j]->m_localZOrder < 0; ++j) parts[j]->visit(renderer, m_drawTransform, true);
    draw(renderer, m_drawTransform);
    for (; j < parts.size(); ++j) parts[j]->visit(renderer, m_drawTransform, true);
    for (; i < kids.size(); ++i) kids[i]->visit(renderer, m_drawTransform, true);
}

void Node::draw(Renderer*, const AffineTransform&) {}

// Goes through the setters so that dirty flags and the target's parent are kept up to date.
// Content size, children, actions, callbacks and the user object are not copied.
void Node::copyNodePropertiesTo(Node* to) const {
    to->setName(m_name);
    to->setTag(m_tag);
    to->setAnchorPoint(m_anchorPoint);
    to->setIgnoreAnchorPointForPosition(m_ignoreAnchorPointForPosition);
    // Only one of the two is copied, because setPosition() would turn normalized placement off
    // again.
    if (m_usingNormalizedPosition)
        to->setNormalizedPosition(m_normalizedPosition);
    else
        to->setPosition(m_position);
    to->setScale(m_scaleX, m_scaleY);
    to->setRotation(m_rotation);
    to->setSkewX(m_skewX);
    to->setSkewY(m_skewY);
    to->setLocalZOrder(m_localZOrder);
    to->setVisible(m_visible);
    to->setCascadeColorEnabled(m_cascadeColor);
    to->setCascadeOpacityEnabled(m_cascadeOpacity);
    // The real values are copied, not the displayed ones, so the target combines them with its own
    // parent's. The cascade flags are set first, so this update already reaches its children
    // correctly.
    to->setColor(m_realColor);
    to->setOpacity(m_realOpacity);
}

}  // namespace eng
