// Shared set-up of the boss tests: the game at launch with its sheets and sounds loaded,
// on the boss stage.
#pragma once

#include <gtest/gtest.h>

#include "direct_calls.h"
#include "game/game.h"
#include "tools/replay/replay.h"

namespace bossfixture {

// Each gun mount's offset from the boss's top-left corner and its type.
struct MountPlace {
    int x;
    int y;
    int type;
};
inline constexpr MountPlace mountPlaces[7] = {
    {0, 50, 3}, {190, 50, 3}, {60, 110, 4}, {135, 110, 4}, {75, 70, 5}, {95, 50, 6}, {125, 70, 5},
};

class BossStage : public ::testing::Test {
  protected:
    void SetUp() override {
        direct::ResetWithSounds();
        game::bossStage = 1;
    }

    // The boss as the end of its descent leaves it: at (145, 30), about to fight.
    static void StartFight() {
        game::bossPhase = game::BossFighting;
        game::InitBoss();
    }

    // The sound files played since the last call.
    static std::vector<std::string> SoundsPlayed() {
        return direct::SoundsPlayed(replay::TakeCalls());
    }
};

}  // namespace bossfixture
