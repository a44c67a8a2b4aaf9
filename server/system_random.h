// A number from the system's random source, for the seeds of the days' pits:
// nobody can know one before it is drawn.
#pragma once
#include <cstdint>

// Throws std::runtime_error when the source fails.
uint32_t systemRandom();
