// The kit on SDL2: the operations of kit/kit.h in namespace sdlkit, so that a wrapper
// (the recording kit, the benchmark's kit) can draw and play through this one. kit/kit.cpp
// binds the game's operations to these for the game's own program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/kit.h"

namespace sdlkit {

// The operations of kit/kit.h, one for each row of its list.
#define CORVESSA_KIT_SDL_DECLARE(name, parameters, arguments) int name parameters;
CORVESSA_KIT_OPERATIONS(CORVESSA_KIT_SDL_DECLARE)
#undef CORVESSA_KIT_SDL_DECLARE

// ---- Beyond the game's operations: for the replay driver, tests and benchmarks ----

struct Options {
    bool pacing = true;  // PresentBackScreen waits for the next 1/60 s deadline
    bool sound = true;   // false: run silent, never open an audio device
    bool singleInstance = true;
    bool echoLog = false;  // each line of the log to standard error as well (the program)
};
void SetOptions(const Options& options);

// The back screen as last presented (or as drawn so far), 640 x 480, 0xAARRGGBB rows.
bool ReadBackScreen(std::vector<uint32_t>& pixels);
// Saves the back screen as a PNG file.
bool SaveBackScreenPng(const std::string& path);

}  // namespace sdlkit
