#pragma once
// The scene graph's node: children ordered by z, names and tags, geometry, colour and opacity,
// enter/exit hooks, actions and scheduled callbacks.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class Action;
class Renderer;
class Scene;
class Touch;
class EventListener;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    virtual bool init();

    // ---- tree
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T getChildByName(const std::string& name) const {
        return dynamic_cast<T>(getChildByName(name));
    }
    // Depth-first search of the whole subtree (this node excluded); the first match in child order.
    Node* findChildByName(const std::string& name) const;
    template <class T>
    T findChildByName(const std::string& name) const {
        return dynamic_cast<T>(findChildByName(name));
    }
    const Vector<Node*>& getChildren() const { return m_children; }
    size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    Scene* getScene() const;

    virtual void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    // Protected children: parts of a composite node (a widget's image and title). Transformed, drawn and
    // given touches like children, but not listed by getChildren() nor found by name lookups. Drawn
    // after the children below zero and before the others.
    void addProtectedChild(Node* child, int localZOrder = 0);
    void removeProtectedChild(Node* child, bool cleanup = true);
    void removeAllProtectedChildren();
    const Vector<Node*>& getProtectedChildren() const { return m_protectedChildren; }

    virtual void reorderChild(Node* child, int localZOrder);
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_localZOrder; }
    void sortAllChildren();  // children and protected children by z, then order of arrival

    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return m_userObject; }

    // ---- geometry (parent space, y up, rotation in degrees clockwise)
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    // A position in fractions of the parent's content size; it follows the parent's size.
    virtual void setNormalizedPosition(const Vec2& position);
    Vec2 getNormalizedPosition() const { return m_normalizedPosition; }
    bool usesNormalizedPosition() const { return m_usingNormalizedPosition; }
    // Copies what every node has (name, tag, position, anchor, scale, rotation, skew, visibility,
    // z-order, colour, opacity and their cascading) onto another node; copies of templates use it.
    void copyNodePropertiesTo(Node* to) const;

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    Vec2 getAnchorPointInPoints() const {
        return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
    }
    // When set, the position is that of the bottom-left corner whatever the anchor (layers, scenes).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }
    // The node's rectangle in its parent's space.
    Rect getBoundingBox() const;

    virtual void setScale(float scale) { setScale(scale, scale); }
    virtual void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, m_scaleY); }
    void setScaleY(float sy) { setScale(m_scaleX, sy); }
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return m_skewX; }
    float getSkewY() const { return m_skewY; }

    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    // Visible and every ancestor visible.
    bool isVisibleInTree() const;

    // ---- colour and opacity. Displayed values are own values times the parent's displayed values
    // when the parent cascades them (opacity cascades by default, colour does not).
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return m_realColor; }
    const Color3B& getDisplayedColor() const { return m_displayedColor; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return m_realOpacity; }
    uint8_t getDisplayedOpacity() const { return m_displayedOpacity; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return m_cascadeColor; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);

    // ---- spaces
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // True when the world point falls in the node's rectangle (0,0)-(content size).
    bool hitTest(const Vec2& worldPoint) const;

    // ---- life cycle
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops the node's actions and callbacks, and its children's.
    virtual void cleanup();
    bool isRunning() const { return m_running; }
    void setOnEnterCallback(std::function<void()> cb) { m_onEnterCallback = std::move(cb); }
    void setOnExitCallback(std::function<void()> cb) { m_onExitCallback = std::move(cb); }

    // ---- actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    std::vector<Action*> getRunningActions() const;
    size_t getNumberOfRunningActionsByTag(int tag) const;

    // ---- scheduled callbacks (they run only while the node is running)
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    void schedule(std::function<void(float)> callback, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Pauses or resumes this node's actions, callbacks and event listeners.
    virtual void pause();
    virtual void resume();

    // ---- drawing
    virtual void visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentDirty);
    virtual void draw(Renderer* renderer, const AffineTransform& transform);
    // The transform of the last visit (node to screen pixels, y down); used for hit tests of drawn nodes.
    const AffineTransform& getLastDrawTransform() const { return m_drawTransform; }
    unsigned getOrderOfArrival() const { return m_orderOfArrival; }

    Node();
    ~Node() override;

private:
    void detachChild(Node* child, bool cleanupNode);

protected:
    void childrenAltered() { m_reorderChildDirty = true; }
    void setTransformDirty() { m_transformDirty = true; }
    virtual void onContentSizeChanged() {}
    void updateNormalizedPosition();
    void insertChild(Node* child, int z);

    Vector<Node*> m_children;
    Vector<Node*> m_protectedChildren;
    bool m_reorderProtectedDirty = false;
    Node* m_parent = nullptr;
    std::string m_name;
    int m_tag = kInvalidTag;
    int m_localZOrder = 0;
    unsigned m_orderOfArrival = 0;
    void* m_userData = nullptr;
    Ref* m_userObject = nullptr;

    Vec2 m_position;
    Vec2 m_normalizedPosition;
    bool m_usingNormalizedPosition = false;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    bool m_ignoreAnchorPointForPosition = false;
    float m_scaleX = 1.f, m_scaleY = 1.f;
    float m_rotation = 0.f;
    float m_skewX = 0.f, m_skewY = 0.f;
    bool m_visible = true;

    Color3B m_realColor, m_displayedColor;
    uint8_t m_realOpacity = 255, m_displayedOpacity = 255;
    bool m_cascadeColor = false, m_cascadeOpacity = true;

    bool m_running = false;
    bool m_reorderChildDirty = false;
    mutable bool m_transformDirty = true;
    mutable AffineTransform m_transform;
    AffineTransform m_drawTransform;

    std::function<void()> m_onEnterCallback, m_onExitCallback;
};

}  // namespace eng
