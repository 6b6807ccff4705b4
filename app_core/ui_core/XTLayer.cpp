/*
 * Turns one touch stroke into a swipe, a tap count or a long tap when the finger lifts. Taps are
 * merely counted there; tapHandler later decides between single and double, so it has to run
 * repeatedly. Points are in this layer's own coordinates.
 */
#include "app_core/ui_core/XTLayer.h"

#include <cmath>

#include "engine/base/Director.h"
#include "engine/input/Touch.h"

bool XTLayer::onTouchBegan(eng::Touch* touch, eng::Event*) {
    m_start = convertToNodeSpace(touch->getLocation());
    m_moved = false;
    m_startTime = 0;
    xtTouchesBegan(m_start);
    return true;
}

void XTLayer::onTouchMoved(eng::Touch* touch, eng::Event*) {
    m_moved = true;
    m_current = convertToNodeSpace(touch->getLocation());
    xtTouchesMoved(m_current);
}

void XTLayer::onTouchEnded(eng::Touch* touch, eng::Event*) {
    m_end = convertToNodeSpace(touch->getLocation());
    const float dx = m_start.x - m_end.x, dy = m_start.y - m_end.y;
    const int64_t elapsed = millisecondNow() - m_startTime;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const float speedDivisor = elapsed > 0 ? static_cast<float>(elapsed) : 0.f;
    // A stroke with no measured duration reports an infinite speed, so swipe handlers must cope
    // with that value.
    auto speed = [speedDivisor](float d) { return speedDivisor > 0 ? d / speedDivisor : INFINITY; };
    if (std::fabs(dx) > std::fabs(dy) && std::fabs(dx) / win.width * 100.f > kMinSwipePercent &&
        elapsed < kMaxSwipeMs) {
        // The differences are start minus end, so a stroke from x 100 to x 400 gives -300 and
        // means RIGHT. On a window 640 wide it must exceed 192 to count.
        m_direction = dx < 0 ? RIGHT : LEFT;
        xtSwipeGesture(m_direction, std::fabs(dx), speed(std::fabs(dx)));
    } else if (std::fabs(dy) > std::fabs(dx) && std::fabs(dy) / win.height * 100.f > kMinSwipePercent &&
               elapsed < kMaxSwipeMs) {
        m_direction = dy < 0 ? UP : DOWN;
        xtSwipeGesture(m_direction, std::fabs(dy), speed(std::fabs(dy)));
    } else if (elapsed < kMinLongTapMs) {
        if (m_tapCount == 0) m_startTime = 0;
        ++m_tapCount;
    } else {
        xtLongTapGesture(m_end);
    }
    xtTouchesEnded(m_end);
}

// The interval between calls is the time allowed for a second tap. Three or more taps are dropped
// without a gesture.
void XTLayer::tapHandler(float) {
    if (m_tapCount == 1 && !m_moved)
        xtTapGesture(m_end);
    else if (m_tapCount == 2)
        xtDoubleTapGesture(m_end);
    m_tapCount = 0;
}
