// Helpers for tests that call game operations directly against the recording kit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fixture.h"
#include "game/game.h"
#include "tools/replay/replay.h"

namespace direct {

// Launch state with the six sound effects loaded, and no call logged yet.
inline void ResetWithSounds() {
    static const std::string root = fixture::AssetRoot("direct");
    replay::ResetForTest(root);
    game::LoadAssets();
    replay::TakeCalls();
}

// The files of the sounds started by the calls, in order.
inline std::vector<std::string> SoundsPlayed(const std::vector<replay::Json>& calls) {
    std::vector<std::string> sounds;
    for (const replay::Json& c : fixture::Only(calls, "PlaySoundHandle")) {
        sounds.push_back(c["args"][0].is_string() ? c["args"][0].get<std::string>() : "null");
    }
    return sounds;
}

using fixture::NextDraw;

inline constexpr const char* Upgrade = "data/se/upgrade.wav";
inline constexpr const char* Hit = "data/se/hit62.wav";
inline constexpr const char* Blast = "data/se/bom25.wav";

}  // namespace direct
