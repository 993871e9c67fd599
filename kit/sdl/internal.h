// What the SDL kit's files share among themselves; nothing outside kit/sdl includes it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "kit/sdl/sdl_kit.h"

namespace sdlkit::detail {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

// log.cpp: "AppLog.txt" in the working directory.
void OpenLog(bool empty);
void CloseLog();
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// window.cpp
SDL_Renderer* Renderer();  // null unless the kit is running
const Options& CurrentOptions();

// video.cpp: the back screen, the shade and the frame clock.
bool StartVideo(SDL_Renderer* renderer);
void StopVideo();
void FinishDrawing();  // after each drawing operation: shows it at once on the front screen
void RepaintWindow();  // shows the last presented picture again (the window was exposed)
void RestartFrameClock();
struct Shade {
    uint8_t red, green, blue;
};
Shade CurrentShade();
uint8_t Scale(int channel, uint8_t by);  // floor(channel * by / 255), as the renderer modulates

// graphs.cpp
void FreeGraphs();

// picture_file.cpp: a PNG, JPEG or BMP file as 0xAARRGGBB pixels; null (SDL's error set)
// when it is none of these, broken, or larger than the kit keeps.
SDL_Surface* ReadPictureFile(const std::string& path);

// text.cpp
void StartText();
void StopText();

// sound.cpp
void StartSound();
void StopSound();

// input.cpp
void StartInput();
void StopInput();
void HandleInputEvent(const SDL_Event& event);

}  // namespace sdlkit::detail
