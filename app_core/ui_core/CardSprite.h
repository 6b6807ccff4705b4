#pragma once
// A playing card for card-table screens: the face or back of one card of a 52-card deck (or a
// joker), turned with a skewed flip, gliding to the target position, scale and rotation its owner
// sets, with a pulsing highlight and a shake. Touches go to a target and to three app signals.
#include <functional>
#include <string>

#include "engine/2d/Layer.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/Action.h"

class CardSprite : public eng::Layer {
public:
    static constexpr const char* kMoveSound = "sounds/02_card_move.mp3";

    static CardSprite* create(int cardId);
    static std::string getCardFileNameFromId(int cardId);
    bool initWithId(int cardId);
    ~CardSprite() override;

    void setTarget(std::function<void(CardSprite*)> onClick) { m_clickTarget = std::move(onClick); }
    eng::Rect rect() const;
    bool isCurrentlyFaceUp() const;
    void setFaceUpForce(bool faceUp);
    void setfinalFaceUp(bool faceUp, float delay);
    void setFinalPosition(const eng::Vec2& position, float delay, bool placeNow);
    void setfinalScale(float scale);
    void setFinalRotation(float degrees) { m_finalRotation = degrees; }
    void setFinalZOrder(float z) { m_finalZOrder = z; }
    void setArrivalCallback(eng::FiniteTimeAction* callback);
    void moveToFinalTransformInstantly();
    void vibrate();
    void highLight();
    bool isHighLighted() const;
    void stopHighLight();

    void onExit() override;
    void update(float dt) override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;

    int getCardId() const { return m_cardId; }
    bool isTransformPending() const { return m_transformPending; }
    bool m_touchSignalsOn = false;
    bool m_useElasticEasing = false;
    bool m_applyFinalZOrder = true;
    float m_moveDuration = 0.5f;
    int m_dragZOrder = 20000;

private:
    eng::Sprite* m_face = nullptr;
    eng::Sprite* m_back = nullptr;
    eng::Sprite* m_highlight = nullptr;
    eng::FiniteTimeAction* m_arrivalCallback = nullptr;  // retained
    int m_cardId = 0;
    bool m_movedByTouch = false;
    eng::Vec2 m_finalPosition;
    bool m_finalFaceUp = false;
    float m_finalZOrder = 0.f;
    float m_finalScale = 0.f;
    float m_finalRotation = 0.f;
    bool m_transformPending = false;
    float m_startDelay = 0.f;
    std::function<void(CardSprite*)> m_clickTarget;
};
