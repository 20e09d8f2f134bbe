#pragma once

#include <functional>

// The main of a benchmark program whose code shows windows: offscreen unless the environment
// chooses a platform, messages go to the log instead of waiting for a click, and prepare() runs
// once the benchmark arguments are read (building the databases there keeps it out of every
// timing). finish() runs after the last benchmark, while the application still exists.
int runWindowBenchmarks(int argc, char** argv, const std::function<void()>& prepare,
                        const std::function<void()>& finish = {});
