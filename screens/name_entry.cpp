// Typing the player's name and entering the score with it.
#include "screens/name_entry.h"

#include <cstring>

#include "files/high_score_replays.h"
#include "files/high_score_save.h"
#include "files/high_scores.h"
#include "game/screen_state.h"

namespace {

void appendCharacter(NameInput& entry, char c) {
    if (entry.nameLength < MaxNameLength) {
        entry.nameBuffer[entry.nameLength++] = c;
    }
}

// Shift is read as a level, not a press: it only changes the letters typed
// while it is held, or tapped with them since the last frame. Caps lock is not
// consulted.
bool shiftHeld(const KeyTable& keys) {
    return keyHeld(keys, KeyRightShift) || keyHeld(keys, KeyLeftShift);
}

// Presses that arrive within one frame are appended in scan order, letters
// a to z and then digits 0 to 9, not in the order they were pressed.
void typeCharacters(NameInput& entry, KeyTable& keys) {
    for (int32_t sym = KeyA; sym <= KeyZ; ++sym) {
        if (keyFires(keys, sym)) {
            appendCharacter(entry, static_cast<char>(shiftHeld(keys) ? sym - 32 : sym));
        }
    }
    for (int32_t sym = Key0; sym <= Key9; ++sym) {
        if (keyFires(keys, sym)) {
            appendCharacter(entry, static_cast<char>(sym));
        }
    }
}

// The place is decided when the score is saved, in the table merged with the
// file: the last piece's points came after the game-over test, and another
// game running at the same time may have entered scores since.
void enterScore(NameInput& entry, HighScoreTable& table, int32_t score, int32_t& screenState,
                HighScoreReplays* replays, const Replay* replay) {
    HighScoreReplays none;
    enterHighScore(table, replays != nullptr ? *replays : none, score, entry.nameBuffer, replay);
    memset(entry.nameBuffer, 0, sizeof entry.nameBuffer);
    entry.nameLength = 0;
    screenState = HighScores;
}

}  // namespace

int nameEntryInput(NameInput& entry, KeyTable& keys, HighScoreTable& table, int32_t score,
                   int32_t& screenState, HighScoreReplays* replays, const Replay* replay) {
    typeCharacters(entry, keys);
    if (keyFires(keys, KeyReturn)) {
        enterScore(entry, table, score, screenState, replays, replay);
        return 1;
    }
    if (keyFires(keys, KeyBackspace) && entry.nameLength > 0) {
        entry.nameBuffer[--entry.nameLength] = '\0';
    }
    return 0;
}
