// The invader formation: five rows of eleven marching sideways, dropping at the edges.
#include <algorithm>

#include "game/game.h"
#include "kit/kit.h"

namespace game {

namespace {

constexpr int columns = 11;
constexpr int maxRows = 5;

constexpr int32_t columnStartX = 75;  // x of column 0
constexpr int32_t columnPitch = 33;
constexpr int32_t rowStartY = 33;  // y of row 0
constexpr int32_t rowPitch = 46;

constexpr int32_t dropStep = 15;       // pixels the formation drops at an edge
constexpr int32_t rightEdge = 445;     // a living invader at or past this turns it left
constexpr int32_t leftEdge = 35;       // and at or before this turns it right
constexpr int32_t invasionLine = 420;  // a living invader below this has reached the ship

constexpr int32_t readyCount = 100;  // frames of READY/GO after a reset

// Invader type by row: the top row fires the long bursts.
constexpr int8_t rowType[maxRows] = {
    2,  // row 0
    1,  // row 1
    1,  // row 2
    0,  // row 3
    0,  // row 4
};

// Rows of the current stage, counted from the top.
int RowsInUse() {
    return std::min(maxRows - rowsRemoved, maxRows);
}

int32_t StartX(int column) {
    return columnStartX + columnPitch * column;
}
int32_t StartY(int row) {
    return rowStartY + rowPitch * row;
}

}  // namespace

void InitFormation() {
    const int rows = RowsInUse();
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < columns; c++) {
            Invader& inv = invaders[r * columns + c];
            inv.alive = 1;
            inv.x = StartX(c);
            inv.y = StartY(r);
            inv.type = rowType[r];
            inv.fireWait = inv.fireInterval = fireTable[inv.type].interval;
            inv.burstLeft = inv.burstSize = fireTable[inv.type].burst;
        }
    }
}

void StepFormation() {
    // Only living invaders reach an edge.
    bool edge = false;
    for (const Invader& inv : invaders) {
        if (inv.alive != 1) continue;
        if ((formationDir == 0 && inv.x >= rightEdge) || (formationDir == 1 && inv.x <= leftEdge))
            edge = true;
    }

    if (edge) {
        // A drop moves nothing sideways; the dead and the exploding drop too.
        for (Invader& inv : invaders) inv.y = inv.y + dropStep;
        formationDir = formationDir == 0 ? 1 : 0;
        formationStep = -formationStep;
    } else {
        // An explosion stays where its invader was hit.
        for (Invader& inv : invaders) {
            if (inv.anim == 10) inv.x = inv.x + formationStep;
        }
    }

    for (const Invader& inv : invaders) {
        if (inv.alive != 1 || inv.y <= invasionLine) continue;
        BlitGraph(static_cast<int>(playerX), static_cast<int>(playerY), invaderTiles[5], 1);
        armor = armor - 1;
        if (armor > 0) {
            // Everyone is back in the start rows, so an invasion costs one point only.
            ResetFormation();
        } else {
            armor = 0;
        }
    }
}

void ResetFormation() {
    if (bossStage != 0) {
        ResetBoss();
    } else {
        // Destroyed invaders stay destroyed and the fire timers run on.
        const int rows = RowsInUse();
        for (int r = 0; r < rows; r++) {
            for (int c = 0; c < columns; c++) {
                invaders[r * columns + c].x = StartX(c);
                invaders[r * columns + c].y = StartY(r);
            }
        }
    }
    ResetPlayfield();
    stateTimer = readyCount;
    screenState = ScreenReady;
}

}  // namespace game
