// The boss's gun mounts and their bullets. The mounts run the invaders' burst timer; each
// mount type gives its bullets their own movement.
#include "game/game.h"
#include "kit/kit.h"

namespace game {

namespace {

constexpr int32_t AimOffset = 95;  // the type-6 mount aims by this point of the boss

}  // namespace

void UpdateBossFire() {
    for (int i = 0; i < InvaderSlots; i++) {
        if (invaders[i].alive != 0) UpdateEnemyFire(i);
    }
}

void SpawnBossBullet(int mount) {
    const int slots = EnemyBulletSlotsInUse();
    int slot = 0;
    while (slot < slots && enemyBullets[slot].active != 0) slot++;
    if (slot >= slots) return;  // the shot is lost; the type-3 cycle stays where it was

    const Invader& m = invaders[mount];
    Projectile& b = enemyBullets[slot];
    b.active = 1;
    b.x = m.x + MuzzleDx;
    b.y = m.y + MuzzleDy;
    b.speed = BulletFall;
    b.dx = 1;
    b.pattern = 0;
    switch (m.type) {
        case 3:  // drifting, the two wing mounts taking the patterns 1, 2, 0 in turn
            b.pattern = wingPattern;
            wingPattern = wingPattern + 1;
            if (wingPattern > 2) wingPattern = 0;
            break;
        case 4:  // slow
            b.pattern = 3;
            break;
        case 5:  // fast
            b.speed = 19;
            break;
        case 6:  // towards the ship's side of the boss
            b.dx = rand() % 5 + 1;
            b.pattern = static_cast<double>(boss.x + AimOffset) < playerX ? 7 : 6;
            break;
        default:
            break;
    }
}

void MoveBossBullets() {
    const int slots = EnemyBulletSlotsInUse();
    for (int i = 0; i < slots; i++) {
        Projectile& b = enemyBullets[i];
        if (b.active == 0) continue;
        b.y = b.y + b.speed;
        switch (b.pattern) {
            case 1:  // drifting right
                b.x = b.x + b.dx;
                if (b.x >= FieldRight) b.pattern = 2;
                break;
            case 2:  // drifting left
                b.x = b.x - b.dx;
                if (b.x <= FieldLeft) b.pattern = 1;
                break;
            case 3:  // slowed
                b.y = b.y - 3;
                break;
            case 6:  // aimed left: turns into a wider left drift from the next frame
                b.pattern = 2;
                b.dx = b.dx + 2;
                break;
            case 7:  // aimed right
                b.pattern = 1;
                b.dx = b.dx + 2;
                break;
            default:  // straight down
                break;
        }
        if (b.y > FieldBottom) b.active = 0;
    }
}

}  // namespace game
