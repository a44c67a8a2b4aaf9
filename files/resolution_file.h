// The window-size file data/res.dat: the width on its first line, the height
// on its second.
#pragma once
#include <cstdint>
#include <cstdio>

// Reads the two lines of a window-size file into width and height. A file that
// cannot be read whole, or a size that is not positive, leaves both unchanged;
// returns 1 when the file's size was taken.
int readResolution(FILE* file, int32_t& width, int32_t& height);

// Reads data/res.dat into width and height; without the file both keep the
// values they have.
void loadResolution(int32_t& width, int32_t& height);
