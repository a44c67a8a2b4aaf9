/* A game controller for the program tests, preloaded (LD_PRELOAD) into the
 * program under test, the real cubewell binary or any SDL 1.2 program,
 * beside the frame-counting probe or alone. It plugs SDL2 virtual game
 * controllers into the SDL2 that sdl12-compat runs on, so the program finds
 * them through SDL 1.2's joystick API like any pad, and lets a test press
 * their buttons and push their sticks. tests/program/harness.py drives it
 * (CubewellRun(pads=...), run.pad(0)); the protocol below is for anyone else.
 *
 * The environment:
 * - CUBEWELL_VIRTUAL_PAD names a FIFO (or any readable file) of commands,
 *   one a line. Without it the library does nothing at all.
 * - CUBEWELL_VIRTUAL_PAD_LOG names a file the library appends one line to
 *   for each command, once the command has taken effect: "N ok COMMAND" or
 *   "N error COMMAND: why", N counting the commands from 1. Without it the
 *   lines go to standard error.
 * - CUBEWELL_VIRTUAL_PADS: how many pads are plugged in when the program
 *   starts its joystick subsystem (pads 0 .. N-1; 1 when unset, 0 for a
 *   program that starts with none).
 *
 * The commands (PAD is 0 to 3, the pad's slot; names are case-blind):
 *   attach PAD          plug a pad in (its name: "Cubewell virtual pad PAD")
 *   detach PAD          pull it out, whatever it holds
 *   button PAD B 0|1    release or press button B
 *   axis PAD A VALUE    move axis A
 * B is a name or an index in SDL2's game-controller order: a b x y back
 * guide start leftstick rightstick leftshoulder rightshoulder dpup dpdown
 * dpleft dpright (0 to 14). A likewise: leftx lefty rightx righty
 * lefttrigger righttrigger (0 to 5). A stick's VALUE runs from -32768 to
 * 32767 (negative: left or up); a trigger's from 0 (at rest, where it
 * starts) to 32767 (pulled fully), as SDL2 reports a game controller's.
 * Underneath, a trigger is an axis like the others, at -32768 when at rest:
 * a program that reads the plain joystick layout sees that.
 *
 * When it happens: the pads are plugged in while the program starts its
 * joystick subsystem (SDL_Init or SDL_InitSubSystem with SDL_INIT_JOYSTICK,
 * which this library intercepts), before sdl12-compat counts the joysticks;
 * commands are read from then on by a thread of the library's own, and wait
 * in the FIFO until then. The library holds SDL2's joystick subsystem and
 * each of its pads open itself, because a virtual joystick lives only as long
 * as that subsystem and its state can only be set through an open handle:
 * a program that quits and restarts its joystick subsystem to look for new
 * pads finds these still plugged in, as it would a real one, and a pad's
 * state can be set while the program has it closed. The program's SDL_Quit
 * shuts SDL2 down whole; commands after it answer with an error.
 *
 * What a program sees (sdl12-compat 1.2.60 on SDL2 2.26; pad_echo.c and
 * test_virtual_pad.py show it):
 * - sdl12-compat counts the joysticks only when the program starts its
 *   joystick subsystem: a pad attached later is found after the program
 *   quits and starts that subsystem again, not by SDL_NumJoysticks alone;
 * - SDL2 takes a pad's state at each of its updates (each event pump) and
 *   reports the differences, so a state must last until the program has
 *   drawn a frame (two, to be sure: the first may end a frame that pumped
 *   its events before the change); a press and release in between is lost;
 * - pulled out, a pad releases what it held and puts its sticks and
 *   triggers back at rest (SDL2 sends those events, and the state reads so),
 *   but SDL 1.2 still counts it and keeps it open: the program learns of it
 *   only by scanning again once it has closed its joysticks;
 * - the plain layout (without SDL12COMPAT_USE_GAME_CONTROLLERS): 6 axes in
 *   the order above, the triggers resting at -32768, 15 buttons, no hat;
 *   SDL 1.2 joystick events come, and the state reads the same;
 * - with SDL12COMPAT_USE_GAME_CONTROLLERS=1, the game controller's layout:
 *   SDL 1.2 counts 7 axes and 22 buttons, of which the first 6 and 15 are
 *   the ones above, with the triggers from 0 to 32767; but no SDL 1.2
 *   joystick events come in that layout, since sdl12-compat does not start
 *   SDL2's game-controller subsystem, which makes them. A program reads the
 *   state (SDL_JoystickGetButton, SDL_JoystickGetAxis) once a frame.
 *
 * Thread safety: the library's thread calls SDL2 while the program's own
 * thread pumps events. It takes SDL2's joystick lock (SDL_LockJoysticks, a
 * recursive mutex; SDL2's virtual joystick calls take it again) around each
 * command, so that finding a pad's device index and detaching it is one
 * step. SDL2's joystick update and the game controller's state calls hold
 * the same lock: while a command held it for two seconds, pad_echo drew 6
 * frames (plain layout) and 75 (controller layout), where it draws some 40
 * and 100 in a twentieth of a second otherwise; 3000 commands as fast
 * as they could go, on two pads, one of them pulled out and plugged in again
 * every 500, left pad_echo running and its state as the last commands set
 * it. A mutex of the library's own orders commands against the program's
 * SDL_Init and SDL_Quit.
 *
 * SDL2's few functions and its virtual joystick description are declared
 * here, from SDL2's stable ABI, instead of being taken from its headers:
 * those would clash with SDL 1.2's (the same names, other types), every
 * SDL2 function must be found in the library sdl12-compat loaded anyway,
 * and on Debian 12 the development package would pull dozens of others,
 * new Mesa drivers among them, onto the test machines. */
#ifndef _GNU_SOURCE /* the build's flags may define it */
#define _GNU_SOURCE
#endif
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

enum {
    SDL2_INIT_JOYSTICK = 0x200, /* the same bit as SDL 1.2's */
    SDL2_JOYSTICK_TYPE_GAMECONTROLLER = 1,
    SDL2_VIRTUAL_JOYSTICK_DESC_VERSION = 1,
};

/* SDL_VirtualJoystickDesc, version 1. */
typedef struct {
    uint16_t version;
    uint16_t type;
    uint16_t naxes;
    uint16_t nbuttons;
    uint16_t nhats;
    uint16_t vendor_id;
    uint16_t product_id;
    uint16_t padding;
    uint32_t button_mask;
    uint32_t axis_mask;
    const char* name;
    void* userdata;
    void (*Update)(void* userdata);
    void (*SetPlayerIndex)(void* userdata, int player_index);
    int (*Rumble)(void* userdata, uint16_t low, uint16_t high);
    int (*RumbleTriggers)(void* userdata, uint16_t left, uint16_t right);
    int (*SetLED)(void* userdata, uint8_t red, uint8_t green, uint8_t blue);
    int (*SendEffect)(void* userdata, const void* data, int size);
} VirtualJoystickDesc;

typedef struct Sdl2Joystick Sdl2Joystick;

static struct {
    int (*initSubSystem)(uint32_t);
    int (*attachVirtualEx)(const VirtualJoystickDesc*);
    int (*detachVirtual)(int);
    int (*numJoysticks)(void);
    int32_t (*deviceInstanceId)(int);
    Sdl2Joystick* (*open)(int);
    void (*close)(Sdl2Joystick*);
    int (*setVirtualButton)(Sdl2Joystick*, int, uint8_t);
    int (*setVirtualAxis)(Sdl2Joystick*, int, int16_t);
    void (*lockJoysticks)(void);
    void (*unlockJoysticks)(void);
    const char* (*getError)(void);
} sdl2;

enum { PAD_SLOTS = 4, PAD_BUTTONS = 15, PAD_AXES = 6, FIRST_TRIGGER = 4, AXIS_MIN = -32768 };

static const char* const buttonNames[PAD_BUTTONS] = {
    "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick",
    "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright"};
static const char* const axisNames[PAD_AXES] = {"leftx", "lefty", "rightx", "righty",
                                                "lefttrigger", "righttrigger"};

typedef struct {
    Sdl2Joystick* joystick; /* NULL while unplugged */
    int32_t instance;
    char name[32];
} Pad;

static Pad pads[PAD_SLOTS];
/* Held by each command and by the program's SDL_Init and SDL_Quit. */
static pthread_mutex_t padLock = PTHREAD_MUTEX_INITIALIZER;
static int sdlRunning = 0;

static void* symbol(void* handle, const char* name, int* missing) {
    void* found = dlsym(handle, name);
    if (found == NULL) {
        fprintf(stderr, "virtual_pad: SDL2 has no %s\n", name);
        *missing = 1;
    }
    return found;
}

/* The SDL2 that sdl12-compat loads by this name: one library a process. */
static int loadSdl2(void) {
    void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (handle == NULL) {
        fprintf(stderr, "virtual_pad: %s\n", dlerror());
        return 0;
    }
    int missing = 0;
    *(void**)&sdl2.initSubSystem = symbol(handle, "SDL_InitSubSystem", &missing);
    *(void**)&sdl2.attachVirtualEx = symbol(handle, "SDL_JoystickAttachVirtualEx", &missing);
    *(void**)&sdl2.detachVirtual = symbol(handle, "SDL_JoystickDetachVirtual", &missing);
    *(void**)&sdl2.numJoysticks = symbol(handle, "SDL_NumJoysticks", &missing);
    *(void**)&sdl2.deviceInstanceId = symbol(handle, "SDL_JoystickGetDeviceInstanceID", &missing);
    *(void**)&sdl2.open = symbol(handle, "SDL_JoystickOpen", &missing);
    *(void**)&sdl2.close = symbol(handle, "SDL_JoystickClose", &missing);
    *(void**)&sdl2.setVirtualButton = symbol(handle, "SDL_JoystickSetVirtualButton", &missing);
    *(void**)&sdl2.setVirtualAxis = symbol(handle, "SDL_JoystickSetVirtualAxis", &missing);
    *(void**)&sdl2.lockJoysticks = symbol(handle, "SDL_LockJoysticks", &missing);
    *(void**)&sdl2.unlockJoysticks = symbol(handle, "SDL_UnlockJoysticks", &missing);
    *(void**)&sdl2.getError = symbol(handle, "SDL_GetError", &missing);
    return !missing;
}

/* A device index moves as other joysticks come and go; the instance does not. */
static int deviceIndex(int32_t instance) {
    const int count = sdl2.numJoysticks();
    for (int i = 0; i < count; i++) {
        if (sdl2.deviceInstanceId(i) == instance) return i;
    }
    return -1;
}

/* Each of these returns NULL, or why the command failed. */

static const char* attachPad(int slot) {
    Pad* pad = &pads[slot];
    if (pad->joystick != NULL) return "that pad is plugged in already";
    snprintf(pad->name, sizeof pad->name, "Cubewell virtual pad %d", slot);
    VirtualJoystickDesc desc;
    memset(&desc, 0, sizeof desc);
    desc.version = SDL2_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL2_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = PAD_AXES;
    desc.nbuttons = PAD_BUTTONS;
    desc.button_mask = (1u << PAD_BUTTONS) - 1;
    desc.axis_mask = (1u << PAD_AXES) - 1;
    desc.name = pad->name;
    const char* error = NULL;
    sdl2.lockJoysticks();
    const int index = sdl2.attachVirtualEx(&desc);
    if (index >= 0) {
        pad->instance = sdl2.deviceInstanceId(index);
        pad->joystick = sdl2.open(index);
    }
    /* SDL2 starts a virtual game controller's triggers at rest, at the
     * bottom of their axes, as a real pad's are. */
    if (pad->joystick == NULL) {
        error = sdl2.getError();
        if (index >= 0) sdl2.detachVirtual(index);
    }
    sdl2.unlockJoysticks();
    return error;
}

static const char* detachPad(int slot) {
    Pad* pad = &pads[slot];
    if (pad->joystick == NULL) return "that pad is not plugged in";
    sdl2.lockJoysticks();
    const int index = deviceIndex(pad->instance);
    const int result = index < 0 ? -1 : sdl2.detachVirtual(index);
    sdl2.close(pad->joystick);
    pad->joystick = NULL;
    sdl2.unlockJoysticks();
    return result != 0 ? "SDL2 no longer lists it" : NULL;
}

/* An index from a name of the list or a number below its length; -1 if none. */
static int lookUp(const char* word, const char* const* names, int count) {
    for (int i = 0; i < count; i++) {
        if (strcasecmp(word, names[i]) == 0) return i;
    }
    char* end;
    const long number = strtol(word, &end, 10);
    return *word != '\0' && *end == '\0' && number >= 0 && number < count ? (int)number : -1;
}

static const char* setButton(Pad* pad, const char* name, long value) {
    const int button = lookUp(name, buttonNames, PAD_BUTTONS);
    if (button < 0) return "no such button";
    if (value != 0 && value != 1) return "a button is 0 (up) or 1 (down)";
    sdl2.lockJoysticks();
    const int result = sdl2.setVirtualButton(pad->joystick, button, (uint8_t)value);
    sdl2.unlockJoysticks();
    return result != 0 ? sdl2.getError() : NULL;
}

static const char* setAxis(Pad* pad, const char* name, long value) {
    const int axis = lookUp(name, axisNames, PAD_AXES);
    if (axis < 0) return "no such axis";
    const int trigger = axis >= FIRST_TRIGGER;
    if (trigger ? value < 0 || value > 32767 : value < -32768 || value > 32767) {
        return trigger ? "a trigger runs from 0 to 32767" : "a stick runs from -32768 to 32767";
    }
    /* SDL2 reports a controller's trigger as (raw + 32768) * 32767 / 65535,
     * rounded down: the smallest raw value that gives the one asked for. */
    const long raw = trigger ? (value * 65535 + 32766) / 32767 + AXIS_MIN : value;
    sdl2.lockJoysticks();
    const int result = sdl2.setVirtualAxis(pad->joystick, axis, (int16_t)raw);
    sdl2.unlockJoysticks();
    return result != 0 ? sdl2.getError() : NULL;
}

static const char* apply(const char* line) {
    char verb[16], name[16], extra[2];
    int slot;
    long value;
    const int fields = sscanf(line, "%15s %d %15s %ld %1s", verb, &slot, name, &value, extra);
    if (fields < 2 || slot < 0 || slot >= PAD_SLOTS) return "expected a command and a pad 0 to 3";
    Pad* pad = &pads[slot];
    if (strcmp(verb, "attach") == 0 && fields == 2) return attachPad(slot);
    if (strcmp(verb, "detach") == 0 && fields == 2) return detachPad(slot);
    const int button = strcmp(verb, "button") == 0;
    if ((!button && strcmp(verb, "axis") != 0) || fields != 4) return "unknown command";
    if (pad->joystick == NULL) return "that pad is not plugged in";
    return button ? setButton(pad, name, value) : setAxis(pad, name, value);
}

/* Reads one line; a longer one is read to its end and comes back empty.
 * The commands are read with read(2), not through stdio: exit() in glibc
 * 2.41 (Debian 13) takes every stdio stream's lock to flush it, and a stream
 * this thread waits on in fgets() holds its lock until a command comes, so
 * the program under test would hang in exit() once it had quit. */
static int readLine(int fd, char* line, size_t size) {
    size_t length = 0;
    int overlong = 0;
    for (;;) {
        char c;
        const ssize_t got = read(fd, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (length == 0 && !overlong) return 0;
            break;
        }
        if (c == '\n') break;
        if (length + 1 < size) {
            line[length++] = c;
        } else {
            overlong = 1;
        }
    }
    line[overlong ? 0 : length] = '\0';
    return 1;
}

static void* serve(void* unused) {
    (void)unused;
    const char* path = getenv("CUBEWELL_VIRTUAL_PAD");
    const char* logPath = getenv("CUBEWELL_VIRTUAL_PAD_LOG");
    /* Read and write: a FIFO then never reads as ended when a writer closes. */
    const int in = open(path, O_RDWR | O_CLOEXEC);
    FILE* log = logPath != NULL ? fopen(logPath, "ae") : stderr;
    if (in < 0 || log == NULL) {
        fprintf(stderr, "virtual_pad: cannot open %s: %s\n", in < 0 ? path : logPath,
                strerror(errno));
        return NULL;
    }
    setvbuf(log, NULL, _IOLBF, 0);
    char line[128];
    for (long n = 1; readLine(in, line, sizeof line); n++) {
        pthread_mutex_lock(&padLock);
        const char* error = !sdlRunning ? "the program has shut SDL down"
                            : line[0] == '\0' ? "an empty or overlong line"
                                              : apply(line);
        pthread_mutex_unlock(&padLock);
        if (error != NULL) {
            fprintf(log, "%ld error %s: %s\n", n, line, error);
        } else {
            fprintf(log, "%ld ok %s\n", n, line);
        }
    }
    return NULL;
}

/* Once, at the program's first start of its joystick subsystem. */
static void plugIn(void) {
    static int done = 0;
    if (done) return;
    done = 1;
    if (!loadSdl2()) return;
    if (sdl2.initSubSystem(SDL2_INIT_JOYSTICK) != 0) {
        fprintf(stderr, "virtual_pad: %s\n", sdl2.getError());
        return;
    }
    sdlRunning = 1;
    const char* count = getenv("CUBEWELL_VIRTUAL_PADS");
    const int start = count != NULL && count[0] != '\0' ? atoi(count) : 1;
    for (int slot = 0; slot < start && slot < PAD_SLOTS; slot++) {
        const char* error = attachPad(slot);
        if (error != NULL) fprintf(stderr, "virtual_pad: pad %d: %s\n", slot, error);
    }
    pthread_t thread;
    if (pthread_create(&thread, NULL, serve, NULL) == 0) pthread_detach(thread);
}

static void plugInFor(uint32_t flags) {
    if (!(flags & SDL2_INIT_JOYSTICK) || getenv("CUBEWELL_VIRTUAL_PAD") == NULL) return;
    pthread_mutex_lock(&padLock);
    plugIn();
    pthread_mutex_unlock(&padLock);
}

int SDL_Init(uint32_t flags) {
    int (*real)(uint32_t) = (int (*)(uint32_t))dlsym(RTLD_NEXT, "SDL_Init");
    plugInFor(flags);
    return real != NULL ? real(flags) : -1;
}

int SDL_InitSubSystem(uint32_t flags) {
    int (*real)(uint32_t) = (int (*)(uint32_t))dlsym(RTLD_NEXT, "SDL_InitSubSystem");
    plugInFor(flags);
    return real != NULL ? real(flags) : -1;
}

/* SDL2's SDL_Quit ends every subsystem, ours too, and with it the pads. */
void SDL_Quit(void) {
    void (*real)(void) = (void (*)(void))dlsym(RTLD_NEXT, "SDL_Quit");
    pthread_mutex_lock(&padLock);
    sdlRunning = 0;
    for (int slot = 0; slot < PAD_SLOTS; slot++) pads[slot].joystick = NULL;
    if (real != NULL) real();
    pthread_mutex_unlock(&padLock);
}
