/* Preloaded into a program under test or measurement: at its first buffer
 * swap it writes one line to the file named by CUBEWELL_PROBE_OUT and ends
 * the process there. The line holds what start-up cost (CPU ms of every
 * thread, the renderer's too, and the peak resident size in KB), the
 * SDL12COMPAT_OPENGL_SCALING value as the program left it, and the frame
 * buffer the frame was drawn into (0: the window itself; another number:
 * sdl12-compat's offscreen buffer, scaled to the window at the swap).
 * Looking at the real binaries this way leaves nothing in them that only a
 * test or the benchmark would use. */
#define _GNU_SOURCE
#include <GL/gl.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

static double cpuMs(const struct rusage* usage) {
    return usage->ru_utime.tv_sec * 1e3 + usage->ru_utime.tv_usec / 1e3 +
           usage->ru_stime.tv_sec * 1e3 + usage->ru_stime.tv_usec / 1e3;
}

void SDL_GL_SwapBuffers(void) {
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    void (*realSwap)(void) = (void (*)(void))dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
    if (realSwap != NULL) realSwap();
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    const char* path = getenv("CUBEWELL_PROBE_OUT");
    FILE* out = path != NULL ? fopen(path, "w") : NULL;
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
