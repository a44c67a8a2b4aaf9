// The window-size file data/res.dat: the width on its first line, the height
// on its second.
#include "files/resolution_file.h"

#include "platform/data_path.h"
#include "platform/line_reader.h"
#include "platform/read_only_file.h"

int readResolution(FILE* file, int32_t& width, int32_t& height) {
    // Unlike the other data files, a longer line is read in pieces, and its
    // second piece is taken as the next value. Two pieces of at most 63 bytes
    // are all that is ever read, so a file that never ends is no trouble.
    char line[LineBufferSize];
    if (fgets(line, sizeof line, file) == nullptr) {
        return 0;
    }
    int32_t newWidth = parseNumber(line);
    if (fgets(line, sizeof line, file) == nullptr) {
        return 0;
    }
    int32_t newHeight = parseNumber(line);
    // A zero or negative size would ask for an empty window and divide the
    // aspect by zero; the built-in size is kept instead.
    if (newWidth <= 0 || newHeight <= 0) {
        return 0;
    }
    width = newWidth;
    height = newHeight;
    return 1;
}

void loadResolution(int32_t& width, int32_t& height) {
    std::string path = dataPath("res.dat");
    FILE* file = openReadOnly(path.c_str());
    // Without the file the window keeps the size it has (the built-in 640 x 480).
    if (file == nullptr) {
        return;
    }
    readResolution(file, width, height);
    fclose(file);
}
