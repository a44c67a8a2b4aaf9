// The program's side of the rules' interface reaches the program's records.
#include <gtest/gtest.h>

#include <string>

#include "app/program.h"
#include "app/program_host.h"
#include "files/high_scores.h"
#include "platform/log.h"
#include "unit/scratch_dir.h"

namespace {

// Checks that calls made through program.host take effect in the Program it belongs to: the screen
// shown, the score table, the log file and standard output. A test calls the host, then looks at
// the program's field, the file or the captured text. The log is closed before the base class
// removes the scratch directory.
class ProgramHostTest : public ScratchDirTest {
protected:
    void TearDown() override {
        if (program.appLog.file != nullptr) {
            fclose(program.appLog.file);
        }
        ScratchDirTest::TearDown();
    }

    Program program;  // each test's own, without a window
};

TEST_F(ProgramHostTest, ScreenAndRankUseTheProgramsRecords) {
    program.host.showScreen(NameEntry);
    EXPECT_EQ(program.screenState, NameEntry);
    for (int i = 0; i < 10; ++i) program.highScoreTable.scores[i] = 1000 - 100 * i;
    // The scores run 1000, 900, down to 100, so 950 ranks just behind the first entry, at index 1,
    // and 50 is below them all.
    EXPECT_EQ(program.host.highScoreRank(950), 1);
    EXPECT_LT(program.host.highScoreRank(50), 0);
}

TEST_F(ProgramHostTest, LogLineIsWrittenLiterallyAndAtOnce) {
    program.appLog.path = "log.txt";
    openLog(program.appLog);
    ASSERT_NE(program.appLog.file, nullptr);
    program.host.logLine("New game at 100%s %d\n");
    std::string text = readFile("log.txt");
    EXPECT_NE(text.find("\n*\t*\t*\t\nNew game at 100%s %d\n"), std::string::npos) << text;
}

TEST_F(ProgramHostTest, PrintGoesToStandardOutput) {
    testing::internal::CaptureStdout();
    program.host.print("Well Done\n");
    program.host.flushOutput();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Well Done\n");
}

}  // namespace
