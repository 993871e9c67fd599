// The boss's bullets: what each gun-mount type fires and how the patterns move.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "boss_fixture.h"
#include "game/game.h"

namespace {

using namespace game;

class BossBullets : public bossfixture::BossStage {
  protected:
    void SetUp() override {
        BossStage::SetUp();
        StartFight();
        playerX = 240.0;
        playerY = 430.0;
    }
    static int ActiveBullets() {
        int n = 0;
        for (const Projectile& b : enemyBullets) n += b.active != 0 ? 1 : 0;
        return n;
    }
};

struct MountCase {
    int mount;
    int x, y;  // the new bullet: 15 right of and 17 below the mount
    int speed;
    int pattern;
};
void PrintTo(const MountCase& c, std::ostream* os) {
    *os << "mount" << c.mount;
}

class MountBullet : public BossBullets, public testing::WithParamInterface<MountCase> {};

TEST_P(MountBullet, TakesItsTypesMovementWithoutADraw) {
    const MountCase& c = GetParam();
    enemyBullets[0].active = 1;  // the first free slot is taken
    const uint32_t drawsBefore = randState;
    SpawnBossBullet(c.mount);
    const Projectile& b = enemyBullets[1];
    EXPECT_EQ(b.active, 1);
    EXPECT_EQ(b.x, c.x);
    EXPECT_EQ(b.y, c.y);
    EXPECT_EQ(b.speed, c.speed);
    EXPECT_EQ(b.dx, 1);
    EXPECT_EQ(b.pattern, c.pattern);
    EXPECT_EQ(randState, drawsBefore);
    EXPECT_EQ(ActiveBullets(), 2);
}

INSTANTIATE_TEST_SUITE_P(Types, MountBullet,
                         testing::Values(MountCase{0, 160, 97, 4, 1},    // type 3, cycle at 1
                                         MountCase{1, 350, 97, 4, 1},    // type 3
                                         MountCase{2, 220, 157, 4, 3},   // type 4, slowed
                                         MountCase{3, 295, 157, 4, 3},   // type 4
                                         MountCase{4, 235, 117, 19, 0},  // type 5, fast
                                         MountCase{6, 285, 117, 19, 0}   // type 5
                                         ));

TEST_F(BossBullets, WingMountsShareThePatternCycle) {
    const int mounts[] = {0, 1, 1, 0, 0, 1, 0};
    const int patterns[] = {1, 2, 0, 1, 2, 0, 1};
    for (int i = 0; i < 7; i++) {
        SpawnBossBullet(mounts[i]);
        EXPECT_EQ(enemyBullets[i].pattern, patterns[i]) << "bullet " << i;
    }
    EXPECT_EQ(bossCounter, 2);
}

TEST_F(BossBullets, LostShotLeavesTheCycleWhereItWas) {
    SpawnBossBullet(0);
    EXPECT_EQ(enemyBullets[0].pattern, 1);
    for (Projectile& b : enemyBullets) b.active = 1;
    const Projectile before = enemyBullets[57];
    const uint32_t drawsBefore = randState;
    SpawnBossBullet(1);
    SpawnBossBullet(5);  // the type-6 mount draws nothing either
    EXPECT_EQ(bossCounter, 2);
    EXPECT_EQ(randState, drawsBefore);
    EXPECT_EQ(enemyBullets[57].x, before.x);

    enemyBullets[57].active = 0;
    SpawnBossBullet(1);
    EXPECT_EQ(enemyBullets[57].active, 1);
    EXPECT_EQ(enemyBullets[57].pattern, 2) << "the pattern the lost shot would have had";
}

TEST_F(BossBullets, OnlyTheLeadingEnemyAttackSlotsAreUsed) {
    enemyAttack = 3;
    enemyBullets[0].active = 1;
    enemyBullets[2].active = 1;
    SpawnBossBullet(4);
    EXPECT_EQ(enemyBullets[1].active, 1);
    SpawnBossBullet(4);
    EXPECT_EQ(ActiveBullets(), 3) << "slot 3 is free but not in use";

    // Moves stop at the same bound.
    enemyBullets[3] = Projectile{100, 100, 1, 4, 1, 0, 0};
    MoveBossBullets();
    EXPECT_EQ(enemyBullets[3].y, 100);
    EXPECT_EQ(enemyBullets[1].y, 117 + 19);

    // Never past the table's end, whatever the setting.
    enemyAttack = 240;
    for (Projectile& b : enemyBullets) b = Projectile{100, 100, 1, 4, 1, 0, 0};
    SpawnBossBullet(4);
    MoveBossBullets();
    EXPECT_EQ(enemyBullets[199].y, 104);

    // None at all with 0.
    enemyAttack = 0;
    for (Projectile& b : enemyBullets) b.active = 0;
    SpawnBossBullet(4);
    EXPECT_EQ(ActiveBullets(), 0);
}

struct AimCase {
    double playerX;
    int pattern;  // 7 drifts right, 6 left
};
void PrintTo(const AimCase& c, std::ostream* os) {
    *os << "playerX=" << c.playerX;
}

class Aim : public BossBullets, public testing::WithParamInterface<AimCase> {};

// The centre mount aims by the point 95 right of the boss's left edge, compared as a
// double with the ship's x; its sideways step is drawn from rand.
TEST_P(Aim, ByTheShipsSideOfTheBoss) {
    playerX = GetParam().playerX;
    uint32_t expected = randState;
    const int dx = direct::NextDraw(expected) % 5 + 1;
    SpawnBossBullet(5);
    const Projectile& b = enemyBullets[0];
    EXPECT_EQ(b.pattern, GetParam().pattern);
    EXPECT_EQ(b.dx, dx);
    EXPECT_EQ(randState, expected) << "one draw";
    EXPECT_EQ(b.x, 255);
    EXPECT_EQ(b.y, 97);
    EXPECT_EQ(b.speed, 4);
}

INSTANTIATE_TEST_SUITE_P(Sides, Aim,
                         testing::Values(AimCase{240.0, 6},   // exactly boss.x + 95: left
                                         AimCase{240.5, 7},   // compared untruncated
                                         AimCase{239.99, 6},  // just left of it
                                         AimCase{448.0, 7},   // far right
                                         AimCase{35.0, 6}));  // far left

TEST_F(BossBullets, AimFollowsTheBoss) {
    for (int frame = 0; frame < 60; frame++) MoveBoss();  // x 205
    ASSERT_EQ(boss.x, 205);
    playerX = 300.0;
    SpawnBossBullet(5);
    EXPECT_EQ(enemyBullets[0].pattern, 6);
    EXPECT_EQ(enemyBullets[0].x, 315);
    playerX = 300.5;
    SpawnBossBullet(5);
    EXPECT_EQ(enemyBullets[1].pattern, 7);
}

TEST_F(BossBullets, AimedBulletTurnsOnItsFirstMoveWithAWiderStep) {
    for (int i = 0; i < 20; i++) {
        playerX = i % 2 == 0 ? 448.0 : 35.0;
        enemyBullets[0].active = 0;
        SpawnBossBullet(5);
        const int dx = enemyBullets[0].dx;
        ASSERT_GE(dx, 1);
        ASSERT_LE(dx, 5);
        MoveBossBullets();
        EXPECT_EQ(enemyBullets[0].x, 255) << "no sideways move yet";
        EXPECT_EQ(enemyBullets[0].y, 101);
        EXPECT_EQ(enemyBullets[0].pattern, i % 2 == 0 ? 1 : 2);
        EXPECT_EQ(enemyBullets[0].dx, dx + 2);
        MoveBossBullets();
        EXPECT_EQ(enemyBullets[0].x, i % 2 == 0 ? 255 + dx + 2 : 255 - dx - 2);
    }
}

struct MoveCase {
    const char* name;
    Projectile before;
    int x, y, dx, pattern;  // after one move
    int active;
};
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class BulletMove : public BossBullets, public testing::WithParamInterface<MoveCase> {};

TEST_P(BulletMove, OneFrame) {
    const MoveCase& c = GetParam();
    enemyBullets[7] = c.before;
    MoveBossBullets();
    const Projectile& b = enemyBullets[7];
    EXPECT_EQ(b.x, c.x);
    EXPECT_EQ(b.y, c.y);
    EXPECT_EQ(b.dx, c.dx);
    EXPECT_EQ(b.pattern, c.pattern);
    EXPECT_EQ(b.active, c.active);
    EXPECT_EQ(b.speed, c.before.speed);
}

// Projectile fields: x, y, dx, speed, active, kind, pattern.
INSTANTIATE_TEST_SUITE_P(
    Patterns, BulletMove,
    testing::Values(MoveCase{"Straight", {200, 100, 3, 4, 1, 0, 0}, 200, 104, 3, 0, 1},
                    MoveCase{"Fast", {200, 100, 1, 19, 1, 0, 0}, 200, 119, 1, 0, 1},
                    MoveCase{"RightDrift", {300, 100, 2, 4, 1, 0, 1}, 302, 104, 2, 1, 1},
                    MoveCase{"RightTurnAt475", {474, 100, 1, 4, 1, 0, 1}, 475, 104, 1, 2, 1},
                    MoveCase{"RightBefore475", {473, 100, 1, 4, 1, 0, 1}, 474, 104, 1, 1, 1},
                    MoveCase{"RightPast475", {472, 100, 7, 4, 1, 0, 1}, 479, 104, 7, 2, 1},
                    MoveCase{"LeftDrift", {300, 100, 2, 4, 1, 0, 2}, 298, 104, 2, 2, 1},
                    MoveCase{"LeftTurnAt35", {36, 100, 1, 4, 1, 0, 2}, 35, 104, 1, 1, 1},
                    MoveCase{"LeftBefore35", {37, 100, 1, 4, 1, 0, 2}, 36, 104, 1, 2, 1},
                    MoveCase{"LeftPast35", {38, 100, 7, 4, 1, 0, 2}, 31, 104, 7, 1, 1},
                    MoveCase{"Slowed", {220, 157, 1, 4, 1, 0, 3}, 220, 158, 1, 3, 1},
                    MoveCase{"Pattern4", {200, 100, 1, 4, 1, 0, 4}, 200, 104, 1, 4, 1},
                    MoveCase{"Pattern5", {200, 100, 1, 4, 1, 0, 5}, 200, 104, 1, 5, 1},
                    MoveCase{"AimedLeft", {255, 97, 3, 4, 1, 0, 6}, 255, 101, 5, 2, 1},
                    MoveCase{"AimedRight", {255, 97, 3, 4, 1, 0, 7}, 255, 101, 5, 1, 1},
                    MoveCase{"OtherPattern", {200, 100, 1, 4, 1, 0, 9}, 200, 104, 1, 9, 1},
                    MoveCase{"StaysAt444", {200, 440, 1, 4, 1, 0, 0}, 200, 444, 1, 0, 1},
                    MoveCase{"GoneAt445", {200, 441, 1, 4, 1, 0, 0}, 200, 445, 1, 0, 0},
                    MoveCase{"SlowedGoneAt445", {200, 444, 1, 4, 1, 0, 3}, 200, 445, 1, 3, 0},
                    MoveCase{
                        "DriftingGoneAtTheBottom", {474, 441, 1, 4, 1, 0, 1}, 475, 445, 1, 2, 0},
                    MoveCase{"Inactive", {200, 100, 1, 4, 0, 0, 1}, 200, 100, 1, 1, 0}),
    [](const testing::TestParamInfo<MoveCase>& p) { return std::string(p.param.name); });

TEST_F(BossBullets, SlowBulletFallsOnePixelAFrame) {
    SpawnBossBullet(2);
    ASSERT_EQ(enemyBullets[0].y, 157) << "mount at y 140";
    for (int frame = 1; frame <= 287; frame++) {
        MoveBossBullets();
        ASSERT_EQ(enemyBullets[0].y, 157 + frame);
        ASSERT_EQ(enemyBullets[0].active, 1);
    }
    MoveBossBullets();
    EXPECT_EQ(enemyBullets[0].active, 0) << "y 445";
}

// The gun mounts' fire timetable, from the first frame of the fight.
class FireTimetable : public BossBullets {
  protected:
    // The fight frames (from 1) in which each mount fired, up to the given frame, with the
    // generator's state at the start of each frame.
    void Run(int frames) {
        for (int frame = 1; frame <= frames; frame++) {
            stateAt.push_back(randState);
            int32_t before[7];
            for (int i = 0; i < 7; i++) before[i] = invaders[i].burstLeft;
            MoveBoss();
            UpdateBossFire();
            MoveBossBullets();
            for (int i = 0; i < 7; i++) {
                if (invaders[i].burstLeft == before[i] - 1) shots[i].push_back(frame);
            }
        }
    }
    std::vector<int> shots[7];
    std::vector<uint32_t> stateAt;  // stateAt[f - 1]: before frame f
};

TEST_F(FireTimetable, EachMountTypeKeepsItsRhythm) {
    Run(700);
    // Type 3: from frame 11 one every 10, 50 to a burst, the next 2 frames after the 50th.
    std::vector<int> wing;
    for (int k = 0; k < 50; k++) wing.push_back(11 + 10 * k);  // ... 501
    for (int k = 0; k < 20; k++) wing.push_back(503 + 10 * k);
    wing.resize(std::count_if(wing.begin(), wing.end(), [](int f) { return f <= 700; }));
    EXPECT_EQ(shots[0], wing);
    EXPECT_EQ(shots[1], wing);
    // Type 4: from frame 31 one every 30.
    std::vector<int> lower;
    for (int f = 31; f <= 700; f += 30) lower.push_back(f);
    EXPECT_EQ(shots[2], lower);
    EXPECT_EQ(shots[3], lower);
    // Type 6: frames 2 to 9, then 2 + r after the 8th, r drawn in frame 10 (after the eight
    // draws of its bullets' steps, nothing else drawing before it).
    {
        uint32_t s = stateAt[10 - 1];
        const int r = direct::NextDraw(s) % 200;
        ASSERT_GE(shots[5].size(), 9u);
        for (int k = 0; k < 8; k++) EXPECT_EQ(shots[5][k], 2 + k);
        EXPECT_EQ(shots[5][8], 9 + 2 + r);
    }
    // Type 5: frames 2 to 101, then 2 + r after the 100th; mount 4 draws first in frame 102.
    {
        uint32_t s = stateAt[102 - 1];
        const int r = direct::NextDraw(s) % 500;
        ASSERT_GE(shots[4].size(), 101u) << "r is below 500, so it comes by frame 602";
        for (int k = 0; k < 100; k++) EXPECT_EQ(shots[4][k], 2 + k);
        EXPECT_EQ(shots[4][100], 101 + 2 + r);
        for (int k = 0; k < 100; k++) EXPECT_EQ(shots[6][k], 2 + k);
    }
}

}  // namespace
