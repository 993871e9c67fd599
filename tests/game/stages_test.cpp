// The difficulty curve and the music schedule over the thirty stages.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "direct_calls.h"
#include "game/game.h"
#include "kit/kit.h"

namespace {

using replay::Json;

// A new game on stage 1 with its first music loaded (not yet playing).
class StageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        direct::ResetWithSounds();
        game::stage = 1;
        game::enemyAttack = 2;
        game::gameLevel = 1;
        game::rowsRemoved = 0;
        game::bossStage = 0;
        game::bgmHandle = LoadSoundFile("data/bgm/bgm1.mp3");
        replay::TakeCalls();
    }

    // Clears the current stage: the next stage number, then its changes.
    static std::vector<Json> Advance() {
        game::stage += 1;
        game::AdvanceStage();
        return replay::TakeCalls();
    }
};

// A normal game, stage by stage.
const int attackByStage[31] = {
    0,                                     // (no stage 0)
    2, 3, 4, 5,  6,  7,  8,  9,  10, 11,   // stages 1 to 10
    4, 5, 6, 7,  8,  17, 18, 19, 20, 21,   // stages 11 to 20
    7, 8, 9, 10, 11, 27, 58, 10, 3,  200,  // stages 21 to 30
};

TEST_F(StageTest, EnemySettingsOverThirtyStages) {
    EXPECT_EQ(game::enemyAttack, attackByStage[1]);
    for (int s = 2; s <= 30; s++) {
        SCOPED_TRACE(testing::Message() << "stage " << s);
        Advance();
        ASSERT_EQ(game::stage, s);
        EXPECT_EQ(game::enemyAttack, attackByStage[s]);
        EXPECT_EQ(game::gameLevel, s <= 10 ? 1 : s <= 20 ? 2 : 3);
        // Three rows on stage 28, one on 29; on 30 the same variable is bossPhase.
        if (s < 30) {
            EXPECT_EQ(game::rowsRemoved, s == 28 ? 2 : s == 29 ? 4 : 0);
        }
        EXPECT_EQ(game::bossStage, s == 30 ? 1 : 0);
    }
    EXPECT_EQ(game::bossPhase, game::BossDescending);

    // Beating the boss reaches stage 31: one more bullet slot is all, held at 200.
    EXPECT_TRUE(Advance().empty());
    EXPECT_EQ(game::enemyAttack, 200);
    EXPECT_EQ(game::gameLevel, 3);
    EXPECT_EQ(game::bossStage, 1);
    EXPECT_EQ(game::bossPhase, game::BossDescending);
}

TEST_F(StageTest, HerculeModesGameLevelClimbsFromThree) {
    game::gameLevel = 3;
    for (int s = 2; s <= 29; s++) {
        Advance();
        EXPECT_EQ(game::gameLevel, s <= 10 ? 3 : s <= 20 ? 4 : 5) << "stage " << s;
    }
}

TEST_F(StageTest, TheMusicChangesOnItsSevenStages) {
    const std::map<int, std::string> music = {
        {6, "data/bgm/bgm2.mp3"},  {11, "data/bgm/bgm3.mp3"}, {16, "data/bgm/bgm4.mp3"},
        {21, "data/bgm/bgm5.mp3"}, {26, "data/bgm/bgm6.mp3"}, {28, "data/bgm/bgm8.mp3"},
        {30, "data/bgm/last.mp3"},
    };
    std::string playing = "data/bgm/bgm1.mp3";
    for (int s = 2; s <= 31; s++) {
        SCOPED_TRACE(testing::Message() << "stage " << s);
        const std::vector<Json> calls = Advance();
        const auto change = music.find(s);
        if (change == music.end()) {
            EXPECT_TRUE(calls.empty()) << Json(calls).dump();
            continue;
        }
        // The old piece stopped and freed, the new one loaded and looped from its start.
        ASSERT_EQ(calls.size(), 4u) << Json(calls).dump();
        EXPECT_EQ(calls[0]["call"], "StopSoundHandle");
        EXPECT_EQ(calls[0]["args"], Json::array({playing}));
        EXPECT_EQ(calls[1]["call"], "DeleteSoundHandle");
        EXPECT_EQ(calls[1]["args"], Json::array({playing}));
        EXPECT_EQ(calls[2]["call"], "LoadSoundFile");
        EXPECT_EQ(calls[2]["args"], Json::array({change->second}));
        EXPECT_EQ(calls[3]["call"], "PlaySoundHandle");
        EXPECT_EQ(calls[3]["args"], Json::array({change->second, PlayLooped, 1}));
        EXPECT_EQ(calls[3]["result"], 0);
        playing = change->second;
    }
}

TEST_F(StageTest, AtTwoHundredTheStageAdditionsStillApply) {
    game::enemyAttack = 200;  // chosen on the edit screen for stage 1
    std::map<int, int> seen;
    for (int s = 2; s <= 28; s++) {
        Advance();
        seen[s] = game::enemyAttack;
    }
    EXPECT_EQ(seen[10], 200);
    EXPECT_EQ(seen[11], 192);
    EXPECT_EQ(seen[15], 196);
    for (int s = 16; s <= 20; s++) EXPECT_EQ(seen[s], 205) << "stage " << s;
    EXPECT_EQ(seen[21], 190);
    EXPECT_EQ(seen[25], 194);
    EXPECT_EQ(seen[26], 210);
    EXPECT_EQ(seen[27], 240);
    EXPECT_EQ(seen[28], 10);
}

TEST_F(StageTest, EditScreenValuesGoWhereANormalGameNeverDoes) {
    // ENEMY'S ATTACK 0 for a game started at stage 10.
    game::stage = 10;
    game::enemyAttack = 0;
    Advance();
    EXPECT_EQ(game::enemyAttack, -7);
    Advance();
    EXPECT_EQ(game::enemyAttack, -6);

    // GAME LEVEL 5 for stage 1.
    SetUp();
    game::gameLevel = 5;
    std::map<int, int> level;
    for (int s = 2; s <= 21; s++) {
        Advance();
        level[s] = game::gameLevel;
    }
    EXPECT_EQ(level[10], 5);
    EXPECT_EQ(level[11], 6);
    EXPECT_EQ(level[20], 6);
    EXPECT_EQ(level[21], 7);
}

TEST_F(StageTest, AGameStartedAtStage28GetsOnlyTheLaterStagesChanges) {
    game::stage = 28;
    game::enemyAttack = 50;
    Advance();  // stage 29: one row, the first music plays on
    EXPECT_EQ(game::rowsRemoved, 4);
    EXPECT_EQ(game::enemyAttack, 3);
    EXPECT_EQ(game::bossStage, 0);
    const std::vector<Json> calls = Advance();  // stage 30: the boss
    EXPECT_EQ(game::bossStage, 1);
    EXPECT_EQ(game::bossPhase, game::BossDescending);
    EXPECT_EQ(game::enemyAttack, 200);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0]["args"], Json::array({"data/bgm/bgm1.mp3"}));
    EXPECT_EQ(calls[2]["args"], Json::array({"data/bgm/last.mp3"}));
}

}  // namespace
