// The main loop: start SDL, video, audio and the resources, then one frame per
// iteration until a quit is requested.
#include "app/main_loop.h"

#include <SDL.h>
#include <cstdio>

#include "app/frame.h"
#include "app/gamepad_watch.h"
#include "app/globals.h"
#include "platform/fatal_exit.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "render/piece_wire.h"

namespace {

uint32_t lastTicks = 0;

void startSdl() {
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_NOPARACHUTE | SDL_INIT_EVENTTHREAD) < 0) {
        fprintf(stderr, "SDL initialization failed: %s\n", SDL_GetError());
        fatalExit(1);
    }
}

void resizeWindow(int32_t width, int32_t height) {
    // sdl12-compat keeps the OpenGL context through a new video mode; were
    // one to make a new context, the kept wire's objects would go with the
    // old one. Freed first, they are made again at the next still piece.
    pieceWire.release();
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

void handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        keyboardEvent(inputLayer, keys, screenState, static_cast<int32_t>(event.key.keysym.sym),
                      event.type == SDL_KEYDOWN);
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        padButtonEvent(inputLayer, keys, screenState, event.jbutton.which, event.jbutton.button,
                       event.type == SDL_JOYBUTTONDOWN);
        break;
    case SDL_JOYAXISMOTION:
        padAxisEvent(inputLayer, keys, screenState, event.jaxis.which, event.jaxis.axis,
                     event.jaxis.value);
        break;
    case SDL_QUIT: quitRequested = 1; break;
    case SDL_VIDEORESIZE: resizeWindow(event.resize.w, event.resize.h); break;
    default: break;
    }
}

int mainLoop() {
    lastTicks = SDL_GetTicks();
    startSdl();
    initVideo(video, VideoConfig{screenWidth, screenHeight, 16,
                                 static_cast<uint8_t>(fullscreen != 0 ? 1 : 0)});
    if (openAudio() == 0) {
        fprintf(stderr, "Sound initialization failed: %s\n", SDL_GetError());
        fatalExit(1);
    }
    loadResources();
    openPadsAtStart(inputLayer, keys);
    // A quit seen during the event pass still lets that iteration's frame be
    // drawn; the loop ends after it.
    while (quitRequested == 0) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            handleEvent(event);
        }
        uint32_t now = SDL_GetTicks();
        watchGamepads(inputLayer, keys, screenState, now);
        frameDelta = ticksBetween(lastTicks, now);
        lastTicks = now;
        renderFrame();
        clearPresses(keys);
    }
    // While the window's context is still current.
    pieceWire.release();
    shutdownVideo();
    return 1;
}
