// Entering a score and saving the table with its replays, so that two games
// running at once in the same directory lose no entry: under a lock on
// data/HiScores.lock, the table and the replay index are read again and
// merged with this game's (files/high_score_merge.h) right before they are
// written.
#pragma once
#include <cstdint>

struct HighScoreTable;
struct HighScoreReplays;
struct Replay;

// How long a save waits for another game's save to finish. A save takes a
// few synced writes; a holder that keeps the lock this long is stopped or
// stuck, not saving.
constexpr int HighScoreLockWaitMs = 5000;

// Merges the table and its replays with the files, enters the score there
// with its game's replay (null: none to keep) and writes the replay, the
// table and the index, then, once that index is written and under the lock,
// removes the replays no entry keeps. The table and replays in memory
// become the merged ones, written or not. Prints the
// player's message with the entry's place in the merged table. Returns that
// place, or -1 when the entries another game saved meanwhile leave no room.
//
// When the lock stays busy for the whole wait the save goes ahead without
// it, merged all the same, and says so: waiting longer would freeze the game,
// and not saving would lose this score for certain, where saving unlocked
// only risks the other game's save of that same moment.
int32_t enterHighScore(HighScoreTable& table, HighScoreReplays& replays, int32_t score,
                       const char* name, const Replay* replay,
                       int lockWaitMs = HighScoreLockWaitMs);
