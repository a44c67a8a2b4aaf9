// The high score file: twenty lines, a score and a name for each entry.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/atomic_file.h"
#include "platform/line_reader.h"
#include "screens/high_scores.h"

namespace {

// One name line: the buffer starts cleared, one trailing newline is removed,
// and the name keeps at most 19 characters. A missing line reads as empty.
void readName(FILE* file, char* name, size_t size) {
    char line[LineBufferSize] = {};
    readLine(file, line, sizeof line);
    size_t length = strlen(line);
    if (length > 0 && line[length - 1] == '\n') {
        line[length - 1] = '\0';
    }
    snprintf(name, size, "%s", line);
}

}  // namespace

// A file with fewer lines than the table gives 0 and an empty name for the
// entries it lacks.
void HighScoreTable::loadHighScores(const char* path) {
    FILE* file = fopen(path, "r");
    if (file == nullptr) {
        printf("Error opening High Scores file\n");
        return;
    }
    for (int32_t i = 0; i < 10; ++i) {
        char line[LineBufferSize];
        readLine(file, line, sizeof line);
        scores[i] = parseNumber(line);
        readName(file, names[i], sizeof names[i]);
    }
    if (fclose(file) != 0) {
        printf("Problem closing file\n");
    }
}

// The file is replaced whole: a failed save leaves the old file as it was and
// the table in memory unchanged, and says which step failed.
int HighScoreTable::saveHighScores(const char* path) {
    std::string text;
    for (int32_t i = 0; i < 10; ++i) {
        char line[48];
        snprintf(line, sizeof line, "%d\n%s\n", scores[i], names[i]);
        text += line;
    }
    AtomicWriteResult result = writeFileAtomically(path, text);
    if (result == AtomicWriteOpenFailed) {
        printf("Error opening High Scores file\n");
    } else if (result == AtomicWriteFailed) {
        printf("Problem closing file\n");
    }
    fflush(stdout);
    return result == AtomicWriteDone ? 1 : 0;
}
