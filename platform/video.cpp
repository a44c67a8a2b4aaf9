// The program's one window as an OpenGL surface, and the fixed OpenGL state
// every frame starts from.
#include "platform/video.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <cstdio>
#include <cstdlib>

#include "platform/display_loss.h"
#include "platform/fatal_exit.h"

namespace {

// The near plane is the single-precision 0.1 widened to double.
const double nearPlane = static_cast<double>(0.1f);
const double farPlane = 2000.0;

void failVideo(const char* format) {
    fprintf(stderr, format, SDL_GetError());
    fatalExit(1);
}

void setPerspective(int32_t width, int32_t height) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(90.0, static_cast<double>(width) / static_cast<double>(height), nearPlane,
                   farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

}  // namespace

int chooseVideoDriver() {
    // A driver the user names is honoured as it stands.
    const char* named = getenv("SDL_VIDEODRIVER");
    if (named != nullptr && named[0] != '\0') {
        return 1;
    }
    // Left to itself, SDL would fall back to an invisible off-screen window
    // when there is no display; name the display's driver instead, and report
    // a missing display as a video failure.
    const char* display = getenv("DISPLAY");
    if (display != nullptr && display[0] != '\0') {
        setenv("SDL_VIDEODRIVER", "x11", 1);
        return 1;
    }
    const char* wayland = getenv("WAYLAND_DISPLAY");
    if (wayland != nullptr && wayland[0] != '\0') {
        setenv("SDL_VIDEODRIVER", "wayland", 1);
        return 1;
    }
    SDL_SetError("no display to open (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    return 0;
}

uint32_t chooseVideoFlags(uint8_t fullscreenMode, int blitHardware) {
    uint32_t flags = SDL_OPENGL | SDL_HWSURFACE | SDL_ASYNCBLIT | SDL_RESIZABLE | SDL_HWPALETTE;
    if (fullscreenMode != 0) {
        flags |= SDL_FULLSCREEN;
    }
    if (blitHardware != 0) {
        flags |= SDL_HWACCEL;
    }
    return flags;
}

const char* openGLScalingFor(uint8_t fullscreenMode, const char* userValue) {
    if (userValue != nullptr || fullscreenMode != 0) return nullptr;
    return "0";
}

void chooseOpenGLScaling(uint8_t fullscreenMode) {
    const char* value = openGLScalingFor(fullscreenMode, getenv("SDL12COMPAT_OPENGL_SCALING"));
    if (value != nullptr) setenv("SDL12COMPAT_OPENGL_SCALING", value, 1);
}

int initVideo(Video& video, VideoConfig config) {
    chooseOpenGLScaling(config.fullscreen);
    if (chooseVideoDriver() == 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) {
        failVideo("Video initialization failed: %s\n");
    }
    video.info = SDL_GetVideoInfo();
    if (video.info == nullptr) {
        failVideo("Video query failed: %s\n");
    }
    video.flags = chooseVideoFlags(config.fullscreen, video.info->blit_hw);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The loop never sleeps: the buffer swap sets the pace. Where the driver
    // can wait for the display's vertical blank, this lets it, so the loop
    // no longer spins a core faster than the display shows frames; where it
    // cannot (a software renderer without a display) nothing changes.
    // sdl12-compat passes the request on when the mode is set, and its
    // SDL12COMPAT_SYNC_TO_VBLANK, when the player sets it, overrides it.
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 1);
    video.surface =
        SDL_SetVideoMode(config.width, config.height, config.bitsPerPixel, video.flags);
    if (video.surface == nullptr) {
        failVideo("Video mode set failed: %s\n");
    }
    watchForDisplayLoss();
    initGL(config.width, config.height);
    return 1;
}

void initGL(int32_t width, int32_t height) {
    glViewport(0, 0, width, height);
    setPerspective(width, height);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_FLAT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    // Clamped by OpenGL to 1.0, the far end of the depth range.
    glClearDepth(10.0);
    // Equal depths pass, so outlines drawn over faces at the same depth show.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Blending itself stays off; whoever draws blended turns it on and off.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    SDL_ShowCursor(SDL_DISABLE);
}

void resizeView(int32_t width, int32_t height) {
    if (height == 0) {
        height = 1;
    }
    glViewport(0, 0, width, height);
    setPerspective(width, height);
}

void shutdownVideo() {
    SDL_Quit();
    SDL_ShowCursor(SDL_ENABLE);
}
