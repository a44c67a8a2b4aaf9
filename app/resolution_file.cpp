// The window-size file data/res.dat: the width on its first line, the height
// on its second.
#include <cctype>
#include <climits>
#include <cstdio>

#include "app/data_path.h"
#include "app/globals.h"
#include "app/main_loop.h"

namespace {

// Converts the way atoi does (leading blanks, a sign, the digits, anything
// after them ignored; no digits gives 0), but a number too long for 32 bits
// stops at the largest value instead of being undefined.
int32_t leadingNumber(const char* text) {
    while (isspace(static_cast<unsigned char>(*text))) {
        ++text;
    }
    int sign = 1;
    if (*text == '+' || *text == '-') {
        sign = (*text == '-') ? -1 : 1;
        ++text;
    }
    long long value = 0;
    while (isdigit(static_cast<unsigned char>(*text))) {
        if (value <= INT_MAX) {
            value = value * 10 + (*text - '0');
        }
        ++text;
    }
    if (value > INT_MAX) {
        value = INT_MAX;
    }
    return static_cast<int32_t>(sign * value);
}

}  // namespace

int readResolution(FILE* file, int32_t& width, int32_t& height) {
    // 64-byte lines: a longer line is read in pieces, and its second piece is
    // taken as the next value.
    char line[64];
    if (fgets(line, sizeof line, file) == nullptr) {
        return 0;
    }
    int32_t newWidth = leadingNumber(line);
    if (fgets(line, sizeof line, file) == nullptr) {
        return 0;
    }
    int32_t newHeight = leadingNumber(line);
    // A zero or negative size would ask for an empty window and divide the
    // aspect by zero; the built-in size is kept instead.
    if (newWidth <= 0 || newHeight <= 0) {
        return 0;
    }
    width = newWidth;
    height = newHeight;
    return 1;
}

void loadResolution() {
    std::string path = dataPath("res.dat");
    FILE* file = fopen(path.c_str(), "r");
    // Without the file the window keeps its built-in 640 x 480.
    if (file == nullptr) {
        return;
    }
    readResolution(file, screenWidth, screenHeight);
    fclose(file);
}
