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

// sdl12-compat draws an OpenGL program into an offscreen buffer and scales
// that to the window at every swap. In a window, which SDL opens at the size
// asked for, the scaling buys nothing and costs a copy of every frame, so a
// window turns it off; fullscreen keeps it, since it lets a 640 x 480 game
// fill the desktop without switching the display's video mode. A value the
// user set is kept either way. The value SDL12COMPAT_OPENGL_SCALING is to
// get, or null to leave it as it is (userValue: its value now, null when unset).
const char* openGLScalingFor(uint8_t fullscreenMode, const char* userValue);
// Sets the variable by that rule. sdl12-compat reads it when SDL starts
// video, not at SDL_Init of other subsystems and not at SDL_SetVideoMode.
void chooseOpenGLScaling(uint8_t fullscreenMode);
