// Sound effects through SDL_mixer: three short WAVs, no music.
#pragma once
#include <SDL_mixer.h>

struct Sound {
    Mix_Chunk* chunk = nullptr;  // null when loading failed
    int channel = -1;            // channel of the last start, -1 when it failed
};

// Owns the audio subsystem; its destruction at program exit stops it.
struct Audio {
    ~Audio();
};

int openAudio();
void closeAudio();
int loadSound(Sound& sound, const char* fileName);
int playSound(Sound& sound);
