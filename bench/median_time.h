// The middle of many timed runs: steadier than the mean on a shared machine, where a few runs
// are always interrupted.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

// Runs `run(i)` for i = 0 … repeats - 1 and returns the median time of one run in microseconds.
inline double MedianMicroseconds(int repeats, const std::function<void(int)>& run)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run(i);
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}
