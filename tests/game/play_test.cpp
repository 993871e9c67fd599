// The play frame's end checks, the ship's loss, continues and the pause, by direct calls
// on a game set up as a new game and put into play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "game/game.h"
#include "kit/kit.h"
#include "screens_util.h"
#include "tools/replay/replay.h"

namespace {

using fixture::Only;
using replay::Json;
using screens::DirectPass;

// Brings the game straight to the play screen: SetUp resets the replay kit, loads the assets, runs
// the title's initialisation and then sets the fields that play needs. The tests change the game's
// globals, run a pass with DirectPass or call one game function, and read the same globals back,
// some also the kit calls of that pass. Since the globals outlive a pass, the table tests that run
// a frame call SetUp again for each row.
class PlayFrame : public ::testing::Test {
  protected:
    void SetUp() override {
        replay::ResetForTest(screens::Root());
        game::LoadAssets();
        game::InitTitle();
        game::LoadBackground("data/bg.png");
        // Set after InitTitle, so that these values hold whatever the title's initialisation
        // leaves in them.
        game::screenState = game::ScreenPlay;
        game::enemiesLeft = 55;
        game::frameCounter = 1;
        // Drops the calls made by the set-up, so that a test's list holds only those of its own
        // pass.
        replay::TakeCalls();
    }
};

// playerBlast is 10 with no explosion, runs from 1 to 8 during one, and at 8 the loss is handled.
// An armor of 0 starts it (10 to 1) or moves it on (4 to 5), while armor 2 leaves a 4 at 4. At 8
// armor no longer counts: continues goes from 0 to -1 and the timer is 500. A clear sets 255 and
// lifts armor from 0 to 1, but a loss in the same frame still ends with 500.
TEST_F(PlayFrame, EndChecks) {
    struct Row {
        const char* what;
        int enemiesLeft, armor, playerBlast, continues;
        // after the frame
        int screenState, stateTimer, armorAfter, blastAfter, continuesAfter;
    } rows[] = {
        {"cleared as the last armor point goes", 0, 0, 10, 3, 5, 255, 1, 10, 3},
        {"cleared while the ship explodes", 0, 0, 3, 3, 5, 255, 1, 3, 3},
        {"cleared as the explosion ends, no continue", 0, 0, 8, 0, 5, 500, 1, 8, -1},
        {"the last armor point goes: the explosion starts and is drawn", 55, 0, 10, 3, 4, 0, 0, 1,
         3},
        {"exploding", 55, 0, 4, 3, 4, 0, 0, 5, 3},
        {"the last step of the explosion is empty", 55, 0, 7, 3, 4, 0, 0, 8, 3},
        {"saved by armor, mid-explosion: nothing runs on", 55, 2, 4, 3, 4, 0, 2, 4, 3},
        {"exploded, no continue left: game over", 55, 0, 8, 0, 5, 500, 0, 8, -1},
        {"exploded with armor back in that frame: still lost", 55, 2, 8, 0, 5, 500, 2, 8, -1},
    };
    for (const Row& row : rows) {
        SetUp();
        // Starts at 0, so a 255 or 500 afterwards was set by this very pass.
        game::stateTimer = 0;
        game::enemiesLeft = row.enemiesLeft;
        game::armor = row.armor;
        game::playerBlast = row.playerBlast;
        game::continues = row.continues;
        std::vector<Json> calls = DirectPass();
        EXPECT_EQ(game::screenState, row.screenState) << row.what;
        EXPECT_EQ(game::stateTimer, row.stateTimer) << row.what;
        EXPECT_EQ(game::armor, row.armorAfter) << row.what;
        EXPECT_EQ(game::playerBlast, row.blastAfter) << row.what;
        EXPECT_EQ(game::continues, row.continuesAfter) << row.what;
        // Only a lost game stops the music, and never frees it.
        EXPECT_EQ(Only(calls, "StopSoundHandle").size(), row.continuesAfter < 0 ? 1u : 0u)
            << row.what;
        EXPECT_TRUE(Only(calls, "DeleteSoundHandle").empty()) << row.what;
    }
}

TEST_F(PlayFrame, ContinueRestoresSpeedAndArmorAndKeepsEverythingElse) {
    // Armor 0 with playerBlast 8 is a finished explosion, so a single pass takes the continue.
    game::armor = 0;
    game::playerBlast = 8;
    game::continues = 2;
    game::maxArmor = 5;
    game::savedSpeed = 3;
    game::speedLevel = 9;  // raised by items: lost at a continue
    game::score = 4321;
    game::stage = 7;
    game::rapidLevel = 6;
    game::chargeWait = 30;
    game::weaponLevel = 2;
    game::equipExp = 12;
    game::equip = 1;
    game::itemDropCount = 4;
    game::bossHp = 0;  // not the boss stage: left alone
    DirectPass();
    EXPECT_EQ(game::continues, 1);
    // Refilled from maxArmor, raised to 5 above so that it can't be mistaken for a fixed starting
    // value.
    EXPECT_EQ(game::armor, 5);
    EXPECT_EQ(game::speedLevel, 3);
    EXPECT_EQ(game::score, 4321u);
    EXPECT_EQ(game::stage, 7);
    EXPECT_EQ(game::maxArmor, 5);
    EXPECT_EQ(game::rapidLevel, 6);
    EXPECT_EQ(game::chargeWait, 30);
    EXPECT_EQ(game::weaponLevel, 2);
    EXPECT_EQ(game::equipExp, 12);
    EXPECT_EQ(game::equip, 1);
    EXPECT_EQ(game::itemDropCount, 4);
    EXPECT_EQ(game::running, 1);
    EXPECT_EQ(game::bossHp, 0);
    EXPECT_EQ(game::screenState, game::ScreenReady);
    EXPECT_EQ(game::stateTimer, 100);
    EXPECT_EQ(game::playerBlast, 10);
}

TEST_F(PlayFrame, ContinueOnTheBossStageGivesABeatenBossOneHitPoint) {
    struct Row {
        int bossHp, after;
    } rows[] = {{0, 1}, {-1, 1}, {1, 1}, {12345, 12345}};
    for (const Row& row : rows) {
        game::bossStage = 1;
        // One continue for each row, so the call takes the continue branch and not the game over.
        game::continues = 1;
        game::bossHp = row.bossHp;
        game::HandlePlayerDeath();
        EXPECT_EQ(game::bossHp, row.after) << row.bossHp;
        EXPECT_EQ(game::continues, 0);
    }
}

TEST_F(PlayFrame, ClearedAsTheExplosionEndsWithAContinueLeftTakesTheContinue) {
    game::enemiesLeft = 0;
    game::armor = 0;
    game::playerBlast = 8;
    game::continues = 1;
    DirectPass();
    EXPECT_EQ(game::continues, 0);
    // The continue's refill wins over the 1 point that a clear gives, and enemiesLeft stays 0, so
    // the clear itself is not undone.
    EXPECT_EQ(game::armor, 3);
    EXPECT_EQ(game::enemiesLeft, 0);
    EXPECT_EQ(game::screenState, game::ScreenReady);
}

TEST_F(PlayFrame, PausedFramesOnlyDrawAndReadThePauseKey) {
    game::running = 0;
    // In a running frame, armor 0 at playerBlast 10 would start the explosion and enemiesLeft 0
    // would end the stage; the pause must hold back both.
    game::armor = 0;
    game::playerBlast = 10;
    game::enemiesLeft = 0;
    game::frameCounter = 500;
    std::vector<Json> calls = DirectPass();
    EXPECT_EQ(game::playerBlast, 10);  // the end checks did not run
    EXPECT_EQ(game::screenState, game::ScreenPlay);
    // With no invaders left, 500 is past the stepping threshold, and a step would have reset the
    // counter to 0. The pass still counts itself, hence 501.
    EXPECT_EQ(game::frameCounter, 501);  // the formation did not step
    // The last draw call of the pass, so the text lies on top of the rest of the picture.
    EXPECT_EQ(screens::DrawCalls(calls).back()["args"][2], "ＰＡＵＳＥ");
    EXPECT_EQ(game::running, 0);
}

TEST_F(PlayFrame, AnExplosionRunsOutDuringAPauseAndIsHandledAfterIt) {
    game::armor = 0;
    game::playerBlast = 3;
    game::continues = 0;
    game::running = 0;
    // Five passes take playerBlast from 3 to 8; the other fifteen show that it stays there and
    // that no continue is spent while paused.
    for (int i = 0; i < 20; i++) DirectPass();
    EXPECT_EQ(game::playerBlast, 8);
    EXPECT_EQ(game::continues, 0);
    EXPECT_EQ(game::screenState, game::ScreenPlay);
    game::running = 1;
    DirectPass();
    EXPECT_EQ(game::continues, -1);
    EXPECT_EQ(game::screenState, game::ScreenStageEndFadeOut);
}

// A step needs frameCounter above enemiesLeft, not equal to it: with 55 left, 55 waits and 56
// steps. Fewer invaders therefore step more often, and a single one already steps at 2.
TEST_F(PlayFrame, FormationStepsWhenTheCounterPassesTheInvadersLeft) {
    struct Row {
        const char* what;
        int bossStage, running, frameCounter, enemiesLeft;
        bool steps;
    } rows[] = {
        {"55 left, counter 55", 0, 1, 55, 55, false},
        {"55 left, counter 56", 0, 1, 56, 55, true},
        {"1 left, counter 2", 0, 1, 2, 1, true},
        {"boss stage", 1, 1, 100, 1, false},
        {"paused", 0, 0, 100, 55, false},
    };
    for (const Row& row : rows) {
        SetUp();
        game::bossStage = static_cast<uint8_t>(row.bossStage);
        game::bossPhase = game::BossFighting;
        game::running = static_cast<uint8_t>(row.running);
        game::frameCounter = row.frameCounter;
        game::enemiesLeft = row.enemiesLeft;
        // Called directly because a full pass also adds 1 to the counter, which would blur the 0
        // that marks a step.
        game::UpdatePlay();
        EXPECT_EQ(game::frameCounter, row.steps ? 0 : row.frameCounter) << row.what;
    }
}

// The toggle looks for A among the fresh presses, so X pressed along with it doesn't matter, and A
// merely held down doesn't flip the pause again.
TEST_F(PlayFrame, APressOfAToggles) {
    struct Row {
        int running, pressed, held, after;
    } rows[] = {
        {1, game::KeyA, game::KeyA, 0},
        {0, game::KeyA, game::KeyA, 1},
        {0, game::KeyA | game::KeyX, game::KeyA | game::KeyX, 1},
        {1, 0, game::KeyA, 1},  // held from before: no fresh press
        {0, game::KeyX, game::KeyX, 0},
    };
    for (const Row& row : rows) {
        game::running = static_cast<uint8_t>(row.running);
        game::pressedKeys = row.pressed;
        game::heldKeys = row.held;
        game::TogglePause();
        EXPECT_EQ(game::running, row.after) << row.running << " " << row.pressed;
    }
}

// The frame runs to its end after a clear: drawn, and a press of A pauses.
TEST_F(PlayFrame, APressInTheFrameThatClearsTheStagePausesIt) {
    game::enemiesLeft = 0;
    game::pressedKeys = game::KeyA;
    std::vector<Json> calls = DirectPass();
    EXPECT_EQ(game::screenState, game::ScreenStageEndFadeOut);
    EXPECT_EQ(game::running, 0);
    EXPECT_EQ(screens::DrawCalls(calls).at(0)["args"], Json::parse(R"([0,0,"data/bg.png",1])"));
    // The fades run all the same.
    game::pressedKeys = 0;
    DirectPass();
    // The clear set the timer to 255 and one pass took 5 off it, although running is 0.
    EXPECT_EQ(game::stateTimer, 250);
}

}  // namespace
