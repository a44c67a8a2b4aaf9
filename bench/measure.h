// CPU and wall-clock time of a stretch of work, and the median and quartiles
// of repeated measurements.
#pragma once
#include <vector>

// CPU time of the whole process (every thread, so the renderer's worker
// threads too), in milliseconds.
double processCpuMs();
double wallMs();

struct Spread {
    double median = 0;
    double low = 0;   // first quartile
    double high = 0;  // third quartile
};
Spread spreadOf(std::vector<double> values);
