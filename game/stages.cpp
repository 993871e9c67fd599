// The stages: the difficulty curve and the music schedule, applied once for every stage
// reached by clearing the one before; the set-up of each stage; the reset of the play field.
#include <cstdint>

#include "game/game.h"
#include "kit/kit.h"

namespace game {

namespace {

// One more bullet slot per stage, up to the table's size.
constexpr int32_t AttackGrowthLimit = EnemyBulletSlots;

struct StageChange {
    int32_t stage;
    int32_t levelStep;   // added to gameLevel
    int32_t attackStep;  // added to enemyAttack, not held to the table's size
    int32_t attackSet;   // enemyAttack := this, or Keep
    int32_t rowsSet;     // rowsRemoved := this, or Keep
    bool bossBegins;     // the boss descends on this stage
    const char* music;   // the stage's new music, or nullptr to play on
};

// Every stage not listed changes nothing beyond the one more bullet slot.
constexpr StageChange StageChanges[] = {
    {6, 0, 0, Keep, Keep, false, "data/bgm/bgm2.mp3"},     // stage 6
    {11, 1, -8, Keep, Keep, false, "data/bgm/bgm3.mp3"},   // stage 11
    {16, 0, 8, Keep, Keep, false, "data/bgm/bgm4.mp3"},    // stage 16
    {21, 1, -15, Keep, Keep, false, "data/bgm/bgm5.mp3"},  // stage 21
    {26, 0, 15, Keep, Keep, false, "data/bgm/bgm6.mp3"},   // stage 26
    {27, 0, 30, Keep, Keep, false, nullptr},               // stage 27
    {28, 0, 0, 10, 2, false, "data/bgm/bgm8.mp3"},         // stage 28: three rows
    {29, 0, 0, 3, 4, false, nullptr},                      // stage 29: one row
    {30, 0, 0, 200, Keep, true, "data/bgm/last.mp3"},      // stage 30: the boss
};

}  // namespace

void AdvanceStage() {
    if (enemyAttack < AttackGrowthLimit) enemyAttack += 1;

    for (const StageChange& change : StageChanges) {
        if (change.stage != stage) continue;
        gameLevel += change.levelStep;
        enemyAttack += change.attackStep;
        if (change.attackSet != Keep) enemyAttack = change.attackSet;
        if (change.rowsSet != Keep) rowsRemoved = change.rowsSet;
        if (change.bossBegins) {
            bossStage = 1;
            bossPhase = BossDescending;
        }
        if (change.music != nullptr) {
            // The new piece starts from its beginning while the next stage fades in.
            ChangeBgm(change.music);
        }
    }
}

// Every invader not alive and not exploding: a new game and each stage start from here.
void ClearInvaders() {
    for (Invader& inv : invaders) {
        inv.alive = 0;
        inv.anim = NoBlast;
    }
}

void InitStage() {
    // Also clears the boss's gun mounts and any puffs: they share the table.
    ClearInvaders();
    screenState = ScreenReady;
    stateTimer = ReadyFrames;
    if (bossStage == 0) {
        enemiesLeft = (FormationRows - rowsRemoved) * FormationColumns;
        InitFormation();
    } else {
        InitBoss();
    }
    ResetPlayfield();
}

void ResetPlayfield() {
    playerX = 240.0;
    playerY = 430.0;
    playerBlast = NoBlast;
    fireCooldown = 0;
    playerFlash = 0;
    // Whatever part of each table is in use.
    for (Projectile& p : enemyBullets) p.active = 0;
    for (Projectile& p : playerShots) p.active = 0;
    for (Projectile& p : items) p.active = 0;
    formationDir = 0;
    formationStep = savedFormationStep;
}

}  // namespace game
