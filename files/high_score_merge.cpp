// Merging the table a game holds with the one on disk, entry by entry.
#include "files/high_score_merge.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "files/high_scores.h"

namespace {

struct Entry {
    int32_t score = 0;
    std::string name;
    std::string file;
};

// The first unmatched entry with the same score and name, now matched; -1
// when there is none.
int matchIn(const std::vector<Entry>& entries, std::vector<bool>& used, const Entry& wanted) {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!used[i] && entries[i].score == wanted.score && entries[i].name == wanted.name) {
            used[i] = true;
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Below the last entry whose score is at least the new one's: on a table in
// descending order, the place the rules give a new score.
void insertByRank(std::vector<Entry>& entries, const Entry& entry) {
    size_t at = 0;
    for (size_t i = entries.size(); i > 0; --i) {
        if (entries[i - 1].score >= entry.score) {
            at = i;
            break;
        }
    }
    entries.insert(entries.begin() + static_cast<long>(at), entry);
}

}  // namespace

void mergeHighScores(HighScoreTable& table, std::string files[10], const HighScoreTable& disk,
                     const std::string diskFiles[10]) {
    std::vector<Entry> merged;
    for (int32_t i = 0; i < 10; ++i) merged.push_back({disk.scores[i], disk.names[i], diskFiles[i]});
    std::vector<bool> used(merged.size(), false);
    std::vector<Entry> ownOnly;  // placed once all matches are made, so none matches another
    for (int32_t i = 0; i < 10; ++i) {
        const Entry own{table.scores[i], table.names[i], files[i]};
        const int match = matchIn(merged, used, own);
        if (match < 0) {
            ownOnly.push_back(own);
        } else if (merged[static_cast<size_t>(match)].file.empty()) {
            merged[static_cast<size_t>(match)].file = own.file;
        }
    }
    for (const Entry& own : ownOnly) insertByRank(merged, own);
    for (int32_t i = 0; i < 10; ++i) {
        const Entry& entry = merged[static_cast<size_t>(i)];
        table.scores[i] = entry.score;
        snprintf(table.names[i], sizeof table.names[i], "%s", entry.name.c_str());
        files[i] = entry.file;
    }
}
