// The two replay options of the command line: --verify FILE... checks replays
// without a window or a sound device; --replay FILE watches one.
#pragma once
#include <cstdio>

// Statuses of --verify: 0 when every file reproduced its score and pit;
// otherwise the status of the first file that did not (see docs/playing.md).
enum VerifyStatus {
    VerifyAllMatch = 0,
    VerifyNoFiles = 2,
    VerifyMismatch = 3,
    // 4 and on: a file that could not be used, 3 + its ReplayProblem.
    VerifyUnreadable = 4,
    VerifyForeign = 5,
    VerifyNewer = 6,
    VerifyTruncated = 7,
    VerifyDamaged = 8,
};

// When the arguments hold --verify, checks every argument after it as a
// replay file, prints one line per file to out (problems to err), and returns
// the status; returns -1 when there is no --verify.
int verifyFromArguments(int argc, char** argv, FILE* out, FILE* err);

// The file after the first --replay, or null when there is none.
const char* replayArgument(int argc, char** argv);
