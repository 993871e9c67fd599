// corvessa-replay on the SDL kit, run as its own program in a folder of its own, and the
// PNG pictures it saves.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scratch.h"
#include "tools/replay/replay.h"

namespace sdlreplay {

using replay::Json;

inline std::string Source(const std::string& path) {
    return std::string(CORVESSA_SOURCE_DIR) + "/" + path;
}

inline std::string Script(const std::string& name) {
    return Source("tests/scripts/" + name);
}

struct Run {
    int exitCode = -1;  // 124: killed by the timeout
    std::vector<Json> lines;
    std::string errors;
    std::string log;  // the kit's AppLog.txt
};

// Runs corvessa-replay --kit sdl with the arguments in dir (where the kit writes its log),
// under a timeout, with the environment assignments in env (as "NAME=value ...").
inline Run RunSdl(const std::string& dir, const std::string& args, const std::string& env = "",
                  int timeoutSeconds = 240) {
    const std::string command = "cd '" + dir + "' && env " + env + " timeout -k 5 " +
                                std::to_string(timeoutSeconds) + " '" + CORVESSA_REPLAY +
                                "' --kit sdl " + args + " > out.jsonl 2> errors.txt";
    const int status = std::system(command.c_str());
    Run run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream out(dir + "/out.jsonl");
    std::string line;
    while (std::getline(out, line)) {
        if (!line.empty()) run.lines.push_back(Json::parse(line));
    }
    run.errors = scratch::ReadFile(dir + "/errors.txt");
    run.log = scratch::ReadFile(dir + "/AppLog.txt");
    return run;
}

inline Json StateAt(const Run& run, int frame) {
    for (const Json& line : run.lines) {
        if (line.contains("state") && line["frame"] == frame) return line["state"];
    }
    return nullptr;
}

// A picture as 0xAARRGGBB rows.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

inline bool ReadPicture(const std::string& path, Picture& picture) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) return false;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (argb == nullptr) return false;
    picture.width = argb->w;
    picture.height = argb->h;
    picture.pixels.resize(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
    for (int y = 0; y < argb->h; y++) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; x++)
            picture.pixels[static_cast<size_t>(y * argb->w + x)] = row[x];
    }
    SDL_FreeSurface(argb);
    return true;
}

inline bool WritePicture(const std::string& path, const Picture& picture) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(picture.pixels.data()), picture.width, picture.height, 32,
        picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (s == nullptr) return false;
    const bool saved = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return saved;
}

// The pixels of a shot that are not pure black.
inline int LitPixels(const Picture& picture) {
    int lit = 0;
    for (uint32_t p : picture.pixels) lit += (p & 0x00FFFFFFu) != 0 ? 1 : 0;
    return lit;
}

}  // namespace sdlreplay
