// A running SDL kit on the dummy video driver in a private working directory, with
// helpers that write small picture and sound files and read back the screen.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/sdl/sdl_kit.h"
#include "tests/scratch.h"

namespace kittest {

inline constexpr uint32_t Black = 0xFF000000u;
inline constexpr uint32_t White = 0xFFFFFFFFu;

inline uint32_t Argb(int r, int g, int b, int a = 255) {
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) |
           (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}
inline int Red(uint32_t c) {
    return static_cast<int>((c >> 16) & 0xFF);
}
inline int Green(uint32_t c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
inline int Blue(uint32_t c) {
    return static_cast<int>(c & 0xFF);
}

// Writes a PNG of the given size, each pixel 0xAARRGGBB from the function.
inline void WritePicture(const std::string& path, int w, int h,
                         const std::function<uint32_t(int, int)>& pixel) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; y++) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; x++) row[x] = pixel(x, y);
    }
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

inline void WriteSolid(const std::string& path, int w, int h, uint32_t color) {
    WritePicture(path, w, h, [color](int, int) { return color; });
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A 16-bit stereo 44.1 kHz WAV file of the given samples (the same on both channels).
inline void WriteWav(const std::string& path, const std::vector<int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 4);
    out << "RIFF";
    u32(36 + dataBytes);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(2);
    u32(44100);
    u32(44100 * 4);
    u16(4);
    u16(16);
    out << "data";
    u32(dataBytes);
    for (int16_t s : samples) {
        u16(static_cast<uint16_t>(s));
        u16(static_cast<uint16_t>(s));
    }
}

// A square wave of the given length: never silent for more than a few samples.
inline std::vector<int16_t> Tone(double seconds) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * 44100));
    for (size_t i = 0; i < samples.size(); i++) samples[i] = (i / 50) % 2 ? 8000 : -8000;
    return samples;
}

// A private, empty working directory for each test (the kit writes "AppLog.txt" there).
class InTempDir : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        ASSERT_FALSE(dir_.empty());
        std::filesystem::current_path(dir_);
    }

    void TearDown() override {
        sdlkit::ShutdownKit();
        std::filesystem::current_path(previous_);
    }

    std::string Log() {
        std::ifstream in("AppLog.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    const scratch::Dir scratch_{"kit"};  // removed after TearDown
    const std::filesystem::path dir_ = scratch_.path();
    std::filesystem::path previous_;
};

inline sdlkit::Options QuietOptions() {
    sdlkit::Options options;
    options.pacing = false;
    options.sound = false;
    options.singleInstance = false;
    return options;
}

// The kit started, drawing to the back screen.
class KitTest : public InTempDir {
  protected:
    virtual sdlkit::Options KitOptions() { return QuietOptions(); }

    void SetUp() override {
        InTempDir::SetUp();
        sdlkit::SetOptions(KitOptions());
        ASSERT_EQ(sdlkit::InitializeKit(), 0);
        ASSERT_EQ(sdlkit::SelectDrawScreen(BackScreen), 0);
    }

    std::vector<uint32_t> Screen() {
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(sdlkit::ReadBackScreen(pixels));
        return pixels;
    }

    uint32_t Pixel(int x, int y) { return Screen()[static_cast<size_t>(y * 640 + x)]; }

    // A picture of one colour as a graph, for filling parts of the screen.
    int SolidGraph(const std::string& name, int w, int h, uint32_t color) {
        WriteSolid(name, w, h, color);
        return sdlkit::LoadPictureFile(name.c_str());
    }
};

}  // namespace kittest
