// Median and 99th percentile of a set of timed samples, as the benchmark programs print them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vel {

struct Figure {
    double median = 0;
    double p99 = 0;
};

inline Figure figureOf(std::vector<double> samples) {
    if (samples.empty()) {
        return {};
    }
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) {
        const auto i = static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1) + 0.5);
        return samples[std::min(i, samples.size() - 1)];
    };
    return {at(0.5), at(0.99)};
}

} // namespace vel
