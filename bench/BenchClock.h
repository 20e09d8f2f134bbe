#pragma once

#include <algorithm>
#include <ctime>
#include <vector>

// Wall-clock and CPU time of the calling thread, for figures taken by hand within an iteration.
// On a machine shared with other work the CPU time is the steadier of the two.
class Stopwatch
{
public:
    Stopwatch() { restart(); }

    void restart()
    {
        wall_ = now(CLOCK_MONOTONIC);
        cpu_ = now(CLOCK_THREAD_CPUTIME_ID);
    }
    double wallMs() const { return (now(CLOCK_MONOTONIC) - wall_) * 1e3; }
    double cpuMs() const { return (now(CLOCK_THREAD_CPUTIME_ID) - cpu_) * 1e3; }

private:
    static double now(clockid_t clock)
    {
        timespec t{};
        clock_gettime(clock, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    }

    double wall_ = 0;
    double cpu_ = 0;
};

// Wall and CPU milliseconds of repeated measurements.
struct Times
{
    std::vector<double> wall;
    std::vector<double> cpu;

    void add(const Stopwatch& watch)
    {
        wall.push_back(watch.wallMs());
        cpu.push_back(watch.cpuMs());
    }
    static double median(std::vector<double> values)
    {
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }
    double wallMedian() const { return median(wall); }
    double cpuMedian() const { return median(cpu); }
};
