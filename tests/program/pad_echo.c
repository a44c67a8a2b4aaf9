/* A small SDL 1.2 program that shows what a program sees of its joysticks,
 * so that the virtual pad (virtual_pad.c) is proved before any game code
 * reads one: test_virtual_pad.py drives it. It opens every joystick, draws
 * frames with SDL_GL_SwapBuffers (which the frame-counting probe counts) and
 * writes one line to standard output for each thing it learns:
 *
 *   joysticks N               a scan found N joysticks (a count unlike the last)
 *   open I NAME|AXES|BUTTONS|HATS   it opened joystick I (SDL 1.2's index)
 *   event button I B down|up  an SDL_JOYBUTTONDOWN or SDL_JOYBUTTONUP
 *   event axis I A VALUE      an SDL_JOYAXISMOTION
 *   event hat I H VALUE       an SDL_JOYHATMOTION
 *   state button I B 0|1      a change of SDL_JoystickGetButton since the last frame
 *   state axis I A VALUE      ... of SDL_JoystickGetAxis (from 0 at the open)
 *   state hat I H VALUE       ... of SDL_JoystickGetHat
 *
 * Events and polled state both: in the game-controller layout
 * (SDL12COMPAT_USE_GAME_CONTROLLERS=1) sdl12-compat 1.2.60 sends no joystick
 * events, and the state is all a program has.
 *
 * SDL 1.2 has no hot-plug. While no joystick is open it scans again every
 * RESCAN_FRAMES frames: it quits and restarts the joystick subsystem, the
 * only way sdl12-compat counts them anew, then asks SDL_NumJoysticks. With
 * "--no-restart" it only asks SDL_NumJoysticks, which shows that asking is
 * not enough. It ends when its window is closed. */
#include <GL/gl.h>
#include <SDL.h>
#include <stdio.h>
#include <string.h>

enum { MAX_OPEN = 8, MAX_INPUTS = 32, RESCAN_FRAMES = 10 };

typedef struct {
    SDL_Joystick* joystick;
    Uint8 buttons[MAX_INPUTS];
    Sint16 axes[MAX_INPUTS];
    Uint8 hats[MAX_INPUTS];
} Opened;

static Opened opened[MAX_OPEN];
static int openCount = 0;
static int lastCount = -1;

static int atMost(int count) {
    return count < MAX_INPUTS ? count : MAX_INPUTS;
}

static void openAll(void) {
    const int count = SDL_NumJoysticks();
    if (count != lastCount) printf("joysticks %d\n", count);
    lastCount = count;
    for (int i = 0; i < count && i < MAX_OPEN; i++) {
        memset(&opened[i], 0, sizeof opened[i]);
        opened[i].joystick = SDL_JoystickOpen(i);
        if (opened[i].joystick == NULL) continue;
        openCount++;
        printf("open %d %s|%d|%d|%d\n", i, SDL_JoystickName(i),
               SDL_JoystickNumAxes(opened[i].joystick), SDL_JoystickNumButtons(opened[i].joystick),
               SDL_JoystickNumHats(opened[i].joystick));
    }
}

static void rescan(int restart) {
    if (!restart) {
        openAll();
        return;
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        printf("joystick init failed: %s\n", SDL_GetError());
        return;
    }
    openAll();
}

static void echo(const SDL_Event* event) {
    switch (event->type) {
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        printf("event button %d %d %s\n", event->jbutton.which, event->jbutton.button,
               event->type == SDL_JOYBUTTONDOWN ? "down" : "up");
        break;
    case SDL_JOYAXISMOTION:
        printf("event axis %d %d %d\n", event->jaxis.which, event->jaxis.axis, event->jaxis.value);
        break;
    case SDL_JOYHATMOTION:
        printf("event hat %d %d %d\n", event->jhat.which, event->jhat.hat, event->jhat.value);
        break;
    default:
        break;
    }
}

static void pollState(int index, Opened* pad) {
    SDL_Joystick* joystick = pad->joystick;
    for (int b = 0; b < atMost(SDL_JoystickNumButtons(joystick)); b++) {
        const Uint8 now = SDL_JoystickGetButton(joystick, b);
        if (now != pad->buttons[b]) printf("state button %d %d %d\n", index, b, now);
        pad->buttons[b] = now;
    }
    for (int a = 0; a < atMost(SDL_JoystickNumAxes(joystick)); a++) {
        const Sint16 now = SDL_JoystickGetAxis(joystick, a);
        if (now != pad->axes[a]) printf("state axis %d %d %d\n", index, a, now);
        pad->axes[a] = now;
    }
    for (int h = 0; h < atMost(SDL_JoystickNumHats(joystick)); h++) {
        const Uint8 now = SDL_JoystickGetHat(joystick, h);
        if (now != pad->hats[h]) printf("state hat %d %d %d\n", index, h, now);
        pad->hats[h] = now;
    }
}

int main(int argc, char** argv) {
    const int restart = !(argc > 1 && strcmp(argv[1], "--no-restart") == 0);
    setvbuf(stdout, NULL, _IOLBF, 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0 ||
        SDL_SetVideoMode(320, 240, 0, SDL_OPENGL) == NULL) {
        fprintf(stderr, "pad_echo: %s\n", SDL_GetError());
        return 1;
    }
    openAll();
    for (long frame = 1;; frame++) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                SDL_Quit();
                return 0;
            }
            echo(&event);
        }
        for (int i = 0; i < MAX_OPEN; i++) {
            if (opened[i].joystick != NULL) pollState(i, &opened[i]);
        }
        if (openCount == 0 && frame % RESCAN_FRAMES == 0) rescan(restart);
        glClearColor(0.1f, 0.2f, (float)(frame % 2), 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapBuffers();
    }
}
