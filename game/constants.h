// The numbers that several rules share: table sizes, the formation's grid, the play
// field's edges, sprite sizes, the explosion counter's markers and the frame counts that
// more than one screen sets. A number only one rule uses stands beside that rule.
#pragma once

#include <cstdint>

namespace game {

// ---- Table sizes ---------------------------------------------------------------------

inline constexpr int PlayerShotSlots = 50;
inline constexpr int EnemyBulletSlots = 200;
inline constexpr int ItemSlots = 10;
inline constexpr int TextBufferSize = 20;

// ---- The formation's grid ------------------------------------------------------------

inline constexpr int FormationColumns = 11;  // invaders entry = row * 11 + column
inline constexpr int FormationRows = 5;      // a full formation; stages 28 and 29 leave some out
inline constexpr int InvaderSlots = FormationRows * FormationColumns;

// ---- The play field ------------------------------------------------------------------

// Left of the heads-up display. The ship, the formation and the boss stop or turn at the
// left edge; shots and bullets that move sideways turn back at either edge.
inline constexpr int32_t FieldLeft = 35;
inline constexpr int32_t FieldRight = 475;
inline constexpr int32_t FieldBottom = 444;  // a bullet or item below this has left the field

// ---- Sprite sizes, for the hit tests and the drawing ---------------------------------

inline constexpr int32_t ShotWidth = 2;  // a shot or a bullet
inline constexpr int32_t ShotHeight = 16;
inline constexpr int32_t ShipWidth = 32;  // the ship, an invader, an explosion frame
inline constexpr int32_t ShipHeight = 16;
inline constexpr int32_t ItemSize = 8;  // an item, square
inline constexpr int32_t BossWidth = 224;
inline constexpr int32_t BossHeight = 160;

// Where a bullet leaves an invader or a gun mount, from its top-left corner.
inline constexpr int32_t MuzzleDx = 15;
inline constexpr int32_t MuzzleDy = 17;
inline constexpr int32_t BulletFall = 4;  // a fresh bullet's fall per frame

// ---- Explosions ----------------------------------------------------------------------

// An explosion counter (an invader's anim, playerBlast) is NoBlast while nothing explodes,
// then runs from 0 one step each time it is drawn and stops at BlastOver.
inline constexpr int32_t NoBlast = 10;
inline constexpr int32_t BlastOver = 8;

// ---- Tables of settings -------------------------------------------------------------

inline constexpr int32_t Keep = -1;  // in a row of settings: the value stays as it was

// ---- Frame counts and brightness -----------------------------------------------------

inline constexpr int32_t ReadyFrames = 100;     // READY and GO together, after every set-up
inline constexpr int32_t FullBrightness = 255;  // a fade's end, and a clear's fade-out start

}  // namespace game
