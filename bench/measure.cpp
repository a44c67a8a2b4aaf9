// getrusage for CPU, the monotonic clock for wall time, and the quartiles.
#include "measure.h"

#include <sys/resource.h>

#include <algorithm>
#include <ctime>

double processCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const timeval& u = usage.ru_utime;
    const timeval& s = usage.ru_stime;
    return (u.tv_sec + s.tv_sec) * 1e3 + (u.tv_usec + s.tv_usec) / 1e3;
}

double wallMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

namespace {

// Linear interpolation between the two nearest ranks of sorted values.
double quantile(const std::vector<double>& sorted, double q) {
    const double at = q * static_cast<double>(sorted.size() - 1);
    const size_t below = static_cast<size_t>(at);
    const size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (at - static_cast<double>(below));
}

}  // namespace

Spread spreadOf(std::vector<double> values) {
    if (values.empty()) return Spread{};
    std::sort(values.begin(), values.end());
    return Spread{quantile(values, 0.5), quantile(values, 0.25), quantile(values, 0.75)};
}
