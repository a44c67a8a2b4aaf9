// --verify and --replay on the command line.
#include "app/replay_options.h"

#include <cstring>

#include "files/replay_file.h"
#include "game/replay_player.h"

namespace {

// Checks replay files named on the command line. verifyFromArguments finds where the list starts
// and passes each path to verifyFile, which loads it, has the rules check it and turns the outcome
// into a status.
int verifyFile(const char* path, FILE* out, FILE* err) {
    Replay replay;
    const ReplayReading reading = loadReplay(path, replay);
    if (reading.problem != ReplayFine) {
        fprintf(err, "%s: %s\n", path, reading.what.c_str());
        return VerifyMismatch + reading.problem;
    }
    const ReplayCheck check = checkReplay(replay);
    if (check.matches) {
        fprintf(out, "%s: score %d, recorded %d, match\n", path, check.score, replay.score);
        return VerifyAllMatch;
    }
    const char* why = "the pit differs";
    // endStep is an index: 100 steps match at 99, while 40 means an early end. Adding one here,
    // not subtracting from size(), keeps an empty replay from wrapping.
    if (check.endStep + 1 != replay.steps.size()) {
        why = check.endStep < replay.steps.size() ? "the game ended before its last step"
                                                   : "the game did not end at its last step";
    } else if (check.score != replay.score) {
        why = "the score differs";
    }
    fprintf(out, "%s: score %d, recorded %d, no match (%s)\n", path, check.score, replay.score,
            why);
    return VerifyMismatch;
}

}  // namespace

int verifyFromArguments(int argc, char** argv, FILE* out, FILE* err) {
    int first = 0;
    for (int i = 1; i < argc && first == 0; ++i) {
        if (strcmp(argv[i], "--verify") == 0) first = i + 1;
    }
    if (first == 0) return -1;
    if (first >= argc) {
        fprintf(err, "cubewell: --verify needs the replay files to check\n");
        return VerifyNoFiles;
    }
    int status = VerifyAllMatch;
    for (int i = first; i < argc; ++i) {
        const int fileStatus = verifyFile(argv[i], out, err);
        // Only the first failure is kept, but later files are still checked: 0, 3, 7 returns 3.
        if (status == VerifyAllMatch) status = fileStatus;
    }
    fflush(out);
    return status;
}

const char* replayArgument(int argc, char** argv) {
    // A --replay in last place has no file after it, so it counts as absent.
    for (int i = 1; i + 1 < argc; ++i) {
        if (strcmp(argv[i], "--replay") == 0) return argv[i + 1];
    }
    return nullptr;
}
