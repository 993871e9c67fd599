// Helpers for tests that call game operations directly against the recording kit.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/game.h"
#include "kit/record/replay.h"

namespace direct {

// A folder of empty stand-ins for the sound effects and the music, so that their loads
// succeed and their handles print as their names.
inline std::string SoundRoot() {
    static const std::string root = [] {
        namespace fs = std::filesystem;
        const fs::path dir =
            fs::temp_directory_path() / ("corvessa-sounds-" + std::to_string(getpid()));
        fs::create_directories(dir / "data/se");
        fs::create_directories(dir / "data/bgm");
        for (const char* name :
             {"se/tama1.wav", "se/upgrade.wav", "se/hit62.wav", "se/bom25.wav", "se/bom_last.wav",
              "se/clear.mp3", "bgm/bgm1.mp3", "bgm/bgm2.mp3", "bgm/bgm3.mp3", "bgm/bgm4.mp3",
              "bgm/bgm5.mp3", "bgm/bgm6.mp3", "bgm/bgm8.mp3", "bgm/last.mp3", "bgm/end.mp3"}) {
            std::ofstream(dir / "data" / name).put('\0');
        }
        return dir.string();
    }();
    return root;
}

// Launch state with the six sound effects loaded, and no call logged yet.
inline void ResetWithSounds() {
    replay::ResetForTest(SoundRoot());
    game::LoadAssets();
    replay::TakeCalls();
}

// The files of the sound effects started by the calls, in order.
inline std::vector<std::string> SoundsPlayed(const std::vector<nlohmann::json>& calls) {
    std::vector<std::string> sounds;
    for (const auto& c : calls) {
        if (c.value("call", "") != "PlaySoundHandle") continue;
        sounds.push_back(c["args"][0].is_string() ? c["args"][0].get<std::string>() : "null");
    }
    return sounds;
}

// One LCG step of the game's generator, for expected draws computed apart from the game.
inline int NextDraw(uint32_t& state) {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

inline constexpr const char* Upgrade = "data/se/upgrade.wav";
inline constexpr const char* Hit = "data/se/hit62.wav";
inline constexpr const char* Blast = "data/se/bom25.wav";

}  // namespace direct
