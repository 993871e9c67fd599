// Shared helpers for the game's scenario tests: a folder of asset files for the recording
// kit (which only asks that a file exist) and small readers of replay results.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/scratch.h"
#include "tools/replay/replay.h"

namespace fixture {

// Every file the game reads.
inline const std::vector<std::string>& AssetFiles() {
    static const std::vector<std::string> files = {
        "data/title2.jpg",     "data/bg.png",       "data/gover.jpg",    "data/end1.jpg",
        "data/end2.jpg",       "data/missile.png",  "data/en_my.png",    "data/expl2.png",
        "data/life.png",       "data/bullet.png",   "data/boss3.png",    "data/se/tama1.wav",
        "data/se/upgrade.wav", "data/se/hit62.wav", "data/se/bom25.wav", "data/se/bom_last.wav",
        "data/se/clear.mp3",   "data/bgm/bgm1.mp3", "data/bgm/bgm2.mp3", "data/bgm/bgm3.mp3",
        "data/bgm/bgm4.mp3",   "data/bgm/bgm5.mp3", "data/bgm/bgm6.mp3", "data/bgm/bgm8.mp3",
        "data/bgm/last.mp3",   "data/bgm/end.mp3",
    };
    return files;
}

// A fresh folder holding one-byte files under the asset names, all but those in `missing`;
// it lasts until the test process ends, when it is removed.
inline std::string AssetRoot(const std::string& name,
                             const std::vector<std::string>& missing = {}) {
    namespace fs = std::filesystem;
    // One folder per test process: ctest runs tests side by side.
    fs::path root =
        fs::temp_directory_path() / ("corvessa-assets-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    scratch::RemoveAtExit(root);
    for (const std::string& file : AssetFiles()) {
        bool skip = false;
        for (const std::string& m : missing) skip = skip || m == file;
        if (skip) continue;
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file).put('\0');
    }
    return root.string();
}

// One step of the game's generator, written out again apart from the game, so that a
// test can say which draw went where.
inline int NextDraw(uint32_t& state) {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

// The names of the calls in a list of trace lines.
inline std::vector<std::string> CallNames(const std::vector<replay::Json>& lines) {
    std::vector<std::string> names;
    for (const replay::Json& line : lines) names.push_back(line["call"].get<std::string>());
    return names;
}

// Only the lines of one call.
inline std::vector<replay::Json> Only(const std::vector<replay::Json>& lines,
                                      const std::string& call) {
    std::vector<replay::Json> found;
    for (const replay::Json& line : lines) {
        if (line["call"] == call) found.push_back(line);
    }
    return found;
}

}  // namespace fixture
