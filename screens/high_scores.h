// The ten best scores with their players' names, best first, and their file.
#pragma once
#include <cstdint>

struct HighScoreTable {
    int32_t scores[10] = {};
    char names[10][20] = {};  // at most 19 characters and a terminating zero

    // Position 0..9 the score would take, or -1; a tie goes below, so a score
    // equal to the tenth entry does not enter.
    int32_t highScoreRank(int32_t score) const;
    // Further operations (insertHighScore, loadHighScores, saveHighScores) are
    // declared here by the screens code that implements them.
};

void drawHighScores();
