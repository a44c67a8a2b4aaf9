// Merging two copies of the high score table: the one a running game holds
// and the one another game running at the same time saved meanwhile.
#pragma once
#include <string>

struct HighScoreTable;

// Merges into table the entries of disk it lacks, each with its replay file
// (files and diskFiles: the file of each place, "" for none), and cuts the
// result at ten places.
//
// An entry of one table matches the first unmatched entry of the other with
// the same score and name, so the entries both hold are kept once and two
// equal entries twice. The entries only disk holds were saved by another game
// since this one last read or wrote the file; the entries only table holds
// are this game's own, or ones another game's new entries pushed out of the
// ten. Among equal scores disk's entries stand first, since they were saved
// first: the ones pushed out then fall below the cut again, as the rules had
// it. A matched entry keeps disk's replay, or this game's if disk's has none.
void mergeHighScores(HighScoreTable& table, std::string files[10], const HighScoreTable& disk,
                     const std::string diskFiles[10]);
