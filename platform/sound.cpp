// Sound effects: the audio device, loading the three WAVs and playing them.
#include "platform/sound.h"

#include <SDL.h>
#include <cstdio>

#include "platform/data_path.h"
#include "platform/fatal_exit.h"

// The audio subsystem is stopped by the owner's destruction at program exit,
// after everything registered later has run; chunks are left to the process
// exit, so a sound still playing is never freed under the mixer.
Audio::~Audio() {
    closeAudio();
}

int openAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        fprintf(stderr, "Unable to open audio: %s\n", SDL_GetError());
        return 0;
    }
    if (Mix_OpenAudio(11025, AUDIO_S16LSB, 1, 512) < 0) {
        fprintf(stderr, "Unable to open audio: %s\n", SDL_GetError());
        fatalExit(1);
    }
    Mix_AllocateChannels(8);
    return 1;
}

void closeAudio() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A missing file only leaves the effect silent; start-up goes on.
int loadSound(Sound& sound, const char* fileName) {
    std::string path = dataPath(fileName);
    sound.chunk = Mix_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (sound.chunk == nullptr) {
        printf("Mix_LoadWAV: %s\n", SDL_GetError());
        return 1;
    }
    Mix_VolumeChunk(sound.chunk, 128);
    return 1;
}

// With no chunk or no free channel nothing is heard and the game goes on.
int playSound(Sound& sound) {
    sound.channel = Mix_PlayChannelTimed(-1, sound.chunk, 0, -1);
    if (sound.channel == -1) {
        printf("Mix_PlayChannel: %s\n", SDL_GetError());
    }
    return 1;
}
