// Bounded line reading and atoi-style numbers for the data files.
#include "platform/line_reader.h"

#include <cstdlib>

// Character by character rather than fgets, so a line holding a zero byte
// is still known to end only at its newline.
int readLine(FILE* file, char* buffer, size_t size) {
    size_t length = 0;
    int c = fgetc(file);
    if (c == EOF) {
        buffer[0] = '\0';
        return 0;
    }
    // Whatever of a long line does not fit is read and dropped, so the next
    // call starts at the next line.
    while (c != EOF) {
        if (length + 1 < size) {
            buffer[length++] = static_cast<char>(c);
        }
        if (c == '\n') {
            break;
        }
        c = fgetc(file);
    }
    buffer[length] = '\0';
    return 1;
}

int32_t parseNumber(const char* text) {
    long value = strtol(text, nullptr, 10);
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}
