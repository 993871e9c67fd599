// Boss damage and the death sequence: shots wear the hit points down; at none left the
// boss stops, its bullets vanish, three waves of puffs run over its picture, and once the
// final explosion is over the boss stage ends.
#include <algorithm>

#include "game/game.h"
#include "kit/kit.h"

namespace game {

namespace {

constexpr int HitTestsPerShot = 55;           // a touching shot is tested this often in its frame
constexpr int32_t FirstPuffWait = 20;         // frames from the death to the first puff
constexpr int32_t PuffWait = 3;               // frames between puffs
constexpr int32_t WavesBeforeFinalBlast = 3;  // of 55 puffs each

void KillBoss() {
    boss.alive = 0;
    for (Invader& e : invaders) e.alive = 0;
    for (Projectile& b : enemyBullets) b.active = 0;
    bossPhase = BossDying;
    nextPuff = 0;
    stateTimer = FirstPuffWait;
    puffWaves = 0;
}

}  // namespace

void HitBossWithShots() {
    const int slots = ShotSlotsInUse();
    for (int i = 0; i < slots; i++) {
        Projectile& shot = playerShots[i];
        if (shot.active == 0 || boss.alive == 0) continue;
        // The shot and the boss stay where they are for all its tests: one that misses
        // misses them all, and a touching one costs a point at every test even though the
        // first has already spent it.
        if (!Overlap(shot.x, shot.y, boss.x, boss.y, ShotWidth, BossWidth, ShotHeight, BossHeight))
            continue;
        for (int test = 0; test < HitTestsPerShot && boss.alive != 0; test++) {
            if (shot.pattern == ShotIxion) bossHp = bossHp - 1;
            PlaySound(SoundHit);
            bossHp = bossHp - 1;
            boss.flash = 1;
            shot.active = 0;
            if (bossHp < 1) KillBoss();
        }
    }
}

void ExplodeBoss() {
    stateTimer = stateTimer - 1;
    if (stateTimer >= 1 || bossPhase == BossFinalBlast) return;

    PlaySound(SoundBlast);
    Invader& puff = invaders[nextPuff];
    puff.anim = 1;
    puff.x = rand() % BossWidth + boss.x;  // x is drawn before y
    puff.y = rand() % BossHeight + boss.y;

    nextPuff = nextPuff + 1;
    if (nextPuff >= InvaderSlots) {
        nextPuff = 0;
        puffWaves = puffWaves + 1;
        if (puffWaves >= WavesBeforeFinalBlast) {
            PlaySound(SoundFinalBlast);
            boss.dirOrBlast = 0;
            bossPhase = BossFinalBlast;
        }
    }
    stateTimer = PuffWait;
}

// Called by the drawing once the final explosion's last frame has been shown (it advances
// only as it is drawn): the stage is cleared, the bonus paid and the ending's music begins.
// Once per defeat: the cleared count tells a later call it has been done.
void EndBossStage() {
    if (enemiesLeft == 0) return;
    enemiesLeft = 0;
    AddScore(10 * (armor + 2 * (5 * continues + 500)));
    ChangeBgm("data/bgm/end.mp3");
}

}  // namespace game
