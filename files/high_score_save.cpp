// Entering a score into the table merged with the files, under their lock.
#include "files/high_score_save.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "files/high_score_merge.h"
#include "files/high_score_replays.h"
#include "files/high_scores.h"
#include "platform/bounded_file.h"
#include "platform/data_path.h"
#include "platform/file_lock.h"

namespace {

// Far more than any table the program writes; a larger file is read as none,
// and the merge keeps what this game holds.
constexpr size_t MaxTableBytes = 1024 * 1024;

// The table on disk now. Read without blocking, as a FIFO or a device put in
// its place must not stop the game; what cannot be read is an empty table.
HighScoreTable tableOnDisk() {
    HighScoreTable disk;
    std::string text;
    if (readBoundedFile(dataPath("HiScores.dat").c_str(), MaxTableBytes, text) != BoundedReadDone ||
        text.empty()) {
        return disk;
    }
    FILE* file = fmemopen(&text[0], text.size(), "r");
    if (file != nullptr) {
        disk.readHighScores(file);
        fclose(file);
    }
    return disk;
}

void mergeWithDisk(HighScoreTable& table, HighScoreReplays& replays) {
    const HighScoreTable disk = tableOnDisk();
    HighScoreReplays diskReplays;
    diskReplays.loadIndex(disk);
    mergeHighScores(table, replays.files, disk, diskReplays.files);
}

void announce(const char* name, int32_t score, int32_t place) {
    if (place >= 0) {
        printf("Well done %s, Your score of %d is number %d on the High Score list\n", name, score,
               place);
    } else {
        printf("Sorry %s, Your score of %d was pushed off the High Score list by another game\n",
               name, score);
    }
    fflush(stdout);
}

void placeEntry(HighScoreTable& table, HighScoreReplays& replays, int32_t score,
                const char* name, int32_t place, const std::string& file) {
    for (int32_t i = 9; i > place; --i) {
        table.scores[i] = table.scores[i - 1];
        memcpy(table.names[i], table.names[i - 1], sizeof table.names[i]);
        replays.files[i] = replays.files[i - 1];
    }
    table.scores[place] = score;
    snprintf(table.names[place], sizeof table.names[place], "%s", name);
    replays.files[place] = file;
}

}  // namespace

int32_t enterHighScore(HighScoreTable& table, HighScoreReplays& replays, int32_t score,
                       const char* name, const Replay* replay, int lockWaitMs) {
    const FileLock lock(dataPath("HiScores.lock"), lockWaitMs);
    if (lock.state() == FileLockBusy) {
        printf("High Scores file still locked by another game, saving without the lock\n");
    }
    mergeWithDisk(table, replays);
    const int32_t place = table.highScoreRank(score);
    announce(name, score, place);
    if (place >= 0) {
        placeEntry(table, replays, score, name, place,
                   replay != nullptr ? HighScoreReplays::writeReplay(*replay) : "");
    }
    table.saveHighScores(dataPath("HiScores.dat").c_str());
    // A replay goes only once an index that no longer names it is written;
    // and not at all without the lock, whose holder may have written its
    // game's replay and not yet the index that names it. The next save
    // under the lock removes what is left.
    if (replays.writeIndex(table) && lock.state() != FileLockBusy) {
        replays.removeUnkept();
    }
    return place;
}
