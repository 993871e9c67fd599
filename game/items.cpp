// Power-up items, the score and the extends.
#include <cstdint>

#include "game/game.h"
#include "kit/kit.h"

namespace game {

namespace {

constexpr int32_t ItemFallStep = 4;  // per frame, until it leaves the field's bottom

// Kills between items in HERCULE mode.
constexpr int32_t HerculeItemInterval = 25;

// The limits of the values that power-ups raise.
constexpr int32_t RapidLimit = 50;
constexpr int32_t ArmorLimit = 14;
constexpr int32_t ChargeLimit = 0;
constexpr int32_t WeaponExpLimit = 34;
constexpr int32_t SpeedLimit = 16;

// Points instead of the effect, by ItemKind, when its value is at its limit.
constexpr uint32_t LimitBonus[6] = {
    200,  // ItemRapid
    100,  // ItemArmorUp
    150,  // ItemCharge
    50,   // ItemRepair
    300,  // ItemWeapon
    500,  // ItemSpeed
};

// Extends: the most continues they give, and how far the next threshold moves up.
constexpr int32_t ContinueLimit = 12;
constexpr uint32_t ExtendStep = 1600;

// Raises the value of one kind of power-up; false when it is at its limit already.
bool RaisePowerUp(int kind) {
    switch (kind) {
        case ItemRapid:
            if (rapidLevel >= RapidLimit) return false;
            rapidLevel += 1;
            return true;
        case ItemArmorUp:  // the maximum first, repair only once it is full
            if (maxArmor < ArmorLimit) {
                maxArmor += 1;
                armor += 1;
                return true;
            }
            if (armor < maxArmor) {
                armor += 1;
                return true;
            }
            return false;
        case ItemCharge:
            if (chargeWait <= ChargeLimit) return false;
            chargeWait -= 1;
            return true;
        case ItemRepair:  // repair first, the maximum only when the armor is full
            if (armor < maxArmor) {
                armor += 1;
                return true;
            }
            if (maxArmor < ArmorLimit) {
                maxArmor += 1;
                armor += 1;
                return true;
            }
            return false;
        case ItemWeapon:
            if (equipExp >= WeaponExpLimit) return false;
            equipExp += 1;
            weaponLevel = equipExp / 5;
            return true;
        case ItemSpeed:  // savedSpeed stays: a continue takes the gain back
            if (speedLevel >= SpeedLimit) return false;
            speedLevel += 1;
            return true;
        default:
            return true;
    }
}

}  // namespace

void CountKillForItem() {
    if (itemDropCount > 0) {
        // The kill that clears the stage does not count.
        if (enemiesLeft > 0) itemDropCount -= 1;
        if (itemDropCount > 0) return;
    }
    for (Projectile& item : items) {
        if (item.active != 0) continue;
        // Drawn in this order: x, kind, the next countdown.
        item.active = 1;
        item.x = rand() % 400 + 40;
        item.y = 0;
        item.kind = static_cast<int8_t>(rand() % 6);
        itemDropCount = herculeMode != 0 ? HerculeItemInterval : rand() % 2 + 3;
        return;
    }
    // Every slot is taken: the countdown stays at 0 and the next kill tries again.
}

void MoveItems() {
    for (Projectile& item : items) {
        if (item.active == 0) continue;
        item.y += ItemFallStep;
        if (item.y > FieldBottom) item.active = 0;
    }
}

void CollectItems() {
    const int shipX = static_cast<int>(playerX);
    const int shipY = static_cast<int>(playerY);
    for (Projectile& item : items) {
        if (item.active != 1) continue;
        if (!Overlap(item.x, item.y, shipX, shipY, ItemSize, ShipWidth, ItemSize, ShipHeight))
            continue;
        item.active = 0;
        ApplyItem(item.kind);
    }
}

// The points added here reach hiScore and the extend test only at the next AddScore.
void ApplyItem(int kind) {
    PlaySound(SoundUpgrade);
    score += 1;
    if (!RaisePowerUp(kind)) score += LimitBonus[kind];
}

void AddScore(int32_t points) {
    score += static_cast<uint32_t>(points);
    if (score > hiScore) hiScore = score;
    // At most one extend per call, however many thresholds the points pass.
    if (score > nextExtendScore) {
        if (continues < ContinueLimit) {
            continues += 1;
        } else {
            ApplyItem(rand() % 6);
        }
        nextExtendScore += ExtendStep;
    }
}

}  // namespace game
