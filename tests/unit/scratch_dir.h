// A fresh working directory with an empty data/ for tests of the data files,
// removed again afterwards, and helpers to read and write whole files there.
#pragma once
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Enters a fresh scratch directory holding an empty data/, and leaves and
// removes it again.
class ScratchDir {
protected:
    void enterScratchDir() {
        char pattern[] = "/tmp/cubewell-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch_ = pattern;
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        previous_ = here;
        ASSERT_EQ(chdir(scratch_.c_str()), 0);
        ASSERT_EQ(system("mkdir data"), 0);
    }
    void leaveScratchDir() {
        ASSERT_EQ(chdir(previous_.c_str()), 0);
        std::string remove = "rm -rf '" + scratch_ + "'";
        ASSERT_EQ(system(remove.c_str()), 0);
    }

    static void writeFile(const std::string& path, const std::string& contents) {
        std::ofstream out(path, std::ios::binary);
        out << contents;
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
    // The names in a directory that end in ".tmp", as saves name their
    // temporary files.
    static std::vector<std::string> temporaryFiles(const std::string& directory) {
        std::vector<std::string> names;
        DIR* listing = opendir(directory.c_str());
        while (listing != nullptr) {
            const dirent* entry = readdir(listing);
            if (entry == nullptr) break;
            std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) {
                names.push_back(name);
            }
        }
        if (listing != nullptr) closedir(listing);
        return names;
    }

private:
    std::string scratch_;
    std::string previous_;
};

class ScratchDirTest : public ::testing::Test, protected ScratchDir {
protected:
    void SetUp() override { enterScratchDir(); }
    void TearDown() override { leaveScratchDir(); }
};
