// Reading the program's small text files line by line into fixed buffers, so
// a damaged or hand-edited file can never overflow a buffer or shift the lines
// that follow it, and a file that never ends (a link to /dev/zero, say) is
// read no further than a data file can reasonably reach.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// The line buffer of the data files: at most 63 characters of a line.
constexpr size_t LineBufferSize = 64;
// The most bytes one line is read for, its newline included. A line longer
// than this is no line of a data file; the reading stops there.
constexpr size_t MaxLineBytes = 4096;
// The most bytes a file is read for: far more than the twenty lines of the
// longest data file need, however hand-edited.
constexpr size_t MaxFileBytes = 64 * 1024;

// One file being read: the bytes it may still give, and whether the reading
// has ended (at the end of the file, or at either bound).
struct LineReader {
    explicit LineReader(FILE* from) : file(from) {}
    FILE* file;
    size_t bytesLeft = MaxFileBytes;
    bool ended = false;
};

// Reads one line into buffer (zero-terminated, newline kept when it fits).
// The part of a longer line that does not fit is read and dropped, so the
// next call starts at the next line. A line that reaches MaxLineBytes, or the
// file's MaxFileBytes, without its newline is returned as read so far, and the
// reading ends there: every later line is missing, as in a short file.
// Returns 0, with an empty buffer, for a missing line.
int readLine(LineReader& reader, char* buffer, size_t size);

// The leading decimal number of a text, read the way atoi reads it (white
// space, an optional sign, digits up to the first other character; no number
// gives 0), except that a number beyond the 32-bit range is held at its limit
// instead of being undefined.
int32_t parseNumber(const char* text);
