// Opening a data file for reading without ever waiting on it: a FIFO that
// nobody writes to would otherwise hold the program at start-up for good.
#pragma once
#include <cstdio>

// Opens path for reading, as fopen(path, "r") would, but non-blocking: a
// FIFO without a writer opens at once and reads as empty, one whose writer
// is silent reads as ended. Returns nullptr where fopen would fail.
FILE* openReadOnly(const char* path);
