// The play screen, by direct calls of DrawGame on state set by hand: the heads-up display,
// the objects and their order, the explosions, the boss and the end of the boss stage.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "game/game.h"
#include "kit/kit.h"
#include "screens_util.h"
#include "tools/replay/replay.h"

namespace {

using fixture::Only;
using replay::Json;
using screens::Blit;
using screens::BlitsOf;

// Each test writes the game's globals, calls DrawGame through DrawOnce and compares the kit calls
// that the recording kit logged. Placed narrows such a log to the blits of one sheet, in the order
// they were made. Drawing also changes state: it clears hit flashes, advances explosions and ends
// the boss stage. The number of DrawOnce calls therefore matters, and a test that draws twice sees
// two successive frames. DrawBoss builds on the same set-up and adds a fighting boss with its
// mounts.
class Draw : public ::testing::Test {
  protected:
    void SetUp() override {
        replay::ResetForTest(screens::Root());
        game::LoadAssets();
        game::InitTitle();
        game::LoadBackground("data/bg.png");
        // An entry that is neither alive nor exploding draws nothing; anim 10 means no explosion
        // is running, whereas 0 would start one.
        for (game::Invader& inv : game::invaders) {
            inv.alive = 0;
            inv.anim = 10;
        }
        game::screenState = game::ScreenPlay;
        // Drops the calls made while loading, so the first frame's log holds drawing alone.
        replay::TakeCalls();
    }
    static std::vector<Json> DrawOnce() {
        game::DrawGame();
        return replay::TakeCalls();
    }
    // x and y of each blit of one sheet's tiles, with the tile's name.
    static std::vector<Json> Placed(const std::vector<Json>& calls, const std::string& sheet) {
        std::vector<Json> placed;
        // The arguments are x, y, tile name and a last flag, which is 0 for the invaders and the
        // boss and 1 for the other tiles checked here.
        for (const Json& b : BlitsOf(calls, sheet)) placed.push_back(b["args"]);
        return placed;
    }
};

// Three of the values are not shown as stored. The charge is 50 - chargeWait, so 3 shows 47 and 60
// shows -10; the speed is speedLevel - 1, so 16 shows 15; the weapon is weaponLevel + 1, so 6
// shows 07.
TEST_F(Draw, HudValues) {
    struct Row {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing and write only
        // globals.
        void (*set)();
        screens::HudValues values;
    } rows[] = {
        {"new game", [] {}, {"01", "00000000", "00010000", "01", "03", "01", "02", "01", "NORMAL"}},
        {"no charge wait shows 50",
         [] { game::chargeWait = 0; },
         {"01", "00000000", "00010000", "01", "03", "50", "02", "01", "NORMAL"}},
        {"speed 1 shows 00",
         [] { game::speedLevel = 1; },
         {"01", "00000000", "00010000", "01", "03", "01", "00", "01", "NORMAL"}},
        {"a powered-up ship late in the game",
         [] {
             game::stage = 29;
             game::score = 1234567;
             game::hiScore = 98765432;
             game::rapidLevel = 50;
             game::maxArmor = 14;
             game::chargeWait = 3;
             game::speedLevel = 16;
             game::weaponLevel = 6;
             game::equip = game::ShotIxion;
         },
         {"29", "01234567", "98765432", "50", "14", "47", "15", "07", "IXION"}},
        // As "%02d" and "%08u" print them: wider values keep every digit, and a minus sign
        // counts toward the width.
        {"values past the widths and below zero",
         [] {
             game::stage = 123;
             game::score = 4294967295u;
             game::hiScore = 123456789;
             game::rapidLevel = -7;
             // The smallest int is written as a difference because 2147483648 does not fit an int,
             // so its negation would be of a wider type.
             game::maxArmor = -2147483647 - 1;
             game::chargeWait = 60;
             game::speedLevel = 0;
             game::weaponLevel = 99;
         },
         {"123", "4294967295", "123456789", "-7", "-2147483648", "-10", "-1", "100", "NORMAL"}},
    };
    for (const Row& row : rows) {
        // Starts each row from the new-game values, so that what one row sets does not reach the
        // next.
        SetUp();
        row.set();
        std::vector<Json> draws = screens::DrawCalls(DrawOnce());
        std::vector<Json> expected = screens::HudLines(row.values);
        // One more than the display's lines, for the background, which comes first and shifts each
        // line's index by one.
        ASSERT_GE(draws.size(), expected.size() + 1) << row.what;
        EXPECT_EQ(screens::Strip(draws[0]), Blit(0, 0, "data/bg.png", 1)) << row.what;
        for (size_t i = 0; i < expected.size(); i++) {
            EXPECT_EQ(screens::Strip(draws[i + 1]), expected[i]) << row.what << ", call " << i + 1;
        }
    }
}

TEST_F(Draw, ShotTypeNames) {
    // The order is that of the equip values, so the index is the shot type itself.
    const char* names[] = {"NORMAL", "BOUND1", "BOUND2", "STUPID", "IXION", "TRAP 1", "TRAP 2"};
    for (int equip = 0; equip < 7; equip++) {
        game::equip = equip;
        std::vector<Json> texts = screens::Texts(DrawOnce());
        bool found = false;
        for (const Json& t : texts) {
            // The name is picked out by its place on the screen; found makes the test fail if no
            // text stands there, when the comparison would never run.
            if (t[0] == 570 && t[1] == 335) {
                EXPECT_EQ(t[2], names[equip]);
                found = true;
            }
        }
        EXPECT_TRUE(found) << equip;
        // The name is also what textBuffer still holds when the frame is over.
        EXPECT_STREQ(game::textBuffer, names[equip]);
    }
}

TEST_F(Draw, ArmorPips) {
    struct Row {
        int armor, maxArmor;
        int full, empty;
    } rows[] = {{3, 3, 3, 0}, {1, 14, 1, 13}, {0, 3, 0, 3}, {5, 3, 5, 0}, {0, 0, 0, 0}};
    for (const Row& row : rows) {
        game::armor = row.armor;
        game::maxArmor = row.maxArmor;
        game::playerBlast = 8;  // keep the ship's own explosion out of the way
        std::vector<Json> expected;
        for (int i = 0; i < row.full; i++) {
            expected.push_back({496 + 10 * i, 372, "data/life.png#0", 1});
        }
        for (int i = row.full; i < row.full + row.empty; i++) {
            expected.push_back({496 + 10 * i, 372, "data/life.png#1", 1});
        }
        EXPECT_EQ(Placed(DrawOnce(), "data/life.png"), expected)
            << row.armor << " of " << row.maxArmor;
    }
    // The last of fourteen pips stands at x 626.
    game::armor = 1;
    // Fourteen pips, 10 apart from x 496: the last is at 496 + 13 * 10.
    game::maxArmor = 14;
    EXPECT_EQ(Placed(DrawOnce(), "data/life.png").back()[0], 626);
}

TEST_F(Draw, ContinueIconsFourToARow) {
    struct Row {
        int continues;
        // Icon i stands at x 493 + 32 * (i % 4) and y 422 + 18 * (i / 4): icon 4 opens the second
        // row at (493, 440) and icon 11 ends the third at (589, 458). Zero or a negative count
        // draws none.
        std::vector<std::pair<int, int>> at;
    } rows[] = {
        {0, {}},
        {-1, {}},
        {3, {{493, 422}, {525, 422}, {557, 422}}},
        {5, {{493, 422}, {525, 422}, {557, 422}, {589, 422}, {493, 440}}},
        {12,
         {{493, 422},
          {525, 422},
          {557, 422},
          {589, 422},
          {493, 440},
          {525, 440},
          {557, 440},
          {589, 440},
          {493, 458},
          {525, 458},
          {557, 458},
          {589, 458}}},
    };
    for (int hercule = 0; hercule < 2; hercule++) {
        for (const Row& row : rows) {
            game::herculeMode = static_cast<uint8_t>(hercule);
            game::continues = row.continues;
            game::armor = 0;
            game::playerBlast = 8;  // no ship drawn: every en_my tile is an icon
            std::vector<Json> expected;
            // An icon is the same tile as the ship in that mode, so a ship on the screen would be
            // counted as one more icon.
            const char* tile = hercule != 0 ? "data/en_my.png#7" : "data/en_my.png#3";
            for (auto [x, y] : row.at) expected.push_back({x, y, tile, 1});
            EXPECT_EQ(Placed(DrawOnce(), "data/en_my.png"), expected)
                << row.continues << " continues, HERCULE " << hercule;
        }
    }
}

TEST_F(Draw, ShipTileFlashAndPosition) {
    struct Row {
        int hercule, flash;
        const char* tile;
    } rows[] = {
        {0, 0, "data/en_my.png#3"},
        {0, 2, "data/en_my.png#5"},
        {1, 0, "data/en_my.png#7"},
        {1, 2, "data/en_my.png#5"},
    };
    for (const Row& row : rows) {
        game::herculeMode = static_cast<uint8_t>(row.hercule);
        // Without icons the ship is the only blit from this sheet.
        game::continues = 0;
        game::armor = 1;
        game::playerX = 100.9;  // truncated
        game::playerFlash = row.flash;
        EXPECT_EQ(Placed(DrawOnce(), "data/en_my.png"),
                  (std::vector<Json>{{100, 430, row.tile, 1}}))
            << row.hercule << " " << row.flash;
        // Drawing the flash clears it, so the second DrawOnce below needs no reset to show the
        // plain tile.
        EXPECT_EQ(game::playerFlash, 0);
        // The flash shows in the frame of the hit only.
        EXPECT_EQ(Placed(DrawOnce(), "data/en_my.png")[0][2],
                  row.hercule != 0 ? "data/en_my.png#7" : "data/en_my.png#3");
    }
}

TEST_F(Draw, ShipExplosionSevenTilesThenAnEmptyFrameThenOver) {
    game::armor = 0;
    game::playerBlast = 0;
    game::playerFlash = 2;
    game::playerX = 300.0;
    // Twelve calls run past the end on purpose: tiles 0 to 6, one empty call that brings
    // playerBlast to 8, then four more that must leave it at 8.
    for (int call = 0; call < 12; call++) {
        std::vector<Json> placed = Placed(DrawOnce(), "data/expl2.png");
        if (call < 7) {
            EXPECT_EQ(placed,
                      (std::vector<Json>{{300, 430, "data/expl2.png#" + std::to_string(call), 1}}))
                << call;
        } else {
            EXPECT_TRUE(placed.empty()) << call;
        }
        EXPECT_EQ(game::playerBlast, std::min(call + 1, 8));
        EXPECT_TRUE(Placed(replay::TakeCalls(), "data/en_my.png").empty());
    }
    EXPECT_EQ(game::playerFlash, 2);  // untouched while exploding
    // Not exploding yet (10): nothing drawn, nothing advanced.
    game::playerBlast = 10;
    EXPECT_TRUE(Placed(DrawOnce(), "data/expl2.png").empty());
    EXPECT_EQ(game::playerBlast, 10);
}

TEST_F(Draw, InvadersOpaqueAndTheirExplosions) {
    game::continues = 0;  // no icons among the en_my tiles
    // The first values are type, alive, x and y, and the last is anim. Type 2 picks tile 2, and
    // anim 10 means no explosion.
    game::invaders[0] = {2, 1, 50, 60, 0, 0, 0, 0, 10};
    game::invaders[12] = {1, 1, 80, 75, 0, 0, 0, 0, 10};
    game::invaders[40] = {0, 0, 120, 120, 0, 0, 0, 0, 0};  // destroyed this frame
    for (int call = 0; call < 10; call++) {
        std::vector<Json> calls = DrawOnce();
        std::vector<Json> living = Placed(calls, "data/en_my.png");
        // At least two, since the ship is drawn from the same sheet after the invaders.
        ASSERT_GE(living.size(), 2u);
        EXPECT_EQ(living[0], Json({50, 60, "data/en_my.png#2", 0}));
        EXPECT_EQ(living[1], Json({80, 75, "data/en_my.png#1", 0}));
        std::vector<Json> blasts = Placed(calls, "data/expl2.png");
        if (call < 7) {
            EXPECT_EQ(blasts,
                      (std::vector<Json>{{120, 120, "data/expl2.png#" + std::to_string(call), 1}}));
        } else {
            EXPECT_TRUE(blasts.empty()) << call;
        }
        // The counter moves on with each draw and stops at 8, so a destroyed entry does not
        // explode again.
        EXPECT_EQ(game::invaders[40].anim, std::min(call + 1, 8));
    }
}

TEST_F(Draw, BulletsShotsAndItemsOnlyInTheTablesUsedPart) {
    game::enemyAttack = 3;
    // With enemyAttack 3 only slots 0 to 2 are in use: slot 2 shows at x 20, and slot 3 is live
    // but must not be drawn.
    for (int i : {0, 2, 3}) game::enemyBullets[i] = {10 * i, 100, 0, 0, 1, 0, 0};
    game::rapidLevel = 2;
    // The shots follow rapidLevel in the same way: at 2, slots 0 and 1 are drawn and the live slot
    // 2 is not.
    for (int i : {0, 1, 2}) game::playerShots[i] = {20 * i, 300, 0, 0, 1, 0, 0};
    game::items[0] = {5, 6, 0, 0, 1, game::ItemSpeed, 0};
    game::items[9] = {7, 8, 0, 0, 1, game::ItemRapid, 0};
    std::vector<Json> calls = DrawOnce();
    EXPECT_EQ(Placed(calls, "data/missile.png"),
              (std::vector<Json>{{0, 100, "data/missile.png#0", 1},
                                 {20, 100, "data/missile.png#0", 1},
                                 {0, 300, "data/missile.png#1", 1},
                                 {20, 300, "data/missile.png#1", 1}}));
    std::vector<Json> items = Placed(calls, "data/bullet.png");
    ASSERT_GE(items.size(), 2u);
    // Counted from the end, so other blits from this sheet earlier in the frame do not matter.
    EXPECT_EQ(items[items.size() - 2], Json({5, 6, "data/bullet.png#5", 1}));
    EXPECT_EQ(items.back(), Json({7, 8, "data/bullet.png#0", 1}));

    // The boss stage's bullets; none at all with no bullet slots; never past the table.
    game::bossStage = 1;
    game::boss.alive = 1;
    EXPECT_EQ(Placed(DrawOnce(), "data/missile.png")[0], Json({0, 100, "data/missile.png#2", 1}));
    game::bossStage = 0;
    game::enemyAttack = 0;
    game::rapidLevel = 0;
    EXPECT_TRUE(Placed(DrawOnce(), "data/missile.png").empty());
    // The count is far beyond the table, yet slot 199 must be the last bullet drawn. It can be
    // read from the back because rapidLevel is still 0 and no shots follow.
    game::enemyAttack = 1000;
    game::enemyBullets[199] = {1, 2, 0, 0, 1, 0, 0};
    EXPECT_EQ(Placed(DrawOnce(), "data/missile.png").back(), Json({1, 2, "data/missile.png#0", 1}));
}

TEST_F(Draw, DrawingOrder) {
    game::enemyAttack = 1;
    // Each object gets a place of its own, so that its draw call can be told from the others by
    // its arguments.
    game::enemyBullets[0] = {1, 1, 0, 0, 1, 0, 0};
    game::invaders[0] = {0, 1, 2, 2, 0, 0, 0, 0, 10};
    game::items[0] = {3, 3, 0, 0, 1, game::ItemRepair, 0};
    game::playerShots[0] = {4, 4, 0, 0, 1, 0, 0};
    game::running = 0;
    std::vector<Json> draws = screens::DrawCalls(DrawOnce());
    auto index = [&](const Json& args) {
        for (size_t i = 0; i < draws.size(); i++) {
            if (draws[i]["args"] == args) return static_cast<int>(i);
        }
        // A call that was not made gives -1, and this fails the chain below, where each index must
        // be greater than the one before it.
        return -1;
    };
    int bg = index({0, 0, "data/bg.png", 1});
    // The last line of the display, taken as the mark that the whole display is drawn before the
    // bullets.
    int hudLast = index({496, 402, "CONTINUE", {0, 0, 0}, {0, 0, 0}});
    int bullet = index({1, 1, "data/missile.png#0", 1});
    int invader = index({2, 2, "data/en_my.png#0", 0});
    int item = index({3, 3, "data/bullet.png#3", 1});
    int shot = index({4, 4, "data/missile.png#1", 1});
    int ship = index({240, 430, "data/en_my.png#3", 1});
    int pause = index({213, 450, "ＰＡＵＳＥ", {0, 255, 255}, {0, 0, 0}});
    EXPECT_EQ(bg, 0);
    EXPECT_LT(bg, hudLast);
    EXPECT_LT(hudLast, bullet);
    EXPECT_LT(bullet, invader);
    EXPECT_LT(invader, item);
    EXPECT_LT(item, shot);
    EXPECT_LT(shot, ship);
    EXPECT_LT(ship, pause);
    EXPECT_EQ(pause, static_cast<int>(draws.size()) - 1);
    game::running = 1;
    EXPECT_EQ(screens::Texts(DrawOnce()).size(), 25u);  // the display's texts alone
}

// ---- The boss stage ------------------------------------------------------------------------

class DrawBoss : public Draw {
  protected:
    void SetUp() override {
        Draw::SetUp();
        game::bossStage = 1;
        game::bossPhase = game::BossFighting;
        game::boss = {1, 1, 145, 30, 0};
        game::enemiesLeft = 1;
        // The gun mounts live in the invader table and are never drawn.
        for (int i = 0; i < 7; i++)
            game::invaders[i] = {static_cast<int8_t>(3 + i / 2), 1, 200, 100, 0, 0, 0, 0, 10};
        game::bgmHandle = LoadSoundFile("data/bgm/last.mp3");
        replay::TakeCalls();
    }
};

TEST_F(DrawBoss, OpaqueWithItsHitFlashForOneFrame) {
    game::boss.flash = 1;
    std::vector<Json> calls = DrawOnce();
    EXPECT_EQ(Placed(calls, "data/boss3.png"),
              (std::vector<Json>{{145, 30, "data/boss3.png#1", 0}}));
    // The draw itself clears the flash, which is why the next frame shows tile 0 with nothing
    // reset in between.
    EXPECT_EQ(game::boss.flash, 0);
    EXPECT_EQ(Placed(DrawOnce(), "data/boss3.png"),
              (std::vector<Json>{{145, 30, "data/boss3.png#0", 0}}));
    // Only the ship among the en_my tiles: the mounts are not drawn.
    game::continues = 0;
    EXPECT_EQ(Placed(DrawOnce(), "data/en_my.png").size(), 1u);
}

TEST_F(DrawBoss, PuffsOverTheBossWhileItDies) {
    game::boss.alive = 0;
    game::bossPhase = game::BossDying;
    // The invader table holds the puffs while the boss dies, and the last value is the tile to
    // draw next: 1 draws tile 1 and becomes 2, 6 draws the last tile and becomes 7, and 8 has run
    // out and stays.
    game::invaders[0] = {3, 0, 150, 40, 0, 0, 0, 0, 1};
    game::invaders[30] = {0, 0, 300, 100, 0, 0, 0, 0, 6};
    game::invaders[31] = {0, 0, 310, 110, 0, 0, 0, 0, 8};
    std::vector<Json> calls = DrawOnce();
    std::vector<Json> puffs = Placed(calls, "data/expl2.png");
    EXPECT_EQ(puffs, (std::vector<Json>{{150, 40, "data/expl2.png#1", 1},
                                        {300, 100, "data/expl2.png#6", 1}}));
    // The puffs come right after the boss image.
    std::vector<Json> blits = Only(calls, "BlitGraph");
    size_t at = 0;
    while (at < blits.size() && blits[at]["args"][2] != "data/boss3.png#0") at++;
    // Stops here if the boss image or the two blits after it are absent, before they are indexed.
    ASSERT_LT(at + 2, blits.size());
    EXPECT_EQ(blits[at]["args"], Json({145, 30, "data/boss3.png#0", 0}));
    EXPECT_EQ(blits[at + 1]["args"], puffs[0]);
    EXPECT_EQ(blits[at + 2]["args"], puffs[1]);
    EXPECT_EQ(game::invaders[0].anim, 2);
    EXPECT_EQ(game::invaders[30].anim, 7);
    EXPECT_EQ(game::invaders[31].anim, 8);
    // Out of the death sequence, the puffs' table is not drawn.
    game::bossPhase = game::BossFighting;
    game::boss.alive = 1;
    EXPECT_TRUE(Placed(DrawOnce(), "data/expl2.png").empty());
}

TEST_F(DrawBoss, FinalExplosionThenTheStageEndsOnceWithTheEndingMusic) {
    game::boss.alive = 0;
    game::bossPhase = game::BossFinalBlast;
    game::boss.dirOrBlast = 0;
    game::invaders[5].anim = 2;  // a puff still under way is no longer drawn
    // dirOrBlast counts the explosion's frames here. Calls 0 to 6 draw tiles 0 to 6, call 7 draws
    // nothing and brings it to 8, and only the ninth call ends the stage; until then enemiesLeft
    // has to stay 1.
    for (int call = 0; call < 8; call++) {
        std::vector<Json> calls = DrawOnce();
        std::vector<Json> stretched = Only(calls, "BlitGraphStretched");
        if (call < 7) {
            ASSERT_EQ(stretched.size(), 1u) << call;
            // The explosion starts at (135, 20), 10 to the left of the boss's place and 10 above
            // it.
            EXPECT_EQ(stretched[0]["args"],
                      Json({135, 20, 379, 200, "data/expl2.png#" + std::to_string(call), 1}));
        } else {
            EXPECT_TRUE(stretched.empty());
        }
        EXPECT_TRUE(BlitsOf(calls, "data/boss3.png").empty());
        EXPECT_TRUE(BlitsOf(calls, "data/expl2.png").empty());
        EXPECT_EQ(game::boss.dirOrBlast, call + 1);
        EXPECT_EQ(game::enemiesLeft, 1);
        EXPECT_TRUE(Only(calls, "LoadSoundFile").empty());
    }
    std::vector<Json> end = DrawOnce();
    EXPECT_EQ(game::enemiesLeft, 0);
    EXPECT_EQ(game::boss.dirOrBlast, 8);
    std::vector<Json> sounds;
    // Gathers each call with Sound in its name, so an extra one fails as surely as a missing one.
    // The order counts: the fight's music is stopped and freed before the ending's is loaded and
    // played.
    for (const Json& c : end) {
        const std::string call = c["call"];
        if (call.find("Sound") != std::string::npos) sounds.push_back(screens::Strip(c));
    }
    EXPECT_EQ(sounds, (std::vector<Json>{
                          screens::Call("StopSoundHandle", {"data/bgm/last.mp3"}),
                          screens::Call("DeleteSoundHandle", {"data/bgm/last.mp3"}),
                          screens::Call("LoadSoundFile", {"data/bgm/end.mp3"}),
                          screens::Call("PlaySoundHandle", {"data/bgm/end.mp3", 3, 1}),
                      }));
    // However long the pause that follows, nothing more happens.
    for (int call = 0; call < 30; call++) {
        std::vector<Json> calls = DrawOnce();
        for (const Json& c : calls) {
            EXPECT_EQ(c["call"].get<std::string>().find("Sound"), std::string::npos);
        }
        EXPECT_TRUE(Only(calls, "BlitGraphStretched").empty());
    }
    EXPECT_EQ(game::boss.dirOrBlast, 8);
}

TEST_F(DrawBoss, ClearBonusFromArmorAndContinues) {
    struct Row {
        int armor, continues;
        uint32_t bonus;
    } rows[] = {{3, 2, 10230}, {0, 0, 10000}, {1, 12, 11210}, {14, 1, 10240}};
    for (const Row& row : rows) {
        // Ending the stage leaves enemiesLeft at 0, so each row needs the set-up again to bring it
        // back to 1.
        SetUp();
        game::score = 100;
        game::hiScore = 0;
        game::nextExtendScore = 4000000000u;  // no extend to muddle the sum
        game::boss.alive = 0;
        game::bossPhase = game::BossFinalBlast;
        // At 8 the explosion is over, so the very next draw ends the stage and pays the bonus.
        game::boss.dirOrBlast = 8;
        game::armor = row.armor;
        game::continues = row.continues;
        game::DrawGame();
        EXPECT_EQ(game::score, 100 + row.bonus) << row.armor << " " << row.continues;
        // A second draw in the same state must add nothing, as drawing goes on after the stage has
        // ended.
        game::DrawGame();
        EXPECT_EQ(game::score, 100 + row.bonus) << "once only";
    }
}

}  // namespace
