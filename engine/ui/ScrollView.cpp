#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Touch.h"
#include "engine/renderer/Renderer.h"

namespace eng::ui {

namespace {
constexpr float kInertiaDamping = 4.f;     // per second
constexpr float kInertiaMinSpeed = 20.f;   // units per second
}  // namespace

ScrollView* ScrollView::create() { return createHelper<ScrollView>(); }

bool ScrollView::init() {
  if (!Panel::init()) return false;
  _clipping = true;
  _inner = Panel::create();
  if (_inner == nullptr) return false;
  _inner->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
  _inner->setName("");
  // Straight to the node base: the overrides below would send the container into itself.
  Node::addChild(_inner, 1, std::string());
  setTouchEnabled(true);
  return true;
}

void ScrollView::onEnter() {
  Panel::onEnter();
  scheduleUpdate();
}

void ScrollView::addChild(Node* child) { _inner->addChild(child); }
void ScrollView::addChild(Node* child, int localZOrder) { _inner->addChild(child, localZOrder); }
void ScrollView::addChild(Node* child, int localZOrder, int tag) { _inner->addChild(child, localZOrder, tag); }
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
  _inner->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
  if (child == _inner) return;  // the container is part of the view
  _inner->removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { _inner->removeAllChildrenWithCleanup(cleanup); }

void ScrollView::setContentSize(const Size& size) {
  Panel::setContentSize(size);
  if (_inner == nullptr) return;
  const Size inner = _inner->getContentSize();
  setInnerContainerSize(Size(std::max(inner.width, size.width), std::max(inner.height, size.height)));
}

void ScrollView::setInnerContainerSize(const Size& size) {
  const Size view = getContentSize();
  const Size old = _inner->getContentSize();
  const Size fitted(std::max(size.width, view.width), std::max(size.height, view.height));
  const float oldTop = _inner->getPositionY() + old.height;
  _inner->setContentSize(fitted);
  // Keep the content's top edge where it was (a new list shows its top).
  Vec2 pos = _inner->getPosition();
  pos.y = (old.height > 0.f ? oldTop : view.height) - fitted.height;
  _inner->setPosition(clampPosition(pos));
  onContentMoved();
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
  _inner->setPosition(position);
  onContentMoved();
}

Vec2 ScrollView::minPosition() const {
  const Size view = getContentSize();
  const Size inner = _inner->getContentSize();
  return {std::min(0.f, view.width - inner.width), std::min(0.f, view.height - inner.height)};
}

Vec2 ScrollView::clampPosition(const Vec2& position) const {
  const Vec2 lo = minPosition();
  return {std::clamp(position.x, lo.x, 0.f), std::clamp(position.y, lo.y, 0.f)};
}

void ScrollView::moveContentTo(const Vec2& position) {
  const Vec2 clamped = clampPosition(position);
  if (clamped == _inner->getPosition()) return;
  _inner->setPosition(clamped);
  onContentMoved();
  fire(EventType::SCROLLING);
}

void ScrollView::onContentMoved() {
  if (_delegate != nullptr) _delegate->scrollViewDidScroll(this);
}

void ScrollView::fire(EventType type) {
  auto callback = _eventCallback;
  if (callback) callback(this, type);
}

// ---------------------------------------------------------------- code-driven scrolling

void ScrollView::jumpToTop() { jumpToPercentVertical(0.f); }
void ScrollView::jumpToBottom() { jumpToPercentVertical(100.f); }
void ScrollView::jumpToLeft() { jumpToPercentHorizontal(0.f); }
void ScrollView::jumpToRight() { jumpToPercentHorizontal(100.f); }

void ScrollView::jumpToPercentVertical(float percent) {
  stopAutoScroll();
  const float p = std::clamp(percent, 0.f, 100.f) / 100.f;
  moveContentTo({_inner->getPositionX(), minPosition().y * (1.f - p)});
}

void ScrollView::jumpToPercentHorizontal(float percent) {
  stopAutoScroll();
  const float p = std::clamp(percent, 0.f, 100.f) / 100.f;
  moveContentTo({minPosition().x * p, _inner->getPositionY()});
}

void ScrollView::scrollToTop(float time, bool attenuated) { scrollToPercentVertical(0.f, time, attenuated); }
void ScrollView::scrollToBottom(float time, bool attenuated) { scrollToPercentVertical(100.f, time, attenuated); }

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
  const float p = std::clamp(percent, 0.f, 100.f) / 100.f;
  startAutoScroll({_inner->getPositionX(), minPosition().y * (1.f - p)}, time, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
  const float p = std::clamp(percent, 0.f, 100.f) / 100.f;
  startAutoScroll({minPosition().x * p, _inner->getPositionY()}, time, attenuated);
}

void ScrollView::startAutoScroll(const Vec2& target, float time, bool attenuated) {
  _velocity = Vec2::ZERO;
  if (time <= 0.f) {
    _autoScrolling = false;
    moveContentTo(target);
    fire(EventType::AUTOSCROLL_ENDED);
    return;
  }
  _autoScrolling = true;
  _autoFrom = _inner->getPosition();
  _autoTo = clampPosition(target);
  _autoTime = time;
  _autoElapsed = 0.f;
  _autoAttenuated = attenuated;
}

void ScrollView::stopAutoScroll() {
  _autoScrolling = false;
  _velocity = Vec2::ZERO;
}

void ScrollView::update(float dt) {
  // A listener or delegate told of the move may take the view out of its screen.
  RefPtr<ScrollView> self(this);
  if (_autoScrolling) {
    _autoElapsed += dt;
    float t = std::min(1.f, _autoElapsed / _autoTime);
    if (_autoAttenuated) t = 1.f - std::pow(1.f - t, 3.f);
    moveContentTo(Vec2::lerp(_autoFrom, _autoTo, t));
    if (_autoElapsed >= _autoTime) {
      _autoScrolling = false;
      fire(EventType::AUTOSCROLL_ENDED);
    }
    return;
  }
  if (_dragging || !_inertiaEnabled || dt <= 0.f) return;
  if (_velocity.length() < kInertiaMinSpeed) {
    _velocity = Vec2::ZERO;
    return;
  }
  const Vec2 before = _inner->getPosition();
  moveContentTo(before + _velocity * dt);
  if (_inner->getPosition() == before) _velocity = Vec2::ZERO;  // reached an edge
  _velocity *= std::exp(-kInertiaDamping * dt);
}

// ---------------------------------------------------------------- dragging

void ScrollView::beginDrag(const Vec2& worldPoint) {
  stopAutoScroll();
  _pressed = true;
  _dragging = false;
  _pressPoint = worldPoint;
  _lastPoint = worldPoint;
}

void ScrollView::dragTo(const Vec2& worldPoint) {
  if (!_pressed) return;
  if (!_dragging) {
    // Only a move along the scrolling direction starts a drag, so a horizontal slider in a
    // vertical list still slides.
    Vec2 moved = worldPoint - _pressPoint;
    if (_direction == Direction::VERTICAL) moved.x = 0.f;
    if (_direction == Direction::HORIZONTAL) moved.y = 0.f;
    if (_direction == Direction::NONE || moved.length() < kDragThreshold) return;
    _dragging = true;
  }
  Vec2 delta = convertToNodeSpace(worldPoint) - convertToNodeSpace(_lastPoint);
  _lastPoint = worldPoint;
  if (_direction == Direction::VERTICAL) delta.x = 0.f;
  if (_direction == Direction::HORIZONTAL) delta.y = 0.f;
  if (_direction == Direction::NONE) delta = Vec2::ZERO;
  // A rough speed for the glide after release: the last move spread over one frame at 60 Hz.
  _velocity = delta * 60.f;
  moveContentTo(_inner->getPosition() + delta);
}

void ScrollView::endDrag() {
  if (!_dragging) _velocity = Vec2::ZERO;
  _pressed = false;
  _dragging = false;
}

void ScrollView::pushDownEvent() {
  Panel::pushDownEvent();
  beginDrag(_touchBeganPosition);
}

void ScrollView::moveEvent() {
  Panel::moveEvent();
  dragTo(_touchMovePosition);
}

void ScrollView::releaseUpEvent() {
  endDrag();
  Panel::releaseUpEvent();
}

void ScrollView::cancelUpEvent() {
  endDrag();
  Panel::cancelUpEvent();
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
  const Vec2 point = touch->getLocation();
  switch (type) {
    case TouchEventType::BEGAN:
      beginDrag(point);
      break;
    case TouchEventType::MOVED: {
      const bool wasDragging = _dragging;
      dragTo(point);
      // Once the finger clearly drags, the press on the child is over: it must not click.
      if (_dragging && !wasDragging && sender != nullptr) sender->cancelTouch();
      break;
    }
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
      endDrag();
      break;
  }
  Panel::interceptTouchEvent(type, sender, touch);
}

// ---------------------------------------------------------------- drawing

void ScrollView::visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentDirty) {
  Panel::visit(renderer, parentTransform, parentDirty);
  if (!_scrollBarEnabled || renderer == nullptr || !isVisible() || _scrollBarOpacity == 0) return;
  // The bar is drawn over the content, along the right edge for vertical lists.
  const Size view = getContentSize();
  const Size inner = _inner->getContentSize();
  if (inner.height <= view.height || _direction == Direction::HORIZONTAL || _direction == Direction::NONE) return;
  const float barHeight = std::max(12.f, view.height * view.height / inner.height);
  const float range = inner.height - view.height;
  const float scrolled = range > 0.f ? (_inner->getPositionY() - minPosition().y) / range : 0.f;
  const float y = (view.height - barHeight) * (1.f - scrolled);
  const Rect bar(view.width - 6.f, y, 4.f, barHeight);
  const auto alpha = static_cast<uint8_t>(_scrollBarOpacity * _displayedOpacity / 255);
  renderer->drawSolidQuad(getLastDrawTransform(), bar, Color4B(52, 65, 87, alpha), BlendMode::Alpha);
}

void ScrollView::draw(Renderer* renderer, const AffineTransform& transform) { drawBackground(renderer, transform); }

Widget* ScrollView::createCloneInstance() const { return ScrollView::create(); }

void ScrollView::copySpecialProperties(const Widget* model) {
  Panel::copySpecialProperties(model);
  auto* other = dynamic_cast<const ScrollView*>(model);
  if (other == nullptr) return;
  _direction = other->_direction;
  _bounceEnabled = other->_bounceEnabled;
  _inertiaEnabled = other->_inertiaEnabled;
  _scrollBarEnabled = other->_scrollBarEnabled;
  _scrollBarOpacity = other->_scrollBarOpacity;
  _eventCallback = other->_eventCallback;
  _inner->setContentSize(other->_inner->getContentSize());
  _inner->setPosition(other->_inner->getPosition());
}

void ScrollView::copyClonedChildren(const Widget* model) {
  if (auto* other = dynamic_cast<const ScrollView*>(model)) cloneChildren(other->_inner, this);
}

}  // namespace eng::ui
