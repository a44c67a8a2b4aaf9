// The window-size reader on any file: a size it takes is positive, a file it
// does not take leaves the built-in size, no more than two pieces of a line
// are read, and the size it takes reads back from the two lines that hold it.
#include <string>

#include "files/resolution_file.h"
#include "fuzz_input_file.h"
#include "platform/line_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInputFile input(data, size);
    int32_t width = 640, height = 480;
    const int taken = readResolution(input.file, width, height);
    if (input.given > 2 * (LineBufferSize - 1)) fuzzFailure("read past two pieces of a line");
    if (taken && (width <= 0 || height <= 0)) fuzzFailure("took a size that is not positive");
    if (!taken && (width != 640 || height != 480)) fuzzFailure("changed the size without taking it");
    if (!taken) return 0;

    std::string text = std::to_string(width) + "\n" + std::to_string(height) + "\n";
    FILE* again = textFile(text);
    int32_t readWidth = 640, readHeight = 480;
    if (!readResolution(again, readWidth, readHeight) || readWidth != width || readHeight != height) {
        fuzzFailure("the size did not read back");
    }
    fclose(again);
    return 0;
}
