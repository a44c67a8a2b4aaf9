// world.txt: which texts name a server, which are refused with a reason,
// and that a missing or empty file leaves the game as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "files/world_server_file.h"
#include "unit/scratch_dir.h"

namespace {

TEST(WorldServerFile, TableOfTexts) {
    const std::string longest = "http://h/" + std::string(MaxWorldUrlLength - 9, 'p');
    const struct {
        const char* name;
        std::string text;
        bool set;
        std::string url;  // "" when refused
    } cases[] = {
        {"empty", "", false, ""},
        {"blank lines and comments only", "\n  \n# my server\n\t\n", false, ""},
        {"plain http", "http://example.org\n", true, "http://example.org"},
        {"https with port and path", "https://world.example.org:8443/cubewell/\n", true,
         "https://world.example.org:8443/cubewell"},
        {"scheme and host lowered", "HTTP://World.Example.ORG\n", true, "http://world.example.org"},
        {"blanks, CR and a comment", "# ours\r\n  http://127.0.0.1:8080  \r\n", true,
         "http://127.0.0.1:8080"},
        {"IPv6 loopback", "http://[::1]:8080\n", true, "http://[::1]:8080"},
        {"no final newline", "http://a", true, "http://a"},
        {"the longest", longest, true, longest},
        {"one byte longer", longest + "p", true, ""},
        {"ftp", "ftp://example.org\n", true, ""},
        {"no scheme", "example.org\n", true, ""},
        {"file scheme", "file:///etc/passwd\n", true, ""},
        {"no host", "http://\n", true, ""},
        {"no host before the port", "http://:8080\n", true, ""},
        {"user in it", "http://me:secret@example.org\n", true, ""},
        {"port zero", "http://example.org:0\n", true, ""},
        {"port too high", "http://example.org:65536\n", true, ""},
        {"port not a number", "http://example.org:80a\n", true, ""},
        {"empty port", "http://example.org:\n", true, ""},
        {"space inside", "http://example.org/a b\n", true, ""},
        {"control byte", "http://example.org/\x01\n", true, ""},
        {"byte beyond ASCII", "http://ex\xc3\xa4mple.org\n", true, ""},
        {"query", "http://example.org/?a=1\n", true, ""},
        {"fragment", "http://example.org/#top\n", true, ""},
        {"underscore host", "http://ex_ample.org\n", true, ""},
        {"unclosed IPv6", "http://[::1\n", true, ""},
        {"two URLs", "http://a.org\nhttp://b.org\n", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WorldServerSetting setting = worldServerFromText(c.text);
        EXPECT_EQ(setting.set, c.set);
        EXPECT_EQ(setting.baseUrl, c.url);
        // A file that is there but names no usable server says why.
        EXPECT_EQ(setting.problem.empty(), !c.set || !c.url.empty()) << setting.problem;
    }
}

class WorldServerFileOnDisk : public ScratchDirTest {};

TEST_F(WorldServerFileOnDisk, MissingFileIsNoServerAndOddFilesAreRefused) {
    EXPECT_FALSE(readWorldServer("data/world.txt").set);

    writeFile("data/world.txt", "http://127.0.0.1:9/\n");
    WorldServerSetting setting = readWorldServer("data/world.txt");
    EXPECT_TRUE(setting.set);
    EXPECT_EQ(setting.baseUrl, "http://127.0.0.1:9");

    // More than the file's bound is never read.
    writeFile("data/world.txt", "# " + std::string(MaxWorldFileBytes, 'x') + "\nhttp://a\n");
    setting = readWorldServer("data/world.txt");
    EXPECT_TRUE(setting.set);
    EXPECT_EQ(setting.baseUrl, "");
    EXPECT_NE(setting.problem, "");

    ASSERT_EQ(mkdir("data/dir.txt", 0755), 0);
    setting = readWorldServer("data/dir.txt");
    EXPECT_TRUE(setting.set);
    EXPECT_NE(setting.problem, "");
}

}  // namespace
