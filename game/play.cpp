// The play frame, pause, death and continues.
#include "game/game.h"
#include "kit/kit.h"

namespace game {

namespace {

constexpr int GameOverFadeStart = 500;  // a lost game holds full brightness for 50 frames more

void RunBossStep() {
    switch (bossPhase) {
        case BossFighting:
            MoveBoss();
            UpdateBossFire();
            MoveBossBullets();
            HitBossWithShots();
            break;
        case BossDying:
        case BossFinalBlast:
            ExplodeBoss();
            break;
        default:
            LowerBoss();
            break;
    }
}

// A cleared stage, the loss of the last armor point, the end of the ship's explosion.
void RunEndChecks() {
    const int32_t blast = playerBlast;
    if (enemiesLeft == 0) {
        screenState = ScreenStageEndFadeOut;
        fadeBrightness = FullBrightness;
        // A clear saves a ship that is going down in the same frame.
        if (armor <= 0) armor += 1;
    }
    if (armor <= 0 && blast == NoBlast) {
        playerBlast = 0;
    } else if (blast == BlastOver) {
        // Overrides a clear of this same frame.
        HandlePlayerDeath();
    }
}

}  // namespace

void UpdatePlay() {
    if (running != 0) {
        MovePlayer();
        if (bossStage == 0 && frameCounter > enemiesLeft) {
            // The fewer invaders are left, the faster the formation marches.
            StepFormation();
            frameCounter = 0;
        }
        CycleEquip();
        FirePlayerShot();
        MovePlayerShots();
        if (bossStage == 0) {
            UpdateFormationFire();
            MoveInvaderBullets();
            HitInvadersWithShots();
        } else {
            RunBossStep();
        }
        HitPlayerWithBullets();
        MoveItems();
        CollectItems();
        RunEndChecks();
    }
    // Drawn and the pause key read even in a frame that has just changed the screen.
    DrawGame();
    TogglePause();
}

void HandlePlayerDeath() {
    continues -= 1;
    if (continues < 0) {
        // The fade sees continues below 0 and takes the game-over road. The music is
        // only stopped; the next new game frees it.
        screenState = ScreenStageEndFadeOut;
        fadeBrightness = GameOverFadeStart;
        StopSoundHandle(bgmHandle);
        return;
    }
    speedLevel = savedSpeed;  // speed from items is lost; every other power-up stays
    armor = maxArmor;
    if (bossStage != 0 && bossHp <= 0) bossHp = 1;
    // Back to the start of the stage (or the boss), the play field cleared, then READY.
    ResetFormation();
}

void TogglePause() {
    if ((pressedKeys & KeyA) != 0) running = running == 0 ? 1 : 0;
}

}  // namespace game
