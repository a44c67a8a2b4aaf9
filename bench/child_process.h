// Running the programs under measurement as child processes.
#pragma once
#include <string>
#include <vector>

struct ChildRun {
    int status = -1;     // the exit status, or -1 when the program did not end normally
    std::string output;  // its standard output
};

// Runs program with args in directory, with the given variables added to
// the environment (an empty value removes the variable).
ChildRun runChild(const std::string& program, const std::vector<std::string>& args,
                  const std::string& directory,
                  const std::vector<std::pair<std::string, std::string>>& environment);
