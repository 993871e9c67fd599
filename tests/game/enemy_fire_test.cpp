// Enemy fire: who may fire, the burst rhythms, the bullets' slots and draws, and the
// five movement patterns.
#include "tests/game/march_fixture.h"

namespace {

using game::enemyBullets;
using game::invaders;

// Starts each test from a freshly built formation, so fireWait equals fireInterval and every burst
// is full. The tests then step the timers with UpdateFormationFire, fire single shots with
// SpawnInvaderBullet, or move bullets with MoveInvaderBullets. All three work on the shared game
// globals. A RefRand given the same seed as game::randState replays the draws, so comparing the
// two states at the end also catches a draw too many or too few.
class EnemyFireTest : public MarchTest {
  protected:
    void SetUp() override {
        // The base reset has to come first: InitFormation skips the rows that rowsRemoved takes
        // out and leaves anim as it finds it. Tests that loop over cases call SetUp again by hand
        // to get the same start.
        MarchTest::SetUp();
        game::InitFormation();
    }

    // Only one invader on the field: the lowest of its column.
    static void LoneInvader(int index, int8_t type) {
        // With every other record dead, the chosen one is the lowest of its column whatever its
        // index, so a top-row type can fire at once.
        for (game::Invader& inv : invaders) inv.alive = 0;
        const game::FireTiming& t = game::FireTable[type];
        invaders[index] =
            game::Invader{type, 1, 200, 100, t.interval, t.interval, t.burst, t.burst, 10};
    }
};

TEST_F(EnemyFireTest, OnlyTheLowestLivingInvaderOfEachColumnFires) {
    game::enemyAttack = 0;
    // Column 3: rows 4 and 3 gone, so row 2 is the lowest. Column 5: a gap at row 3
    // does not uncover row 2. Column 0: only row 0 left.
    invaders[47].alive = invaders[36].alive = 0;
    invaders[38].alive = 0;
    for (int i : {11, 22, 33, 44}) invaders[i].alive = 0;

    game::UpdateFormationFire();

    std::vector<int> ran;
    for (int i = 0; i < 55; i++) {
        if (invaders[i].alive == 0) continue;
        // A timer that has run no longer holds its starting value: one call takes 5 to 4 or 1 to
        // 0. That shows who ran without needing a bullet.
        if (invaders[i].fireWait != invaders[i].fireInterval) ran.push_back(i);
    }
    EXPECT_EQ(ran, (std::vector<int>{0, 25, 45, 46, 48, 49, 50, 51, 52, 53, 54}));
    EXPECT_EQ(invaders[25].fireWait, 4);  // type 1 counts down from 5
    EXPECT_EQ(invaders[0].fireWait, 0);   // type 2 from 1
}

TEST_F(EnemyFireTest, StageOneFirstVolley) {
    // Eleven type-0 invaders in the bottom row, two bullet slots, one pattern.
    game::randState = 4242;
    RefRand ref{4242};

    game::UpdateFormationFire();  // their first frame: the wait runs out
    EXPECT_EQ(ActiveBullets(), 0);
    EXPECT_EQ(game::randState, 4242u);

    game::UpdateFormationFire();  // their second frame: all eleven fire
    // The draws must be taken in the game's order, dx before pattern, bullet by bullet. A
    // remainder by 1 is 0 whatever the draw, yet the draw still advances the generator, so it is
    // taken here and its value dropped.
    const int dx0 = ref.Next() % 3;
    ref.Next();  // pattern, % 1
    const int dx1 = ref.Next() % 3;
    ref.Next();
    EXPECT_EQ(game::randState, ref.state) << "four draws: the nine lost shots draw none";
    EXPECT_EQ(ActiveBullets(), 2);
    EXPECT_EQ(enemyBullets[0].x, 90);   // column 0: 75 + 15
    EXPECT_EQ(enemyBullets[0].y, 234);  // 217 + 17
    EXPECT_EQ(enemyBullets[0].dx, dx0);
    EXPECT_EQ(enemyBullets[0].pattern, 0);
    EXPECT_EQ(enemyBullets[0].speed, 4);
    EXPECT_EQ(enemyBullets[1].x, 123);  // column 1
    EXPECT_EQ(enemyBullets[1].dx, dx1);
    for (int i = 44; i < 55; i++) {
        EXPECT_EQ(invaders[i].burstLeft, 0) << i << ": the lost shots end the burst too";
        EXPECT_EQ(invaders[i].fireWait, 0) << i;
    }

    game::UpdateFormationFire();  // third frame: each reloads and draws its pause
    for (int i = 44; i < 55; i++) {
        EXPECT_EQ(invaders[i].burstLeft, 1) << i;
        // Each pass takes one draw from ref, so the eleven pauses follow the four bullet draws,
        // fifteen in all. Visiting the invaders in another order would pair the pauses with the
        // wrong records.
        EXPECT_EQ(invaders[i].fireWait, ref.Next() % 20) << i << ": drawn in index order";
    }
    EXPECT_EQ(game::randState, ref.state);
    EXPECT_EQ(ActiveBullets(), 2);
}

// The rhythm of one record's timer, in calls: first shot on call interval + 1, then one
// every interval calls, burst shots in all; the next burst's first shot comes
// 2 + (pause drawn) calls after the last. Each shot that gets a slot draws dx and pattern.
struct Shot {
    int call;
    int dx;
    int pattern;
};

// Works out the shots of a lone invader that always finds a slot, and leaves ref where the game's
// generator should stand after `calls` calls. For type 1, with interval 5 and burst 3, the first
// burst falls on calls 6, 11 and 16. Call 17 reloads and draws a pause p, and the next burst opens
// on call 18 + p.
std::vector<Shot> ExpectedShots(int8_t type, int calls, RefRand& ref, int gameLevel) {
    const game::FireTiming& t = game::FireTable[type];
    std::vector<Shot> shots;
    int call = t.interval + 1;
    while (call <= calls) {
        int last = call;
        int k = 0;
        for (; k < t.burst && call <= calls; k++) {
            // A statement of its own, so that dx is plainly drawn before the pattern.
            const int dx = ref.Next() % 3;
            shots.push_back({call, dx, ref.Next() % gameLevel});
            last = call;
            call += t.interval;
        }
        // The pause is drawn on the call after the burst's last shot, so it counts only if that
        // call is still in the run. With type 1, a run of 17 calls includes that draw and a run of
        // 16 does not. One draw too many here would break the final state comparison.
        if (k < t.burst || last + 1 > calls) break;  // the run ends inside this burst
        call = last + 2 + ref.Next() % t.pauseRange;
    }
    return shots;
}

TEST_F(EnemyFireTest, BurstRhythmByType) {
    const int calls = 600;  // a whole burst and pause of type 3 too
    for (const int8_t type : {int8_t{0}, int8_t{1}, int8_t{2}, int8_t{3}}) {
        SetUp();
        LoneInvader(3, type);
        game::enemyAttack = 200;
        game::gameLevel = 3;
        game::randState = 99u + static_cast<uint32_t>(type);
        RefRand ref{99u + static_cast<uint32_t>(type)};
        const std::vector<Shot> expected = ExpectedShots(type, calls, ref, 3);

        std::vector<Shot> got;
        for (int call = 1; call <= calls; call++) {
            // Keep the table empty so that every shot finds slot 0.
            enemyBullets[0].active = 0;
            game::UpdateFormationFire();
            if (enemyBullets[0].active == 1) {
                got.push_back({call, enemyBullets[0].dx, enemyBullets[0].pattern});
            }
        }
        // Has to be an ASSERT: the loop below indexes both lists by the size of got.
        ASSERT_EQ(got.size(), expected.size()) << "type " << int{type};
        for (size_t k = 0; k < got.size(); k++) {
            EXPECT_EQ(got[k].call, expected[k].call) << "type " << int{type} << " shot " << k;
            EXPECT_EQ(got[k].dx, expected[k].dx) << "type " << int{type} << " shot " << k;
            EXPECT_EQ(got[k].pattern, expected[k].pattern) << "type " << int{type};
        }
        EXPECT_EQ(game::randState, ref.state) << "type " << int{type};
    }
}

TEST_F(EnemyFireTest, TopRowInvaderFiresTenInARow) {
    // Row 0 (type 2) uncovered: shots on calls 2 to 11, then 2 to 51 calls of pause.
    LoneInvader(5, 2);
    game::enemyAttack = 200;
    std::vector<int> calls;
    for (int call = 1; call <= 60; call++) {
        // Nothing here moves or clears bullets, so the count goes up just when a shot has found a
        // slot.
        const int before = ActiveBullets();
        game::UpdateFormationFire();
        if (ActiveBullets() > before) calls.push_back(call);
    }
    ASSERT_GE(calls.size(), 11u);
    for (int k = 0; k < 10; k++) EXPECT_EQ(calls[k], 2 + k);
    EXPECT_GE(calls[10] - calls[9], 2);
    EXPECT_LE(calls[10] - calls[9], 51);
}

TEST_F(EnemyFireTest, CoveredTimerStartsAsBuiltWhenUncovered) {
    game::enemyAttack = 200;
    for (int k = 0; k < 30; k++) game::UpdateFormationFire();
    EXPECT_EQ(invaders[0].fireWait, 1);  // row 0, column 0: never ran
    EXPECT_EQ(invaders[0].burstLeft, 10);
    for (int i : {11, 22, 33, 44}) invaders[i].alive = 0;
    for (game::Projectile& b : enemyBullets) b.active = 0;
    game::UpdateFormationFire();
    EXPECT_EQ(enemyBullets[0].active, 0);
    for (game::Projectile& b : enemyBullets) b.active = 0;
    game::UpdateFormationFire();
    bool fromColumnZero = false;
    // Other columns may fire in the same call, so the bullet is looked for by position and not by
    // slot. The height tells the rows apart: a bottom-row shot from column 0 would start at y 234.
    for (const game::Projectile& b : enemyBullets) {
        if (b.active == 1 && b.x == 90 && b.y == 50) fromColumnZero = true;  // 33 + 17
    }
    EXPECT_TRUE(fromColumnZero) << "first shot on its second frame as the lowest";
}

TEST_F(EnemyFireTest, NoSlotsStillRunsTheTimers) {
    for (const int32_t attack : {0, -7}) {
        SetUp();
        game::enemyAttack = attack;
        game::randState = 10;
        RefRand ref{10};
        // The three calls are countdown, lost shot and reload. The lost shots draw nothing, so the
        // pauses are the first eleven draws after the seed.
        for (int k = 0; k < 3; k++) game::UpdateFormationFire();
        for (int i = 44; i < 55; i++) {
            EXPECT_EQ(invaders[i].fireWait, ref.Next() % 20) << "attack " << attack;
        }
        EXPECT_EQ(ActiveBullets(), 0);
        EXPECT_EQ(game::randState, ref.state);
    }
}

TEST_F(EnemyFireTest, SlotsInUseHeldToTheTable) {
    const std::pair<int32_t, int> cases[] = {
        {-7, 0}, {0, 0}, {1, 1}, {2, 2}, {199, 199}, {200, 200}, {201, 200}, {240, 200},
    };
    for (const auto& [attack, slots] : cases) {
        game::enemyAttack = attack;
        EXPECT_EQ(game::EnemyBulletSlotsInUse(), slots) << attack;
    }
}

TEST_F(EnemyFireTest, AttackAboveTheTableUsesItsTwoHundredSlots) {
    game::enemyAttack = 240;
    // Fills slots 0 to 198, which leaves slot 199 as the one free place.
    for (int i = 0; i < 199; i++) enemyBullets[i] = game::Projectile{10, 10, 0, 4, 1, 0, 0};
    game::randState = 3;
    game::SpawnInvaderBullet(50);
    EXPECT_EQ(enemyBullets[199].active, 1) << "the last slot of the table";
    const uint32_t after = game::randState;
    game::SpawnInvaderBullet(50);
    EXPECT_EQ(game::randState, after) << "full table: the shot is lost without a draw";
    game::MoveInvaderBullets();
    EXPECT_EQ(enemyBullets[0].y, 14);
    // Holds for a pattern that falls the plain 4; pattern 3 would add 2 and pattern 4 would add 8.
    EXPECT_EQ(enemyBullets[199].y, 238);  // 217 + 17 + 4
}

TEST_F(EnemyFireTest, BulletTakesTheFirstFreeSlotInUse) {
    game::enemyAttack = 3;
    enemyBullets[0].active = 1;
    enemyBullets[2].active = 0;
    game::gameLevel = 5;
    game::randState = 31337;
    RefRand ref{31337};
    // Slots 0 and 2 are set by hand around the gap. Slot 2 is also free, so landing in slot 1
    // shows that the search runs upwards from 0.
    game::SpawnInvaderBullet(54);
    EXPECT_EQ(enemyBullets[1].active, 1);
    EXPECT_EQ(enemyBullets[1].x, 420);  // 405 + 15
    EXPECT_EQ(enemyBullets[1].y, 234);
    EXPECT_EQ(enemyBullets[1].dx, ref.Next() % 3);
    EXPECT_EQ(enemyBullets[1].pattern, ref.Next() % 5);
    EXPECT_EQ(enemyBullets[2].active, 0);

    enemyBullets[2].active = 1;
    game::SpawnInvaderBullet(54);  // slots 0 to 2 taken; slot 3 is beyond the count
    EXPECT_EQ(enemyBullets[3].active, 0);
    EXPECT_EQ(game::randState, ref.state);
}

// One bullet before a single move, and the pattern, place and active flag expected after it.
struct MoveCase {
    const char* what;
    int32_t pattern, x, y, dx;
    int32_t toPattern, toX, toY;
    uint8_t toActive;
};

// The side and bottom tests look at the position after the whole step. Pattern 3 from y 442 falls
// 4 and takes back 2, ending at 444, and stays; a test made before the correction would see 446
// and remove it. A turn changes only the pattern: from x 474 with dx 2 the bullet still reaches
// 476 and is not pulled back.
TEST_F(EnemyFireTest, MovementPatterns) {
    const MoveCase cases[] = {
        {"0 straight", 0, 100, 100, 2, 0, 100, 104, 1},
        {"1 right", 1, 100, 100, 2, 1, 102, 104, 1},
        {"1 short of 475", 1, 472, 100, 2, 1, 474, 104, 1},
        {"1 turns at 476", 1, 474, 100, 2, 2, 476, 104, 1},
        {"1 dx 0", 1, 100, 100, 0, 1, 100, 104, 1},
        {"2 left", 2, 100, 100, 1, 2, 99, 104, 1},
        {"2 short of 35", 2, 38, 100, 2, 2, 36, 104, 1},
        {"2 turns at 35", 2, 37, 100, 2, 1, 35, 104, 1},
        {"3 half speed", 3, 100, 100, 2, 3, 100, 102, 1},
        {"4 double speed", 4, 100, 100, 2, 4, 100, 108, 1},
        {"5 like 0", 5, 100, 100, 2, 5, 100, 104, 1},
        {"6 like 0", 6, 100, 100, 2, 6, 100, 104, 1},
        {"444 stays", 0, 100, 440, 0, 0, 100, 444, 1},
        {"445 removed", 0, 100, 441, 0, 0, 100, 445, 0},
        {"3 to 444 stays", 3, 100, 442, 0, 3, 100, 444, 1},
        {"4 to 445 removed", 4, 100, 437, 0, 4, 100, 445, 0},
    };
    for (const MoveCase& c : cases) {
        // The bullet sits in slot 1, so at least two slots must be in use for it to move.
        game::enemyAttack = 2;
        // speed is not read: every bullet falls 4 first.
        enemyBullets[1] = game::Projectile{c.x, c.y, c.dx, 9, 1, 0, c.pattern};
        game::MoveInvaderBullets();
        EXPECT_EQ(enemyBullets[1].pattern, c.toPattern) << c.what;
        EXPECT_EQ(enemyBullets[1].x, c.toX) << c.what;
        EXPECT_EQ(enemyBullets[1].y, c.toY) << c.what;
        EXPECT_EQ(enemyBullets[1].active, c.toActive) << c.what;
    }
}

TEST_F(EnemyFireTest, TurnedBulletMovesBackNextFrame) {
    enemyBullets[0] = game::Projectile{474, 100, 2, 4, 1, 0, 1};
    game::MoveInvaderBullets();
    EXPECT_EQ(enemyBullets[0].x, 476);
    // The second move runs as pattern 2, so x goes from 476 back to 474, while y has fallen 4 in
    // each of the two moves.
    game::MoveInvaderBullets();
    EXPECT_EQ(enemyBullets[0].x, 474);
    EXPECT_EQ(enemyBullets[0].y, 108);
}

TEST_F(EnemyFireTest, OnlyTheSlotsInUseMove) {
    game::enemyAttack = 2;
    enemyBullets[2] = game::Projectile{100, 100, 0, 4, 1, 0, 0};
    game::MoveInvaderBullets();
    EXPECT_EQ(enemyBullets[2].y, 100);
    // Lowering enemyAttack does not clear bullets: an active one outside the count stays in the
    // table and hangs where it was.
    game::enemyAttack = 0;
    enemyBullets[0] = game::Projectile{100, 100, 0, 4, 1, 0, 0};
    game::MoveInvaderBullets();
    EXPECT_EQ(enemyBullets[0].y, 100);
}

}  // namespace
