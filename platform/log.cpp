// The start-up log "log.txt": banner, loading progress, one line per new game.
#include "platform/log.h"

#include <cstdarg>
#include <ctime>

namespace {

// Formats into a fixed buffer; a text longer than the buffer is cut, never
// written past its end.
void logWriteV(Log& log, const char* format, va_list args) {
    if (format == nullptr || log.file == nullptr) {
        return;
    }
    char buffer[256];
    vsnprintf(buffer, sizeof buffer, format, args);
    // Written as plain text, so a percent sign the caller formatted in stays literal.
    fputs(buffer, log.file);
}

}  // namespace

void formatBanner(char* buffer, size_t size, const struct tm& local) {
    snprintf(buffer, size, "Logging Started at : %02d/%02d/%04d %02d:%02d:%02d\n*\t*\t*\t\n",
             local.tm_mon + 1, local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min,
             local.tm_sec);
}

void openLog(Log& log) {
    time_t now = time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    if (log.path.empty()) {
        log.path = "log.txt";
    }
    // When the log cannot be created the program goes on without one:
    // every write then does nothing.
    log.file = fopen(log.path.c_str(), "w");
    char banner[128];
    formatBanner(banner, sizeof banner, local);
    logWrite(log, "%s", banner);
}

void logWrite(Log& log, const char* format, ...) {
    va_list args;
    va_start(args, format);
    logWriteV(log, format, args);
    va_end(args);
}

void logWriteFlush(Log& log, const char* format, ...) {
    va_list args;
    va_start(args, format);
    logWriteV(log, format, args);
    va_end(args);
    if (log.file != nullptr) {
        fflush(log.file);
    }
}
