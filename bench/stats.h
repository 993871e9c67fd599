// Order statistics of a run of measurements.
#pragma once

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

namespace bench {

// The all-zero defaults are also the result for an empty run, so only count tells that from
// measurements of zero.
struct Summary {
    size_t count = 0;
    double min = 0;
    double median = 0;
    double p99 = 0;  // nearest rank
    double max = 0;
    double mean = 0;
};

// Sorts its own copy, so the caller's values stay in the order they were measured.
inline Summary Summarize(std::vector<double> values) {
    Summary s;
    s.count = values.size();
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    s.median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    // Ranks count from 1, hence the index one lower: 150 values give 148.5, rank 149, index 148.
    // Below 100 values the rank is n, so p99 equals max.
    const size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(n)));
    s.p99 = values[std::clamp<size_t>(rank, 1, n) - 1];
    s.min = values.front();
    s.max = values.back();
    double total = 0;
    for (double v : values) total += v;
    s.mean = total / static_cast<double>(n);
    return s;
}

inline nlohmann::ordered_json ToJson(const Summary& s) {
    return {{"count", s.count}, {"min", s.min}, {"median", s.median},
            {"p99", s.p99},     {"max", s.max}, {"mean", s.mean}};
}

}  // namespace bench
