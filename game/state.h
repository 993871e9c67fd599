// All of the game's state: three record types, the enumerations of its values, one constant
// table, and every variable (object tables, text buffer, scalars), declared from the table
// in variables.def, where each stands with its width and its value at launch.
// Nothing is allocated while the game runs; every rule reads and writes these directly.
#pragma once

#include <cstdint>

#include "game/constants.h"

namespace game {

// ---- Records -------------------------------------------------------------------------

// One layout for the ship's shots, the enemies' bullets and the falling items.
struct Projectile {
    int32_t x;        // left edge
    int32_t y;        // top edge
    int32_t dx;       // sideways step of the bouncing patterns; slowing of a STUPID shot
    int32_t speed;    // vertical step: shots rise by it, boss bullets fall by it
    uint8_t active;   // 1 while the slot holds a live object
    int8_t kind;      // items only: ItemRapid to ItemSpeed
    int32_t pattern;  // shots: shot type; bullets: movement pattern
};

// One layout for the 55 invaders, the boss's seven gun mounts and the death puffs.
struct Invader {
    int8_t type;           // 0-2 formation rows (and FireTable row), 3-6 gun mounts
    uint8_t alive;         // 1 alive
    int32_t x;             // left edge
    int32_t y;             // top edge
    int32_t fireWait;      // frames until the next shot or the next burst
    int32_t fireInterval;  // reload value of fireWait within a burst
    int32_t burstLeft;     // shots left in the current burst
    int32_t burstSize;     // reload value of burstLeft
    int32_t anim;          // NoBlast, else its explosion frame 0-7; BlastOver at its end
};

// The boss of stage 30.
struct Boss {
    int8_t dirOrBlast;  // alive: 1 moving right, 0 left; afterwards the final explosion's frame
    uint8_t alive;
    int32_t x;      // left edge of the 224 x 160 picture
    int32_t y;      // top edge
    int32_t flash;  // 1 from a hit until next drawn: which boss tile to draw
};

// ---- Enumerations --------------------------------------------------------------------

enum ScreenState : int8_t {
    ScreenTitle = 0,
    ScreenTitleFadeOut = 1,
    ScreenFieldFadeIn = 2,
    ScreenReady = 3,
    ScreenPlay = 4,
    ScreenStageEndFadeOut = 5,
    ScreenStageEndFadeIn = 6,
    ScreenResult = 7,
    ScreenNewGame = 8,
    ScreenNextStage = 9,
    ScreenLoading = 10,
    ScreenCredits = 11,
    ScreenStart = 12,
    ScreenEdit = 13,
};

enum ItemKind : int8_t {
    ItemRapid = 0,    // one more shot slot
    ItemArmorUp = 1,  // maximum armor up
    ItemCharge = 2,   // shorter cooldown
    ItemRepair = 3,   // armor repaired
    ItemWeapon = 4,   // weapon experience
    ItemSpeed = 5,    // ship speed up
};

enum ShotType : int32_t {
    ShotNormal = 0,
    ShotBound1 = 1,
    ShotBound2 = 2,
    ShotStupid = 3,
    ShotIxion = 4,
    ShotTrap1 = 5,
    ShotTrap2 = 6,
};

enum BossPhaseValue : int32_t {
    BossFighting = 0,     // the boss moves and its gun mounts fire
    BossDying = 1,        // the death sequence of puffs
    BossDescending = 8,   // coming down into view
    BossFinalBlast = 20,  // the final explosion
};

// Key bits of heldKeys and pressedKeys.
enum KeyBit : int32_t {
    KeyLeft = 0x01,
    KeyRight = 0x02,
    KeyX = 0x04,
    KeyA = 0x08,
    KeyInsert = 0x10,
    KeyZ = 0x20,
    KeyHome = 0x40,
};

// soundHandles indexes.
enum SoundIndex : int32_t {
    SoundShot = 0,
    SoundUpgrade = 1,
    SoundHit = 2,
    SoundBlast = 3,
    SoundFinalBlast = 4,
    SoundClear = 5,
};

// ---- Constant tables -----------------------------------------------------------------

struct FireTiming {
    int32_t interval;    // loaded into fireInterval and fireWait
    int32_t burst;       // loaded into burstSize and burstLeft
    int32_t pauseRange;  // bound of the random pause between bursts
};

// Fire timing by Invader type.
inline constexpr FireTiming FireTable[7] = {
    {1, 1, 20},     // 0: invaders of rows 3 and 4
    {5, 3, 30},     // 1: invaders of rows 1 and 2
    {1, 10, 50},    // 2: invaders of row 0
    {10, 50, 1},    // 3: two gun mounts of the boss
    {30, 200, 10},  // 4: two gun mounts
    {1, 100, 500},  // 5: two gun mounts
    {1, 8, 200},    // 6: one gun mount
};

// ---- The variables -------------------------------------------------------------------

// Declared from the one table of the game's variables, with their roles beside them.
#define GAME_VARIABLE(type, name, launch, shown) extern type name;
#define GAME_TABLE(type, name, entries, shown) extern type name[entries];
#define GAME_ALIAS(type, name, of, shown) extern type& name;
#include "game/variables.def"
#undef GAME_VARIABLE
#undef GAME_TABLE
#undef GAME_ALIAS

// ---- The game's random numbers -------------------------------------------------------

// The one generator: state * 214013 + 2531011 mod 2^32, result bits 16 to 30 (0 to 32767).
// randState is 1 at launch, never reseeded, so every run draws the same sequence.
int rand();

// Puts every variable and table back to its value at launch (for test runs that start
// the game more than once in one process).
void ResetGameStateForLaunch();

}  // namespace game
