#pragma once
// A scrolling view: children go into an inner container larger than the view, which the finger
// drags (also when the drag starts on a button inside) and code scrolls to an edge or percentage,
// at once or over a time. The view clips its content to its rectangle.
#include <functional>

#include "engine/ui/Panel.h"

namespace eng::ui {

class ScrollView;

// Told whenever the content moves.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) { (void)view; }
    virtual void scrollViewDidZoom(ScrollView* view) { (void)view; }
};

class ScrollView : public Panel {
public:
    ScrollView() = default;
    enum class Direction {
        NONE,
        VERTICAL,
        HORIZONTAL,
        BOTH
    };
    enum class EventType {
        SCROLLING = 0,
        AUTOSCROLL_ENDED = 1
    };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static ScrollView* create();
    bool init() override;

    void setDirection(Direction direction) { m_direction = direction; }
    Direction getDirection() const { return m_direction; }

    Panel* getInnerContainer() const { return m_inner; }
    // Never smaller than the view; the content's top edge stays where it was.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const { return m_inner->getContentSize(); }
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const { return m_inner->getPosition(); }

    // Percentages count from the top (vertical) and from the left (horizontal).
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    // Over `time` seconds; attenuated: slowing down towards the end.
    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void stopAutoScroll();
    bool isAutoScrolling() const { return m_autoScrolling; }
    bool isScrolling() const { return m_dragging; }

    // The content always stops at its edges; the flag is only kept (layouts and copies carry it).
    void setBounceEnabled(bool enabled) { m_bounceEnabled = enabled; }
    bool isBounceEnabled() const { return m_bounceEnabled; }
    // After a drag the content glides on and slows down.
    void setInertiaScrollEnabled(bool enabled) { m_inertiaEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return m_inertiaEnabled; }
    void setScrollBarEnabled(bool enabled) { m_scrollBarEnabled = enabled; }
    bool isScrollBarEnabled() const { return m_scrollBarEnabled; }
    void setScrollBarOpacity(uint8_t opacity) { m_scrollBarOpacity = opacity; }
    uint8_t getScrollBarOpacity() const { return m_scrollBarOpacity; }
    // The bar's thickness, its gap to the right edge (x) and to the top and bottom edges (y), and its colour.
    void setScrollBarWidth(float width) { m_scrollBarWidth = width; }
    float getScrollBarWidth() const { return m_scrollBarWidth; }
    void setScrollBarPositionFromCorner(const Vec2& gap) { m_scrollBarCornerGap = gap; }
    const Vec2& getScrollBarPositionFromCorner() const { return m_scrollBarCornerGap; }
    void setScrollBarColor(const Color3B& color) { m_scrollBarColor = color; }
    const Color3B& getScrollBarColor() const { return m_scrollBarColor; }

    void addEventListener(EventCallback callback) { m_eventCallback = std::move(callback); }
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return m_delegate; }

    // Children go into the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void setContentSize(const Size& size) override;

    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    void update(float dt) override;
    void onEnter() override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentDirty) override;

    // How far a finger moves before a press on a child becomes a scroll.
    static constexpr float kDragThreshold = 8.f;

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void copyClonedChildren(const Widget* model) override;
    void pushDownEvent() override;
    void moveEvent() override;
    void releaseUpEvent() override;
    void cancelUpEvent() override;

    void beginDrag(const Vec2& worldPoint);
    void dragTo(const Vec2& worldPoint);
    void endDrag();
    // Where the content may be: y from (view height - content height) to 0, x from
    // (view width - content width) to 0.
    Vec2 minPosition() const;
    Vec2 clampPosition(const Vec2& position) const;
    void moveContentTo(const Vec2& position);
    void startAutoScroll(const Vec2& target, float time, bool attenuated);
    virtual void onContentMoved();
    void fire(EventType type);

    Panel* m_inner = nullptr;
    Direction m_direction = Direction::VERTICAL;
    bool m_bounceEnabled = true;
    bool m_inertiaEnabled = true;
    bool m_scrollBarEnabled = true;
    uint8_t m_scrollBarOpacity = 102;
    float m_scrollBarWidth = 4.f;
    Vec2 m_scrollBarCornerGap{2.f, 0.f};
    Color3B m_scrollBarColor{52, 65, 87};
    // A press (own or a child's) that may become a drag.
    bool m_pressed = false;
    bool m_dragging = false;
    Vec2 m_pressPoint, m_lastPoint;
    Vec2 m_velocity;
    bool m_autoScrolling = false;
    Vec2 m_autoFrom, m_autoTo;
    float m_autoTime = 0.f, m_autoElapsed = 0.f;
    bool m_autoAttenuated = false;
    EventCallback m_eventCallback;
    ScrollViewDelegate* m_delegate = nullptr;
};

}  // namespace eng::ui
