// The program's one window as an OpenGL surface through SDL 1.2.
#pragma once
#include <SDL.h>
#include <cstdint>

struct Video {
    const SDL_VideoInfo* info = nullptr;
    SDL_Surface* surface = nullptr;
    uint32_t flags = 0;  // chosen once, used for every SDL_SetVideoMode
};

struct VideoConfig {
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;
    uint8_t fullscreen;
};

// Returns 1 with the window open and OpenGL set up; ends the program through
// fatalExit(1) on any failure.
int initVideo(Video& video, VideoConfig config);
void initGL();
void resizeView(int32_t width, int32_t height);
void shutdownVideo(Video& video);
