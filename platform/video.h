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
// The fixed state every frame starts from, for a window of width x height.
void initGL(int32_t width, int32_t height);
void resizeView(int32_t width, int32_t height);
void shutdownVideo();

// Makes sure SDL opens a visible window: a driver named in SDL_VIDEODRIVER is
// kept, otherwise the running display's driver is named. Returns 0, with
// SDL's error set, when there is no display to open.
int chooseVideoDriver();
// The video-mode flags for every SDL_SetVideoMode of the run.
uint32_t chooseVideoFlags(uint8_t fullscreenMode, int blitHardware);
