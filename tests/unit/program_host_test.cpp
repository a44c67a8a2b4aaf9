// The program's side of the rules' interface reaches the program's records.
#include <gtest/gtest.h>

#include <string>

#include "app/globals.h"
#include "app/program_host.h"
#include "files/high_scores.h"
#include "platform/log.h"
#include "unit/scratch_dir.h"

namespace {

class ProgramHostTest : public ScratchDirTest {
protected:
    void TearDown() override {
        if (appLog.file != nullptr) {
            fclose(appLog.file);
        }
        appLog = Log();
        highScoreTable = HighScoreTable();
        screenState = MenuScreen;
        ScratchDirTest::TearDown();
    }
};

TEST_F(ProgramHostTest, ScreenAndRankUseTheProgramsRecords) {
    programHost().showScreen(NameEntry);
    EXPECT_EQ(screenState, NameEntry);
    for (int i = 0; i < 10; ++i) highScoreTable.scores[i] = 1000 - 100 * i;
    EXPECT_EQ(programHost().highScoreRank(950), 1);
    EXPECT_LT(programHost().highScoreRank(50), 0);
}

TEST_F(ProgramHostTest, LogLineIsWrittenLiterallyAndAtOnce) {
    appLog.path = "log.txt";
    openLog(appLog);
    ASSERT_NE(appLog.file, nullptr);
    programHost().logLine("New game at 100%s %d\n");
    std::string text = readFile("log.txt");
    EXPECT_NE(text.find("\n*\t*\t*\t\nNew game at 100%s %d\n"), std::string::npos) << text;
}

TEST_F(ProgramHostTest, PrintGoesToStandardOutput) {
    testing::internal::CaptureStdout();
    programHost().print("Well Done\n");
    programHost().flushOutput();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Well Done\n");
}

}  // namespace
