// Every file the program reads or writes at run time lives in data/ under the
// working directory; this is the one place that builds those paths.
#pragma once
#include <string>

std::string dataPath(const char* fileName);
