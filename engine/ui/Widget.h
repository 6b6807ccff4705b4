#pragma once
// The base of the UI widgets: a node that takes touches on its rectangle, reports them to a
// listener (began, moved, ended, cancelled) and a click callback, can be disabled, and can be
// cloned with its properties and its children, so that a layout's templates can be copied.
#include <functional>
#include <string>

#include "engine/2d/Node.h"

namespace eng {
class EventListenerTouchOneByOne;
class Event;
}  // namespace eng

namespace eng::ui {

// The values are what touch handlers compare against; keep them.
enum class TouchEventType {
    BEGAN = 0,
    MOVED = 1,
    ENDED = 2,
    CANCELED = 3
};

class Widget : public Node {
public:
    Widget() = default;
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    static Widget* create();
    bool init() override;
    ~Widget() override;

    void addTouchEventListener(TouchCallback callback) { m_touchCallback = std::move(callback); }
    void addClickEventListener(ClickCallback callback) { m_clickCallback = std::move(callback); }

    // A widget takes touches only when touch is enabled, it is enabled, and it and its ancestors are
    // visible. Buttons, check boxes, sliders, text fields and scroll views enable touch themselves.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return m_swallowTouches; }
    // Whether touches on this widget are shown to the scrolling ancestor (so a drag that starts on
    // a button in a list still scrolls the list). On by default.
    void setPropagateTouchEvents(bool propagate) { m_propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return m_propagateTouchEvents; }

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // Not bright: the widget shows its disabled look.
    virtual void setBright(bool bright);
    bool isBright() const { return m_bright; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }

    // When set (the default for pictures and texts), the content size follows the natural size of
    // the widget's picture or text; setting a content size turns it off.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return m_ignoreSize; }
    void setContentSize(const Size& size) override;
    // The size of what the widget shows (its picture or text) as it is drawn.
    virtual Size getVirtualRendererSize() const { return getContentSize(); }

    // A deep copy: the same kind of widget with the same properties, listeners and callbacks, and a
    // copy of every child (widgets, sprites, labels, clipping nodes, progress timers, plain nodes).
    Widget* clone() const;

    // True when the world point lies on the widget and inside every clipping ancestor.
    virtual bool hitTestWidget(const Vec2& worldPoint) const;
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    // Whether this widget cuts its children to its rectangle (scroll views).
    virtual bool isClippingChildren() const { return false; }

    // Touch handling; the engine's touch listener calls these, and tests may too.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // A scrolling ancestor took the touch over: stop tracking it and report CANCELED.
    void cancelTouch();
    // Called on an ancestor with each touch event of a descendant that propagates its touches.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

    const Vec2& getTouchBeganPosition() const { return m_touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return m_touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return m_touchEndPosition; }

    void onEnter() override;
    void onExit() override;

protected:
    // Cloning: a new, initialised widget of the same kind, then the properties of the model.
    virtual Widget* createCloneInstance() const;
    virtual void copySpecialProperties(const Widget* model);
    void copyProperties(const Widget* model);
    // Copies the model's children into this widget (scroll views copy their content instead).
    virtual void copyClonedChildren(const Widget* model);

    // Look changes: the subclasses show their normal, pressed and disabled pictures.
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    void refreshPressState();

    // What a press does when it ends on the widget (buttons click, check boxes toggle...).
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    virtual void pushDownEvent();
    virtual void moveEvent();

    void propagateTouchEvent(TouchEventType type, Touch* touch);
    Widget* getWidgetParent() const;

    // Draws a node that is part of this widget but not one of its children, with the widget's
    // displayed colour and opacity, in the widget's space.
    void drawPart(Node* part, Renderer* renderer, const AffineTransform& transform);
    // Follows the natural size when the widget ignores its own size.
    void adaptSizeToRenderer();
    Color4B displayedColor4B() const { return Color4B(m_displayedColor, m_displayedOpacity); }

    bool m_touchEnabled = false;
    bool m_swallowTouches = true;
    bool m_propagateTouchEvents = true;
    bool m_enabled = true;
    bool m_bright = true;
    bool m_highlighted = false;
    bool m_ignoreSize = true;
    // _claimed: between a claimed touch's began and its end (its events still go to the scrolling
    // ancestor); _tracking: the same, unless that ancestor took the touch over.
    bool m_claimed = false;
    bool m_tracking = false;
    Vec2 m_touchBeganPosition, m_touchMovePosition, m_touchEndPosition;
    TouchCallback m_touchCallback;
    ClickCallback m_clickCallback;
    EventListenerTouchOneByOne* m_touchListener = nullptr;
};

// A copy of any node of the engine: widgets through clone(), sprites, labels, colour layers,
// clipping nodes, progress timers, draw nodes (their shapes), particle systems (their settings, to
// run afresh) and plain nodes with their properties; children are copied the same way.
Node* cloneNode(const Node* node);
// Copies what every node has (name, tag, geometry, colour, opacity, visibility) from one node
// to another.
void copyNodeProperties(const Node* from, Node* to);
// Copies of every child of `from`, added to `to` with their z-orders.
void cloneChildren(const Node* from, Node* to);

}  // namespace eng::ui
