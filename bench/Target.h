#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace velmora::bench {

/// Ends the benchmark's report line with what it must meet, after what it
/// measured (`label`): "target ≤ 5 ms", or "no target" where none was set.
inline void target(benchmark::State& state, const std::string& target,
                   const std::string& label = {}) {
    const std::string shown = target.empty() ? std::string("no target") : "target " + target;
    state.SetLabel(label.empty() ? shown : label + "; " + shown);
}

} // namespace velmora::bench
