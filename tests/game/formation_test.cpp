// The invader formation: its grid, the march with its edges and drops, the invasion
// test and the reset.
#include "tests/game/march_fixture.h"

namespace {

using game::invaders;

int32_t StartX(int column) {
    return 75 + 33 * column;
}
int32_t StartY(int row) {
    return 33 + 46 * row;
}

class FormationTest : public MarchTest {
  protected:
    void SetUp() override {
        MarchTest::SetUp();
        game::InitFormation();
        replay::TakeCalls();
    }
};

TEST_F(FormationTest, GridByRowsRemoved) {
    struct Case {
        int32_t rowsRemoved;
        int rows;
    };
    const int8_t typeOfRow[5] = {2, 1, 1, 0, 0};
    const int32_t intervalOfType[3] = {1, 5, 1};
    const int32_t burstOfType[3] = {1, 3, 10};
    for (const Case& c : {Case{0, 5}, Case{2, 3}, Case{4, 1}}) {
        MarchTest::SetUp();
        game::rowsRemoved = c.rowsRemoved;
        game::InitFormation();
        for (int r = 0; r < 5; r++) {
            for (int col = 0; col < 11; col++) {
                const game::Invader& inv = invaders[r * 11 + col];
                if (r >= c.rows) {
                    // Rows left out keep what the caller set.
                    EXPECT_EQ(inv.alive, 0) << r << "," << col;
                    EXPECT_EQ(inv.anim, 10);
                    EXPECT_EQ(inv.x, 0);
                    continue;
                }
                const int8_t type = typeOfRow[r];
                EXPECT_EQ(inv.alive, 1) << r << "," << col;
                EXPECT_EQ(inv.x, StartX(col));
                EXPECT_EQ(inv.y, StartY(r));
                EXPECT_EQ(inv.type, type);
                EXPECT_EQ(inv.fireWait, intervalOfType[type]);
                EXPECT_EQ(inv.fireInterval, intervalOfType[type]);
                EXPECT_EQ(inv.burstLeft, burstOfType[type]);
                EXPECT_EQ(inv.burstSize, burstOfType[type]);
                EXPECT_EQ(inv.anim, 10);
            }
        }
    }
}

TEST_F(FormationTest, StageTwentyEightAndTwentyNineRows) {
    // Three rows of types 2, 1, 1 at y 33, 79, 125; then one row of type 2 at y 33.
    MarchTest::SetUp();
    game::rowsRemoved = 2;
    game::InitFormation();
    EXPECT_EQ(invaders[0].y, 33);
    EXPECT_EQ(invaders[11].y, 79);
    EXPECT_EQ(invaders[22].y, 125);
    EXPECT_EQ(invaders[0].type, 2);
    EXPECT_EQ(invaders[11].type, 1);
    EXPECT_EQ(invaders[22].type, 1);
    EXPECT_EQ(invaders[33].alive, 0);

    MarchTest::SetUp();
    game::rowsRemoved = 4;
    game::InitFormation();
    EXPECT_EQ(invaders[10].alive, 1);
    EXPECT_EQ(invaders[10].type, 2);
    EXPECT_EQ(invaders[10].y, 33);
    EXPECT_EQ(invaders[11].alive, 0);
}

TEST_F(FormationTest, InitLeavesTheExplosionFrameAlone) {
    MarchTest::SetUp();
    invaders[3].anim = 4;
    game::InitFormation();
    EXPECT_EQ(invaders[3].anim, 4);
    EXPECT_EQ(invaders[3].alive, 1);
}

TEST_F(FormationTest, TheSweep) {
    // Six steps right (column 10 from 405 to 447), a drop, twelve steps left (column 0
    // from 117 to 33), a drop, twelve steps right, a drop.
    for (int k = 1; k <= 6; k++) {
        game::StepFormation();
        EXPECT_EQ(invaders[10].x, 405 + 7 * k);
        EXPECT_EQ(invaders[54].y, 217);
    }
    game::StepFormation();
    EXPECT_EQ(invaders[10].x, 447) << "a drop moves nothing sideways";
    EXPECT_EQ(invaders[0].x, 117);
    EXPECT_EQ(invaders[0].y, 48);
    EXPECT_EQ(invaders[54].y, 232);
    EXPECT_EQ(game::formationDir, 1);
    EXPECT_EQ(game::formationStep, -7);

    for (int k = 1; k <= 12; k++) {
        game::StepFormation();
        EXPECT_EQ(invaders[0].x, 117 - 7 * k);
        EXPECT_EQ(invaders[0].y, 48);
    }
    EXPECT_EQ(invaders[0].x, 33);
    game::StepFormation();
    EXPECT_EQ(invaders[0].x, 33);
    EXPECT_EQ(invaders[0].y, 63);
    EXPECT_EQ(game::formationDir, 0);
    EXPECT_EQ(game::formationStep, 7);

    for (int k = 1; k <= 12; k++) {
        game::StepFormation();
        EXPECT_EQ(invaders[0].y, 63);
    }
    EXPECT_EQ(invaders[10].x, 447);
    game::StepFormation();
    EXPECT_EQ(invaders[10].x, 447);
    EXPECT_EQ(invaders[0].y, 78);
    EXPECT_EQ(game::formationDir, 1);
}

TEST_F(FormationTest, DropsMoveEveryRecord) {
    // Dead, exploding and unused records drop 15 with the living ones.
    invaders[20].alive = 0;
    invaders[20].anim = 8;
    invaders[21].alive = 0;
    invaders[21].anim = 3;
    const int32_t before20 = invaders[20].y;
    const int32_t before21 = invaders[21].y;
    game::formationDir = 1;
    invaders[0].x = 35;  // at the left edge
    game::formationStep = -7;
    game::StepFormation();
    EXPECT_EQ(invaders[20].y, before20 + 15);
    EXPECT_EQ(invaders[21].y, before21 + 15);
    EXPECT_EQ(invaders[54].y, 232);
}

TEST_F(FormationTest, EdgesByDirection) {
    struct Case {
        int32_t dir;
        int32_t x;  // of the one living invader
        bool drops;
    };
    const Case cases[] = {
        {0, 444, false}, {0, 445, true}, {0, 500, true}, {1, 36, false},
        {1, 35, true},   {1, 0, true},   {0, 35, false}, {1, 445, false},
    };
    for (const Case& c : cases) {
        MarchTest::SetUp();
        invaders[30] = game::Invader{1, 1, c.x, 100, 1, 1, 1, 1, 10};
        game::formationDir = c.dir;
        game::formationStep = c.dir == 0 ? 7 : -7;
        game::StepFormation();
        if (c.drops) {
            EXPECT_EQ(invaders[30].x, c.x) << c.dir << " " << c.x;
            EXPECT_EQ(invaders[30].y, 115) << c.dir << " " << c.x;
            EXPECT_EQ(game::formationDir, 1 - c.dir);
        } else {
            EXPECT_EQ(invaders[30].x, c.x + (c.dir == 0 ? 7 : -7)) << c.dir << " " << c.x;
            EXPECT_EQ(invaders[30].y, 100) << c.dir << " " << c.x;
            EXPECT_EQ(game::formationDir, c.dir);
        }
    }
}

TEST_F(FormationTest, RowsLeftOutMarchAlongUnseen) {
    // Every record not exploding moves sideways, also the unused rows of a thinned stage.
    MarchTest::SetUp();
    game::rowsRemoved = 2;
    game::InitFormation();
    game::StepFormation();
    EXPECT_EQ(invaders[0].x, 82);
    EXPECT_EQ(invaders[40].x, 7);
    EXPECT_EQ(invaders[40].alive, 0);
}

TEST_F(FormationTest, DeadColumnsDoNotTurnTheFormation) {
    // Columns 9 and 10 destroyed in every row: column 8 (from 339) decides, turning only
    // at 451, after sixteen steps.
    for (int r = 0; r < 5; r++) {
        for (int col : {9, 10}) {
            invaders[r * 11 + col].alive = 0;
            invaders[r * 11 + col].anim = 8;
        }
    }
    for (int k = 1; k <= 16; k++) {
        game::StepFormation();
        EXPECT_EQ(invaders[8].x, 339 + 7 * k);
        EXPECT_EQ(invaders[8].y, 33);
    }
    EXPECT_EQ(invaders[10].x, 405) << "a finished explosion stays in place";
    game::StepFormation();
    EXPECT_EQ(invaders[8].x, 451);
    EXPECT_EQ(invaders[8].y, 48);
}

TEST_F(FormationTest, ExplosionStaysInPlaceButDrops) {
    invaders[54].alive = 0;
    invaders[54].anim = 2;  // hit while the formation marches
    for (int k = 1; k <= 6; k++) game::StepFormation();
    EXPECT_EQ(invaders[54].x, 405);
    EXPECT_EQ(invaders[53].x, 372 + 42);
    game::StepFormation();  // the drop
    EXPECT_EQ(invaders[54].x, 405);
    EXPECT_EQ(invaders[54].y, 232);
}

TEST_F(FormationTest, BottomRowInvadesOnTheFourteenthDrop) {
    // Drops come at steps 7, 20, 33, ...; the 14th, at step 176, brings row 4 to y 427.
    int drops = 0;
    for (int step = 1; step <= 175; step++) {
        const int32_t y = invaders[54].y;
        game::StepFormation();
        if (invaders[54].y != y) drops++;
        ASSERT_EQ(game::armor, 3) << "step " << step;
    }
    EXPECT_EQ(drops, 13);
    EXPECT_EQ(invaders[54].y, 412);
    game::playerX = 300.0;
    game::StepFormation();
    EXPECT_EQ(game::armor, 2);
    // Back at the start, READY/GO to follow.
    EXPECT_EQ(invaders[54].x, StartX(10));
    EXPECT_EQ(invaders[54].y, StartY(4));
    EXPECT_EQ(invaders[0].x, StartX(0));
    EXPECT_EQ(invaders[0].y, StartY(0));
    EXPECT_EQ(game::screenState, game::ScreenReady);
    EXPECT_EQ(game::stateTimer, 100);
}

struct InvasionCase {
    int32_t armorBefore;
    int32_t armorAfter;
    size_t flashes;  // hit-flash tiles drawn at the ship
    bool reset;
};

TEST_F(FormationTest, InvasionByArmorLeft) {
    const InvasionCase cases[] = {
        {3, 2, 1, true},   // two invaders cross together: one point only
        {2, 1, 1, true},   //
        {1, 0, 2, false},  // the last point: no reset, each invader draws the tile
    };
    for (const InvasionCase& c : cases) {
        SetUp();
        game::armor = c.armorBefore;
        game::playerX = 301.0;
        game::rowsRemoved = 0;
        // Columns 3 and 4 of row 4 have come down to the line; one more drop takes them over.
        invaders[47].y = invaders[48].y = 420;
        invaders[47].x = invaders[48].x = 445;  // at the right edge: the step is a drop
        invaders[20].alive = 0;                 // destroyed, stays destroyed
        invaders[20].anim = 8;
        game::screenState = game::ScreenPlay;

        game::StepFormation();

        EXPECT_EQ(game::armor, c.armorAfter) << "armor " << c.armorBefore;
        const std::vector<replay::Json> blits = CallsOf("BlitGraph");
        ASSERT_EQ(blits.size(), c.flashes) << "armor " << c.armorBefore;
        for (const replay::Json& b : blits) {
            EXPECT_EQ(b["args"], replay::Json::parse(R"([301,430,"data/en_my.png#5",1])"));
        }
        if (c.reset) {
            EXPECT_EQ(invaders[47].x, StartX(3));
            EXPECT_EQ(invaders[47].y, StartY(4));
            EXPECT_EQ(invaders[20].alive, 0);
            EXPECT_EQ(invaders[20].x, StartX(9));
            EXPECT_EQ(game::screenState, game::ScreenReady);
            EXPECT_EQ(game::stateTimer, 100);
        } else {
            EXPECT_EQ(invaders[47].y, 435);
            EXPECT_EQ(invaders[0].y, 48);
            EXPECT_EQ(game::screenState, game::ScreenPlay);
        }
    }
}

TEST_F(FormationTest, WithoutArmorTheFormationMarchesOn) {
    game::armor = 1;
    invaders[50].y = 421;
    game::StepFormation();
    EXPECT_EQ(game::armor, 0);
    const int32_t x = invaders[50].x;
    game::StepFormation();
    EXPECT_EQ(game::armor, 0) << "held at 0";
    EXPECT_EQ(invaders[50].x, x + 7);
    EXPECT_EQ(CallsOf("BlitGraph").size(), 2u);
}

TEST_F(FormationTest, TheLineIsBelow420AndOnlyForTheLiving) {
    invaders[50].y = 413;  // 420 after no drop: not over the line
    invaders[51].alive = 0;
    invaders[51].anim = 5;
    invaders[51].y = 430;  // an explosion below the line does not count
    game::StepFormation();
    EXPECT_EQ(game::armor, 3);
    EXPECT_TRUE(CallsOf("BlitGraph").empty());
}

TEST_F(FormationTest, ResetKeepsWhoIsAliveAndTheTimers) {
    MarchTest::SetUp();
    game::rowsRemoved = 2;
    game::InitFormation();
    for (int k = 0; k < 10; k++) game::StepFormation();
    invaders[5].alive = 0;
    invaders[5].anim = 3;
    invaders[14].fireWait = 0;
    invaders[14].burstLeft = 2;
    invaders[40] = game::Invader{0, 0, 999, 999, 0, 0, 0, 0, 10};  // a row not in use

    game::ResetFormation();

    for (int i = 0; i < 33; i++) {
        EXPECT_EQ(invaders[i].x, StartX(i % 11)) << i;
        EXPECT_EQ(invaders[i].y, StartY(i / 11)) << i;
    }
    EXPECT_EQ(invaders[5].alive, 0);
    EXPECT_EQ(invaders[5].anim, 3);
    EXPECT_EQ(invaders[14].fireWait, 0);
    EXPECT_EQ(invaders[14].burstLeft, 2);
    EXPECT_EQ(invaders[40].x, 999);
    EXPECT_EQ(game::screenState, game::ScreenReady);
    EXPECT_EQ(game::stateTimer, 100);
}

TEST_F(FormationTest, ResetClearsThePlayField) {
    for (int k = 0; k < 7; k++) game::StepFormation();  // now moving left
    game::playerX = 100.0;
    game::playerShots[0].active = 1;
    game::enemyBullets[150].active = 1;
    game::items[9].active = 1;
    game::ResetFormation();
    EXPECT_EQ(game::playerX, 240.0);
    EXPECT_EQ(game::playerShots[0].active, 0);
    EXPECT_EQ(game::enemyBullets[150].active, 0);
    EXPECT_EQ(game::items[9].active, 0);
    EXPECT_EQ(game::formationDir, 0);
    EXPECT_EQ(game::formationStep, 7);
}

TEST_F(FormationTest, ResetOnTheBossStageMovesNoInvaderRow) {
    game::bossStage = 1;
    game::bossPhase = game::BossFighting;
    invaders[40].x = 123;
    game::ResetFormation();
    EXPECT_EQ(invaders[40].x, 123);
    EXPECT_EQ(game::screenState, game::ScreenReady);
    EXPECT_EQ(game::stateTimer, 100);
}

// The play frame steps the formation when frameCounter has passed enemiesLeft; GO leaves
// frameCounter at 1 for the first play frame.
std::vector<int> StepFrames(int frames) {
    std::vector<int> out;
    game::frameCounter = 1;
    for (int frame = 1; frame <= frames; frame++) {
        const int32_t x = game::invaders[10].x;
        const int32_t y = game::invaders[10].y;
        game::UpdatePlay();
        game::frameCounter = game::frameCounter + 1;  // the main loop's count
        if (game::invaders[10].x != x || game::invaders[10].y != y) out.push_back(frame);
    }
    return out;
}

TEST_F(FormationTest, PaceFollowsTheInvadersLeft) {
    game::enemyAttack = 0;  // no bullets to get in the way
    EXPECT_EQ(StepFrames(170), (std::vector<int>{56, 112, 168}));

    SetUp();
    game::enemyAttack = 0;
    for (int i = 0; i < 55; i++) {
        if (i != 10) invaders[i].alive = 0;
    }
    game::enemiesLeft = 1;
    EXPECT_EQ(StepFrames(8), (std::vector<int>{2, 4, 6, 8}));
}

}  // namespace
