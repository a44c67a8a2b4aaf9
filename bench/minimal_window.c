/* The smallest SDL 1.2 program that opens the game's OpenGL window: the same
 * size, depth, flags and frame-buffer request, then clear and swap. The
 * benchmark compares the game's start-up and its empty frame with this.
 * With --triangle each frame also draws one small triangle: the least any
 * real frame draws, which is what makes the renderer set up its drawing. */
#include <GL/gl.h>
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>

static double cpuMs(void) {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 +
           usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3;
}

static double wallMs(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

static int drawTriangle = 0;

static void clearAndSwap(void) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (drawTriangle) {
        glBegin(GL_TRIANGLES);
        glVertex2f(0, 0);
        glVertex2f(0.1f, 0);
        glVertex2f(0, 0.1f);
        glEnd();
    }
    SDL_GL_SwapBuffers();
}

/* minimal_window [--triangle] [warm-up frames] [measured frames]: with no
 * frames it swaps once and ends; otherwise it prints CPU ms and wall ms per
 * measured frame. */
int main(int argc, char** argv) {
    int first = 1;
    if (argc > 1 && strcmp(argv[1], "--triangle") == 0) {
        drawTriangle = 1;
        first = 2;
    }
    const int warmUp = argc > first ? atoi(argv[first]) : 0;
    const int frames = argc > first + 1 ? atoi(argv[first + 1]) : 0;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0) {
        fprintf(stderr, "minimal_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const Uint32 flags = SDL_OPENGL | SDL_HWSURFACE | SDL_ASYNCBLIT | SDL_RESIZABLE | SDL_HWPALETTE;
    if (SDL_SetVideoMode(640, 480, 16, flags) == NULL) {
        fprintf(stderr, "minimal_window: %s\n", SDL_GetError());
        return 1;
    }
    clearAndSwap();
    for (int i = 0; i < warmUp; i++) clearAndSwap();
    if (frames > 0) {
        const double cpu0 = cpuMs(), wall0 = wallMs();
        for (int i = 0; i < frames; i++) clearAndSwap();
        printf("%.4f %.4f\n", (cpuMs() - cpu0) / frames, (wallMs() - wall0) / frames);
    }
    SDL_Quit();
    return 0;
}
