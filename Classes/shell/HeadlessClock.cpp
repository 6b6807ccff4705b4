/*
 * Moves the app's clock on by frame time and sleeps when it runs too far ahead of real time.
 */
#include "Classes/shell/HeadlessClock.h"

#include <thread>

HeadlessClock::HeadlessClock(int64_t startMillis, double maxRatio) : m_clock(startMillis), m_maxRatio(maxRatio) {}

void HeadlessClock::frame(float seconds) {
    if (!m_started) {
        m_started = true;
        m_start = std::chrono::steady_clock::now();
    }
    m_carriedMillis += static_cast<double>(seconds) * 1000.0;
    // Three frames of 16.7 ms move the clock by 16, 17 and 17.
    const auto whole = static_cast<int64_t>(m_carriedMillis);
    m_carriedMillis -= static_cast<double>(whole);
    m_movedOnMillis += static_cast<double>(whole);
    m_clock.advance(whole);
    const double realMillis =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
    // At ratio 15, 3,000 ms of clock need 200 real ones; after only 150, the frame sleeps 50.
    const double ahead = m_movedOnMillis / m_maxRatio - realMillis;
    if (ahead > 1.0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ahead));
}

void HeadlessClock::adjustSettings(AppDelegate::Settings& settings, double maxRatio) {
    settings.turnTimeoutMultiplier = static_cast<float>(maxRatio);
    settings.connectionTimeMultiplier = static_cast<float>(maxRatio);
}
