#pragma once
// Times the bot's decisions. Where the processor has a time-stamp counter it is read instead of the
// steady clock: a read costs a few nanoseconds where the clock costs tens, which came to a
// twentieth of a bot game's whole time. The counter's rate is measured against the steady clock
// once, before the
// games start.

#include <chrono>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#define LUDO_SELFPLAY_TSC 1
#endif

namespace selfplay {

class DecisionClock {
public:
    using Ticks = uint64_t;

    static Ticks now() {
#ifdef LUDO_SELFPLAY_TSC
        return __rdtsc();
#else
        return static_cast<Ticks>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch()).count());
#endif
    }

    // Measures the rate now, so that no run pays for it.
    static void calibrate() { (void)ticksPerMicro(); }

    // Microseconds between two reads of now().
    static double micros(Ticks from, Ticks to) { return static_cast<double>(to - from) / ticksPerMicro(); }

private:
    using Steady = std::chrono::steady_clock;

    static double ticksPerMicro() {
        static const double rate = measureRate();
        return rate;
    }

    static double measureRate() {
#ifdef LUDO_SELFPLAY_TSC
        // Both count wall time, so two millisecond-apart pairs of reads give the rate whatever else
        // the machine runs meanwhile.
        const auto t0 = Steady::now();
        const Ticks c0 = __rdtsc();
        auto t1 = t0;
        while (t1 - t0 < std::chrono::milliseconds(2)) t1 = Steady::now();
        const Ticks c1 = __rdtsc();
        const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
        return c1 > c0 ? static_cast<double>(c1 - c0) / us : 1000.0;
#else
        return 1000.0;  // nanoseconds
#endif
    }
};

}  // namespace selfplay
