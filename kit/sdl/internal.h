// What the SDL kit's files share among themselves; nothing outside kit/sdl includes it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kit/sdl/sdl_kit.h"

namespace sdlkit::detail {

inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 480;

// The number in a file's bytes, lowest byte first.
inline uint32_t LittleEndian(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; i--) value = (value << 8) | p[i];
    return value;
}

// Row y of a 32-bit surface.
inline uint32_t* Row(SDL_Surface* surface, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
}

// Reads a file at offsets that mostly go forward, a block at a time: the loaders walk a
// file's structure before a decoder sees it, and an hour of MP3 has a hundred thousand
// frames to look at.
struct BlockReader {
    SDL_RWops* file;
    std::vector<uint8_t> block = std::vector<uint8_t>(1 << 16);
    Sint64 start = 0;
    size_t have = 0;
    bool Read(Sint64 at, uint8_t* to, size_t bytes) {
        if (at < start || at + static_cast<Sint64>(bytes) > start + static_cast<Sint64>(have)) {
            if (SDL_RWseek(file, at, RW_SEEK_SET) != at) return false;
            start = at;
            have = SDL_RWread(file, block.data(), 1, block.size());
            if (have < bytes) return false;
        }
        std::memcpy(to, block.data() + (at - start), bytes);
        return true;
    }
};

// log.cpp: "AppLog.txt" in the working directory.
void OpenLog(bool empty);
void CloseLog();
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// window.cpp
bool Started();  // the kit is running
const Options& CurrentOptions();

// video.cpp: the back screen, the shade, drawing on a screen and the frame clock.
bool StartVideo(SDL_Window* window);
void StopVideo();
SDL_Surface* DrawTarget();  // the screen drawn on (ARGB8888); null unless the kit is running
void FinishDrawing();       // after each drawing operation: shows it at once on the front screen
void RepaintWindow();       // shows the last presented picture again (the window was exposed)
void RestartFrameClock();
struct Shade {
    uint8_t red, green, blue;
};
Shade CurrentShade();
uint8_t Scale(int channel, uint8_t by);  // floor(channel * by / 255), as SDL modulates

// The shade as a table for each channel: value -> scaled value.
struct ShadeTables {
    bool full = true;
    short multiplier[3] = {255, 255, 255};  // red, green, blue
    uint8_t red[256];
    uint8_t green[256];
    uint8_t blue[256];
};
const ShadeTables& CurrentShadeTables();
inline uint32_t ShadePixel(const ShadeTables& t, uint32_t p) {
    return 0xFF000000u | (static_cast<uint32_t>(t.red[(p >> 16) & 0xFF]) << 16) |
           (static_cast<uint32_t>(t.green[(p >> 8) & 0xFF]) << 8) | t.blue[p & 0xFF];
}

// A rectangle of an ARGB8888 picture whose alpha is only 0 or 255, unstretched, onto the
// screen at (x, y), clipped, scaled by the shade: keyed skips alpha 0 and pure black;
// opaque copies all.
// The same pixels as SDL's blitters give.
void DrawBinary(SDL_Surface* picture, const SDL_Rect& source, int x, int y, bool keyed);
// The same stretched over the target rectangle (clipped to the screen).
void DrawStretchedBinary(SDL_Surface* picture, const SDL_Rect& source, const SDL_Rect& target,
                         bool keyed);
// True when the target covers the whole screen drawn on and that screen was erased
// since: whatever is drawn there needs no erase first. ForgetErase then drops the erase.
bool CoversErasedScreen(const SDL_Rect& target);
void ForgetErase();
// Any other drawing of a picture (a blended alpha, a stretch): through SDL's blitters with
// the picture's blend mode, scaled by the shade, as SDL's software renderer would do it.
void BlitThroughSdl(SDL_Surface* picture, const SDL_Rect& source, const SDL_Rect& target);

// graphs.cpp: the graphs and the pictures behind them (kit/sdl/pictures.h), all freed.
void FreeGraphs();

// open_file.cpp: the file for a decoder, if it is a regular file of at most maxBytes; null
// (the reason in SDL's error) otherwise. Opening never blocks.
SDL_RWops* OpenCheckedFile(const std::string& path, long long maxBytes);

// picture_file.cpp: a PNG, JPEG or BMP file as 0xAARRGGBB pixels; null (SDL's error set)
// when it is none of these, broken, or larger than the kit keeps.
SDL_Surface* ReadPictureFile(const std::string& path);
// The same as the image library decodes it, in whatever format that is. Both are safe on
// any thread.
SDL_Surface* ReadDecodedPicture(const std::string& path);

// text.cpp
void StartText();
void StopText();

// sound_file.cpp: what a sound file must be before the mixer reads it.
enum class SoundKind { Wav, Mp3 };
struct SoundFileShape {
    SoundKind kind = SoundKind::Wav;
    double seconds = 0;  // as its samples or frames last, whatever its header claims
};
// Walks the file from its start; false (the reason in SDL's error) when the mixer must not
// be given it. Leaves the file at its start.
bool CheckSoundFile(SDL_RWops* file, SoundFileShape& shape);

// libraries.cpp: the image and sound libraries, loaded at run time (libraries.h). Start
// begins loading them on a thread of their own (once a process; the sound library only
// with sound on); Stop waits for it.
void StartLoadingLibraries();
void StopLoadingLibraries();

// sound.cpp
void StartSound();
void StopSound();

// input.cpp. The joysticks are opened by StartJoysticks, at the first message pump: the
// first frame is shown without waiting for them.
void StartInput();
void StartJoysticks();
void StopInput();
void HandleInputEvent(const SDL_Event& event);

}  // namespace sdlkit::detail
