// The controls file reader on any file: the reading stops within the data
// files' bound, the messages are few and each names the file, no input
// stands for a key on a screen where that key is no control, the letters and
// digits of the name entry screen stay the keyboard's, and the help names
// only keys that press what it says they do.
#include <cstdlib>
#include <string>

#include "files/controls_file.h"
#include "fuzz_input_file.h"
#include "game/actions.h"
#include "game/screen_state.h"
#include "platform/line_reader.h"

namespace {

void checkMap(const InputMap& map) {
    for (int32_t c = 0; c < ContextCount; ++c) {
        const InputContext context = static_cast<InputContext>(c);
        for (int32_t p = 0; p < PhysicalCount; ++p) {
            const int16_t action = map.action[c][p];
            if (action >= KeyCount || action < WatchPlace) fuzzFailure("an action out of range");
            if (action >= 0 && action != p && !actsOn(action, context)) {
                fuzzFailure("an input stands for a key that is no control of its screen");
            }
        }
    }
    for (int32_t k = 'a'; k <= 'z'; ++k) {
        if (map.action[ContextNameEntry][k] != k) fuzzFailure("a letter of the name remapped");
    }
    for (int32_t k = '0'; k <= '9'; ++k) {
        if (map.action[ContextNameEntry][k] != k) fuzzFailure("a digit of the name remapped");
    }
    for (int32_t i = 0; i < actionCount; ++i) {
        const int32_t key = actions[i].key;
        const int32_t shown = map.shownKey[key];
        if (shown < 0 || shown >= KeyCount) fuzzFailure("a shown key out of range");
        // Every screen the action acts on, the table's digits too.
        for (int32_t c = 0; c < ContextCount; ++c) {
            const InputContext context = static_cast<InputContext>(c);
            if (shown != key && actsOn(key, context) && map.action[c][shown] != key) {
                fuzzFailure("the help names a key that does not press its action");
            }
        }
    }
}

void checkMessages(const std::string& text) {
    size_t lines = 0;
    for (size_t start = 0; start < text.size(); start = text.find('\n', start) + 1) {
        if (text.compare(start, 8, "controls") != 0) fuzzFailure("a message without the file");
        if (text.find('\n', start) == std::string::npos) fuzzFailure("a message without its end");
        ++lines;
    }
    if (lines > static_cast<size_t>(MaxControlsMessages) + 1) fuzzFailure("too many messages");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInputFile input(data, size);
    InputMap map;
    defaultInputMap(map);
    char* text = nullptr;
    size_t textSize = 0;
    FILE* messages = open_memstream(&text, &textSize);
    readControls(input.file, "controls", map, messages);
    fclose(messages);
    const std::string shown(text, textSize);
    free(text);
    if (input.given > MaxFileBytes) fuzzFailure("read past the file bound");
    checkMap(map);
    checkMessages(shown);
    return 0;
}
