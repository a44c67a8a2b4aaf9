// The high score table: where a score enters and how it is inserted.
#include "files/high_scores.h"

#include "files/high_score_replays.h"
#include "files/high_score_save.h"

// The table is kept in descending order by insertion alone, so counting the
// entries that are at least the score gives its place below equal scores.
int32_t HighScoreTable::highScoreRank(int32_t score) const {
    if (score <= scores[9]) {
        return -1;
    }
    for (int32_t i = 9; i >= 0; --i) {
        if (scores[i] >= score) {
            return i + 1;
        }
    }
    return 0;
}

// The message numbers places from 0, although the screen numbers rows from 1.
// A position outside the table (a score that does not enter) changes nothing,
// rather than writing before or beyond the table. Within it, the entry takes
// its place in the table merged with the file, which another game running at
// the same time may have changed.
void HighScoreTable::insertHighScore(int32_t score, const char* name, int32_t position) {
    if (position < 0 || position > 9) {
        return;
    }
    HighScoreReplays replays;
    enterHighScore(*this, replays, score, name, nullptr);
}
