// The ten best scores with their players' names, best first, and their file.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

struct HighScoreTable {
    int32_t scores[10] = {};
    char names[10][20] = {};  // at most 19 characters and a terminating zero

    // Position 0..9 the score would take, or -1; a tie goes below, so a score
    // equal to the tenth entry does not enter.
    int32_t highScoreRank(int32_t score) const;
    // Enters a score that entered the table at position (0..9) as this game
    // held it: see enterHighScore (files/high_score_save.h), with no replay.
    void insertHighScore(int32_t score, const char* name, int32_t position);
    // Reads the file at path; a missing file keeps the table as it is.
    void loadHighScores(const char* path);
    // The same from a file already open, read no further than the data files'
    // bounds (platform/line_reader.h). Names keep only the characters 32 to
    // 126, the ones the font draws.
    void readHighScores(FILE* file);
    // The twenty lines saveHighScores writes.
    std::string fileText() const;
    // Replaces the file at path whole or not at all; 1 on success.
    int saveHighScores(const char* path);
};
