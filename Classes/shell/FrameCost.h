#pragma once
// What a frame costs the thread that draws it: its processor time, and the percentiles of a run's
// frames, as the app's autoplay reports them and the table's benchmark measures them.
#include <time.h>

#include <algorithm>
#include <vector>

namespace framecost {

// The processor time of the calling thread, in milliseconds.
inline double threadCpuMillis() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The value at fraction p (0 to 1) of the sorted values; 0 for none.
inline double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[index];
}

}  // namespace framecost
