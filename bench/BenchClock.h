#pragma once

#include <algorithm>
#include <chrono>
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
        m_wall = wallSeconds();
        m_cpu = cpuSeconds();
    }
    double wallMs() const { return (wallSeconds() - m_wall) * 1e3; }
    double cpuMs() const { return (cpuSeconds() - m_cpu) * 1e3; }

private:
    static double wallSeconds()
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    // CPU time of this thread only, so other threads of the process do not count. Read from the
    // scheduler's own count: getrusage() moves in timer ticks (4 ms on some kernels), too coarse
    // for figures of a few milliseconds.
    static double cpuSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    }

    double m_wall = 0;
    double m_cpu = 0;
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
