// Shared set-up for the unit tests of the ship, the formation and the enemy fire: a
// recording kit whose asset files all exist, the assets loaded, and the game state of
// the first play frame of a new game.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"
#include "tests/game/fixture.h"
#include "tools/replay/replay.h"

// The game's generator written out again, so that tests can say which draw went where.
struct RefRand {
    uint32_t state;
    int Next() { return fixture::NextDraw(state); }
};

class MarchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static const std::string root = fixture::AssetRoot("march");
        replay::ResetForTest(root);
        game::LoadAssets();
        // What a new game and its play-field reset leave, in the first frame of play.
        game::screenState = game::ScreenPlay;
        game::running = 1;
        game::playerX = 240.0;
        game::playerY = 430.0;
        game::speedLevel = game::savedSpeed = 3;
        game::chargeWait = 49;
        game::fireCooldown = 0;
        game::armor = game::maxArmor = 3;
        game::rapidLevel = 1;
        game::continues = 3;
        game::playerBlast = 10;
        game::equip = game::equipExp = game::weaponLevel = 0;
        game::enemyAttack = 2;
        game::gameLevel = 1;
        game::stage = 1;
        game::enemiesLeft = 55;
        game::rowsRemoved = 0;
        game::bossStage = 0;
        game::formationDir = 0;
        game::formationStep = game::savedFormationStep = 7;
        for (game::Invader& inv : game::invaders) {
            inv = game::Invader{};
            inv.anim = 10;
        }
        replay::TakeCalls();
    }

    // Kit calls since the last look, of one operation.
    static std::vector<replay::Json> CallsOf(const std::string& name) {
        std::vector<replay::Json> out;
        for (const replay::Json& line : replay::TakeCalls()) {
            if (line.value("call", "") == name) out.push_back(line);
        }
        return out;
    }

    static int ActiveBullets() {
        int n = 0;
        for (const game::Projectile& b : game::enemyBullets) n += b.active;
        return n;
    }
};
