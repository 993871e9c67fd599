// The boss: set-up, descent and movement. The boss carries seven invisible gun mounts
// (invaders 0 to 6) that keep fixed offsets from its top-left corner.
#include "game/game.h"
#include "kit/kit.h"

namespace game {

namespace {

struct GunMount {
    int32_t xOffset;  // from the boss's left edge
    int32_t yOffset;  // from the boss's top edge
    int8_t type;      // FireTable row and bullet kind, 3 to 6
};

// By invaders entry.
const GunMount GunMounts[7] = {
    {0, 50, 3},     // 0: left wing, drifting bullets
    {190, 50, 3},   // 1: right wing, drifting bullets
    {60, 110, 4},   // 2: lower left, slow bullets
    {135, 110, 4},  // 3: lower right, slow bullets
    {75, 70, 5},    // 4: inner left, fast bullets
    {95, 50, 6},    // 5: centre, aimed at the ship's side
    {125, 70, 5},   // 6: inner right, fast bullets
};

constexpr int32_t BossStartX = 145;
constexpr int32_t BossFightY = 30;           // where the fight is fought and the descent ends
constexpr int32_t BossAboveY = -BossHeight;  // the whole picture above the screen
constexpr int32_t DescentWait = 200;         // frames before the descent's first step
constexpr int32_t DescentStepWait = 6;       // frames per 1-pixel step of the descent
constexpr int32_t HerculeStepWait = 1;       // frames per 3-pixel step in HERCULE mode
// Moving right, it turns once past this; moving left, once at or before FieldLeft.
constexpr int32_t SweepRightBound = 241;
constexpr int32_t BobTopBound = 15;     // rising, it turns at or above this
constexpr int32_t BobBottomBound = 60;  // sinking, at or below this

}  // namespace

void InitBoss() {
    boss.alive = 1;
    boss.x = BossStartX;
    if (bossPhase == BossFighting) {
        boss.y = BossFightY;
        stateTimer = ReadyFrames;
    } else {
        boss.y = BossAboveY;
        stateTimer = DescentWait;
    }
    enemyAttack = EnemyBulletSlots;
    boss.dirOrBlast = 1;
    boss.flash = 0;
    for (int i = 0; i < 7; i++) {
        const GunMount& m = GunMounts[i];
        Invader& e = invaders[i];
        e.alive = 1;
        e.x = BossStartX + m.xOffset;
        e.y = boss.y + m.yOffset;
        e.type = m.type;
        e.fireWait = FireTable[m.type].interval;
        e.fireInterval = FireTable[m.type].interval;
        e.burstLeft = FireTable[m.type].burst;
        e.burstSize = FireTable[m.type].burst;
    }
    wingPattern = 1;  // the type-3 mounts' pattern cycle starts at 1
    enemiesLeft = 1;  // uncleared until the final explosion has run out
}

void ResetBoss() {
    // A continue taken while the beaten boss was blowing up brings it back with its one hit
    // point: the fight resumes where it is fought, and the broken-off death sequence's puffs
    // are dropped so that the next defeat starts its puffs afresh.
    if (bossPhase == BossDying || bossPhase == BossFinalBlast) {
        bossPhase = BossFighting;
        for (Invader& e : invaders) e.anim = NoBlast;
    }
    InitBoss();
}

void LowerBoss() {
    stateTimer = stateTimer - 1;
    if (stateTimer < 1) {
        if (herculeMode != 0) {
            boss.y = boss.y + 3;
            stateTimer = HerculeStepWait;
        } else {
            boss.y = boss.y + 1;
            stateTimer = DescentStepWait;
        }
    }
    if (boss.y >= BossFightY) {
        bossPhase = BossFighting;
        screenState = ScreenReady;
        ResetBoss();
        ResetPlayfield();
    }
}

void MoveBoss() {
    int32_t step = 1;
    if (herculeMode != 0) step = 3;
    if (bossMode >= 1) step = 5 * bossMode;

    // The turn is decided on the position before the move and shows from the next frame.
    if (boss.dirOrBlast == 1) {
        if (boss.x > SweepRightBound) boss.dirOrBlast = 0;
    } else {
        step = -step;
        if (boss.x <= FieldLeft) boss.dirOrBlast = 1;
    }
    boss.x = boss.x + step;
    for (Invader& e : invaders) e.x = e.x + step;

    if (bossBob != 0) {
        int32_t rise;
        if (bossBob == 1) {
            rise = -2;
            if (boss.y <= BobTopBound) bossBob = 2;
        } else {
            rise = 2;
            if (boss.y >= BobBottomBound) bossBob = 1;
        }
        boss.y = boss.y + rise;
        for (Invader& e : invaders) e.y = e.y + rise;
    }
}

}  // namespace game
