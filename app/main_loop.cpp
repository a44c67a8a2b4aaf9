// The main loop: start SDL, video, audio and the resources, then one frame per
// iteration until a quit is requested.
#include "app/main_loop.h"

#include <SDL.h>
#include <cstdio>

#include "app/frame.h"
#include "app/gamepad_watch.h"
#include "app/program.h"
#include "platform/fatal_exit.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "render/piece_wire.h"

namespace {

void startSdl() {
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_NOPARACHUTE | SDL_INIT_EVENTTHREAD) < 0) {
        fprintf(stderr, "SDL initialization failed: %s\n", SDL_GetError());
        fatalExit(1);
    }
}

void resizeWindow(Program& program, int32_t width, int32_t height) {
    // sdl12-compat keeps the OpenGL context through a new video mode; were
    // one to make a new context, the kept wire's objects would go with the
    // old one. Freed first, they are made again at the next still piece.
    program.pieceWire.release();
    Video& video = program.video;
    video.surface = SDL_SetVideoMode(width, height, 16, video.flags);
    if (video.surface == nullptr) {
        fprintf(stderr, "Could not get a surface after resize: %s\n", SDL_GetError());
        fatalExit(1);
    }
    resizeView(width, height);
}

}  // namespace

uint32_t ticksBetween(uint32_t previous, uint32_t now) {
    // Unsigned subtraction is modulo 2^32, so the counter's wrap after about
    // 49.7 days still gives the true difference.
    return now - previous;
}

void handleEvent(Program& program, const SDL_Event& event) {
    InputLayer& layer = program.inputLayer;
    KeyTable& keys = program.keys;
    const int32_t screen = program.screenState;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        keyboardEvent(layer, keys, screen, static_cast<int32_t>(event.key.keysym.sym),
                      event.type == SDL_KEYDOWN);
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        padButtonEvent(layer, keys, screen, event.jbutton.which, event.jbutton.button,
                       event.type == SDL_JOYBUTTONDOWN);
        break;
    case SDL_JOYAXISMOTION:
        padAxisEvent(layer, keys, screen, event.jaxis.which, event.jaxis.axis, event.jaxis.value);
        break;
    case SDL_QUIT: program.quitRequested = 1; break;
    case SDL_VIDEORESIZE: resizeWindow(program, event.resize.w, event.resize.h); break;
    default: break;
    }
}

namespace {

void startWindowAndSound(Program& program) {
    startSdl();
    initVideo(program.video,
              VideoConfig{program.screenWidth, program.screenHeight, 16,
                          static_cast<uint8_t>(program.fullscreen != 0 ? 1 : 0)});
    if (openAudio() == 0) {
        fprintf(stderr, "Sound initialization failed: %s\n", SDL_GetError());
        fatalExit(1);
    }
}

void runFrame(Program& program) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handleEvent(program, event);
    }
    uint32_t now = SDL_GetTicks();
    watchGamepads(program.pads, program.inputLayer, program.keys, program.screenState, now);
    program.frameDelta = ticksBetween(program.lastTicks, now);
    program.lastTicks = now;
    renderFrame(program);
    clearPresses(program.keys);
}

}  // namespace

int mainLoop(Program& program) {
    program.lastTicks = SDL_GetTicks();
    startWindowAndSound(program);
    loadResources(program);
    openPadsAtStart(program.pads, program.inputLayer, program.keys);
    // A quit seen during the event pass still lets that iteration's frame be
    // drawn; the loop ends after it.
    while (program.quitRequested == 0) runFrame(program);
    // While the window's context is still current.
    program.pieceWire.release();
    shutdownVideo();
    return 1;
}
