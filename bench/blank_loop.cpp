// corvessa-bench-blank: the floor of CPU at rest: a program on SDL2 alone that shows a
// blank 640 x 480 frame through the window's surface sixty times a second, paced as the
// game paces its frames (a deadline a frame on a monotonic clock, slept until), and does
// nothing else. After a second of warming up it measures the CPU time of all its threads.
//
//   corvessa-bench-blank SECONDS
//
// Prints one JSON object: the frames and wall time measured, the CPU time and its share.
#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr int FramesPerSecond = 60;
constexpr int WarmUpFrames = 60;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc >= 2 ? std::atof(argv[1]) : 10;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window =
        SDL_CreateWindow("blank", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480, 0);
    if (window == nullptr) return 1;

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 start = SDL_GetPerformanceCounter();
    double cpuStart = 0;
    Uint64 wallStart = 0;
    int measured = 0;
    double wallSeconds = 0;
    bool closed = false;
    for (Uint64 frame = 1; !closed; frame++) {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface == nullptr) return 1;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_UpdateWindowSurface(window);
        SDL_Event event;
        while (SDL_PollEvent(&event)) closed = closed || event.type == SDL_QUIT;
        if (frame == WarmUpFrames) {
            cpuStart = CpuSeconds();
            wallStart = SDL_GetPerformanceCounter();
        } else if (frame > WarmUpFrames) {
            measured++;
            wallSeconds = static_cast<double>(SDL_GetPerformanceCounter() - wallStart) /
                          static_cast<double>(frequency);
            if (wallSeconds >= seconds) break;
        }
        const Uint64 due = start + frame * frequency / FramesPerSecond;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now < due) {
            std::this_thread::sleep_for(
                std::chrono::nanoseconds((due - now) * 1000000000ull / frequency));
        }
    }
    const double cpuSeconds = CpuSeconds() - cpuStart;
    std::printf("{\"passes\":%d,\"wallSeconds\":%.6f,\"cpuSeconds\":%.6f,\"cpuPercent\":%.4f}\n",
                measured, wallSeconds, cpuSeconds,
                wallSeconds > 0 ? 100 * cpuSeconds / wallSeconds : 0.0);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
