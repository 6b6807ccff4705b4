#pragma once
// A gesture layer base: taps, double taps, long taps and swipes from the first touch of a stroke.
// Subclasses override the hooks; a subclass that wants taps schedules tapHandler itself.
#include <cstdint>

#include "engine/2d/Layer.h"

class XTLayer : public eng::Layer {
public:
    enum XTTouchDirection : int {
        RIGHT = 0,
        LEFT = 1,
        DOWN = 2,
        UP = 3,
    };
    static constexpr float kMinSwipePercent = 30.f;
    static constexpr int64_t kMaxSwipeMs = 500;
    static constexpr int64_t kMinLongTapMs = 2000;

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    virtual void xtTouchesBegan(const eng::Vec2& point) { (void)point; }
    virtual void xtTouchesMoved(const eng::Vec2& point) { (void)point; }
    virtual void xtTouchesEnded(const eng::Vec2& point) { (void)point; }
    virtual void xtTapGesture(const eng::Vec2& point) { (void)point; }
    virtual void xtDoubleTapGesture(const eng::Vec2& point) { (void)point; }
    virtual void xtLongTapGesture(const eng::Vec2& point) { (void)point; }
    virtual void xtSwipeGesture(XTTouchDirection direction, float distance, float speed) {
        (void)direction;
        (void)distance;
        (void)speed;
    }

    void tapHandler(float dt);
    // The gesture clock; it reads 0, so every stroke long enough is a swipe and none a long tap.
    static int64_t millisecondNow() { return 0; }

    int getTapCount() const { return m_tapCount; }

protected:
    XTTouchDirection m_direction = RIGHT;
    eng::Vec2 m_start, m_current, m_end;
    bool m_moved = false;
    int64_t m_startTime = 0;
    int m_tapCount = 0;
};
