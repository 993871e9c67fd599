// Hit tests of the ship's shots against the formation and of the enemy bullets against
// the ship. Shots against the boss are tested in boss_damage.cpp.
#include <algorithm>
#include <cstdint>

#include "game/game.h"
#include "kit/kit.h"

namespace game {

// The one hit test of the game: a (shot, bullet or item) against b (a target). With
// left and up the size of a's sprite and right and down that of b's, it is true exactly
// when the two sprites share a pixel. The differences are taken wide so that no pair of
// coordinates can overflow them.
bool Overlap(int ax, int ay, int bx, int by, int left, int right, int up, int down) {
    const int64_t dx = int64_t{ax} - bx;
    const int64_t dy = int64_t{ay} - by;
    return -left < dx && dx < right && -up < dy && dy < down;
}

namespace {

// A shot or a bullet against the ship or an invader at (x, y).
bool TouchesShipSized(const Projectile& p, int x, int y) {
    return Overlap(p.x, p.y, x, y, ShotWidth, ShipWidth, ShotHeight, ShipHeight);
}

}  // namespace

void HitInvadersWithShots() {
    const int shotsInUse = ShotSlotsInUse();
    for (int i = 0; i < shotsInUse; i++) {
        Projectile& shot = playerShots[i];
        if (shot.active != 1) continue;
        // The shot's flag is not looked at again: a living invader stands on a grid too
        // wide for one shot to touch two of them in one frame.
        for (Invader& invader : invaders) {
            if (invader.alive == 0) continue;
            if (!TouchesShipSized(shot, invader.x, invader.y)) continue;
            PlaySound(SoundBlast);
            // An IXION shot pierces and flies on, but earns no hit points.
            if (shot.pattern != ShotIxion) {
                shot.active = 0;
                score += 5;
            }
            enemiesLeft -= 1;
            invader.alive = 0;
            invader.anim = 0;  // its explosion starts where it stands
            AddScore(2 * invader.type + 2);
            CountKillForItem();
        }
    }
}

void HitPlayerWithBullets() {
    // ENEMY'S ATTACK may stand above the table's size or below zero.
    const int bulletsInUse = EnemyBulletSlotsInUse();
    const int shipX = static_cast<int>(playerX);
    const int shipY = static_cast<int>(playerY);
    for (int i = 0; i < bulletsInUse; i++) {
        Projectile& bullet = enemyBullets[i];
        if (bullet.active != 1) continue;
        if (!TouchesShipSized(bullet, shipX, shipY)) continue;
        bullet.active = 0;
        PlaySound(SoundHit);
        armor -= 1;
        playerFlash = 2;
        // Hits on a ship with no armor left, as while it explodes, sound the blast too.
        if (armor < 0) {
            armor = 0;
            PlaySound(SoundBlast);
        }
    }
}

}  // namespace game
