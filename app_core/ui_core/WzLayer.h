#pragma once
// The base layer of every screen, popup and the toast overlay: children registered here animate
// into place each time the layer enters a scene; widgets' clicks get the toolkit's feedback; and
// the layer answers whether a full-screen ad may cover it. WzScene is the toolkit's scene.
#include <map>

#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/ui/Widget.h"

// Whether a full-screen ad may cover this screen now.
class AdsInterface {
public:
    virtual bool canAdsBeShown() { return true; }

protected:
    ~AdsInterface() = default;
};

class WzLayer : public eng::Layer, public AdsInterface {
public:
    enum AnimationType : int {
        SLIDE_UP = 0,
        SLIDE_DOWN = 1,  // the same motion as SLIDE_UP
        POP = 2,
    };
    // The tag of the enter animations' actions.
    static constexpr int kEnterAnimationTag = 0x57A1;

    static WzLayer* create() { return eng::createHelper<WzLayer>(); }
    bool init() override;

    using eng::Layer::addChild;
    void addChild(eng::Node* child) override;
    void addChild(eng::Node* child, int localZOrder) override;

    // Registers a child for an enter animation; a node keeps one entry, the last type wins.
    void addAnimationToNode(eng::Node* node, AnimationType type);
    void doEnterAnimation();
    void addSlideUpAnimation(eng::Node* node);
    void addSlideDownAnimation(eng::Node* node);
    void addPopAnimation(eng::Node* node);

    void onEnter() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    bool canAdsBeShown() override { return true; }
    // Click feedback for a widget sender; callers call it for the event they mean.
    virtual void click(eng::Ref* sender, eng::ui::TouchEventType type);

    size_t getEnterAnimationCount() const { return m_enterAnimations.size(); }

private:
    // The slides start from where the node was when registered, so a layer that leaves mid-way and
    // enters again does not creep away from its layout.
    eng::Vec2 layoutPositionOf(eng::Node* node) const;
    std::map<eng::Node*, AnimationType> m_enterAnimations;
    std::map<eng::Node*, eng::Vec2> m_layoutPositions;
};

class WzScene : public eng::Scene {
public:
    static WzScene* create();
    // False as soon as a direct child that answers the ads question says no.
    bool canAdsBeShown() const;
};
