/* Preloaded into a program under test or measurement. It does one of two
 * things at each buffer swap:
 * - with CUBEWELL_PROBE_OUT set, at the first swap it writes one line to that
 *   file and ends the process there. The line holds what start-up cost (CPU
 *   ms of every thread, the renderer's too, and the peak resident size in KB),
 *   the SDL12COMPAT_OPENGL_SCALING value as the program left it, and the frame
 *   buffer the frame was drawn into (0: the window itself; another number:
 *   sdl12-compat's offscreen buffer, scaled to the window at the swap);
 * - with CUBEWELL_FRAME_COUNT naming a file of at least 8 bytes, it counts
 *   the swaps in that file's first 8 bytes (little-endian), so that a test
 *   can wait for frames drawn instead of for seconds.
 * Looking at the real binaries this way leaves nothing in them that only a
 * test or the benchmark would use. */
#define _GNU_SOURCE
#include <GL/gl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

static double cpuMs(const struct rusage* usage) {
    return usage->ru_utime.tv_sec * 1e3 + usage->ru_utime.tv_usec / 1e3 +
           usage->ru_stime.tv_sec * 1e3 + usage->ru_stime.tv_usec / 1e3;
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
        fprintf(out, "%.3f %ld %s %d\n", cpuMs(&usage), usage.ru_maxrss,
                scaling != NULL && scaling[0] != '\0' ? scaling : "unset", (int)framebuffer);
        fclose(out);
    }
    /* No exit handlers: the program's own would shut SDL down and add their
     * cost to a process that is being thrown away. */
    _exit(out != NULL ? 0 : 3);
}

void SDL_GL_SwapBuffers(void) {
    const char* firstSwapOut = getenv("CUBEWELL_PROBE_OUT");
    GLint framebuffer = -1;
    if (firstSwapOut != NULL) glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    realSwap();
    if (firstSwapOut != NULL) reportFirstSwap(firstSwapOut, framebuffer);
    volatile uint64_t* counter = frameCounter();
    if (counter != NULL) __atomic_add_fetch(counter, 1, __ATOMIC_RELEASE);
}
