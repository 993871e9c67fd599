// The back screen, the front screen, the shade and the frame clock.
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "kit/kit.h"
#include "kit/sdl/internal.h"

namespace sdlkit {

namespace {

constexpr int kFramesPerSecond = 60;
constexpr int kMaxFramesBehind = 4;  // further behind than this, the clock starts afresh

struct Video {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* back = nullptr;   // where the game draws; shown by PresentBackScreen
    SDL_Texture* front = nullptr;  // made when first selected: drawing shows at once
    bool drawingToFront = false;
    detail::Shade shade = {255, 255, 255};
    Uint64 clockStart = 0;  // frame n is due at clockStart + n / 60 s
    Uint64 framesSinceStart = 0;
};

Video video;

SDL_Texture* MakeScreen(SDL_Renderer* renderer) {
    SDL_Texture* screen =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                          detail::kScreenWidth, detail::kScreenHeight);
    if (screen != nullptr) SDL_SetTextureBlendMode(screen, SDL_BLENDMODE_NONE);
    return screen;
}

SDL_Texture* DrawTarget() {
    return video.drawingToFront ? video.front : video.back;
}

void Show(SDL_Texture* screen) {
    SDL_SetRenderTarget(video.renderer, nullptr);
    SDL_RenderCopy(video.renderer, screen, nullptr, nullptr);
    SDL_RenderPresent(video.renderer);
    SDL_SetRenderTarget(video.renderer, DrawTarget());
}

// Sleeps until the next frame is due; never spins, and never races to catch up.
void WaitForFrame() {
    if (!detail::CurrentOptions().pacing) return;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    video.framesSinceStart++;
    const Uint64 due = video.clockStart + video.framesSinceStart * frequency / kFramesPerSecond;
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now >= due) {
        if (now - due > kMaxFramesBehind * frequency / kFramesPerSecond) {
            video.clockStart = now;
            video.framesSinceStart = 0;
        }
        return;
    }
    const auto wait = std::chrono::nanoseconds((due - now) * 1000000000ull / frequency);
    std::this_thread::sleep_for(wait);
}

}  // namespace

namespace detail {

bool StartVideo(SDL_Renderer* renderer) {
    const Shade shade = video.shade;  // a shade set before start-up holds
    video = Video{};
    video.shade = shade;
    video.renderer = renderer;
    video.back = MakeScreen(renderer);
    if (video.back == nullptr) return false;
    SDL_SetRenderTarget(renderer, video.back);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    return true;
}

void StopVideo() {
    if (video.front != nullptr) SDL_DestroyTexture(video.front);
    if (video.back != nullptr) SDL_DestroyTexture(video.back);
    video = Video{};
}

void FinishDrawing() {
    if (video.drawingToFront) Show(video.front);
}

void RepaintWindow() {
    if (video.renderer == nullptr) return;
    Show(video.front != nullptr ? video.front : video.back);
}

void RestartFrameClock() {
    video.clockStart = SDL_GetPerformanceCounter();
    video.framesSinceStart = 0;
}

Shade CurrentShade() {
    return video.shade;
}

uint8_t Scale(int channel, uint8_t by) {
    return static_cast<uint8_t>(channel * by / 255);
}

}  // namespace detail

int SelectDrawScreen(int screen) {
    if (video.renderer == nullptr) return -1;
    if (screen == BackScreen) {
        video.drawingToFront = false;
    } else if (screen == FrontScreen) {
        if (video.front == nullptr) {
            video.front = MakeScreen(video.renderer);
            if (video.front == nullptr) return -1;
            // The front screen starts as the last picture shown.
            SDL_SetRenderTarget(video.renderer, video.front);
            SDL_RenderCopy(video.renderer, video.back, nullptr, nullptr);
        }
        video.drawingToFront = true;
    } else {
        return -1;
    }
    SDL_SetRenderTarget(video.renderer, DrawTarget());
    return 0;
}

int EraseDrawScreen() {
    if (video.renderer == nullptr) return -1;
    SDL_SetRenderDrawColor(video.renderer, 0, 0, 0, 255);
    SDL_RenderClear(video.renderer);
    detail::FinishDrawing();
    return 0;
}

int PresentBackScreen() {
    if (video.renderer == nullptr) return -1;
    Show(video.back);
    if (video.front != nullptr) {
        SDL_SetRenderTarget(video.renderer, video.front);
        SDL_RenderCopy(video.renderer, video.back, nullptr, nullptr);
        SDL_SetRenderTarget(video.renderer, DrawTarget());
    }
    WaitForFrame();
    return 0;
}

int MakeColorCode(int red, int green, int blue) {
    red = std::clamp(red, 0, 255);
    green = std::clamp(green, 0, 255);
    blue = std::clamp(blue, 0, 255);
    return (red << 16) | (green << 8) | blue;
}

int SetDrawShade(int red, int green, int blue) {
    video.shade = {static_cast<uint8_t>(std::clamp(red, 0, 255)),
                   static_cast<uint8_t>(std::clamp(green, 0, 255)),
                   static_cast<uint8_t>(std::clamp(blue, 0, 255))};
    return 0;
}

bool ReadBackScreen(std::vector<uint32_t>& pixels) {
    if (video.renderer == nullptr) return false;
    pixels.assign(static_cast<size_t>(detail::kScreenWidth) * detail::kScreenHeight, 0);
    SDL_SetRenderTarget(video.renderer, video.back);
    const int result = SDL_RenderReadPixels(video.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                            pixels.data(), detail::kScreenWidth * 4);
    SDL_SetRenderTarget(video.renderer, DrawTarget());
    return result == 0;
}

bool SaveBackScreenPng(const std::string& path) {
    std::vector<uint32_t> pixels;
    if (!ReadBackScreen(pixels)) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        pixels.data(), detail::kScreenWidth, detail::kScreenHeight, 32, detail::kScreenWidth * 4,
        SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return false;
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

}  // namespace sdlkit
