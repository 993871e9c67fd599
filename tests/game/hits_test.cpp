// The ship's shots against the invaders and the enemy bullets against the ship.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "direct_calls.h"
#include "game/game.h"

namespace {

using direct::Blast;
using direct::Hit;
using direct::SoundsPlayed;
using Sounds = std::vector<std::string>;

// The game state lives in globals of namespace game, so the tests place pieces directly in its
// tables, call one hit function and read the globals back. Table-driven tests call SetUp again for
// each case, because a kill or a hit would otherwise carry over into the next one.
class HitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        direct::ResetWithSounds();
        // Shots take part only in slots below rapidLevel, and bullets only in slots below
        // enemyAttack. With 1 and 2 here, a test that uses shot slot 1 or bullet slot 2 has to
        // raise them first.
        game::rapidLevel = 1;
        game::enemyAttack = 2;
        game::enemiesLeft = 55;
        // Far enough from 0 that a single kill only lowers it to 4 and drops no item.
        game::itemDropCount = 5;
        game::armor = 3;
        game::maxArmor = 3;
        game::continues = 3;
        game::playerX = 240.0;
        game::playerY = 430.0;
        game::playerBlast = 10;
    }

    // An invader of the given type standing at (x, y).
    static game::Invader& PlaceInvader(int index, int type, int x, int y) {
        game::Invader& inv = game::invaders[index];
        inv.type = static_cast<int8_t>(type);
        inv.alive = 1;
        inv.x = x;
        inv.y = y;
        // A kill sets anim to 0, so starting from 10 lets a test tell a fresh explosion from an
        // untouched invader.
        inv.anim = 10;
        return inv;
    }

    // Returns the table entry itself, so the caller can change it after placing and see whether
    // the hit test cleared active. Fields not set here keep what they held before.
    static game::Projectile& PlaceShot(int slot, int x, int y, int pattern) {
        game::Projectile& shot = game::playerShots[slot];
        shot.active = 1;
        shot.x = x;
        shot.y = y;
        shot.pattern = pattern;
        return shot;
    }

    // The bullet counts only if slot is below enemyAttack; the default of 2 covers slots 0 and 1.
    static game::Projectile& PlaceBullet(int slot, int x, int y) {
        game::Projectile& bullet = game::enemyBullets[slot];
        bullet.active = 1;
        bullet.x = x;
        bullet.y = y;
        return bullet;
    }
};

// One table serves both directions, since the invader and the ship are both 32 x 16 and shots and
// bullets are both 2 x 16.
struct OffsetCase {
    int dx;
    int dy;
    bool hits;
};

// Offsets of a 2 x 16 shot or bullet from a 32 x 16 target: the two share a pixel exactly
// when -2 < dx < 32 and -16 < dy < 16.
const OffsetCase offsetCases[] = {
    {-1, 0, true},   {-2, 0, false},   {31, 0, true},   {32, 0, false},   {0, 15, true},
    {0, 16, false},  {0, -15, true},   {0, -16, false}, {-1, -15, true},  {31, 15, true},
    {32, 15, false}, {-2, -15, false}, {31, 16, false}, {-1, -16, false},
};

TEST_F(HitTest, ShotAgainstInvaderHitsWithinTheSpritesBounds) {
    for (const OffsetCase& c : offsetCases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
        // Without a fresh start the first hit would leave enemiesLeft at 54 and every later count
        // would be off.
        SetUp();
        game::Invader& inv = PlaceInvader(20, 0, 100, 100);
        PlaceShot(0, 100 + c.dx, 100 + c.dy, game::ShotNormal);
        game::HitInvadersWithShots();
        EXPECT_EQ(inv.alive, c.hits ? 0 : 1);
        EXPECT_EQ(game::enemiesLeft, c.hits ? 54 : 55);
    }
}

// The fraction in playerX makes the case dx 32 decisive: the bullet stands at 272, just outside a
// ship at 240, whose right bound is 272. A ship left at 240.9 or rounded to 241 would reach past
// 272 and be hit.
TEST_F(HitTest, BulletAgainstShipHitsWithinTheSpritesBoundsOfTheTruncatedShip) {
    for (const OffsetCase& c : offsetCases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
        SetUp();
        game::playerX = 240.9;  // counts as 240
        game::Projectile& bullet = PlaceBullet(0, 240 + c.dx, 430 + c.dy);
        game::HitPlayerWithBullets();
        EXPECT_EQ(game::armor, c.hits ? 2 : 3);
        EXPECT_EQ(bullet.active, c.hits ? 0 : 1);
    }
}

TEST(Overlap, BoundsAreStrictOnBothSides) {
    // The item's bounds: an 8 x 8 tile against the 32 x 16 ship.
    EXPECT_TRUE(game::Overlap(-7, -7, 0, 0, 8, 32, 8, 16));
    // The sizes go in as both widths, then both heights. Here -8 + 8 = 0 only touches the ship's
    // left edge, and touching shares no pixel.
    EXPECT_FALSE(game::Overlap(-8, 0, 0, 0, 8, 32, 8, 16));
    EXPECT_FALSE(game::Overlap(0, -8, 0, 0, 8, 32, 8, 16));
    EXPECT_TRUE(game::Overlap(31, 15, 0, 0, 8, 32, 8, 16));
    EXPECT_FALSE(game::Overlap(32, 0, 0, 0, 8, 32, 8, 16));
    EXPECT_FALSE(game::Overlap(0, 16, 0, 0, 8, 32, 8, 16));
    // Far-apart coordinates must not wrap round into a hit.
    EXPECT_FALSE(game::Overlap(2147483647, 0, -2147483647, 0, 2, 32, 16, 16));
    // The difference in x is -4294967294; cut to 32 bits it would read 2, which lies within -2 <
    // dx < 32 and would count as a hit.
    EXPECT_FALSE(game::Overlap(-2147483647, 0, 2147483647, 0, 2, 32, 16, 16));
}

// One kill by a single shot, with the score counted from 0.
struct KillCase {
    int type;
    int pattern;
    unsigned points;  // all the kill adds to the score
    bool shotFliesOn;
};

// The invader itself is worth 2, 4 or 6 points by type. A shot that is used up adds 5, so type 1
// gives 4 + 5 = 9, while an Ixion shot flies on and adds nothing, leaving 4.
const KillCase killCases[] = {
    {0, game::ShotNormal, 7, false},  {1, game::ShotNormal, 9, false},
    {2, game::ShotNormal, 11, false}, {0, game::ShotBound1, 7, false},
    {1, game::ShotStupid, 9, false},  {2, game::ShotBound2, 11, false},
    {0, game::ShotIxion, 2, true},    {1, game::ShotIxion, 4, true},
    {2, game::ShotIxion, 6, true},
};

TEST_F(HitTest, AKillScoresByTypeAndShotAndStartsTheExplosion) {
    for (const KillCase& c : killCases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " pattern " << c.pattern);
        SetUp();
        game::Invader& inv = PlaceInvader(7, c.type, 200, 60);
        // 10 px right of and 5 px below the invader's corner, well within its bounds, so only the
        // type and the pattern differ between cases.
        game::Projectile& shot = PlaceShot(0, 210, 65, c.pattern);
        game::HitInvadersWithShots();
        EXPECT_EQ(game::score, c.points);
        EXPECT_EQ(shot.active, c.shotFliesOn ? 1 : 0);
        EXPECT_EQ(inv.alive, 0);
        EXPECT_EQ(inv.anim, 0);
        EXPECT_EQ(game::enemiesLeft, 54);
        EXPECT_EQ(game::itemDropCount, 4);  // the kill counts towards the next item
        EXPECT_EQ(SoundsPlayed(replay::TakeCalls()), Sounds{Blast});
    }
}

// The five points have to be in the score before the kill's points are tested: 1990 + 5 = 1995,
// then + 6 = 2001. Tested without them, the score would be 1996, short of the extend at 2000.
TEST_F(HitTest, TheFivePointsOfAShotReachTheKillsHighScoreAndExtendTest) {
    game::score = 1990;  // + 5 + 6 passes 2000
    game::hiScore = 1995;
    PlaceInvader(0, 2, 100, 100);
    PlaceShot(0, 100, 100, game::ShotNormal);
    game::HitInvadersWithShots();
    EXPECT_EQ(game::score, 2001u);
    EXPECT_EQ(game::hiScore, 2001u);
    EXPECT_EQ(game::continues, 4);
    EXPECT_EQ(game::nextExtendScore, 3600u);
}

TEST_F(HitTest, AnIxionShotPiercesOneInvaderPerFrame) {
    // Two invaders of one column, one grid step (46 px) apart; the shot climbs past both.
    game::Invader& upper = PlaceInvader(0, 2, 100, 100);
    // The upper invader covers y 100 to 115 and the lower 146 to 161. The gap of 30 px is wider
    // than the shot is high, so one position can touch only one of them.
    game::Invader& lower = PlaceInvader(11, 1, 100, 146);
    game::Projectile& shot = PlaceShot(0, 110, 150, game::ShotIxion);
    game::HitInvadersWithShots();
    EXPECT_EQ(lower.alive, 0);
    EXPECT_EQ(upper.alive, 1);
    EXPECT_EQ(shot.active, 1);
    // The shot is moved by hand, as nothing here runs its flight. At y 110 it overlaps the upper
    // invader and is clear of the lower one.
    shot.y = 110;
    game::HitInvadersWithShots();
    EXPECT_EQ(upper.alive, 0);
    EXPECT_EQ(game::enemiesLeft, 53);
    EXPECT_EQ(game::score, 10u);  // 4 + 6, no shot points
}

TEST_F(HitTest, OnlyLivingInvadersAndActiveShotsInUseTakePart) {
    struct Case {
        const char* what;
        uint8_t alive;
        int anim;
        uint8_t shotActive;
        int slot;
        int rapid;
    };
    // Each row spoils one condition of a hit, apart from the last two. Those show that slot 1
    // counts once the level is 2, and that a level of 60 still reaches slot 49.
    const Case cases[] = {
        {"dead invader", 0, 10, 1, 0, 1},
        {"exploding invader", 0, 3, 1, 0, 1},
        {"finished explosion", 0, 8, 1, 0, 1},
        {"inactive shot", 1, 10, 0, 0, 1},
        {"shot beyond RAPID Lv", 1, 10, 1, 1, 1},
        {"shot within RAPID Lv", 1, 10, 1, 1, 2},
        {"RAPID Lv above the table", 1, 10, 1, 49, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        game::rapidLevel = c.rapid;
        game::Invader& inv = PlaceInvader(30, 0, 100, 100);
        inv.alive = c.alive;
        inv.anim = c.anim;
        // PlaceShot switches the shot on, so the case's own flag has to be written after it.
        PlaceShot(c.slot, 100, 100, game::ShotNormal).active = c.shotActive;
        game::HitInvadersWithShots();
        const bool hit = c.alive == 1 && c.shotActive == 1 && c.slot < c.rapid;
        EXPECT_EQ(game::enemiesLeft, hit ? 54 : 55);
        EXPECT_EQ(inv.anim, hit ? 0 : c.anim);
        EXPECT_EQ(SoundsPlayed(replay::TakeCalls()).size(), hit ? 1u : 0u);
    }
}

// The kill lowers enemiesLeft to 0 before the item countdown looks at it. In the other order the
// countdown would still see an invader left and go from 3 to 2.
TEST_F(HitTest, TheLastInvadersKillLeavesNoneBeforeTheItemCountdown) {
    game::enemiesLeft = 1;
    game::itemDropCount = 3;
    PlaceInvader(54, 0, 300, 200);
    PlaceShot(0, 300, 200, game::ShotNormal);
    game::HitInvadersWithShots();
    EXPECT_EQ(game::enemiesLeft, 0);
    EXPECT_EQ(game::itemDropCount, 3);  // not lowered: the stage is over
}

TEST_F(HitTest, ThreeBulletsInOneFrameWithTwoArmor) {
    game::armor = 2;
    for (int slot = 0; slot < 3; slot++) PlaceBullet(slot, 250 + slot, 432);
    // Raised from 2 so that the bullet in slot 2 is tested as well.
    game::enemyAttack = 3;
    game::HitPlayerWithBullets();
    EXPECT_EQ(game::armor, 0);
    EXPECT_EQ(game::playerFlash, 2);
    for (int slot = 0; slot < 3; slot++) EXPECT_EQ(game::enemyBullets[slot].active, 0);
    // 2 -> 1 -> 0 sound the hit only; the third, on no armor, the blast after it.
    EXPECT_EQ(SoundsPlayed(replay::TakeCalls()), (Sounds{Hit, Hit, Hit, Blast}));
}

// Armor stays at 0 instead of going negative, yet each bullet is still used up and sounds both the
// hit and the blast.
TEST_F(HitTest, BulletsGoOnHittingTheExplodingShip) {
    game::armor = 0;
    game::playerBlast = 4;
    PlaceBullet(0, 240, 430);
    PlaceBullet(1, 260, 420);
    game::HitPlayerWithBullets();
    EXPECT_EQ(game::armor, 0);
    EXPECT_EQ(game::enemyBullets[0].active, 0);
    EXPECT_EQ(game::enemyBullets[1].active, 0);
    EXPECT_EQ(SoundsPlayed(replay::TakeCalls()), (Sounds{Hit, Blast, Hit, Blast}));
}

TEST_F(HitTest, OnlyTheBulletSlotsInUseAreTested) {
    struct Case {
        int enemyAttack;
        int slot;
        uint8_t active;
        bool hits;
    };
    // An enemyAttack of 0 or below puts no slot in use, and one above 200 still tests slots 0 and
    // 199.
    const Case cases[] = {
        {1, 0, 1, true},  {1, 1, 1, false},    {0, 0, 1, false},    {-7, 0, 1, false},
        {2, 0, 0, false}, {200, 199, 1, true}, {240, 199, 1, true}, {240, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "enemyAttack " << c.enemyAttack << " slot " << c.slot);
        SetUp();
        game::enemyAttack = c.enemyAttack;
        PlaceBullet(c.slot, 250, 430).active = c.active;
        game::HitPlayerWithBullets();
        EXPECT_EQ(game::armor, c.hits ? 2 : 3);
        EXPECT_EQ(game::playerFlash, c.hits ? 2 : 0);
    }
}

}  // namespace
