// The start-up log "log.txt": a banner, the loading progress, one line per new
// game. Texts are formatted into a bounded buffer and cut, never overflowed.
#pragma once
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <string>

struct Log {
    FILE* file = nullptr;  // none when the log could not be created
    std::string path;      // "log.txt" when left empty
};

// Opens (creating or truncating) the log and writes the two-line banner from
// the local time. A log that cannot be created leaves file null: the program
// then runs without a log.
void openLog(Log& log);
void logWrite(Log& log, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logWriteFlush(Log& log, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The banner's two lines for the given local time, cut to the buffer's size.
void formatBanner(char* buffer, size_t size, const struct tm& local);
