// Enemy fire: the burst-and-pause timers of the invaders (and of the boss's gun mounts)
// and the invaders' falling bullets.
#include <algorithm>

#include "game/game.h"
#include "kit/kit.h"

namespace game {

int EnemyBulletSlotsInUse() {
    return std::clamp(enemyAttack, 0, EnemyBulletSlots);
}

void UpdateFormationFire() {
    // Only the lowest living invader of each column fires; ascending index order fixes
    // the order of the random draws.
    for (int i = 0; i < InvaderSlots; i++) {
        if (invaders[i].alive == 0) continue;
        bool covered = false;
        for (int below = i + FormationColumns; below < InvaderSlots; below += FormationColumns) {
            if (invaders[below].alive != 0) covered = true;
        }
        if (!covered) UpdateEnemyFire(i);
    }
}

void UpdateEnemyFire(int index) {
    if (index < 0 || index >= InvaderSlots) return;
    Invader& inv = invaders[index];
    if (inv.burstLeft <= 0) {
        // The burst is spent: this call only reloads and draws the pause.
        inv.burstLeft = inv.burstSize;
        inv.fireWait = rand() % FireTable[inv.type].pauseRange;
        return;
    }
    if (inv.fireWait <= 0) {
        if (bossStage != 0) {
            SpawnBossBullet(index);
        } else {
            SpawnInvaderBullet(index);
        }
        // The shot counts against the burst even when no slot was free.
        inv.burstLeft = inv.burstLeft - 1;
        inv.fireWait = inv.fireInterval;
    }
    inv.fireWait = inv.fireWait - 1;
    if (inv.fireWait <= 0) inv.fireWait = 0;
}

void SpawnInvaderBullet(int index) {
    const int slots = EnemyBulletSlotsInUse();
    int i = 0;
    while (i < slots && enemyBullets[i].active != 0) i++;
    if (i == slots) return;  // lost shot: no slot, no draw

    const Invader& inv = invaders[index];
    Projectile& bullet = enemyBullets[i];
    bullet.x = inv.x + MuzzleDx;
    bullet.y = inv.y + MuzzleDy;
    bullet.speed = BulletFall;
    bullet.dx = rand() % 3;
    bullet.pattern = rand() % std::max(gameLevel, 1);
    bullet.active = 1;
}

void MoveInvaderBullets() {
    const int slots = EnemyBulletSlotsInUse();
    for (int i = 0; i < slots; i++) {
        Projectile& bullet = enemyBullets[i];
        if (bullet.active != 1) continue;
        bullet.y = bullet.y + BulletFall;  // every invader bullet falls this much first
        switch (bullet.pattern) {
            case 1:
                bullet.x = bullet.x + bullet.dx;
                if (bullet.x >= FieldRight) bullet.pattern = 2;
                break;
            case 2:
                bullet.x = bullet.x - bullet.dx;
                if (bullet.x <= FieldLeft) bullet.pattern = 1;
                break;
            case 3:
                bullet.y = bullet.y - 2;
                break;  // half speed
            case 4:
                bullet.y = bullet.y + 4;
                break;  // double speed
            default:
                break;  // 0, and 5 and above: straight down
        }
        if (bullet.y > FieldBottom) bullet.active = 0;
    }
}

}  // namespace game
