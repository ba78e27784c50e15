// SPDX-License-Identifier: GPL-3.0-or-later
// The entry of a Google Benchmark program that runs inside a Qt application object.
#pragma once

#include <benchmark/benchmark.h>

namespace tillmark::bench {

/** Makes the application `App` from the command line, then runs the benchmarks it names. */
template <class App>
int runBenchmarks(int argc, char** argv) {
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace tillmark::bench
