// Reading the program's small text files line by line into fixed buffers, so
// a damaged or hand-edited file can never overflow a buffer or shift the lines
// that follow it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// The line buffer of the data files: at most 63 characters of a line.
constexpr size_t LineBufferSize = 64;

// Reads one line into buffer (zero-terminated, newline kept when it fits).
// The part of a longer line that does not fit is read and dropped, so the
// next call starts at the next line. Returns 0 at the end of the file.
int readLine(FILE* file, char* buffer, size_t size);

// The leading decimal number of a text, read the way atoi reads it (white
// space, an optional sign, digits up to the first other character; no number
// gives 0), except that a number beyond the 32-bit range is held at its limit
// instead of being undefined.
int32_t parseNumber(const char* text);
