// Bounded line reading and atoi-style numbers for the data files.
#include "platform/line_reader.h"

#include <cstdlib>

namespace {

// The next byte, or EOF once the file or its byte budget is spent.
int nextByte(LineReader& reader) {
    if (reader.bytesLeft == 0) {
        reader.ended = true;
        return EOF;
    }
    int c = fgetc(reader.file);
    if (c == EOF) {
        reader.ended = true;
        return EOF;
    }
    --reader.bytesLeft;
    return c;
}

}  // namespace

// Character by character rather than fgets, so a line holding a zero byte
// is still known to end only at its newline.
int readLine(LineReader& reader, char* buffer, size_t size) {
    buffer[0] = '\0';
    if (reader.ended) {
        return 0;
    }
    int c = nextByte(reader);
    if (c == EOF) {
        return 0;
    }
    size_t length = 0;
    for (size_t taken = 1; c != EOF; ++taken) {
        if (length + 1 < size) {
            buffer[length++] = static_cast<char>(c);
        }
        if (c == '\n') {
            break;
        }
        if (taken == MaxLineBytes) {
            reader.ended = true;
            break;
        }
        c = nextByte(reader);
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
