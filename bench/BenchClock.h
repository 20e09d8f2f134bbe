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
    // CPU time of this thread only, so other threads of the process do not count. The scheduler's
    // own count: getrusage() samples at the timer tick here (4 ms steps), which turned a ratio of
    // two 10 ms figures into a coin toss.
    static double cpuSeconds()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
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
