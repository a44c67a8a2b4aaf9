// Two games running at once in one directory, each with the table it read at
// start: the second to save keeps the first one's entries and their replays,
// with the places and the cut at ten the rules give, whatever file it finds
// on disk, and whether or not the other game holds the lock.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "files/high_score_replays.h"
#include "files/high_score_save.h"
#include "files/high_scores.h"
#include "files/replay_file.h"
#include "unit/lock_holder.h"
#include "unit/scratch_dir.h"

namespace {

// An entry, and whose it is: the table both games read at start (no
// replay), the other game's or this one's; each game's replay of a score
// carries the game and the score in its seed.
enum Whose { Start = 0, Other = 1, Mine = 2 };
struct Entry {
    int32_t score;
    const char* name;
    Whose whose;
};

uint32_t seedOf(Whose whose, int32_t score) {
    return static_cast<uint32_t>(whose) * 100000u + static_cast<uint32_t>(score);
}

Replay replayOf(Whose whose, int32_t score) {
    Replay r;
    r.width = r.height = 3;
    r.depth = 6;
    r.blockSet = 1;
    r.seed = seedOf(whose, score);
    r.score = score;
    return r;
}

HighScoreTable tableOf(const std::vector<Entry>& entries) {
    HighScoreTable table;
    for (size_t i = 0; i < entries.size() && i < 10; ++i) {
        table.scores[i] = entries[i].score;
        snprintf(table.names[i], sizeof table.names[i], "%s", entries[i].name);
    }
    return table;
}

// A running game: the table and its replays as read at start.
struct RunningGame {
    HighScoreTable table;
    HighScoreReplays replays;
    RunningGame() {
        table.loadHighScores("data/HiScores.dat");
        replays.loadIndex(table);
    }
    int32_t enter(const Entry& entry, int lockWaitMs = HighScoreLockWaitMs) {
        const Replay replay = replayOf(entry.whose, entry.score);
        return enterHighScore(table, replays, entry.score, entry.name, &replay, lockWaitMs);
    }
};

std::set<std::string> replaysOnDisk() {
    std::set<std::string> names;
    DIR* dir = opendir("data/replays");
    while (const dirent* entry = dir != nullptr ? readdir(dir) : nullptr) {
        const std::string name = entry->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".cwr") == 0) names.insert(name);
    }
    if (dir != nullptr) closedir(dir);
    return names;
}

// The table a game starting now would show matches the one this game holds
// and the expected one, and each entry shows its own replay.
void expectSaved(const HighScoreTable& held, const HighScoreReplays& heldReplays,
                 const std::vector<Entry>& expected) {
    const HighScoreTable want = tableOf(expected);
    const RunningGame next;
    std::set<std::string> linked;
    for (int32_t i = 0; i < 10; ++i) {
        SCOPED_TRACE("place " + std::to_string(i));
        EXPECT_EQ(held.scores[i], want.scores[i]);
        EXPECT_STREQ(held.names[i], want.names[i]);
        EXPECT_EQ(next.table.scores[i], want.scores[i]);
        EXPECT_STREQ(next.table.names[i], want.names[i]);
        EXPECT_EQ(heldReplays.files[i], next.replays.files[i]);
        const bool hasReplay = i < static_cast<int32_t>(expected.size()) && expected[i].whose != Start;
        ASSERT_EQ(next.replays.pathOf(i).empty(), !hasReplay);
        if (!hasReplay) continue;
        Replay replay;
        ASSERT_EQ(loadReplay(next.replays.pathOf(i).c_str(), replay).problem, ReplayFine);
        EXPECT_EQ(replay.seed, seedOf(expected[i].whose, expected[i].score));
        linked.insert(next.replays.files[i]);
    }
    EXPECT_EQ(replaysOnDisk(), linked) << "the replays of the entries that left are removed";
}

class HighScoreMergeTest : public ScratchDirTest {};

std::vector<Entry> tenFrom100() {
    std::vector<Entry> entries;
    static const char* names[] = {"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9"};
    for (int32_t i = 0; i < 10; ++i) entries.push_back({100 - 10 * i, names[i], Start});
    return entries;
}

TEST_F(HighScoreMergeTest, TheSecondGameToSaveKeepsTheFirstOnesEntriesAndReplays) {
    const std::vector<Entry> ten = tenFrom100();
    auto withBob = [&](int32_t score, int32_t at) {
        std::vector<Entry> entries = ten;
        entries.insert(entries.begin() + at, {score, "bob", Other});
        entries.resize(10);
        return entries;
    };
    std::vector<Entry> bobAnd25 = withBob(55, 5);
    bobAnd25[9] = {25, "amy", Mine};
    std::vector<Entry> amyAbove = withBob(15, 9);
    amyAbove.insert(amyAbove.begin() + 1, {95, "amy", Mine});
    amyAbove.resize(10);
    std::vector<Entry> tenWithTwo20s = ten;
    tenWithTwo20s[9].score = 20;
    std::vector<Entry> bobAboveTwo20s = tenWithTwo20s;
    bobAboveTwo20s.insert(bobAboveTwo20s.begin() + 5, {55, "bob", Other});
    bobAboveTwo20s.resize(10);
    const struct {
        const char* what;
        std::vector<Entry> start;  // on disk when both games started
        std::vector<Entry> other;  // saved by the other game meanwhile
        Entry mine;
        int32_t place;  // where this game's entry lands, -1 for nowhere
        std::vector<Entry> expected;
    } cases[] = {
        {"disjoint entries", {{100, "old", Start}}, {{80, "bob", Other}}, {90, "amy", Mine}, 1,
         {{100, "old", Start}, {90, "amy", Mine}, {80, "bob", Other}}},
        {"several of the other's, all above", {}, {{90, "b1", Other}, {80, "b2", Other}},
         {50, "amy", Mine}, 2, {{90, "b1", Other}, {80, "b2", Other}, {50, "amy", Mine}}},
        // Saved first, the other's stands above, as a tie goes below.
        {"same score, different names", {}, {{70, "bob", Other}}, {70, "amy", Mine}, 1,
         {{70, "bob", Other}, {70, "amy", Mine}}},
        {"same score, same name: two entries", {}, {{70, "ann", Other}}, {70, "ann", Mine}, 1,
         {{70, "ann", Other}, {70, "ann", Mine}}},
        {"the cut at ten: the other's entry pushed the old tenth out, mine the ninth", ten,
         {{55, "bob", Other}}, {25, "amy", Mine}, 9, bobAnd25},
        // 15 entered this game's table at place 9, but no longer the merged one.
        {"the cut at ten: mine no longer enters", ten, {{55, "bob", Other}}, {15, "amy", Mine},
         -1, withBob(55, 5)},
        {"the cut at ten: mine pushes the other's out, and its replay", ten,
         {{15, "bob", Other}}, {95, "amy", Mine}, 1, amyAbove},
        // Of the two 20s, the other's entry pushed the lower out: it stays out.
        {"the cut at ten among equal scores", tenWithTwo20s, {{55, "bob", Other}},
         {15, "amy", Mine}, -1, bobAboveTwo20s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(system("rm -rf data/*"), 0);
        ASSERT_EQ(tableOf(c.start).saveHighScores("data/HiScores.dat"), 1);
        RunningGame other;
        RunningGame mine;
        for (const Entry& entry : c.other) other.enter(entry);
        EXPECT_EQ(mine.enter(c.mine), c.place);
        expectSaved(mine.table, mine.replays, c.expected);
    }
}

// The file another game saved, or something put in its place, is read as
// safely as at start: what cannot be read adds nothing, and this game's
// entries stay.
TEST_F(HighScoreMergeTest, AFileDamagedOrReplacedSinceStartKeepsThisGamesEntries) {
    const std::vector<Entry> mine = {{90, "old", Mine}, {70, "amy", Mine}, {60, "mid", Start}};
    const struct {
        const char* what;
        const char* shell;  // run after the game started, before it saves
        int32_t place;
        std::vector<Entry> top;
    } cases[] = {
        {"garbage", "printf '\\211PNG\\r\\n\\032\\n\\0\\0IHDR\\377\\n\\n' > data/HiScores.dat", 1,
         mine},
        {"removed", "rm data/HiScores.dat", 1, mine},
        {"a FIFO", "rm data/HiScores.dat && mkfifo data/HiScores.dat", 1, mine},
        {"a directory", "rm data/HiScores.dat && mkdir data/HiScores.dat", 1, mine},
        {"a damaged index", "printf '90 ../../x old\\n\\377\\n' > data/replays/index", 1, mine},
        // Two entries of the same score and different names are two entries.
        {"another table, with an equal score", "printf '90\\nzed\\n60\\nmid\\n' > data/HiScores.dat",
         2, {{90, "zed", Start}, {90, "old", Mine}, {70, "amy", Mine}, {60, "mid", Start}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(system("rm -rf data/*"), 0);
        ASSERT_EQ(tableOf({{60, "mid", Start}}).saveHighScores("data/HiScores.dat"), 1);
        RunningGame game;
        ASSERT_EQ(game.enter({90, "old", Mine}), 0);
        ASSERT_EQ(system(c.shell), 0);
        EXPECT_EQ(game.enter({70, "amy", Mine}), c.place);
        for (size_t i = 0; i < c.top.size(); ++i) {
            SCOPED_TRACE("place " + std::to_string(i));
            EXPECT_EQ(game.table.scores[i], c.top[i].score);
            EXPECT_STREQ(game.table.names[i], c.top[i].name);
            Replay replay;
            if (c.top[i].whose == Mine) {
                ASSERT_EQ(loadReplay(game.replays.pathOf(static_cast<int32_t>(i)).c_str(), replay)
                              .problem,
                          ReplayFine);
                EXPECT_EQ(replay.seed, seedOf(Mine, c.top[i].score));
            }
        }
    }
}

// The same name and score twice are two entries: with no file, or an empty
// one, to match them against, both stay, and no row is left blank.
TEST_F(HighScoreMergeTest, EqualEntriesStayTwiceWhenTheFileIsGoneOrDamaged) {
    const struct {
        const char* what;
        const char* shell;  // run after both equal entries are saved
    } cases[] = {
        {"removed", "rm data/HiScores.dat data/replays/index"},
        {"emptied, as some file systems leave it after a crash", ": > data/HiScores.dat"},
        {"the table gone, the index kept", "rm data/HiScores.dat"},
    };
    const std::vector<Entry> want = {
        {90, "bob", Mine}, {90, "bob", Mine}, {70, "amy", Mine}, {60, "mid", Start}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(system("rm -rf data/*"), 0);
        ASSERT_EQ(tableOf({{60, "mid", Start}}).saveHighScores("data/HiScores.dat"), 1);
        RunningGame game;
        ASSERT_EQ(game.enter({90, "bob", Mine}), 0);
        ASSERT_EQ(game.enter({90, "bob", Mine}), 1);
        ASSERT_EQ(system(c.shell), 0);
        EXPECT_EQ(game.enter({70, "amy", Mine}), 2);
        expectSaved(game.table, game.replays, want);
    }
}

// A holder that keeps the lock past the wait is stopped or stuck: the save
// goes ahead, merged, and says so; one killed while holding it is no holder.
TEST_F(HighScoreMergeTest, ALockHeldPastTheWaitDoesNotStopTheSave) {
    ASSERT_EQ(tableOf({}).saveHighScores("data/HiScores.dat"), 1);
    RunningGame other;
    RunningGame mine;
    other.enter({80, "bob", Other});
    // The holder's game wrote its replay and was stopped before its index.
    const std::string held = HighScoreReplays::writeReplay(replayOf(Other, 95));
    std::string printed;
    {
        LockHolder stuck("data/HiScores.lock");
        fflush(stdout);
        testing::internal::CaptureStdout();
        EXPECT_EQ(mine.enter({90, "amy", Mine}, 50), 0);
        printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(replaysOnDisk().count(held), 1u) << "a save without the lock removed a replay";
    }
    ASSERT_EQ(unlink(("data/replays/" + held).c_str()), 0);
    EXPECT_NE(printed.find("High Scores file still locked by another game, saving without the lock\n"),
              std::string::npos) << printed;
    expectSaved(mine.table, mine.replays, {{90, "amy", Mine}, {80, "bob", Other}});

    LockHolder crashed("data/HiScores.lock");
    crashed.end(SIGKILL);
    testing::internal::CaptureStdout();
    EXPECT_EQ(mine.enter({70, "amy", Mine}), 2);
    printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("locked"), std::string::npos) << printed;
}

// Two processes entering scores at the same moments, each from the table it
// read at start: the ten best of both remain, each with its own replay. The
// scores are all different (the other game's odd, this one's even), so the
// ten best are known whatever the order of the saves.
TEST_F(HighScoreMergeTest, TwoProcessesSavingAtOnceKeepTheTenBestOfBoth) {
    const int perGame = 30;
    ASSERT_EQ(tableOf({}).saveHighScores("data/HiScores.dat"), 1);
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_t games[2];
    for (int g = 0; g < 2; ++g) {
        fflush(stdout);
        games[g] = fork();
        ASSERT_GE(games[g], 0);
        if (games[g] == 0) {
            close(go[1]);  // else its read of go would wait for its own end
            if (freopen("/dev/null", "w", stdout) == nullptr) _exit(1);
            RunningGame game;
            const char mark = 1;
            (void)!write(ready[1], &mark, 1);
            char start = 0;
            (void)!read(go[0], &start, 1);
            std::vector<int32_t> scores;
            for (int i = 1; i <= perGame; ++i) scores.push_back(2 * i - g);
            std::shuffle(scores.begin(), scores.end(), std::mt19937(static_cast<unsigned>(g)));
            for (int32_t score : scores) {
                game.enter({score, g == 0 ? "mine" : "other", g == 0 ? Mine : Other});
            }
            _exit(0);
        }
    }
    char mark = 0;
    for (int g = 0; g < 2; ++g) ASSERT_EQ(read(ready[0], &mark, 1), 1);
    close(go[1]);  // both games read the table: now both save
    for (pid_t game : games) {
        int status = 0;
        waitpid(game, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    close(go[0]);
    close(ready[0]);
    close(ready[1]);
    std::vector<Entry> best;
    for (int32_t score = 2 * perGame; best.size() < 10; --score) {
        best.push_back({score, score % 2 == 0 ? "mine" : "other", score % 2 == 0 ? Mine : Other});
    }
    const RunningGame after;
    expectSaved(after.table, after.replays, best);
}

}  // namespace
