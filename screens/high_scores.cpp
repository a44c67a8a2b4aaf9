// The high score table: where a score enters and how it is inserted.
#include "screens/high_scores.h"

#include <cstdio>
#include <cstring>

#include "platform/data_path.h"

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
// rather than writing before or beyond the table.
void HighScoreTable::insertHighScore(int32_t score, const char* name, int32_t position) {
    if (position < 0 || position > 9) {
        return;
    }
    printf("Well done %s, Your score of %d is number %d on the High Score list\n", name, score,
           position);
    fflush(stdout);
    for (int32_t i = 9; i > position; --i) {
        scores[i] = scores[i - 1];
        memcpy(names[i], names[i - 1], sizeof names[i]);
    }
    scores[position] = score;
    snprintf(names[position], sizeof names[position], "%s", name);
    saveHighScores(dataPath("HiScores.dat").c_str());
}
