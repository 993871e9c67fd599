// The boss's set-up, descent and movement, by direct calls on the game state.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "boss_fixture.h"
#include "game/game.h"

namespace {

using bossfixture::mountPlaces;
using namespace game;

// These tests write the game's global boss state by hand, call InitBoss, LowerBoss, MoveBoss or
// ResetBoss, and read the globals back. One call of LowerBoss or MoveBoss stands for one play
// frame, so loop counters are frame numbers. The gun mounts are the first seven entries of the
// invader table, and ExpectMountsBesideBoss checks them against the boss after each set-up or
// reset. The phase has to be set before InitBoss, since it decides whether the boss starts above
// the screen or at its fight place.
class BossMotion : public bossfixture::BossStage {};

// Every gun mount stands at its offset from the boss and holds its type's full fire timer.
void ExpectMountsBesideBoss(const char* when) {
    for (int i = 0; i < 7; i++) {
        SCOPED_TRACE(testing::Message() << when << ", mount " << i);
        const Invader& m = invaders[i];
        // The timing is looked up by the expected type, not the mount's own, so a wrong type
        // cannot bring its own matching timer and pass.
        const FireTiming& t = FireTable[mountPlaces[i].type];
        EXPECT_EQ(m.alive, 1);
        EXPECT_EQ(m.type, mountPlaces[i].type);
        EXPECT_EQ(m.x, boss.x + mountPlaces[i].x);
        EXPECT_EQ(m.y, boss.y + mountPlaces[i].y);
        EXPECT_EQ(m.fireWait, t.interval);
        EXPECT_EQ(m.fireInterval, t.interval);
        EXPECT_EQ(m.burstLeft, t.burst);
        EXPECT_EQ(m.burstSize, t.burst);
    }
}

TEST_F(BossMotion, SetUpForTheDescentPutsTheBossAboveTheScreen) {
    bossPhase = BossDescending;
    bossBob = 1;
    bossHp = 777;
    invaders[3].anim = 5;
    // A dead entry beyond the seven mounts, with a different number in each place, shows whether
    // the set-up touches the rest of the table.
    invaders[20] = Invader{1, 0, 11, 22, 3, 4, 5, 6, 7};
    boss.flash = 1;
    boss.dirOrBlast = 0;

    InitBoss();

    EXPECT_EQ(boss.alive, 1);
    EXPECT_EQ(boss.x, 145);
    EXPECT_EQ(boss.y, -160);
    EXPECT_EQ(boss.dirOrBlast, 1);
    EXPECT_EQ(boss.flash, 0);
    EXPECT_EQ(stateTimer, 200);
    EXPECT_EQ(enemyAttack, 200);
    EXPECT_EQ(bossCounter, 1);
    EXPECT_EQ(enemiesLeft, 1);
    ExpectMountsBesideBoss("descent");
    EXPECT_EQ(invaders[5].y, -110) << "the type-6 mount, 160 above its fight place";
    // Left as they were.
    EXPECT_EQ(bossPhase, BossDescending);
    EXPECT_EQ(bossBob, 1);
    EXPECT_EQ(bossHp, 777);
    EXPECT_EQ(invaders[3].anim, 5);
    EXPECT_EQ(invaders[20].x, 11);
    EXPECT_EQ(invaders[20].anim, 7);
    EXPECT_EQ(invaders[20].alive, 0);
}

TEST_F(BossMotion, SetUpForTheFightPutsTheBossAt145_30) {
    StartFight();
    EXPECT_EQ(boss.x, 145);
    EXPECT_EQ(boss.y, 30);
    EXPECT_EQ(stateTimer, 100);
    ExpectMountsBesideBoss("fight");
    // Written out as numbers so that the offset table is checked too: with the boss at 30, mount 2
    // at offset 110 stands at 140.
    const int fightY[7] = {80, 80, 140, 140, 100, 80, 100};
    for (int i = 0; i < 7; i++) EXPECT_EQ(invaders[i].y, fightY[i]) << "mount " << i;
    EXPECT_EQ(invaders[1].x, 335);
}

struct DescentCase {
    const char* name;
    uint8_t hercule;
    int lastFrame;  // the play frame that ends the descent
    // Frames between two steps once the first has been taken; the wait before the first is the
    // same in both modes.
    int stepFrames;
    int stepPixels;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const DescentCase& c, std::ostream* os) {
    *os << c.name;
}

class Descent : public bossfixture::BossStage, public testing::WithParamInterface<DescentCase> {};

TEST_P(Descent, WaitsThenStepsDownThenGoesToReady) {
    const DescentCase& c = GetParam();
    herculeMode = c.hercule;
    bossPhase = BossDescending;
    InitBoss();
    screenState = ScreenPlay;

    for (int frame = 1; frame < c.lastFrame; frame++) {
        // Integer division holds the count between steps. In the normal mode frames 200 to 205
        // give 1 step and frame 206 gives 2; in HERCULE each frame from 200 on adds one.
        LowerBoss();
        // Above the screen for 199 frames, the first step in the 200th.
        const int steps = frame < 200 ? 0 : 1 + (frame - 200) / c.stepFrames;
        ASSERT_EQ(boss.y, -160 + c.stepPixels * steps) << "frame " << frame;
        ASSERT_EQ(bossPhase, BossDescending) << "frame " << frame;
        ASSERT_EQ(screenState, ScreenPlay) << "frame " << frame;
        // -50 is the start height -160 plus this mount's offset of 110. Only the boss sinks here,
        // so the mounts are beside it again only after the last step sets them up anew.
        ASSERT_EQ(invaders[2].y, -50) << "the mounts stay put, frame " << frame;
    }
    // Both modes stand at 29 one frame before the end: 189 steps of 1, or 63 steps of 3, up from
    // -160.
    EXPECT_EQ(boss.y, 29);

    LowerBoss();
    EXPECT_EQ(bossPhase, BossFighting);
    EXPECT_EQ(screenState, ScreenReady);
    EXPECT_EQ(boss.y, 30) << "shown at 30 whatever the last step reached";
    EXPECT_EQ(boss.x, 145);
    EXPECT_EQ(stateTimer, 100);
    ExpectMountsBesideBoss("end of descent");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Descent,
    testing::Values(DescentCase{"Normal", 0, 1334, 6, 1},   // 190 steps of 1 ending at 30
                    DescentCase{"Hercule", 1, 263, 1, 3}),  // 64 steps of 3 ending at 32
    [](const testing::TestParamInfo<DescentCase>& p) { return std::string(p.param.name); });

TEST_F(BossMotion, FirstStepComesInThe200thFrame) {
    bossPhase = BossDescending;
    InitBoss();
    for (int frame = 1; frame <= 199; frame++) LowerBoss();
    EXPECT_EQ(boss.y, -160);
    LowerBoss();
    EXPECT_EQ(boss.y, -159);
    // The step reloads the timer with 6, so the next one comes in frame 206.
    EXPECT_EQ(stateTimer, 6);
}

// The extremes depend on the step because the boss moves by whole steps from 145 and turns only
// after passing a bound.
struct SweepCase {
    const char* name;
    uint8_t hercule;
    int32_t bossMode;
    int leftmost;
    int rightmost;
};
void PrintTo(const SweepCase& c, std::ostream* os) {
    *os << c.name;
}

class Sweep : public bossfixture::BossStage, public testing::WithParamInterface<SweepCase> {};

TEST_P(Sweep, ReachesTheExtremesOfItsStepAndCarriesTheMounts) {
    const SweepCase& c = GetParam();
    StartFight();
    herculeMode = c.hercule;
    bossMode = c.bossMode;
    invaders[30] = Invader{0, 0, 7, 9, 0, 0, 0, 0, 10};  // a dead entry moves along too

    int lo = boss.x, hi = boss.x;
    // At step 1 one crossing from 34 to 243 takes 209 frames, so 3000 frames hold several round
    // trips even for the slowest case.
    for (int frame = 1; frame <= 3000; frame++) {
        MoveBoss();
        lo = std::min(lo, boss.x);
        hi = std::max(hi, boss.x);
        for (int i = 0; i < 7; i++) {
            ASSERT_EQ(invaders[i].x - boss.x, mountPlaces[i].x) << "mount " << i;
            ASSERT_EQ(invaders[i].y - boss.y, mountPlaces[i].y) << "mount " << i;
        }
        // The dead entry began at x 7 with the boss at 145, so it has to keep its distance of
        // -138.
        ASSERT_EQ(invaders[30].x - boss.x, 7 - 145);
        ASSERT_EQ(boss.y, 30) << "bossBob 0";
    }
    EXPECT_EQ(lo, c.leftmost);
    EXPECT_EQ(hi, c.rightmost);
}

// With step 15 the boss goes 145, 160, ... 235, 250 and takes one more step to 265 before turning;
// on the way back it passes 40 and 25 and ends at 10. HERCULE changes the step for bossMode 0
// only, among the modes tried with it here.
INSTANTIATE_TEST_SUITE_P(
    Steps, Sweep,
    testing::Values(SweepCase{"Step1", 0, 0, 34, 243}, SweepCase{"Step3Hercule", 1, 0, 31, 247},
                    SweepCase{"Step5", 0, 1, 30, 250}, SweepCase{"Step10", 0, 2, 25, 255},
                    SweepCase{"Step10NotHercule3", 1, 2, 25, 255},
                    SweepCase{"Step15", 0, 3, 10, 265}, SweepCase{"Step15Hercule", 1, 3, 10, 265}),
    [](const testing::TestParamInfo<SweepCase>& p) { return std::string(p.param.name); });

TEST_F(BossMotion, TurnsOneStepPastEachBound) {
    StartFight();
    boss.x = 241;
    boss.dirOrBlast = 1;
    // Reaching 242 turns the boss, yet that frame's move still goes the old way, hence 243 before
    // it comes back. On the left the same happens at 35, giving 34.
    const int right[] = {242, 243, 242, 241};
    for (int x : right) {
        MoveBoss();
        EXPECT_EQ(boss.x, x);
    }
    boss.x = 36;
    boss.dirOrBlast = 0;
    const int left[] = {35, 34, 35, 36};
    for (int x : left) {
        MoveBoss();
        EXPECT_EQ(boss.x, x);
    }
}

TEST_F(BossMotion, BobsBetween12And62KeepingTheMountsBeside) {
    StartFight();
    bossBob = 1;
    int lo = boss.y, hi = boss.y;
    int sinking = 0;
    // A rise or fall of 50 pixels at 2 a frame takes 25 frames, so 500 frames cover the whole
    // range many times.
    for (int frame = 1; frame <= 500; frame++) {
        MoveBoss();
        lo = std::min(lo, boss.y);
        hi = std::max(hi, boss.y);
        if (bossBob == 2) sinking++;
        for (int i = 0; i < 7; i++) ASSERT_EQ(invaders[i].y - boss.y, mountPlaces[i].y);
    }
    EXPECT_EQ(lo, 12);
    EXPECT_EQ(hi, 62);
    EXPECT_GT(sinking, 0);
    // Rising from 30: 28, ..., 14; the turn at 14 and still reaches 12, then sinks.
    StartFight();
    // Set again because the loop above may have left it at 2, which is the sinking direction.
    bossBob = 1;
    for (int frame = 1; frame <= 8; frame++) MoveBoss();
    EXPECT_EQ(boss.y, 14);
    EXPECT_EQ(bossBob, 1);
    MoveBoss();
    EXPECT_EQ(boss.y, 12);
    EXPECT_EQ(bossBob, 2);
    MoveBoss();
    EXPECT_EQ(boss.y, 14);
}

TEST_F(BossMotion, WithoutBobTheHeightNeverChanges) {
    StartFight();
    bossBob = 0;
    for (int frame = 1; frame <= 500; frame++) {
        MoveBoss();
        ASSERT_EQ(boss.y, 30);
        for (int i = 0; i < 7; i++) ASSERT_EQ(invaders[i].y, 30 + mountPlaces[i].y);
    }
}

TEST_F(BossMotion, ResetDuringTheFightBringsTheBossBackWithItsHitPoints) {
    StartFight();
    bossBob = 1;
    bossHp = 5000;
    for (int frame = 1; frame <= 123; frame++) MoveBoss();
    // Spent timers, a part-used burst and a cleared counter give the reset something to restore;
    // untouched values would pass without it.
    invaders[0].fireWait = 3;
    invaders[4].burstLeft = 17;
    bossCounter = 0;
    // Kept from the run, since 123 moves can turn the bob; the reset must leave whichever
    // direction was in force.
    const int32_t bob = bossBob;

    ResetBoss();

    EXPECT_EQ(bossPhase, BossFighting);
    EXPECT_EQ(boss.alive, 1);
    EXPECT_EQ(boss.x, 145);
    EXPECT_EQ(boss.y, 30);
    EXPECT_EQ(boss.dirOrBlast, 1);
    EXPECT_EQ(stateTimer, 100);
    EXPECT_EQ(bossCounter, 1);
    EXPECT_EQ(bossHp, 5000);
    EXPECT_EQ(bossBob, bob);
    ExpectMountsBesideBoss("after the reset");
}

// A continue that meets the beaten boss blowing up (the ship's explosion ending in the
// first frames of the death sequence) takes up the fight again at (145, 30).
TEST_F(BossMotion, ResetAfterTheDefeatTakesUpTheFightAgain) {
    for (int32_t phase : {int32_t{BossDying}, int32_t{BossFinalBlast}}) {
        SCOPED_TRACE(testing::Message() << "bossPhase " << phase);
        StartFight();
        for (int frame = 1; frame <= 40; frame++) MoveBoss();
        // What the death left.
        boss.alive = 0;
        // One field serves two uses: the direction in the fight and the frame of the final
        // explosion. A leftover 4 must therefore become a direction again.
        boss.dirOrBlast = phase == BossFinalBlast ? 4 : 1;
        for (Invader& e : invaders) e.alive = 0;
        invaders[0].anim = 3;  // a puff under way
        invaders[9].anim = 8;  // one that has run out
        bossPhase = phase;
        bossCounter = 10;
        gameLevel = 0;
        stateTimer = 14;
        bossHp = 1;  // given back by the continue

        ResetBoss();

        EXPECT_EQ(bossPhase, BossFighting);
        EXPECT_EQ(boss.alive, 1);
        EXPECT_EQ(boss.x, 145);
        EXPECT_EQ(boss.y, 30);
        EXPECT_EQ(boss.dirOrBlast, 1);
        EXPECT_EQ(stateTimer, 100);
        EXPECT_EQ(bossCounter, 1);
        EXPECT_EQ(enemiesLeft, 1);
        EXPECT_EQ(enemyAttack, 200);
        EXPECT_EQ(bossHp, 1);
        ExpectMountsBesideBoss("after the continue");
        // InitBoss on its own leaves anim alone, so the reset has to set each entry to 10, the
        // idle value; otherwise the puff at 3 would carry over into the new fight.
        for (int i = 0; i < InvaderSlots; i++) EXPECT_EQ(invaders[i].anim, 10) << "entry " << i;
        for (int i = 7; i < InvaderSlots; i++) EXPECT_EQ(invaders[i].alive, 0) << "entry " << i;
    }
}

}  // namespace
