// Builds the path of a data file: the directory data/ under the working
// directory, with the bare file name after it.
#include "platform/data_path.h"

std::string dataPath(const char* fileName) {
    return std::string("data/") + (fileName ? fileName : "");
}
