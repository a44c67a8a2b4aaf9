// A fuzz input as a data file for the text readers. The first byte chooses
// the kind of file: even, a file holding the rest of the input; odd, a file
// that never ends, the rest of the input over and over (zero bytes when
// there is no rest), as a link to /dev/zero or /dev/full reads. The file
// counts the bytes it gives, so a target can check the bounds of the reading.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

struct FuzzInputFile {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    size_t position = 0;
    bool endless = false;
    size_t given = 0;
    FILE* file = nullptr;

    FuzzInputFile(const uint8_t* data, size_t dataSize) {
        endless = dataSize > 0 && (data[0] & 1) != 0;
        bytes = dataSize > 0 ? data + 1 : data;
        size = dataSize > 0 ? dataSize - 1 : 0;
        cookie_io_functions_t functions = {read, nullptr, nullptr, nullptr};
        file = fopencookie(this, "r", functions);
        // Unbuffered, so that the bytes given are the bytes the reader took.
        setvbuf(file, nullptr, _IONBF, 0);
    }
    ~FuzzInputFile() { fclose(file); }

    static ssize_t read(void* cookie, char* buffer, size_t wanted) {
        FuzzInputFile& input = *static_cast<FuzzInputFile*>(cookie);
        size_t n = 0;
        while (n < wanted) {
            if (input.position == input.size) {
                if (!input.endless) break;
                if (input.size == 0) {
                    buffer[n++] = '\0';
                    continue;
                }
                input.position = 0;
            }
            buffer[n++] = static_cast<char>(input.bytes[input.position++]);
        }
        input.given += n;
        return static_cast<ssize_t>(n);
    }
};

// Stops the target with a message: libFuzzer keeps the input that did it.
inline void fuzzFailure(const char* what) {
    fprintf(stderr, "%s\n", what);
    abort();
}

// A file holding text, for reading back what a save writes.
inline FILE* textFile(std::string& text) {
    return text.empty() ? fopen("/dev/null", "r") : fmemopen(text.data(), text.size(), "r");
}
