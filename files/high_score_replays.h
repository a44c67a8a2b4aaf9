// The replays kept with the high score table's entries, in data/replays/.
//
// Each replay is a file named after a fingerprint of its contents, so a file
// never changes once written. The index (data/replays/index) links them to
// the table: one line per entry, best first, "<score> <file> <name>", with
// "-" as the file of an entry that has none. HiScores.dat itself is not
// touched. An entry takes the first unused line with its score and name; as
// equal entries keep their order (a tie goes below), an index written before
// or after a table that a kill or a full disk kept from being saved still
// gives no entry a replay of another: at worst an entry shows none.
#pragma once
#include <cstdint>
#include <string>

#include "game/replay.h"

struct HighScoreTable;

struct HighScoreReplays {
    std::string files[10];  // the replay file of each place, "" for none

    // Reads the index and links its lines to the table's entries.
    void loadIndex(const HighScoreTable& table);
    // Writes a replay under its fingerprint's name; the name, or "" when it
    // could not be written.
    static std::string writeReplay(const Replay& replay);
    // Writes the index for the table as it links now; 1 on success.
    int writeIndex(const HighScoreTable& table) const;
    // Removes the replays no place links any more; other files stay.
    void removeUnkept() const;
    // The path of a place's replay, or "" when it has none.
    std::string pathOf(int32_t place) const;
    // The index's text for the table as it links now.
    std::string indexText(const HighScoreTable& table) const;
};

// Removes the temporary files of replay and index saves that were killed,
// left in the replay directory; called once at start.
void removeAbandonedReplayFiles();

// The index lines of a text, linked to the table's entries.
void linkIndex(const std::string& text, const HighScoreTable& table, std::string files[10]);
