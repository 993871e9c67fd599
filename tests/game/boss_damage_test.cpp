// Shots against the boss, its death and the puffs of its death sequence.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "boss_fixture.h"
#include "game/game.h"

namespace {

using namespace game;

// The tests work on the game's global state. Each starts from a fresh reset with the boss at (145,
// 30) in the fighting phase, so a test sets just the values it depends on.
class BossDamage : public bossfixture::BossStage {
  protected:
    void SetUp() override {
        BossStage::SetUp();
        StartFight();
        // HitBossWithShots looks at the first rapidLevel slots, so with 1 only slot 0 counts.
        // Tests that use more slots raise it themselves.
        rapidLevel = 1;
    }
    // A shot of the given type in the slot, over the middle of the boss.
    static void ShotOnBoss(int slot, int32_t type) {
        // For the player's shots the last field, pattern, carries the shot type. The place is
        // worked out from the boss at the time of the call, so it still lands after MoveBoss.
        playerShots[slot] = Projectile{boss.x + 100, boss.y + 60, 0, 8, 1, 0, type};
    }
    // Reading the sounds uses up the recorded calls, so each call counts just the hits since the
    // last one. Any sound other than the hit fails the test.
    static int HitsSounded() {
        int n = 0;
        for (const std::string& s : SoundsPlayed()) {
            EXPECT_EQ(s, direct::Hit);
            n++;
        }
        return n;
    }
    // The boss's death in this frame, as HitBossWithShots brings it about.
    static void KillBoss() {
        // With one hit point left, the first of the shot's 55 tests is enough to kill.
        bossHp = 1;
        ShotOnBoss(0, ShotNormal);
        HitBossWithShots();
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(bossPhase, BossDying);
        // Drops the sound of the killing hit, so that later sound checks start with the death
        // sequence.
        replay::TakeCalls();
    }
};

struct HpCase {
    const char* name;
    int32_t hp;
    int32_t shotType;
    int shotsToKill;  // touching shots, one a frame
    int killTest;     // of the last shot's 55 tests
    int32_t finalHp;
};
void PrintTo(const HpCase& c, std::ostream* os) {
    *os << c.name;
}

class HitPoints : public BossDamage, public testing::WithParamInterface<HpCase> {};

TEST_P(HitPoints, EachTouchingShotCosts55TestsUntilTheBossDies) {
    const HpCase& c = GetParam();
    bossHp = c.hp;
    // An Ixion shot takes two points a test, so a full one costs 110 instead of 55.
    const int32_t perTest = c.shotType == ShotIxion ? 2 : 1;
    for (int shot = 1; shot <= c.shotsToKill; shot++) {
        // The hit before used up the shot, so the slot is filled again for every round.
        ShotOnBoss(0, c.shotType);
        // Cleared so that the check below shows this shot setting the flash, not an earlier one.
        boss.flash = 0;
        HitBossWithShots();
        const int hits = HitsSounded();
        EXPECT_EQ(playerShots[0].active, 0) << "shot " << shot;
        EXPECT_EQ(boss.flash, 1) << "shot " << shot;
        if (shot < c.shotsToKill) {
            ASSERT_EQ(hits, 55) << "shot " << shot;
            ASSERT_EQ(bossHp, c.hp - shot * 55 * perTest) << "shot " << shot;
            ASSERT_EQ(boss.alive, 1) << "shot " << shot;
            ASSERT_EQ(bossPhase, BossFighting) << "shot " << shot;
        } else {
            EXPECT_EQ(hits, c.killTest);
            EXPECT_EQ(bossHp, c.finalHp);
            EXPECT_EQ(boss.alive, 0);
            EXPECT_EQ(bossPhase, BossDying);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, HitPoints,
    testing::Values(HpCase{"Default", 20000, ShotNormal, 364, 35, 0},      // 363 x 55 leaves 35
                    HpCase{"DefaultIxion", 20000, ShotIxion, 182, 45, 0},  // 181 x 110 leaves 90
                    HpCase{"Bound", 20000, ShotBound1, 364, 35, 0},        // any other type
                    HpCase{"One", 1, ShotNormal, 1, 1, 0},                 // the first test
                    HpCase{"OneIxion", 1, ShotIxion, 1, 1, -1},            // one test, two points
                    HpCase{"ThreeIxion", 3, ShotIxion, 1, 2, -1},          // 3, 1, -1
                    HpCase{"TwoFullShots", 110, ShotNormal, 2, 55, 0}),    // the last test
    [](const testing::TestParamInfo<HpCase>& p) { return std::string(p.param.name); });

TEST_F(BossDamage, TwoShotsInOneFrameCostTwiceAsMuch) {
    for (int32_t type : {int32_t{ShotNormal}, int32_t{ShotIxion}}) {
        bossHp = 20000;
        rapidLevel = 2;
        ShotOnBoss(0, type);
        ShotOnBoss(1, type);
        HitBossWithShots();
        // Two shots make 110 tests: 20000 - 110 = 19890, or 20000 - 220 = 19780 for Ixion. The
        // sound count is 110 for both, since a sound goes with each test and not with each point.
        EXPECT_EQ(bossHp, type == ShotIxion ? 19780 : 19890);
        EXPECT_EQ(HitsSounded(), 110);
        EXPECT_EQ(playerShots[1].active, 0);
    }
}

TEST_F(BossDamage, NoShotIsTestedAfterTheDeath) {
    // The boss dies at test 30 of slot 0. Slot 2 lies over the boss and within rapidLevel, so only
    // the death can keep it from being used up.
    bossHp = 30;
    rapidLevel = 3;
    ShotOnBoss(0, ShotNormal);
    ShotOnBoss(2, ShotNormal);
    playerShots[1] = Projectile{10, 300, 0, 8, 1, 0, ShotNormal};  // in flight elsewhere
    HitBossWithShots();
    EXPECT_EQ(HitsSounded(), 30);
    EXPECT_EQ(bossHp, 0);
    EXPECT_EQ(playerShots[0].active, 0);
    EXPECT_EQ(playerShots[1].active, 1) << "shots fly on";
    EXPECT_EQ(playerShots[2].active, 1) << "not tested any more";
}

// Each shot over the boss is ruled out for a different reason: slot 0 is inactive, and slot 2 lies
// outside slots 0 and 1.
TEST_F(BossDamage, OnlyActiveShotsOfTheRapidSlotsAreTested) {
    bossHp = 20000;
    rapidLevel = 2;
    ShotOnBoss(0, ShotNormal);
    playerShots[0].active = 0;
    ShotOnBoss(2, ShotNormal);  // beyond rapidLevel
    HitBossWithShots();
    EXPECT_EQ(bossHp, 20000);
    EXPECT_EQ(playerShots[2].active, 1);
    EXPECT_EQ(HitsSounded(), 0);
}

struct TouchCase {
    int dx, dy;  // shot x, y minus boss x, y
    bool touches;
};
void PrintTo(const TouchCase& c, std::ostream* os) {
    *os << "dx" << c.dx << "dy" << c.dy;
}

class Touch : public BossDamage, public testing::WithParamInterface<TouchCase> {};

// The 2 x 16 shot against the 224 x 160 picture: touching when they share a pixel.
TEST_P(Touch, ShotAgainstTheBossPicture) {
    bossHp = 20000;
    // The second round repeats the case after 37 moves, to show that the touch test follows the
    // boss and not its starting place.
    for (int moved : {0, 1}) {
        if (moved != 0) {
            for (int frame = 0; frame < 37; frame++) MoveBoss();
            // A touching shot in the first round cost 55 points, so the count starts afresh.
            bossHp = 20000;
        }
        playerShots[0] =
            Projectile{boss.x + GetParam().dx, boss.y + GetParam().dy, 0, 8, 1, 0, ShotNormal};
        HitBossWithShots();
        EXPECT_EQ(bossHp, GetParam().touches ? 20000 - 55 : 20000) << "boss at " << boss.x;
        EXPECT_EQ(playerShots[0].active, GetParam().touches ? 0 : 1);
    }
}

// At dx -1 the shot covers columns -1 and 0, at dy -15 rows -15 to 0, so one pixel is shared. One
// step further out on either axis shares none.
INSTANTIATE_TEST_SUITE_P(Edges, Touch,
                         testing::Values(TouchCase{-1, -15, true},    // the top-left corner
                                         TouchCase{-2, 0, false},     // 2 left
                                         TouchCase{0, -16, false},    // 16 above
                                         TouchCase{223, 159, true},   // the bottom-right corner
                                         TouchCase{224, 0, false},    // past the right edge
                                         TouchCase{0, 160, false}));  // past the bottom edge

TEST_F(BossDamage, DeathStopsTheMountsAndClearsEveryBullet) {
    for (Projectile& b : enemyBullets) b = Projectile{300, 200, 1, 4, 1, 0, 1};
    playerShots[1] = Projectile{20, 300, 0, 8, 1, 0, ShotNormal};
    rapidLevel = 2;
    // Moves the boss off its starting place, so that a death that put it back there would be
    // noticed.
    for (int frame = 0; frame < 50; frame++) MoveBoss();
    const int32_t x = boss.x, y = boss.y;
    // These three get values that differ from those expected after the death, so the checks prove
    // that the death sets them.
    stateTimer = 77;
    gameLevel = 2;
    bossCounter = 2;

    KillBoss();

    EXPECT_EQ(boss.alive, 0);
    for (int i = 0; i < InvaderSlots; i++) EXPECT_EQ(invaders[i].alive, 0) << "entry " << i;
    for (int i = 0; i < EnemyBulletSlots; i++) EXPECT_EQ(enemyBullets[i].active, 0) << i;
    EXPECT_EQ(bossPhase, BossDying);
    EXPECT_EQ(bossCounter, 0);
    EXPECT_EQ(stateTimer, 20);
    EXPECT_EQ(gameLevel, 0);
    EXPECT_EQ(boss.x, x);
    EXPECT_EQ(boss.y, y);
    EXPECT_EQ(playerShots[1].active, 1);
    EXPECT_EQ(bossHp, 0);
}

// A bullet on the ship in the frame of the death vanishes before the ship is tested.
TEST_F(BossDamage, BulletsVanishBeforeTheShipIsTested) {
    playerX = 240.0;
    playerY = 430.0;
    const Projectile onShip{250, 430, 1, 4, 1, 0, 0};
    // A control round: without it, a bullet that misses the ship anyway would let the second half
    // pass.
    armor = 3;
    enemyBullets[5] = onShip;
    HitPlayerWithBullets();
    ASSERT_EQ(armor, 2) << "it would hit";

    armor = 3;
    playerFlash = 0;
    enemyBullets[5] = onShip;
    KillBoss();
    HitPlayerWithBullets();
    EXPECT_EQ(armor, 3);
    EXPECT_EQ(playerFlash, 0);
}

TEST_F(BossDamage, ThreeWavesOfPuffsThenTheFinalBlast) {
    for (int frame = 0; frame < 90; frame++) MoveBoss();
    for (Invader& e : invaders) e.anim = 10;
    KillBoss();
    const int32_t x = boss.x, y = boss.y;
    // A copy of the generator's state, advanced by the test's own draws. It must stay equal to
    // randState, which shows that the sequence draws twice a puff and at no other time.
    uint32_t draws = randState;

    int puff = 0;
    // Runs on past frame 512 to show that no further puff, sound or draw follows the final blast.
    for (int frame = 1; frame <= 600; frame++) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        const int32_t timerBefore = stateTimer;
        ExplodeBoss();
        const std::vector<std::string> sounds = SoundsPlayed();
        // The timer starts at 20 and is set to 3 by each puff, so puffs fall on frames 20, 23, 26
        // and so on. The last of the 165 comes at 20 + 3 x 164 = 512.
        const bool due = frame >= 20 && frame <= 512 && (frame - 20) % 3 == 0;
        if (!due) {
            ASSERT_TRUE(sounds.empty());
            ASSERT_EQ(randState, draws) << "no draw";
            ASSERT_EQ(stateTimer, timerBefore - 1);
            continue;
        }
        ASSERT_EQ(frame, 20 + 3 * puff);
        // The invader entries are used again for the puffs, 55 to a wave, so puff 55, counted from
        // 0, is back at entry 0.
        const Invader& e = invaders[puff % 55];
        ASSERT_EQ(e.anim, 1);
        ASSERT_EQ(e.alive, 0);
        // The x draw comes before the y draw, and swapping them would change both places. The
        // remainders keep the puff's corner within the 224 x 160 picture.
        const int px = direct::NextDraw(draws) % 224 + x;
        const int py = direct::NextDraw(draws) % 160 + y;
        ASSERT_EQ(e.x, px);
        ASSERT_EQ(e.y, py);
        ASSERT_EQ(randState, draws);
        ASSERT_EQ(stateTimer, 3);
        puff++;
        // During the death gameLevel counts full waves and bossCounter the puffs of the current
        // one: after puff 55 they are 1 and 0.
        ASSERT_EQ(gameLevel, puff / 55);
        ASSERT_EQ(bossCounter, puff % 55);
        if (puff < 165) {
            ASSERT_EQ(sounds, std::vector<std::string>{direct::Blast});
            ASSERT_EQ(bossPhase, BossDying);
        } else {
            EXPECT_EQ(frame, 512);
            EXPECT_EQ(sounds, (std::vector<std::string>{direct::Blast, "data/se/bom_last.wav"}));
            EXPECT_EQ(bossPhase, BossFinalBlast);
            EXPECT_EQ(boss.dirOrBlast, 0);
            EXPECT_EQ(gameLevel, 3);
        }
        // Later puffs leave the earlier ones to the drawing.
        if (puff > 1 && puff <= 55) {
            // puff is already counted up, so puff - 2 is the entry before the newest. Its anim
            // must still be 1, as ExplodeBoss does not advance it.
            ASSERT_EQ(invaders[puff - 2].anim, 1);
        }
    }
    EXPECT_EQ(puff, 165);
    EXPECT_EQ(boss.x, x);
    EXPECT_EQ(boss.y, y);
}

}  // namespace
