#pragma once

// Clocks and the one statistic the benchmarks share.

#include <vector>

namespace bench {

[[nodiscard]] double threadSeconds();   // CPU time of the calling thread
[[nodiscard]] double processSeconds();  // CPU time of the whole process, every thread
[[nodiscard]] double wallSeconds();     // monotonic
// The p-quantile (0..1) of `values`, nearest rank; 0 when empty.
[[nodiscard]] double percentile(std::vector<double> values, double p);

}  // namespace bench
