// The high score reader on any file: every name holds at most 19 characters,
// all of them ones the font draws (32 to 126), the reading stops within the
// data files' bound, and what a save would write reads back as the same table.
#include <cstring>
#include <string>

#include "files/high_scores.h"
#include "fuzz_input_file.h"
#include "platform/line_reader.h"

namespace {

void checkNames(const HighScoreTable& table) {
    for (const char* name : table.names) {
        const size_t length = strnlen(name, sizeof table.names[0]);
        if (length > 19) fuzzFailure("a name without its terminating zero");
        for (size_t i = 0; i < length; ++i) {
            if (name[i] < 32 || name[i] > 126) fuzzFailure("a name with a byte the font does not draw");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInputFile input(data, size);
    HighScoreTable table;
    table.readHighScores(input.file);
    if (input.given > MaxFileBytes) fuzzFailure("read past the file bound");
    checkNames(table);

    std::string text = table.fileText();
    FILE* saved = textFile(text);
    HighScoreTable reread;
    reread.readHighScores(saved);
    fclose(saved);
    for (int32_t i = 0; i < 10; ++i) {
        if (reread.scores[i] != table.scores[i] || strcmp(reread.names[i], table.names[i]) != 0) {
            fuzzFailure("an entry did not read back");
        }
    }
    return 0;
}
