/* Preloaded into a program under test or measurement. At each buffer swap it
 * does what the environment asks:
 * - with CUBEWELL_PROBE_OUT set, at the first swap it writes one line to that
 *   file and ends the process there. The line holds what start-up cost (CPU
 *   ms of every thread, the renderer's too, and the peak resident size in KB),
 *   the SDL12COMPAT_OPENGL_SCALING value as the program left it, the frame
 *   buffer the frame was drawn into (0: the window itself; another number:
 *   sdl12-compat's offscreen buffer, scaled to the window at the swap), and
 *   the swap interval the program asked for with SDL_GL_SWAP_CONTROL before
 *   its first video mode ("none" when it asked for none by then). Asking
 *   SDL_GL_GetAttribute would not tell: sdl12-compat answers with the
 *   driver's interval, which stays 0 where the driver cannot sync;
 * - with CUBEWELL_PROBE_IDLE_SECONDS set to a number of seconds as well, it
 *   lets the program run on from its first swap for that long instead and
 *   then writes the swaps a second and the CPU ms a second of the time
 *   between (every thread's), for a program left idle on its first screen;
 * - with CUBEWELL_FRAME_COUNT naming a file of at least 8 bytes, it counts
 *   the swaps in that file's first 8 bytes (little-endian), so that a test
 *   can wait for frames drawn instead of for seconds.
 * Looking at the real binaries this way leaves nothing in them that only a
 * test or the benchmark would use. */
#ifndef _GNU_SOURCE /* sdl-config's flags define it */
#define _GNU_SOURCE
#endif
#include <GL/gl.h>
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

static double cpuMs(const struct rusage* usage) {
    return usage->ru_utime.tv_sec * 1e3 + usage->ru_utime.tv_usec / 1e3 +
           usage->ru_stime.tv_sec * 1e3 + usage->ru_stime.tv_usec / 1e3;
}

/* What the program asked of SDL_GL_SWAP_CONTROL before its first video
 * mode: sdl12-compat reads the attribute only when it sets the mode. */
static int swapControlAsked = -1;
static int videoModeSet = 0;

int SDL_GL_SetAttribute(SDL_GLattr attribute, int value) {
    int (*realSet)(SDL_GLattr, int) =
        (int (*)(SDL_GLattr, int))dlsym(RTLD_NEXT, "SDL_GL_SetAttribute");
    if (attribute == SDL_GL_SWAP_CONTROL && !videoModeSet) swapControlAsked = value;
    return realSet != NULL ? realSet(attribute, value) : -1;
}

SDL_Surface* SDL_SetVideoMode(int width, int height, int bitsPerPixel, Uint32 flags) {
    SDL_Surface* (*realMode)(int, int, int, Uint32) =
        (SDL_Surface * (*)(int, int, int, Uint32)) dlsym(RTLD_NEXT, "SDL_SetVideoMode");
    videoModeSet = 1;
    return realMode != NULL ? realMode(width, height, bitsPerPixel, flags) : NULL;
}

static double processCpuMs(void) {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return cpuMs(&usage);
}

static double wallSeconds(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

/* Counts the swaps after the first one; once the time is up, reports and
 * ends the process. */
static void countIdleSwap(double seconds) {
    static long swaps = -1;
    static double cpu0, wall0;
    const double wall = wallSeconds();
    if (swaps < 0) {
        cpu0 = processCpuMs();
        wall0 = wall;
        swaps = 0;
        return;
    }
    swaps++;
    if (wall - wall0 < seconds) return;
    const char* path = getenv("CUBEWELL_PROBE_OUT");
    FILE* out = path != NULL ? fopen(path, "w") : NULL;
    if (out != NULL) {
        fprintf(out, "%.2f %.2f\n", (double)swaps / (wall - wall0),
                (processCpuMs() - cpu0) / (wall - wall0));
        fclose(out);
    }
    _exit(out != NULL ? 0 : 3);
}

static void realSwap(void) {
    void (*swap)(void) = (void (*)(void))dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
    if (swap != NULL) swap();
}

/* The counter lives in a shared mapping of the file: a reader sees each swap
 * at once, and a swap costs no system call. */
static volatile uint64_t* frameCounter(void) {
    static volatile uint64_t* counter = NULL;
    static int tried = 0;
    if (!tried) {
        tried = 1;
        const char* path = getenv("CUBEWELL_FRAME_COUNT");
        int fd = path != NULL ? open(path, O_RDWR | O_CLOEXEC) : -1;
        if (fd >= 0) {
            void* mapped = mmap(NULL, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            close(fd);
            if (mapped != MAP_FAILED) counter = (volatile uint64_t*)mapped;
        }
    }
    return counter;
}

static void reportFirstSwap(const char* path, GLint framebuffer) {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    FILE* out = fopen(path, "w");
    if (out != NULL) {
        /* The scaling switch as the program left it: the program may set it
         * itself before video starts. */
        const char* scaling = getenv("SDL12COMPAT_OPENGL_SCALING");
        char asked[16] = "none";
        if (swapControlAsked >= 0) snprintf(asked, sizeof asked, "%d", swapControlAsked);
        fprintf(out, "%.3f %ld %s %d %s\n", cpuMs(&usage), usage.ru_maxrss,
                scaling != NULL && scaling[0] != '\0' ? scaling : "unset", (int)framebuffer,
                asked);
        fclose(out);
    }
    /* No exit handlers: the program's own would shut SDL down and add their
     * cost to a process that is being thrown away. */
    _exit(out != NULL ? 0 : 3);
}

void SDL_GL_SwapBuffers(void) {
    const char* firstSwapOut = getenv("CUBEWELL_PROBE_OUT");
    const char* idleSeconds = getenv("CUBEWELL_PROBE_IDLE_SECONDS");
    const int idle = firstSwapOut != NULL && idleSeconds != NULL && atof(idleSeconds) > 0;
    GLint framebuffer = -1;
    if (firstSwapOut != NULL && !idle) glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    realSwap();
    volatile uint64_t* counter = frameCounter();
    if (counter != NULL) __atomic_add_fetch(counter, 1, __ATOMIC_RELEASE);
    if (idle) {
        countIdleSwap(atof(idleSeconds));
    } else if (firstSwapOut != NULL) {
        reportFirstSwap(firstSwapOut, framebuffer);
    }
}
