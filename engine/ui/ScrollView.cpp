/*
 * Moves one oversized container inside a clipped view, by finger, by code or by glide. Drags,
 * jumps, timed scrolls and glides meet in moveContentTo, which clamps the position, tells the
 * delegate and fires SCROLLING. Touches come from the view's own press events or, for presses on
 * children, through interceptTouchEvent; both feed beginDrag, dragTo and endDrag. update then runs
 * either the timed scroll or the glide. init must succeed first, because the child and scrolling
 * methods use m_inner unchecked.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Touch.h"
#include "engine/renderer/Renderer.h"

namespace eng::ui {

namespace {
constexpr float kInertiaDamping = 4.f;    // per second
// Below this speed the glide stops outright, since exponential decay alone never reaches zero. A
// release at 1200 units per second gets here after about ln(60) / 4, roughly one second.
constexpr float kInertiaMinSpeed = 20.f;  // units per second
}  // namespace

ScrollView* ScrollView::create() { return createHelper<ScrollView>(); }

bool ScrollView::init() {
    if (!Panel::init()) return false;
    m_clipping = true;
    m_inner = Panel::create();
    if (m_inner == nullptr) return false;
    m_inner->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    m_inner->setName("");
    // Straight to the node base: the overrides below would send the container into itself.
    Node::addChild(m_inner, 1, std::string());
    setTouchEnabled(true);
    return true;
}

void ScrollView::onEnter() {
    Panel::onEnter();
    // Without this, update would not run, and neither timed scrolls nor glides would advance.
    scheduleUpdate();
}

void ScrollView::addChild(Node* child) { m_inner->addChild(child); }
void ScrollView::addChild(Node* child, int localZOrder) { m_inner->addChild(child, localZOrder); }
void ScrollView::addChild(Node* child, int localZOrder, int tag) { m_inner->addChild(child, localZOrder, tag); }
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    m_inner->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child == m_inner) return;  // the container is part of the view
    m_inner->removeChild(child, cleanup);
}

// Empties the container but leaves the container itself in place.
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { m_inner->removeAllChildrenWithCleanup(cleanup); }

void ScrollView::setContentSize(const Size& size) {
    Panel::setContentSize(size);
    // The size can be set before init has created the container.
    if (m_inner == nullptr) return;
    const Size inner = m_inner->getContentSize();
    // The container grows with the view but does not shrink with it. The call is made even when
    // its size stays the same, because the position limits depend on the view size too.
    setInnerContainerSize(Size(std::max(inner.width, size.width), std::max(inner.height, size.height)));
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size view = getContentSize();
    const Size old = m_inner->getContentSize();
    const Size fitted(std::max(size.width, view.width), std::max(size.height, view.height));
    // The container is anchored at its bottom left, so its top edge is position plus height.
    const float oldTop = m_inner->getPositionY() + old.height;
    m_inner->setContentSize(fitted);
    // Keep the content's top edge where it was (a new list shows its top).
    Vec2 pos = m_inner->getPosition();
    // With a top edge at 100, growing from 300 to 500 moves y from -200 to -400. An old height of
    // 0 means nothing was laid out yet, so the top is aligned with the view's top.
    pos.y = (old.height > 0.f ? oldTop : view.height) - fitted.height;
    m_inner->setPosition(clampPosition(pos));
    onContentMoved();
}

// Takes the position as given: no clamping and no SCROLLING event, but onContentMoved still runs.
// Callers that need the limits clamp first.
void ScrollView::setInnerContainerPosition(const Vec2& position) {
    m_inner->setPosition(position);
    onContentMoved();
}

Vec2 ScrollView::minPosition() const {
    const Size view = getContentSize();
    const Size inner = m_inner->getContentSize();
    // The min with 0 keeps the lower limit at or below the upper one, which std::clamp requires
    // even when the container is smaller than the view.
    return {std::min(0.f, view.width - inner.width), std::min(0.f, view.height - inner.height)};
}

Vec2 ScrollView::clampPosition(const Vec2& position) const {
    const Vec2 lo = minPosition();
    return {std::clamp(position.x, lo.x, 0.f), std::clamp(position.y, lo.y, 0.f)};
}

void ScrollView::moveContentTo(const Vec2& position) {
    const Vec2 clamped = clampPosition(position);
    // No movement means no notification, so pushing against an edge stays silent. update also
    // relies on the unchanged position to notice the edge.
    if (clamped == m_inner->getPosition()) return;
    m_inner->setPosition(clamped);
    onContentMoved();
    fire(EventType::SCROLLING);
}

// Subclasses hook in here to follow each move; an override should call this version or the
// delegate hears nothing.
void ScrollView::onContentMoved() {
    if (m_delegate != nullptr) m_delegate->scrollViewDidScroll(this);
}

void ScrollView::fire(EventType type) {
    // Calls a copy, so a listener that replaces or clears itself does not destroy the function
    // while it runs.
    auto callback = m_eventCallback;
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
    // The top is the lowest y, so the percentage runs backwards: with a minimum of -200, 0 gives
    // -200, 25 gives -150 and 100 gives 0.
    moveContentTo({m_inner->getPositionX(), minPosition().y * (1.f - p)});
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    stopAutoScroll();
    const float p = std::clamp(percent, 0.f, 100.f) / 100.f;
    // Horizontally the left edge is x = 0, so the percentage runs straight: with a minimum of
    // -200, 25 gives -50.
    moveContentTo({minPosition().x * p, m_inner->getPositionY()});
}

void ScrollView::scrollToTop(float time, bool attenuated) { scrollToPercentVertical(0.f, time, attenuated); }
void ScrollView::scrollToBottom(float time, bool attenuated) { scrollToPercentVertical(100.f, time, attenuated); }

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    const float p = std::clamp(percent, 0.f, 100.f) / 100.f;
    startAutoScroll({m_inner->getPositionX(), minPosition().y * (1.f - p)}, time, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    const float p = std::clamp(percent, 0.f, 100.f) / 100.f;
    startAutoScroll({minPosition().x * p, m_inner->getPositionY()}, time, attenuated);
}

void ScrollView::startAutoScroll(const Vec2& target, float time, bool attenuated) {
    m_velocity = Vec2::ZERO;
    // A zero or negative time jumps at once and still reports the end, so callers waiting for
    // AUTOSCROLL_ENDED are served. It also keeps m_autoTime above zero for the division in update.
    if (time <= 0.f) {
        m_autoScrolling = false;
        moveContentTo(target);
        fire(EventType::AUTOSCROLL_ENDED);
        return;
    }
    m_autoScrolling = true;
    m_autoFrom = m_inner->getPosition();
    // Clamped once at the start, so the easing covers the reachable distance instead of stalling
    // at an edge before the time is up.
    m_autoTo = clampPosition(target);
    m_autoTime = time;
    m_autoElapsed = 0.f;
    m_autoAttenuated = attenuated;
}

// Ends a timed scroll without firing AUTOSCROLL_ENDED, and ends a glide as well.
void ScrollView::stopAutoScroll() {
    m_autoScrolling = false;
    m_velocity = Vec2::ZERO;
}

void ScrollView::update(float dt) {
    // A listener or delegate told of the move may take the view out of its screen.
    RefPtr<ScrollView> self(this);
    if (m_autoScrolling) {
        m_autoElapsed += dt;
        float t = std::min(1.f, m_autoElapsed / m_autoTime);
        // Cubic ease-out: at half the time t becomes 1 - 0.5^3 = 0.875, so the last half covers an
        // eighth of the way.
        if (m_autoAttenuated) t = 1.f - std::pow(1.f - t, 3.f);
        moveContentTo(Vec2::lerp(m_autoFrom, m_autoTo, t));
        // Compares the fields afresh after the move: if a SCROLLING listener started another timed
        // scroll, m_autoElapsed is 0 again and that scroll is not ended here.
        if (m_autoElapsed >= m_autoTime) {
            // Cleared before the event, so a listener can start the next scroll without having it
            // switched off.
            m_autoScrolling = false;
            fire(EventType::AUTOSCROLL_ENDED);
        }
        return;
    }
    if (m_dragging || !m_inertiaEnabled || dt <= 0.f) return;
    if (m_velocity.length() < kInertiaMinSpeed) {
        m_velocity = Vec2::ZERO;
        return;
    }
    const Vec2 before = m_inner->getPosition();
    moveContentTo(before + m_velocity * dt);
    // A diagonal glide that meets one edge keeps going along the other axis, because the position
    // still changes.
    if (m_inner->getPosition() == before) m_velocity = Vec2::ZERO;  // reached an edge
    // Scaling by exp of the elapsed time makes the slowdown independent of the frame rate: a
    // quarter second leaves about 37% of the speed.
    m_velocity *= std::exp(-kInertiaDamping * dt);
}

// ---------------------------------------------------------------- dragging

void ScrollView::beginDrag(const Vec2& worldPoint) {
    // Touching the view catches moving content: a timed scroll or glide stops here.
    stopAutoScroll();
    m_pressed = true;
    m_dragging = false;
    m_pressPoint = worldPoint;
    m_lastPoint = worldPoint;
}

void ScrollView::dragTo(const Vec2& worldPoint) {
    if (!m_pressed) return;
    if (!m_dragging) {
        // Only a move along the scrolling direction starts a drag, so a horizontal slider in a
        // vertical list still slides.
        Vec2 moved = worldPoint - m_pressPoint;
        // With vertical scrolling a move of (30, 5) counts as 5, below the threshold of 8, while
        // (3, -9) counts as 9 and starts the drag.
        if (m_direction == Direction::VERTICAL) moved.x = 0.f;
        if (m_direction == Direction::HORIZONTAL) moved.y = 0.f;
        if (m_direction == Direction::NONE || moved.length() < kDragThreshold) return;
        m_dragging = true;
    }
    // Both points are converted so that the step is in the view's own units, as the container
    // position is. On the first step m_lastPoint is still the press point, so the content catches
    // up with the distance spent on the threshold.
    Vec2 delta = convertToNodeSpace(worldPoint) - convertToNodeSpace(m_lastPoint);
    m_lastPoint = worldPoint;
    if (m_direction == Direction::VERTICAL) delta.x = 0.f;
    if (m_direction == Direction::HORIZONTAL) delta.y = 0.f;
    if (m_direction == Direction::NONE) delta = Vec2::ZERO;
    // A rough speed for the glide after release: the last move spread over one frame at 60 Hz.
    m_velocity = delta * 60.f;
    moveContentTo(m_inner->getPosition() + delta);
}

void ScrollView::endDrag() {
    // The speed survives only a real drag; with m_dragging cleared, update takes it over as a
    // glide.
    if (!m_dragging) m_velocity = Vec2::ZERO;
    m_pressed = false;
    m_dragging = false;
}

void ScrollView::pushDownEvent() {
    Panel::pushDownEvent();
    beginDrag(m_touchBeganPosition);
}

void ScrollView::moveEvent() {
    Panel::moveEvent();
    dragTo(m_touchMovePosition);
}

void ScrollView::releaseUpEvent() {
    // The drag ends before the base class handles the release, so m_dragging is already false
    // there. An override that needs to know must read it beforehand.
    endDrag();
    Panel::releaseUpEvent();
}

void ScrollView::cancelUpEvent() {
    endDrag();
    Panel::cancelUpEvent();
}

// Follows a press that belongs to a child. The event is passed on to Panel in each case, whether
// or not a drag began; touch must not be null.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    const Vec2 point = touch->getLocation();
    switch (type) {
        case TouchEventType::BEGAN:
            beginDrag(point);
            break;
        case TouchEventType::MOVED: {
            // Comparing with the earlier state cancels the child's press once, on the move that
            // starts the drag.
            const bool wasDragging = m_dragging;
            dragTo(point);
            // Once the finger clearly drags, the press on the child is over: it must not click.
            if (m_dragging && !wasDragging && sender != nullptr) sender->cancelTouch();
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
    if (!m_scrollBarEnabled || renderer == nullptr || !isVisible() || m_scrollBarOpacity == 0) return;
    // The bar is drawn over the content, along the right edge for vertical lists.
    const Size view = getContentSize();
    const Size inner = m_inner->getContentSize();
    // Content that fits needs no bar. Past this check the inner height exceeds the view height, so
    // range is positive.
    if (inner.height <= view.height || m_direction == Direction::HORIZONTAL || m_direction == Direction::NONE) return;
    const float track = std::max(0.f, view.height - 2.f * m_scrollBarCornerGap.y);
    // The bar's share of the track equals the view's share of the content: 400 of 1600 on a 400
    // track gives 100. Long lists keep at least 12 units, unless the track itself is shorter.
    const float barHeight = std::min(track, std::max(12.f, track * view.height / inner.height));
    const float range = inner.height - view.height;
    const float scrolled = range > 0.f ? (m_inner->getPositionY() - minPosition().y) / range : 0.f;
    // y counts from the bottom, so scrolled 0 (the top) puts that 100 unit bar at 300 and scrolled
    // 1 puts it at 0.
    const float y = m_scrollBarCornerGap.y + (track - barHeight) * (1.f - scrolled);
    const Rect bar(view.width - m_scrollBarCornerGap.x - m_scrollBarWidth, y, m_scrollBarWidth, barHeight);
    // The bar fades with the view: its default 102 at a displayed opacity of 128 gives 51.
    const auto alpha = static_cast<uint8_t>(m_scrollBarOpacity * m_displayedOpacity / 255);
    renderer->drawSolidQuad(getLastDrawTransform(), bar,
                            Color4B(m_scrollBarColor.r, m_scrollBarColor.g, m_scrollBarColor.b, alpha),
                            BlendMode::Alpha);
}

// Draws the background alone; the bar waits for visit, since it must come after the children.
void ScrollView::draw(Renderer* renderer, const AffineTransform& transform) { drawBackground(renderer, transform); }

Widget* ScrollView::createCloneInstance() const { return ScrollView::create(); }

void ScrollView::copySpecialProperties(const Widget* model) {
    Panel::copySpecialProperties(model);
    auto* other = dynamic_cast<const ScrollView*>(model);
    if (other == nullptr) return;
    m_direction = other->m_direction;
    m_bounceEnabled = other->m_bounceEnabled;
    m_inertiaEnabled = other->m_inertiaEnabled;
    m_scrollBarEnabled = other->m_scrollBarEnabled;
    m_scrollBarOpacity = other->m_scrollBarOpacity;
    m_scrollBarWidth = other->m_scrollBarWidth;
    m_scrollBarCornerGap = other->m_scrollBarCornerGap;
    m_scrollBarColor = other->m_scrollBarColor;
    m_eventCallback = other->m_eventCallback;
    // Set on the container directly, so the copy raises no scroll notification and takes the
    // position unchanged. The delegate and the drag and glide state are not copied.
    m_inner->setContentSize(other->m_inner->getContentSize());
    m_inner->setPosition(other->m_inner->getPosition());
}

void ScrollView::copyClonedChildren(const Widget* model) {
    // The source is the other view's container, where its children live; the target is this view,
    // whose addChild forwards to its own container.
    if (auto* other = dynamic_cast<const ScrollView*>(model)) cloneChildren(other->m_inner, this);
}

}  // namespace eng::ui
