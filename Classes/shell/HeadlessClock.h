#pragma once
// The app's clock in a headless autoplayed run. It follows the frames: each one moves it on by the
// frame's own time (whole milliseconds, the rest carried to the next), so a game runs as fast as
// frames are made. The connections' threads and the in-app server's keep real time, so quick frames
// wait: the clock runs at most `maxRatio` times faster than real time, counted from the first frame.
//
// At that pace a second in which a loaded machine runs the app's other threads late is `maxRatio`
// seconds of the game's clock, enough to run out a player's turn that the player has already played
// or is about to be shown. An app run on this clock therefore gives the in-app server's turn
// time-out the same stretch (adjustSettings): the player keeps the packaged time-out in real time.
// So do the connections' deadlines on this clock (the in-app server's ping time-out and the seat it
// holds, the app's reconnect window): the kernel finds a silent connection dead in real time, and
// the seat must still be there when the app comes back.
#include <chrono>

#include "Classes/shell/AppDelegate.h"
#include "app_core/foundation/Utils.h"

class HeadlessClock {
public:
    static constexpr double kMaxRatio = 15.0;

    // The clock is set to `startMillis` and stays the app's clock while this lives.
    explicit HeadlessClock(int64_t startMillis, double maxRatio = kMaxRatio);
    HeadlessClock(const HeadlessClock&) = delete;
    HeadlessClock& operator=(const HeadlessClock&) = delete;

    // One frame of `seconds`: the clock moves on, then the frame waits as long as the clock is ahead
    // of `maxRatio` times the real time since the first frame.
    void frame(float seconds);

    // The settings of an app whose clock runs at up to `maxRatio` times real time.
    static void adjustSettings(AppDelegate::Settings& settings, double maxRatio = kMaxRatio);

private:
    Utils::ScopedTestClock m_clock;
    double m_maxRatio;
    double m_carriedMillis = 0.0;  // not yet moved on
    double m_movedOnMillis = 0.0;
    bool m_started = false;
    std::chrono::steady_clock::time_point m_start;
};
