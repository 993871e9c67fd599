// The play screen and its heads-up display.
//
// Explosions advance only here, one frame per call, so they run on during READY/GO and
// while paused; so the boss stage ends from here, once its final explosion has run out.
#include <algorithm>
#include <cstring>

#include "game/game.h"
#include "kit/kit.h"

namespace game {

namespace {

// Shown after "EQUIP : ", by shot type.
const char* const ShotTypeNames[7] = {
    "NORMAL",  // ShotNormal
    "BOUND1",  // ShotBound1
    "BOUND2",  // ShotBound2
    "STUPID",  // ShotStupid
    "IXION",   // ShotIxion
    "TRAP 1",  // ShotTrap1
    "TRAP 2",  // ShotTrap2
};

constexpr int BlastTileCount = 7;     // explosion frames 0-6 show a tile, 7 is empty
constexpr int FinalBlastMargin = 10;  // the final explosion overhangs the boss picture so far
constexpr int ContinuesPerRow = 4;

// The rows of ship settings: the icon of the item that raises each, its label and value.
struct HudSetting {
    int icon;  // item kind; the icon stands 4 pixels lower than the label
    int y;
    const char* label;
};

const HudSetting HudSettings[5] = {
    {ItemRapid, 235, "RAPID  Lv"},    //
    {ItemArmorUp, 255, "ARMOR  Lv"},  //
    {ItemCharge, 275, "CHARGE Lv"},   //
    {ItemSpeed, 295, "SPEED  Lv"},    //
    {ItemWeapon, 315, "WEPON  Lv"},   //
};

int Black() {
    return MakeColorCode(0, 0, 0);
}

void HudText(int x, int y, const char* text) {
    DrawFontText(x, y, text, Black(), 0);
}

// The value into textBuffer as "%0Nd" prints it: at least `width` characters, zeros
// after any minus sign. Done by hand: the display formats its seven numbers every frame,
// and the formatted printer would be a fifth of the game's own work.
void FormatPadded(long long value, int width) {
    char digits[24];
    int count = 0;
    unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    char* out = textBuffer;
    if (value < 0) *out++ = '-';
    for (int i = count + (value < 0 ? 1 : 0); i < width; i++) *out++ = '0';
    while (count > 0) *out++ = digits[--count];
    *out = '\0';
}

void HudTwoDigits(int x, int y, int value) {
    FormatPadded(value, 2);  // "%02d"
    HudText(x, y, textBuffer);
}

void HudScore(int x, int y, uint32_t value) {
    FormatPadded(value, 8);  // "%08u"
    HudText(x, y, textBuffer);
}

// One frame of an explosion whose counter is below 8: a tile for 0-6, nothing for 7.
void ExplosionStep(int32_t& counter, int x, int y) {
    if (counter >= 0 && counter < BlastTileCount) BlitGraph(x, y, blastTiles[counter], 1);
    counter += 1;
}

// Top to bottom, in the column right of the play area.
void DrawHud() {
    HudText(496, 20, "STAGE Lv");
    HudTwoDigits(578, 20, stage);
    HudText(496, 40, "SCORE");
    HudScore(496, 60, score);
    HudText(496, 80, "HIGH SCORE");
    HudScore(496, 100, hiScore);
    HudText(496, 120, "Ｚキー：ｼｮｯﾄ");
    HudText(496, 140, "Ｘキー：ﾁｪﾝｼﾞ");
    HudText(496, 160, "←・→：移動");
    HudText(496, 180, "ＥＳＣ：終了");
    HudText(496, 200, "Ａキー：停止");

    const int settingValues[5] = {rapidLevel, maxArmor, 50 - chargeWait, speedLevel - 1,
                                  weaponLevel + 1};
    for (int i = 0; i < 5; i++) {
        const HudSetting& row = HudSettings[i];
        BlitGraph(496, row.y + 4, itemTiles[row.icon], 1);
        HudText(510, row.y, row.label);
        HudTwoDigits(602, row.y, settingValues[i]);
    }

    HudText(496, 335, "EQUIP : ");
    std::strcpy(textBuffer, ShotTypeNames[equip]);  // "%s"; every name fits
    HudText(570, 335, textBuffer);

    // The current armor, under the repair item's icon: maxArmor pips, the first armor full.
    BlitGraph(496, 356, itemTiles[ItemRepair], 1);
    HudText(510, 352, "ARMOR");
    for (int i = 0; i < armor; i++) BlitGraph(496 + 10 * i, 372, lifeTiles[0], 1);
    for (int i = armor; i < maxArmor; i++) BlitGraph(496 + 10 * i, 372, lifeTiles[1], 1);

    HudText(496, 402, "CONTINUE");
    const int icon = herculeMode != 0 ? invaderTiles[7] : invaderTiles[3];
    int c = 0;
    int r = 0;
    for (int i = 0; i < continues; i++) {
        BlitGraph(493 + 32 * c, 422 + 18 * r, icon, 1);
        c += 1;
        if (c == ContinuesPerRow) {
            r += 1;
            c = 0;
        }
    }
}

void DrawInvaders() {
    for (Invader& inv : invaders) {
        if (inv.alive != 0) {
            // Opaque: the tile's black covers the play field.
            BlitGraph(inv.x, inv.y, invaderTiles[inv.type], 0);
        } else if (inv.anim < BlastOver) {
            ExplosionStep(inv.anim, inv.x, inv.y);
        }
    }
}

void DrawBoss() {
    if (boss.alive == 0 && bossPhase != BossDying) {
        // The final explosion, stretched over the boss picture and a margin around it.
        if (boss.dirOrBlast < BlastOver) {
            if (boss.dirOrBlast >= 0 && boss.dirOrBlast < BlastTileCount) {
                BlitGraphStretched(boss.x - FinalBlastMargin, boss.y - FinalBlastMargin,
                                   boss.x + BossWidth + FinalBlastMargin,
                                   boss.y + BossHeight + FinalBlastMargin,
                                   blastTiles[boss.dirOrBlast], 1);
            }
            boss.dirOrBlast = static_cast<int8_t>(boss.dirOrBlast + 1);
        } else if (boss.dirOrBlast == BlastOver) {
            EndBossStage();
        }
        return;
    }

    BlitGraph(boss.x, boss.y, bossTiles[boss.flash], 0);
    boss.flash = 0;  // a hit shows in its own frame only
    if (bossPhase == BossDying) {
        // The puffs of the death sequence, over the boss picture.
        for (Invader& puff : invaders) {
            if (puff.anim < BlastOver) ExplosionStep(puff.anim, puff.x, puff.y);
        }
    }
}

void DrawShip() {
    const int x = static_cast<int>(playerX);
    const int y = static_cast<int>(playerY);
    if (armor > 0) {
        // The flash of a hit is tile 5 in both modes.
        const int tile = herculeMode != 0 ? 7 - playerFlash : 3 + playerFlash;
        BlitGraph(x, y, invaderTiles[tile], 1);
        playerFlash = 0;
    } else if (playerBlast < BlastOver) {
        ExplosionStep(playerBlast, x, y);
    }
}

}  // namespace

void DrawGame() {
    BlitGraph(0, 0, backgroundImage, 1);
    DrawHud();

    const int bulletTile = bossStage != 0 ? missileTiles[2] : missileTiles[0];
    for (int i = 0; i < EnemyBulletSlotsInUse(); i++) {
        if (enemyBullets[i].active != 0)
            BlitGraph(enemyBullets[i].x, enemyBullets[i].y, bulletTile, 1);
    }

    if (bossStage == 0) {
        DrawInvaders();
    } else {
        DrawBoss();
    }

    for (const Projectile& item : items) {
        if (item.active != 0) BlitGraph(item.x, item.y, itemTiles[item.kind], 1);
    }

    for (int i = 0; i < ShotSlotsInUse(); i++) {
        if (playerShots[i].active != 0)
            BlitGraph(playerShots[i].x, playerShots[i].y, missileTiles[1], 1);
    }

    DrawShip();

    if (running == 0) DrawFontText(213, 450, "ＰＡＵＳＥ", MakeColorCode(0, 255, 255), 0);
}

// An invader has reached the ship: the ship's hit flash, drawn over the play field before
// the frame's own drawing (which draws the ship again).
void DrawInvasionFlash() {
    BlitGraph(static_cast<int>(playerX), static_cast<int>(playerY), invaderTiles[5], 1);
}

}  // namespace game
