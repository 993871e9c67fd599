// All of the game's state: three record types, five object tables, one constant table,
// the text buffer and every scalar variable, with its width and its value at launch.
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

// ---- Object tables -------------------------------------------------------------------

extern Projectile playerShots[PlayerShotSlots];    // only the first rapidLevel are used
extern Projectile enemyBullets[EnemyBulletSlots];  // only the first enemyAttack are used
extern Projectile items[ItemSlots];                // falling power-ups
extern Invader invaders[InvaderSlots];  // row * 11 + column; boss stage: mounts 0-6, puffs
extern Boss boss;

extern char textBuffer[TextBufferSize];  // every drawn number or name is formatted here

// ---- Screens and frames --------------------------------------------------------------

extern int8_t screenState;       // 12 at launch: the handler run each pass
extern int32_t stateTimer;       // title blink, fade brightness, READY count, result wait,
                                 // boss descent and death steps, credits delay, edit blink
extern int32_t frameCounter;     // passes since last reset; paces the formation
extern uint8_t running;          // 1 while not paused
extern int32_t backgroundImage;  // the current full-screen image
extern int32_t bgmHandle;        // the current music

// ---- Input ---------------------------------------------------------------------------

extern int32_t heldKeys;      // key bits held this frame
extern int32_t prevHeldKeys;  // heldKeys of the previous frame
extern int32_t pressedKeys;   // key bits newly down this frame
extern int32_t anyKeyHeld;    // 1 when any input at all is held

// ---- The ship ------------------------------------------------------------------------

extern double playerX;         // left edge, 35.0 to 448.0 in play
extern double playerY;         // top edge, always 430.0 after a reset
extern int32_t speedLevel;     // "SPEED  Lv": pixels per frame
extern int32_t savedSpeed;     // the speed a continue restores
extern int32_t fireCooldown;   // frames until the ship may fire again
extern int32_t chargeWait;     // "CHARGE Lv": cooldown after each shot
extern int32_t armor;          // armor points left
extern int32_t maxArmor;       // "ARMOR  Lv"
extern int32_t rapidLevel;     // "RAPID Lv": shot slots in use, 1 to 50
extern int32_t continues;      // "CONTINUE": below 0 ends the game
extern int32_t playerBlast;    // NoBlast, else the explosion's step 0-7; BlastOver at its end
extern int32_t playerFlash;    // 2 from a hit until the ship is next drawn
extern int32_t weaponLevel;    // "WEPON  Lv": highest shot type unlocked
extern int32_t equipExp;       // "EQUIPEXP": weapon experience, 0 to 34
extern int32_t equip;          // "EQUIP": the selected shot type
extern int32_t itemDropCount;  // kills still to come before the next item

// ---- Score ---------------------------------------------------------------------------

extern uint32_t score;
extern uint32_t hiScore;          // 10000 at launch; only ever raised
extern uint32_t nextExtendScore;  // 2000 at launch; +1600 per extend, kept across games

// ---- Stage, formation and enemies ----------------------------------------------------

extern int32_t stage;               // "STAGE": 1 to 30 in play, 31 after the boss
extern int32_t enemiesLeft;         // invaders alive; formation pace; also titleKeyDelay
extern int32_t enemyAttack;         // "ENEMY'S ATTACK": bullet slots in use
extern int32_t gameLevel;           // "GAME LEVEL": bullet patterns; puffWaves; creditsPage
extern int32_t rowsRemoved;         // normal stages: rows left out; bossPhase; rollFinished
extern int32_t& bossPhase;          // rowsRemoved on the boss stage: BossFighting to BossFinalBlast
extern int32_t formationStep;       // +7 moving right, -7 moving left
extern int32_t formationDir;        // 0 right, 1 left
extern int32_t savedFormationStep;  // restored to formationStep by every play-field reset
extern uint8_t bossStage;           // 1 on the boss stage

// ---- The boss ------------------------------------------------------------------------

extern int32_t bossHp;       // "BOSSHP"; below 1 tells the result screen the boss was beaten
extern int32_t bossMode;     // "BOSSMODE": sideways speed setting 0 to 3
extern int32_t bossBob;      // 0 none, 1 rising, 2 sinking
extern int32_t bossCounter;  // three roles: wingPattern, nextPuff, rollY (below)

// ---- Further names of the variables with more than one role --------------------------

// Each is the same storage as the variable it names, under the name of one more role; the
// state dump shows the variable's own name.
extern int32_t& fadeBrightness;  // stateTimer in a fade: the brightness, 5 a frame
extern int32_t& titleKeyDelay;   // enemiesLeft on the title: frames before a key starts play
extern int32_t& wingPattern;     // bossCounter in the fight: the type-3 mounts' next pattern
extern int32_t& nextPuff;        // bossCounter in the boss's death: the entry of the next puff
extern int32_t& puffWaves;       // gameLevel in the boss's death: the waves of puffs done
extern int32_t& rollY;           // bossCounter on the credits: the y of the rolling page
extern int32_t& creditsPage;     // gameLevel on the credits: the page of the staff roll
extern int32_t& rollFinished;    // rowsRemoved on the credits: 1 once the roll is over

// ---- Modes ---------------------------------------------------------------------------

extern uint8_t herculeMode;  // 1 in HERCULE mode
extern uint8_t editMode;     // 1 when edit mode was chosen at the title
extern int32_t editCursor;   // edit screen row, 0 to 14

// ---- Asset handles -------------------------------------------------------------------

extern int32_t missileTiles[3];   // enemy bullet, ship shot, boss bullet
extern int32_t invaderTiles[10];  // invaders 0-2, ship 3, cursor 4, hit flash 5, HERCULE 7
extern int32_t blastTiles[7];     // explosion frames
extern int32_t lifeTiles[2];      // armor pip full, empty
extern int32_t itemTiles[6];      // items by kind
extern int32_t bossTiles[2];      // boss, boss hit flash
extern int32_t soundHandles[6];   // by SoundIndex

// ---- The game's random numbers -------------------------------------------------------

// The one generator: state * 214013 + 2531011 mod 2^32, result bits 16 to 30 (0 to 32767).
// State 1 at launch, never reseeded, so every run draws the same sequence.
int rand();
extern uint32_t randState;

// Puts every variable and table back to its value at launch (for test runs that start
// the game more than once in one process).
void ResetGameStateForLaunch();

}  // namespace game
