/*
 * Starts an enter animation on each registered non-null node when the layer enters a scene.
 * addAnimationToNode fills two maps, one with the type and one with the resting position; onEnter
 * then walks the first and the slide reads the second. Slide and pop actions carry one shared tag,
 * so starting either replaces the one still running. Click feedback and the scene's ad check work
 * apart from these maps.
 */
#include "app_core/ui_core/WzLayer.h"

#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "engine/actions/Actions.h"

bool WzLayer::init() { return eng::Layer::init(); }

void WzLayer::addChild(eng::Node* child) { eng::Layer::addChild(child); }

void WzLayer::addChild(eng::Node* child, int localZOrder) { eng::Layer::addChild(child, localZOrder); }

// Registering again changes the type but keeps the first position, since the node may be in
// mid-slide by then. A null node gets an entry that counts in getEnterAnimationCount and is
// skipped when animating. The maps hold plain pointers and do not keep a node alive.
void WzLayer::addAnimationToNode(eng::Node* node, AnimationType type) {
    m_enterAnimations[node] = type;
    if (node != nullptr && !m_layoutPositions.count(node)) m_layoutPositions[node] = node->getPosition();
}

// A node that was never registered, as in a direct call to addSlideUpAnimation, lands where it
// stands now.
eng::Vec2 WzLayer::layoutPositionOf(eng::Node* node) const {
    auto it = m_layoutPositions.find(node);
    return it != m_layoutPositions.end() ? it->second : node->getPosition();
}

void WzLayer::doEnterAnimation() {
    for (const auto& [node, type] : m_enterAnimations) {
        if (node == nullptr) continue;
        switch (type) {
            case POP:
                addPopAnimation(node);
                break;
            case SLIDE_DOWN:
                addSlideDownAnimation(node);
                break;
            case SLIDE_UP:
                addSlideUpAnimation(node);
                break;
            default:
                break;
        }
    }
}

void WzLayer::addSlideUpAnimation(eng::Node* node) {
    if (node == nullptr) return;
    // Stop the old slide or pop before moving the node, or its remaining steps would pull against
    // the new one.
    node->stopAllActionsByTag(kEnterAnimationTag);
    const float h = wzui::visibleSize().height;
    const eng::Vec2 p = layoutPositionOf(node);
    node->setPosition(p.x, p.y - h);
    // Lower nodes start later: a node at the bottom edge waits half a second, one at the top none.
    const auto wait = static_cast<float>((static_cast<double>(h) - p.y) * 0.5 / h);
    // With h = 800 and p.y = 200 the node starts at -600, waits 0.375 s, rises to 220 and settles
    // back to 200.
    auto* slide = eng::Sequence::create(eng::DelayTime::create(wait), eng::MoveTo::create(0.3f, {p.x, p.y + h / 40.f}),
                                        eng::MoveTo::create(0.1f, p));
    slide->setTag(kEnterAnimationTag);
    node->runAction(slide);
}

void WzLayer::addSlideDownAnimation(eng::Node* node) { addSlideUpAnimation(node); }

// Grows from 0.8 to 1.1 while fading in, then settles at 1.0, one second in all. The end scale is
// absolute, so a node's own earlier scale is not restored.
void WzLayer::addPopAnimation(eng::Node* node) {
    if (node == nullptr) return;
    node->stopAllActionsByTag(kEnterAnimationTag);
    node->setScale(0.8f);
    node->setOpacity(0);
    auto* pop = eng::Sequence::create(eng::Spawn::create(eng::ScaleTo::create(0.7f, 1.1f), eng::FadeIn::create(0.7f)),
                                      eng::ScaleTo::create(0.3f, 1.0f));
    pop->setTag(kEnterAnimationTag);
    node->runAction(pop);
}

void WzLayer::onEnter() {
    eng::Layer::onEnter();
    doEnterAnimation();
}

bool WzLayer::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

void WzLayer::onTouchEnded(eng::Touch* touch, eng::Event* event) { eng::Layer::onTouchEnded(touch, event); }

// The event type is ignored, so each call with a widget shows the ripple; a null or non-widget
// sender does nothing.
void WzLayer::click(eng::Ref* sender, eng::ui::TouchEventType) {
    auto* widget = dynamic_cast<eng::ui::Widget*>(sender);
    if (widget == nullptr) return;
    WzAnimationUtils::addTouchAnimation(this, widget->getTouchEndPosition());
}

WzScene* WzScene::create() { return eng::createHelper<WzScene>(); }

bool WzScene::canAdsBeShown() const {
    // Children without AdsInterface have no say, so a scene with none that answer allows ads.
    for (eng::Node* child : getChildren()) {
        if (auto* ads = dynamic_cast<AdsInterface*>(child); ads != nullptr && !ads->canAdsBeShown()) return false;
    }
    return true;
}
