// The boss's bullets: what each gun-mount type fires and how the patterns move.
#include <gtest/gtest.h>

#include <ostream>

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

}  // namespace
