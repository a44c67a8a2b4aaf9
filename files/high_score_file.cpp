// The high score file: twenty lines, a score and a name for each entry.
#include <cstdio>
#include <string>

#include "files/high_scores.h"
#include "platform/atomic_file.h"
#include "platform/line_reader.h"
#include "platform/read_only_file.h"

namespace {

// The font's glyphs run from the space to the tilde; any other byte would
// call one of the program's other display lists (0x1F draws the pit's grid).
bool printable(char c) { return c >= 32 && c <= 126; }

// One name line: its newline and every other byte outside the font are
// dropped, and the name keeps at most 19 characters. A missing line reads as
// empty.
void readName(LineReader& reader, char* name, size_t size) {
    char line[LineBufferSize] = {};
    readLine(reader, line, sizeof line);
    size_t length = 0;
    for (const char* c = line; *c != '\0' && length + 1 < size; ++c) {
        if (printable(*c)) {
            name[length++] = *c;
        }
    }
    name[length] = '\0';
}

}  // namespace

// A file with fewer lines than the table gives 0 and an empty name for the
// entries it lacks.
void HighScoreTable::loadHighScores(const char* path) {
    FILE* file = openReadOnly(path);
    if (file == nullptr) {
        printf("Error opening High Scores file\n");
        return;
    }
    readHighScores(file);
    if (fclose(file) != 0) {
        printf("Problem closing file\n");
    }
}

void HighScoreTable::readHighScores(FILE* file) {
    LineReader reader(file);
    for (int32_t i = 0; i < 10; ++i) {
        char line[LineBufferSize];
        readLine(reader, line, sizeof line);
        scores[i] = parseNumber(line);
        readName(reader, names[i], sizeof names[i]);
    }
}

std::string HighScoreTable::fileText() const {
    std::string text;
    for (int32_t i = 0; i < 10; ++i) {
        char line[48];
        snprintf(line, sizeof line, "%d\n%s\n", scores[i], names[i]);
        text += line;
    }
    return text;
}

// The file is replaced whole: a failed save leaves the old file as it was and
// the table in memory unchanged, and says which step failed.
int HighScoreTable::saveHighScores(const char* path) {
    AtomicWriteResult result = writeFileAtomically(path, fileText());
    if (result == AtomicWriteOpenFailed) {
        printf("Error opening High Scores file\n");
    } else if (result == AtomicWriteFailed) {
        printf("Problem closing file\n");
    }
    fflush(stdout);
    return result == AtomicWriteDone ? 1 : 0;
}
