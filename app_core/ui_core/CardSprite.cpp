/*
 * Draws a two-sided playing card and animates it towards a stored target. The setters record
 * position, scale or side and mark a transform as pending; update waits out the delay, starts the
 * move and the flip, and clears the mark. moveToFinalTransformInstantly applies the same target
 * without animation. Touches are reported through SignalManager and the click target, and a
 * release with signals on marks the transform pending again, so a dragged card travels to its
 * target.
 */
#include "app_core/ui_core/CardSprite.h"

#include <cmath>

#include "app_core/foundation/SignalManager.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/input/Touch.h"

namespace {
eng::Sprite* framed(const std::string& name) {
    if (eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(name)) return s;
    return wzui::spriteOrPlaceholder("", eng::Size(120, 168));
}
}  // namespace

CardSprite* CardSprite::create(int cardId) {
    auto* card = new (std::nothrow) CardSprite();
    if (card == nullptr || !card->initWithId(cardId)) {
        delete card;
        return nullptr;
    }
    card->autorelease();
    return card;
}

// Four runs of 13 ids share the prefixes in turn, and a remainder of 0 stands for 13: id 26 gives
// "cards/h13.png", id 27 "cards/c1.png". Ids outside 1 to 52 get the joker.
std::string CardSprite::getCardFileNameFromId(int id) {
    if (id < 1 || id > 52) return "cards/Joker.png";
    const int rank = id % 13 == 0 ? 13 : id % 13;
    const char* prefix = id <= 13 ? "cards/d" : id <= 26 ? "cards/h" : id <= 39 ? "cards/c" : "cards/s";
    return prefix + std::to_string(rank) + ".png";
}

CardSprite::~CardSprite() {
    if (m_arrivalCallback != nullptr) m_arrivalCallback->release();
}

bool CardSprite::initWithId(int cardId) {
    if (!eng::Layer::init()) return false;
    m_moveDuration = 0.5f;
    m_dragZOrder = 20000;
    m_applyFinalZOrder = true;
    m_cardId = cardId;
    m_face = framed(getCardFileNameFromId(cardId));
    m_back = framed("cards/back.png");
    m_highlight = framed("cards/cardhighlight.png");
    addChild(m_face);
    addChild(m_back);
    addChild(m_highlight);
    setContentSize(m_back->getContentSize());
    for (eng::Sprite* s : {m_face, m_back, m_highlight}) s->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    m_highlight->setOpacity(0);
    m_highlight->setColor(eng::Color3B::YELLOW);
    // Both sides share one centre and the horizontal scale decides which is seen, so a new card
    // lies face down.
    m_face->setScaleX(0.f);
    m_back->setScaleX(1.f);
    m_finalFaceUp = false;
    setIgnoreAnchorPointForPosition(false);
    setTouchEnabled(true);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    scheduleUpdate();
    return true;
}

// In the parent's coordinates and without scale or rotation: a 120 by 168 card anchored at its
// middle and placed at (200, 100) starts at (140, 16).
eng::Rect CardSprite::rect() const {
    const eng::Size s = getContentSize();
    const eng::Vec2 a = getAnchorPoint();
    return {getPosition().x - s.width * a.x, getPosition().y - s.height * a.y, s.width, s.height};
}

// Tells which side is drawn, not which is wanted; during a flip it can differ from m_finalFaceUp.
bool CardSprite::isCurrentlyFaceUp() const { return m_face->getScaleX() > 0.1f; }

void CardSprite::setFaceUpForce(bool faceUp) {
    m_finalFaceUp = faceUp;
    m_face->setScaleX(faceUp ? 1.f : 0.f);
    m_back->setScaleX(faceUp ? 0.f : 1.f);
}

void CardSprite::setfinalFaceUp(bool faceUp, float delay) {
    if (faceUp == m_finalFaceUp) return;
    // One delay serves the whole transform, so the last setter to pass one decides when move and
    // flip begin.
    m_startDelay = delay;
    m_transformPending = true;
    m_finalFaceUp = faceUp;
}

void CardSprite::setFinalPosition(const eng::Vec2& position, float delay, bool placeNow) {
    if (position == m_finalPosition) return;
    m_transformPending = true;
    m_startDelay = delay;
    m_finalPosition = position;
    // The card is then already in place, and the pending update starts no move unless the scale
    // differs.
    if (placeNow) setPosition(position);
}

void CardSprite::setfinalScale(float scale) {
    if (scale == m_finalScale) return;
    m_finalScale = scale;
    m_transformPending = true;
}

// Retains the new action before releasing the old, so passing the one already held does not
// destroy it. Null just clears it.
void CardSprite::setArrivalCallback(eng::FiniteTimeAction* callback) {
    if (callback != nullptr) callback->retain();
    if (m_arrivalCallback != nullptr) m_arrivalCallback->release();
    m_arrivalCallback = callback;
}

void CardSprite::update(float dt) {
    eng::Layer::update(dt);
    if (!m_transformPending) return;
    m_startDelay -= dt;
    // A delay of 0.05 with frames of 0.02 leaves 0.03, 0.01, then -0.01, so the third update
    // starts the transform.
    if (m_startDelay > 0.f) return;
    const bool atTarget = getPosition().fuzzyEquals(m_finalPosition, 0.0001f) && getScale() == m_finalScale;
    bool moved = false;
    if (!atTarget) {
        wzui::playEffect(kMoveSound);
        auto ease = [this](eng::ActionInterval* a) -> eng::ActionInterval* {
            return m_useElasticEasing ? static_cast<eng::ActionInterval*>(eng::EaseElasticIn::create(a, 0.9f))
                                      : eng::EaseSineOut::create(a);
        };
        auto* spawn = eng::Spawn::create(ease(eng::MoveTo::create(m_moveDuration, m_finalPosition)),
                                         ease(eng::ScaleTo::create(m_moveDuration, m_finalScale)),
                                         ease(eng::RotateTo::create(m_moveDuration, m_finalRotation)));
        if (getScale() > 0.f || m_finalScale > 0.f) setVisible(true);
        // Ends an earlier move along with its pending arrival callback, so two moves never pull at
        // the card together.
        stopAllActions();
        if (getPositionX() != m_finalPosition.x && m_dragZOrder >= 1) setLocalZOrder(m_dragZOrder);
        // With this flag on, as initWithId leaves it, the final order replaces the raised one at
        // once. With it off, a card that moves sideways flies at m_dragZOrder and drops to the
        // final order on arrival.
        if (m_applyFinalZOrder) setLocalZOrder(static_cast<int>(m_finalZOrder));
        runAction(eng::Sequence::create(
                spawn, eng::CallFunc::create([this] {
                    setLocalZOrder(static_cast<int>(m_finalZOrder));
                    // A clone is run, so the stored action stays unused and can serve the next
                    // arrival too.
                    if (m_arrivalCallback != nullptr)
                        runAction(static_cast<eng::FiniteTimeAction*>(m_arrivalCallback->clone()));
                })));
        moved = true;
    }
    const bool faceShowing = m_face->getScaleX() > 0.1f;
    if (m_finalFaceUp != faceShowing) {
        eng::Sprite* oldSide = faceShowing ? m_face : m_back;
        eng::Sprite* newSide = faceShowing ? m_back : m_face;
        // The flip waits for the move. With a duration of 0.5 the old side narrows from 0.5 to
        // 0.75 s and the new one widens from 0.75 to 1 s; without a move both start 0.5 s earlier.
        const float d = m_moveDuration, w = moved ? d : 0.f;
        oldSide->stopAllActions();
        newSide->stopAllActions();
        oldSide->runAction(eng::Sequence::create(
                eng::DelayTime::create(w),
                eng::Spawn::create(eng::ScaleTo::create(d / 2, 0.f, 1.f), eng::SkewTo::create(d / 2, 0.f, -5.f))));
        newSide->runAction(
                eng::Sequence::create(eng::DelayTime::create(w + d / 2),
                                      eng::Spawn::create(eng::ScaleTo::create(d / 2, 1.f, 1.f),
                                                         eng::Sequence::create(eng::SkewTo::create(0.f, 0.f, 5.f),
                                                                               eng::SkewTo::create(d / 2, 0.f, 0.f)))));
    }
    m_transformPending = false;
}

// Clears the skew as well, since a flip stopped halfway would leave a side slanted. The arrival
// callback is not run.
void CardSprite::moveToFinalTransformInstantly() {
    stopAllActions();
    m_back->stopAllActions();
    m_face->stopAllActions();
    for (eng::Sprite* s : {m_back, m_face}) {
        s->setSkewX(0);
        s->setSkewY(0);
    }
    m_face->setScaleX(m_finalFaceUp ? 1.f : 0.f);
    m_back->setScaleX(m_finalFaceUp ? 0.f : 1.f);
    setScale(m_finalScale);
    setRotation(m_finalRotation);
    setPosition(m_finalPosition);
    setLocalZOrder(static_cast<int>(m_finalZOrder));
    m_transformPending = false;
}

// Swings around the target rotation, not the current one, so the card ends at m_finalRotation
// after 0.6 s.
void CardSprite::vibrate() {
    const float r = m_finalRotation;
    runAction(eng::Sequence::create(eng::RotateTo::create(0.05f, r - 10), eng::RotateTo::create(0.1f, r + 10),
                                    eng::RotateTo::create(0.1f, r - 10), eng::RotateTo::create(0.1f, r + 10),
                                    eng::RotateTo::create(0.1f, r - 10), eng::RotateTo::create(0.1f, r + 10),
                                    eng::RotateTo::create(0.05f, r)));
}

void CardSprite::highLight() {
    // The running action doubles as the "on" flag, which keeps a second call from stacking another
    // fade loop.
    if (m_highlight->getNumberOfRunningActions() > 0) return;
    m_highlight->runAction(
            eng::RepeatForever::create(eng::Sequence::create(eng::FadeIn::create(0.5f), eng::FadeOut::create(0.5f))));
}

bool CardSprite::isHighLighted() const { return m_highlight->getNumberOfRunningActions() > 0; }

void CardSprite::stopHighLight() {
    m_highlight->stopAllActions();
    // The loop can be stopped in mid-fade, so the opacity is put back by hand.
    m_highlight->setOpacity(0);
}

void CardSprite::onExit() {
    setArrivalCallback(nullptr);
    eng::Layer::onExit();
}

bool CardSprite::onTouchBegan(eng::Touch* touch, eng::Event* event) {
    const eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    const eng::Size s = getContentSize();
    m_movedByTouch = false;
    if (!eng::Rect(0, 0, s.width, s.height).containsPoint(p)) return false;
    if (m_touchSignalsOn) SignalManager::onCardTouchStarted(this, touch, event);
    return true;
}

void CardSprite::onTouchMoved(eng::Touch* touch, eng::Event* event) {
    // Movement up to 10 units still counts as a tap. Once set, the flag holds until the next touch
    // begins, even if the finger returns.
    if (touch->getLocation().distance(touch->getStartLocation()) > 10.f) m_movedByTouch = true;
    if (m_touchSignalsOn) {
        SignalManager::onCardMovedByTouch(this, touch, event);
        setLocalZOrder(m_dragZOrder);
    }
}

void CardSprite::onTouchEnded(eng::Touch* touch, eng::Event* event) {
    // The click target or a signal listener may remove the card, and members are still used
    // afterwards.
    eng::RefPtr<CardSprite> keep(this);
    const eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    const eng::Size s = getContentSize();
    if (eng::Rect(0, 0, s.width, s.height).containsPoint(p) && m_clickTarget) m_clickTarget(this);
    if (m_touchSignalsOn) {
        SignalManager::onCardTouchEnded(this, touch, event, m_movedByTouch);
        setLocalZOrder(static_cast<int>(m_finalZOrder));
        // Lets update carry the card from where it was dropped to its target, including one a
        // listener has just set.
        m_transformPending = true;
    }
}

void CardSprite::onTouchCancelled(eng::Touch* touch, eng::Event* event) {
    SignalManager::onCardTouchEnded(this, touch, event, m_movedByTouch);
}
