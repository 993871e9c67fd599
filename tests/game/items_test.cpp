// Power-up items, the score and the extends.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "direct_calls.h"
#include "game/game.h"

namespace {

using direct::NextDraw;
using direct::SoundsPlayed;
using direct::Upgrade;
using Sounds = std::vector<std::string>;

// A game in progress on a normal stage, with the values of a new game.
class ItemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        direct::ResetWithSounds();
        game::itemDropCount = 5;
        game::enemiesLeft = 55;
        game::continues = 3;
        game::speedLevel = game::savedSpeed = 3;
        // This value improves downwards: a charge item lowers it by one, and its limit is 0.
        game::chargeWait = 49;
        game::armor = game::maxArmor = 3;
        game::rapidLevel = 1;
        game::playerX = 240.0;
        game::playerY = 430.0;
    }

    // Kills until an item appears; the number of kills it took, or -1 after 100.
    static int KillsUntilItem(int slot) {
        // The given slot must be empty at the start, or the first kill is returned at once. Each
        // round lowers enemiesLeft before counting, as a real kill does. The countdown stops once
        // enemiesLeft is 0, so from 55 there is room for 54 counted kills.
        for (int kills = 1; kills <= 100; kills++) {
            game::enemiesLeft -= 1;
            game::CountKillForItem();
            if (game::items[slot].active == 1) return kills;
        }
        return -1;
    }

    // Which of the six kinds raised its value, from armor 2 of 3 and the other values
    // of SetUp; 1 for the kind that did.
    static std::vector<int> RaisedKinds() {
        // The entries stand in the order of the kind numbers, because OnlyKind indexes by kind. An
        // armor-up raises both armor and maximum, so the repair entry subtracts the maximum's
        // rise: armor 3 of 4 gives 1 for armor-up and (3 - 2) - 1 = 0 for repair.
        return {game::rapidLevel - 1,  game::maxArmor - 3,
                49 - game::chargeWait, (game::armor - 2) - (game::maxArmor - 3),
                game::equipExp,        game::speedLevel - 3};
    }

    // The expected counterpart of RaisedKinds: comparing the two also proves that the other five
    // values stayed put.
    static std::vector<int> OnlyKind(int kind) {
        std::vector<int> raised(6, 0);
        raised[static_cast<size_t>(kind)] = 1;
        return raised;
    }

    // Overwrites whatever the slot held, and the returned reference shows when the game clears
    // active.
    static game::Projectile& PlaceItem(int slot, int x, int y, int kind) {
        game::Projectile& item = game::items[slot];
        item.active = 1;
        item.x = x;
        item.y = y;
        item.kind = static_cast<int8_t>(kind);
        return item;
    }
};

TEST_F(ItemTest, TheFirstItemComesWithTheFifthKillAtARandomPlace) {
    EXPECT_EQ(KillsUntilItem(0), 5);
    // The test runs its own copy of the random state from the same start, 1, and draws in the
    // order the game must use: x, kind, countdown. Swapping two draws in the game would change the
    // values even if their number stayed the same.
    uint32_t draws = 1;
    const int x = NextDraw(draws) % 400 + 40;
    const int kind = NextDraw(draws) % 6;
    const int countdown = NextDraw(draws) % 2 + 3;
    const game::Projectile& item = game::items[0];
    EXPECT_EQ(item.x, x);
    EXPECT_EQ(item.y, 0);
    EXPECT_EQ(item.kind, kind);
    EXPECT_EQ(game::itemDropCount, countdown);
    EXPECT_EQ(game::randState, draws);  // x, kind, countdown: three draws, no more
}

TEST_F(ItemTest, LaterItemsFollowThreeOrFourKillsApart) {
    uint32_t draws = 1;
    ASSERT_EQ(KillsUntilItem(0), 5);
    for (int slot = 1; slot < 6; slot++) {
        SCOPED_TRACE(slot);
        NextDraw(draws);
        NextDraw(draws);
        // The countdown drawn with one item sets the distance to the next, so the third draw of
        // slot 0's item gives the kills until slot 1's. The two draws before it, for x and kind,
        // are only skipped.
        const int countdown = NextDraw(draws) % 2 + 3;
        EXPECT_EQ(KillsUntilItem(slot), countdown);
    }
}

// The first item still comes with the fifth kill, since that countdown is set by SetUp; the 25
// applies from the first drop on. The random state is compared before the second item, which would
// draw again.
TEST_F(ItemTest, InHerculeModeItemsFallTwentyFiveKillsApartWithoutADraw) {
    game::herculeMode = 1;
    ASSERT_EQ(KillsUntilItem(0), 5);
    uint32_t draws = 1;
    NextDraw(draws);
    NextDraw(draws);
    EXPECT_EQ(game::randState, draws);  // x and kind only
    EXPECT_EQ(game::itemDropCount, 25);
    EXPECT_EQ(KillsUntilItem(1), 25);
}

TEST_F(ItemTest, TheStagesLastKillDoesNotCountDown) {
    game::itemDropCount = 1;
    game::enemiesLeft = 0;  // already lowered by the kill
    game::CountKillForItem();
    EXPECT_EQ(game::itemDropCount, 1);
    EXPECT_EQ(game::items[0].active, 0);
    EXPECT_EQ(game::randState, 1u);
}

// Lowering the countdown and dropping the item are separate steps. With enemiesLeft at 0 only the
// lowering is skipped, so a countdown already at 0 still drops its item.
TEST_F(ItemTest, ACountdownLeftAtZeroGivesAnItemEvenForTheStagesLastKill) {
    game::itemDropCount = 0;
    game::enemiesLeft = 0;
    game::CountKillForItem();
    EXPECT_EQ(game::items[0].active, 1);
    // The new countdown is 3 or 4 depending on the draw, so only the lower bound is checked.
    EXPECT_GE(game::itemDropCount, 3);
}

TEST_F(ItemTest, AFullTableGivesNoItemAndDrawsNothingUntilASlotIsFree) {
    for (int slot = 0; slot < 10; slot++) PlaceItem(slot, 100, 10 * slot, game::ItemRapid);
    game::itemDropCount = 1;
    game::CountKillForItem();
    // The countdown waits at 0 and does not go below it, which is what lets the next kill try
    // again.
    EXPECT_EQ(game::itemDropCount, 0);
    EXPECT_EQ(game::randState, 1u);
    game::CountKillForItem();  // tries again with the countdown at 0
    EXPECT_EQ(game::itemDropCount, 0);
    EXPECT_EQ(game::randState, 1u);

    game::items[6].active = 0;
    game::CountKillForItem();
    EXPECT_EQ(game::items[6].active, 1);
    // The old item in this slot stood at y 60, so 0 shows that a new one was put there and not the
    // old one switched back on.
    EXPECT_EQ(game::items[6].y, 0);
    EXPECT_GE(game::itemDropCount, 3);
}

TEST_F(ItemTest, AnItemFallsFourPixelsAFrameAndIsLostBelow444) {
    game::Projectile& item = PlaceItem(3, 100, 0, game::ItemSpeed);  // clear of the ship
    // 111 steps of 4 px end exactly at 444, the last height at which an item stays active. The
    // next step would take it to 448.
    for (int frame = 1; frame <= 111; frame++) game::MoveItems();
    EXPECT_EQ(item.y, 444);
    EXPECT_EQ(item.x, 100);
    EXPECT_EQ(item.active, 1);
    game::MoveItems();
    EXPECT_EQ(item.active, 0);
}

// An 8 px tile first shares a row with the ship at y 430 when its top is at 424: 424 + 8 = 432 is
// past 430, while 420 + 8 = 428 is not. That is 106 steps of 4 px.
TEST_F(ItemTest, AFallingItemIsCollectedOnlyFromY424To444) {
    // Under the ship from the start: collected in the frame it reaches y 424.
    game::Projectile& item = PlaceItem(0, 250, 0, game::ItemRapid);
    int frame = 0;
    // The cap ends the loop should the item neither be collected nor lost.
    while (item.active == 1 && frame < 200) {
        // Items move before they are collected, so an item that has just passed 444 is gone before
        // the ship is compared with it.
        game::MoveItems();
        game::CollectItems();
        frame++;
    }
    EXPECT_EQ(frame, 106);
    EXPECT_EQ(item.y, 424);
    EXPECT_EQ(game::rapidLevel, 2);

    // Away until it has fallen further, the ship then moves under it: still collected
    // up to y 444.
    for (int late = 1; late <= 5; late++) {
        SCOPED_TRACE(testing::Message() << "y " << 424 + 4 * late);
        SetUp();
        // The ship then covers x 35 to 66, clear of the item at 250, so the item falls past 424
        // without being taken.
        game::playerX = 35.0;
        game::Projectile& falling = PlaceItem(0, 250, 0, game::ItemRapid);
        while (falling.y < 424 + 4 * late) {
            game::MoveItems();
            game::CollectItems();
        }
        // Makes sure the item is still falling, so that the collection below is due to the ship's
        // move alone.
        ASSERT_EQ(falling.active, 1);
        game::playerX = 240.0;
        game::CollectItems();
        EXPECT_EQ(falling.active, 0);
        EXPECT_EQ(game::rapidLevel, 2);
    }

    // The step after 444 takes it away before the ship can reach it.
    SetUp();
    // At 444 the tile is still within the ship's rows, 430 to 445, so it could be collected if it
    // were not moved first.
    game::Projectile& last = PlaceItem(0, 250, 444, game::ItemRapid);
    game::MoveItems();
    game::CollectItems();
    EXPECT_EQ(last.active, 0);
    EXPECT_EQ(game::rapidLevel, 1);
    // One step before 424 it is still out of reach.
    PlaceItem(0, 250, 420, game::ItemRapid);
    game::CollectItems();
    EXPECT_EQ(game::rapidLevel, 1);
}

TEST_F(ItemTest, CollectionNeedsTheTilesToShareAPixelWithTheTruncatedShip) {
    struct Case {
        int dx;
        int dy;
        bool collected;
    };
    // Each side is tested at the last offset that shares a pixel and the first that does not. With
    // dx 32 the item stands at 272, which a ship at 240.9 would still reach if its fraction
    // counted.
    const Case cases[] = {
        {-7, 0, true}, {-8, 0, false}, {31, 0, true}, {32, 0, false},
        {0, -7, true}, {0, -8, false}, {0, 15, true}, {0, 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
        SetUp();
        game::playerX = 240.9;  // counts as 240
        const game::Projectile& item = PlaceItem(0, 240 + c.dx, 430 + c.dy, game::ItemRapid);
        game::CollectItems();
        EXPECT_EQ(item.active, c.collected ? 0 : 1);
        EXPECT_EQ(game::score, c.collected ? 1u : 0u);
    }
}

TEST_F(ItemTest, TwoItemsCollectedInOneFrameApplyInSlotOrder) {
    // Repair first fills the armor, so the armor-up after it is at its limit.
    game::maxArmor = 14;
    // The total tells the order. Repair first makes the armor 14 of 14, and the armor-up at its
    // limit then gives 101: 1 + 101 = 102. The other way round, the armor-up would repair for 1
    // point and the repair would find everything full for 51, making 52.
    game::armor = 13;
    PlaceItem(0, 250, 430, game::ItemRepair);
    PlaceItem(1, 260, 430, game::ItemArmorUp);
    game::CollectItems();
    EXPECT_EQ(game::armor, 14);
    EXPECT_EQ(game::score, 102u);  // 1 + 1 + the armor-up's bonus
    EXPECT_EQ(SoundsPlayed(replay::TakeCalls()), (Sounds{Upgrade, Upgrade}));
}

// A ship with no armor and its explosion under way still takes the item, and the repair brings its
// armor from 0 to 1.
TEST_F(ItemTest, CollectionIgnoresTheShipsExplosion) {
    game::armor = 0;
    game::playerBlast = 5;
    PlaceItem(0, 250, 430, game::ItemRepair);
    game::CollectItems();
    EXPECT_EQ(game::armor, 1);
}

// The six values power-ups raise, as one record for a table of cases.
struct Values {
    // The braces in the table below follow this order. A weapon item raises exp, and weapon
    // follows from it: 4 to 5 exp unlocks level 1, 29 to 30 level 6, and 33 to 34 leaves it at 6.
    int rapid, maxArmor, armor, charge, exp, weapon, speed;
};

// The values before and after one call of ApplyItem, and the points that call adds.
struct PowerUpCase {
    const char* what;
    int kind;
    Values before;
    Values after;
    unsigned points;
};

// Each item gives 1 point, plus a bonus when there is nothing left to raise: rapid 200, armor-up
// 100, charge 150, repair 50, weapon 300, speed 500. Armor-up and repair reach that point only
// with 14 of 14, as each can change either the armor or its maximum.
const PowerUpCase powerUpCases[] = {
    {"rapid below", game::ItemRapid, {49, 3, 3, 49, 0, 0, 3}, {50, 3, 3, 49, 0, 0, 3}, 1},
    {"rapid at 50", game::ItemRapid, {50, 3, 3, 49, 0, 0, 3}, {50, 3, 3, 49, 0, 0, 3}, 201},
    {"armor-up raises the maximum",
     game::ItemArmorUp,
     {1, 3, 2, 49, 0, 0, 3},
     {1, 4, 3, 49, 0, 0, 3},
     1},
    {"armor-up to 14", game::ItemArmorUp, {1, 13, 13, 49, 0, 0, 3}, {1, 14, 14, 49, 0, 0, 3}, 1},
    {"armor-up repairs at 14",
     game::ItemArmorUp,
     {1, 14, 9, 49, 0, 0, 3},
     {1, 14, 10, 49, 0, 0, 3},
     1},
    {"armor-up at 14 full",
     game::ItemArmorUp,
     {1, 14, 14, 49, 0, 0, 3},
     {1, 14, 14, 49, 0, 0, 3},
     101},
    {"charge below", game::ItemCharge, {1, 3, 3, 1, 0, 0, 3}, {1, 3, 3, 0, 0, 0, 3}, 1},
    {"charge at 0", game::ItemCharge, {1, 3, 3, 0, 0, 0, 3}, {1, 3, 3, 0, 0, 0, 3}, 151},
    {"repair first", game::ItemRepair, {1, 3, 2, 49, 0, 0, 3}, {1, 3, 3, 49, 0, 0, 3}, 1},
    {"repair of a lost ship", game::ItemRepair, {1, 3, 0, 49, 0, 0, 3}, {1, 3, 1, 49, 0, 0, 3}, 1},
    {"repair raises a full maximum",
     game::ItemRepair,
     {1, 3, 3, 49, 0, 0, 3},
     {1, 4, 4, 49, 0, 0, 3},
     1},
    {"repair at 14 full", game::ItemRepair, {1, 14, 14, 49, 0, 0, 3}, {1, 14, 14, 49, 0, 0, 3}, 51},
    {"weapon unlocks a shot", game::ItemWeapon, {1, 3, 3, 49, 4, 0, 3}, {1, 3, 3, 49, 5, 1, 3}, 1},
    {"weapon to 30", game::ItemWeapon, {1, 3, 3, 49, 29, 5, 3}, {1, 3, 3, 49, 30, 6, 3}, 1},
    {"weapon to 34", game::ItemWeapon, {1, 3, 3, 49, 33, 6, 3}, {1, 3, 3, 49, 34, 6, 3}, 1},
    {"weapon at 34", game::ItemWeapon, {1, 3, 3, 49, 34, 6, 3}, {1, 3, 3, 49, 34, 6, 3}, 301},
    {"speed below", game::ItemSpeed, {1, 3, 3, 49, 0, 0, 15}, {1, 3, 3, 49, 0, 0, 16}, 1},
    {"speed at 16", game::ItemSpeed, {1, 3, 3, 49, 0, 0, 16}, {1, 3, 3, 49, 0, 0, 16}, 501},
};

TEST_F(ItemTest, EveryKindBelowAndAtItsLimit) {
    for (const PowerUpCase& c : powerUpCases) {
        SCOPED_TRACE(c.what);
        SetUp();
        game::rapidLevel = c.before.rapid;
        game::maxArmor = c.before.maxArmor;
        game::armor = c.before.armor;
        game::chargeWait = c.before.charge;
        game::equipExp = c.before.exp;
        game::weaponLevel = c.before.weapon;
        game::speedLevel = c.before.speed;
        // Set apart from speedLevel, so a speed item that also wrote the saved value would be
        // noticed.
        game::savedSpeed = 3;
        game::equip = game::ShotNormal;
        game::score = 1000;
        game::ApplyItem(c.kind);
        EXPECT_EQ(game::rapidLevel, c.after.rapid);
        EXPECT_EQ(game::maxArmor, c.after.maxArmor);
        EXPECT_EQ(game::armor, c.after.armor);
        EXPECT_EQ(game::chargeWait, c.after.charge);
        EXPECT_EQ(game::equipExp, c.after.exp);
        EXPECT_EQ(game::weaponLevel, c.after.weapon);
        EXPECT_EQ(game::speedLevel, c.after.speed);
        EXPECT_EQ(game::savedSpeed, 3);            // a continue takes speed back
        EXPECT_EQ(game::equip, game::ShotNormal);  // unlocking selects nothing
        EXPECT_EQ(game::score, 1000u + c.points);
        EXPECT_EQ(SoundsPlayed(replay::TakeCalls()), Sounds{Upgrade});
    }
}

// ApplyItem adds its points straight to the score: 9999 + 201 = 10200, with the high score left at
// 10000. AddScore compares the whole score, so its 2 points bring the high score to 10202 and not
// just up by 2.
TEST_F(ItemTest, PowerUpPointsReachTheHighScoreOnlyAtTheNextAddScore) {
    game::score = 9999;
    game::rapidLevel = 50;
    game::ApplyItem(game::ItemRapid);
    EXPECT_EQ(game::score, 10200u);
    EXPECT_EQ(game::hiScore, 10000u);
    game::AddScore(2);
    EXPECT_EQ(game::hiScore, 10202u);
}

// Shares the setup and helpers of ItemTest, because an extend can apply a power-up and a kill can
// both score and drop an item.
class ScoreTest : public ItemTest {};

TEST_F(ScoreTest, ExtendsComeAboveEachThresholdOf2000Plus1600N) {
    game::score = 1998;
    game::AddScore(2);  // exactly 2000: not above it
    EXPECT_EQ(game::continues, 3);
    EXPECT_EQ(game::nextExtendScore, 2000u);
    game::AddScore(2);
    EXPECT_EQ(game::continues, 4);
    EXPECT_EQ(game::nextExtendScore, 3600u);
    // 2002 + 1598 is exactly 3600, so the second threshold too has to be exceeded and not merely
    // reached.
    game::AddScore(1598);  // 3600
    EXPECT_EQ(game::continues, 4);
    game::AddScore(4);
    EXPECT_EQ(game::continues, 5);
    EXPECT_EQ(game::nextExtendScore, 5200u);
    EXPECT_EQ(game::hiScore, 10000u);  // 3604 trails the high score
}

TEST_F(ScoreTest, OneExtendPerCallHoweverManyThresholdsThePointsPass) {
    game::score = 100;
    game::AddScore(10000 + 10 * 3 + 100 * 3);  // a clear bonus past 2000, 3600, 5200, 6800, 8400
    EXPECT_EQ(game::continues, 4);
    EXPECT_EQ(game::nextExtendScore, 3600u);
    EXPECT_EQ(game::hiScore, 10430u);
    // The score is already past the later thresholds, so each small call collects one more extend:
    // 3600, 5200, 6800 and 8400 are used up in turn, and the next one stands at 10000.
    for (int call = 1; call <= 4; call++) {
        game::AddScore(2);
        EXPECT_EQ(game::continues, 4 + call);
        EXPECT_EQ(game::nextExtendScore, 3600u + 1600u * static_cast<unsigned>(call));
    }
}

TEST_F(ScoreTest, ContinuesStopAtTwelve) {
    game::continues = 11;
    game::score = 2001;
    // Adding nothing still runs the extend test, and 2001 is above 2000. The unchanged random
    // state shows that going from 11 to 12 gives a continue and no power-up.
    game::AddScore(0);
    EXPECT_EQ(game::continues, 12);
    EXPECT_EQ(game::randState, 1u);
}

TEST_F(ScoreTest, BeyondTwelveContinuesAnExtendGivesARandomPowerUp) {
    game::continues = 12;
    // One below the maximum, so that a repair raises only the armor. At 3 of 3 it would raise the
    // maximum as well, and RaisedKinds would report two kinds.
    game::armor = 2;
    game::score = 1999;
    game::AddScore(2);
    uint32_t draws = 1;
    const int kind = NextDraw(draws) % 6;
    EXPECT_EQ(game::randState, draws);
    EXPECT_EQ(game::continues, 12);
    EXPECT_EQ(game::nextExtendScore, 3600u);
    EXPECT_EQ(game::score, 2002u);  // the power-up's point, no value being at its limit
    EXPECT_EQ(game::hiScore, 10000u);
    EXPECT_EQ(RaisedKinds(), OnlyKind(kind));
    EXPECT_EQ(SoundsPlayed(replay::TakeCalls()), Sounds{Upgrade});

    // Each later extend draws again; the thresholds go on.
    game::AddScore(1600);
    NextDraw(draws);
    EXPECT_EQ(game::nextExtendScore, 5200u);
    EXPECT_EQ(game::randState, draws);
    EXPECT_EQ(game::continues, 12);
}

// The kill's points are added before it counts towards an item, so the extend takes the first draw
// and the item the next three. Dropping the item first would hand the power-up's draw to the
// item's x.
TEST_F(ScoreTest, TheExtendsPowerUpIsDrawnBeforeTheKillsNewItem) {
    game::continues = 12;
    game::armor = 2;
    game::score = 1995;
    // This one kill brings the countdown to 0, so the extend and the item fall in the same call.
    game::itemDropCount = 1;
    game::Invader& inv = game::invaders[0];
    inv.alive = 1;
    inv.type = 0;
    inv.x = 100;
    inv.y = 100;
    inv.anim = 10;
    game::playerShots[0] = game::Projectile{100, 100, 0, 0, 1, 0, game::ShotNormal};
    game::HitInvadersWithShots();  // 1995 + 5 + 2 passes 2000: the extend, then the item

    uint32_t draws = 1;
    const int powerUp = NextDraw(draws) % 6;
    const int x = NextDraw(draws) % 400 + 40;
    const int kind = NextDraw(draws) % 6;
    const int countdown = NextDraw(draws) % 2 + 3;
    EXPECT_EQ(RaisedKinds(), OnlyKind(powerUp));
    EXPECT_EQ(game::items[0].active, 1);
    EXPECT_EQ(game::items[0].x, x);
    EXPECT_EQ(game::items[0].kind, kind);
    EXPECT_EQ(game::itemDropCount, countdown);
    EXPECT_EQ(game::randState, draws);
    // 1995 + 5 for the shot is 2000, not yet above the threshold; the invader's 2 make 2002 and
    // set off the extend, whose power-up adds 1.
    EXPECT_EQ(game::score, 2003u);
}

TEST_F(ScoreTest, ScoresAreComparedUnsigned) {
    game::score = 0x7FFFFFF0u;
    game::hiScore = 0x7FFFFFF8u;
    // Just below 2^31, so that adding 32 carries the score past the high score and the threshold
    // only if all are read as unsigned.
    game::nextExtendScore = 0x7FFFFFFAu;
    game::AddScore(32);  // 0x80000010: negative if read signed
    EXPECT_EQ(game::score, 0x80000010u);
    EXPECT_EQ(game::hiScore, 0x80000010u);
    EXPECT_EQ(game::continues, 4);
    EXPECT_EQ(game::nextExtendScore, 0x7FFFFFFAu + 1600u);

    // A threshold above 2^31 is not passed by a small score.
    game::score = 100;
    // The threshold is now above 2^31 and would be negative if read signed; a score of 102 would
    // then seem to pass it and give another continue.
    game::AddScore(2);
    EXPECT_EQ(game::continues, 4);
    EXPECT_EQ(game::hiScore, 0x80000010u);
}

}  // namespace
