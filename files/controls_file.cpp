// Reading the controls file within the data files' bounds.
#include "files/controls_file.h"

#include <cstring>
#include <vector>

#include "game/bindings.h"
#include "platform/line_reader.h"
#include "platform/read_only_file.h"

// A return of 0 leaves map as the caller filled it. A file that opens gives 1 even when some of
// its lines were ignored.
int loadControls(const char* path, InputMap& map, FILE* messages) {
    FILE* file = openReadOnly(path);
    if (file == nullptr) return 0;
    readControls(file, path, map, messages);
    fclose(file);
    return 1;
}

// All lines are gathered before applyBindings sees any, so it works on the file as a whole and
// hands back the problems with their line numbers.
void readControls(FILE* file, const char* path, InputMap& map, FILE* messages) {
    LineReader reader(file);
    std::vector<ControlsLine> lines;
    char buffer[ControlsLineSize];
    while (readLine(reader, buffer, sizeof buffer)) {
        const size_t length = strlen(buffer);
        ControlsLine line;
        line.text = buffer;
        // Cut by the buffer: the reader dropped the rest and its newline.
        line.tooLong = length == sizeof buffer - 1 && buffer[length - 1] != '\n';
        lines.push_back(line);
    }
    const std::vector<ControlsProblem> problems = applyBindings(lines, map);
    int32_t shown = 0;
    for (const ControlsProblem& problem : problems) {
        if (shown++ == MaxControlsMessages) break;
        fprintf(messages, "%s line %d: %s; the line is ignored\n", path, problem.line,
                problem.what.c_str());
    }
    // With 23 problems the loop prints 20 and stops, and this line reports the other 3. With
    // exactly 20 it stays silent.
    if (problems.size() > static_cast<size_t>(MaxControlsMessages)) {
        fprintf(messages, "%s: %d more lines are ignored\n", path,
                static_cast<int>(problems.size()) - MaxControlsMessages);
    }
}
