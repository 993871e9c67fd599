/* Preloaded into a program under measurement: writes the monotonic time in nanoseconds of
   each of its first presents to the file descriptor named by CORVESSA_PROBE_FD, one line
   each, as the present returns. A present is the program's call of SDL_RenderPresent or of
   SDL_UpdateWindowSurface (SDL's own calls inside the library are not seen). The program
   itself is left unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

enum { PresentsLogged = 8 };

static int presents;

static void Note(void) {
    if (presents >= PresentsLogged) return;
    presents++;
    const char* fd = getenv("CORVESSA_PROBE_FD");
    if (fd == NULL) return;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[32];
    const int length =
        snprintf(line, sizeof line, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    if (write(atoi(fd), line, (size_t)length) < 0) presents = PresentsLogged;
}

void SDL_RenderPresent(void* renderer) {
    static void (*present)(void*);
    if (present == NULL) *(void**)&present = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    present(renderer);
    Note();
}

int SDL_UpdateWindowSurface(void* window) {
    static int (*update)(void*);
    if (update == NULL) *(void**)&update = dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    const int result = update(window);
    Note();
    return result;
}
