// The player's ship and its seven shot types.
#include <algorithm>

#include "game/game.h"
#include "kit/kit.h"

namespace game {

namespace {

// The ship's sideways direction by the four low key bits (Left, Right, X, A): it moves
// only while exactly one of Left and Right is held and A is not.
constexpr double DirectionTable[16] = {
    0.0,   // 0: none
    -1.0,  // 1: Left
    1.0,   // 2: Right
    0.0,   // 3: Left, Right
    0.0,   // 4: X
    -1.0,  // 5: X, Left
    1.0,   // 6: X, Right
    0.0,   // 7: X, Left, Right
    0.0,   // 8: A
    0.0,   // 9: A, Left
    0.0,   // 10: A, Right
    0.0,   // 11: A, Left, Right
    0.0,   // 12: A, X
    0.0,   // 13: A, X, Left
    0.0,   // 14: A, X, Right
    0.0,   // 15: A, X, Left, Right
};

constexpr double ShipLeftLimit = FieldLeft;
constexpr double ShipRightLimit = 448.0;

constexpr int32_t FireMaskLow = 0x20;   // Z alone
constexpr int32_t FireMaskHigh = 0x2C;  // Z with A and X: the last combination that fires

constexpr int32_t ShotRise = 5;               // pixels per frame of a fresh shot
constexpr int32_t IxionRise = 10;             // IXION flies twice as fast
constexpr int32_t ShotTopExit = -ShotHeight;  // a shot above this has left the screen

}  // namespace

// Only the shot slots that "RAPID Lv" allows, never more than the table holds.
int ShotSlotsInUse() {
    return std::clamp(rapidLevel, 0, PlayerShotSlots);
}

void MovePlayer() {
    playerX = playerX + speedLevel * DirectionTable[heldKeys & 0x0F];
    if (playerX < ShipLeftLimit) {
        playerX = ShipLeftLimit;
    } else if (playerX > ShipRightLimit) {
        playerX = ShipRightLimit;
    }
}

void CycleEquip() {
    if ((pressedKeys & KeyX) == 0) return;
    // A type selected above the unlocked level (the edit screen allows it) wraps to 0.
    equip = equip < weaponLevel ? equip + 1 : 0;
}

void FirePlayerShot() {
    if (fireCooldown > 0) fireCooldown = fireCooldown - 1;
    if (heldKeys < FireMaskLow || heldKeys > FireMaskHigh || fireCooldown != 0) return;

    const int slots = ShotSlotsInUse();
    int i = 0;
    while (i < slots && playerShots[i].active != 0) i++;
    // No free slot: the cooldown stays at 0, so the shot leaves as soon as one frees.
    if (i == slots) return;

    PlaySound(SoundShot);
    Projectile& shot = playerShots[i];
    shot.active = 1;
    shot.x = static_cast<int32_t>(playerX) + 14;
    shot.y = static_cast<int32_t>(playerY) - ShotHeight;
    shot.speed = ShotRise;
    shot.dx = rand() % 5;
    shot.pattern = equip;
    fireCooldown = chargeWait;
}

void MovePlayerShots() {
    const int slots = ShotSlotsInUse();
    for (int i = 0; i < slots; i++) {
        Projectile& shot = playerShots[i];
        if (shot.active != 1) continue;
        switch (shot.pattern) {
            case ShotBound1:
                shot.x = shot.x + shot.dx;
                if (shot.x >= FieldRight) shot.pattern = ShotBound2;
                break;
            case ShotBound2:
                shot.x = shot.x - shot.dx;
                if (shot.x <= FieldLeft) shot.pattern = ShotBound1;
                break;
            case ShotStupid:
                shot.y = shot.y + shot.dx;
                break;
            case ShotIxion:
                shot.speed = IxionRise;
                break;
            case ShotTrap1:
                // Becomes a bouncing shot in its first move; the sideways move starts next frame.
                shot.speed = 5;
                shot.dx = 10;
                shot.pattern = 1 + rand() % 2;
                break;
            case ShotTrap2:
                shot.speed = 1;
                shot.dx = 20;
                shot.pattern = 1 + rand() % 2;
                break;
            default:
                break;  // NORMAL
        }
        shot.y = shot.y - shot.speed;
        if (shot.y < ShotTopExit) shot.active = 0;
    }
}

}  // namespace game
