// The invader formation: five rows of eleven marching sideways, dropping at the edges.
#include <algorithm>

#include "game/game.h"
#include "kit/kit.h"

namespace game {

namespace {

constexpr int32_t ColumnStartX = 75;  // x of column 0
constexpr int32_t ColumnPitch = 33;
constexpr int32_t RowStartY = 33;  // y of row 0
constexpr int32_t RowPitch = 46;

constexpr int32_t DropStep = 15;  // pixels the formation drops at an edge
// A living invader at or past the right edge turns it left; at or before FieldLeft, right.
constexpr int32_t RightEdge = 445;
constexpr int32_t InvasionLine = 420;  // a living invader below this has reached the ship

// Invader type by row: the top row fires the long bursts.
constexpr int8_t RowInvaderType[FormationRows] = {
    2,  // row 0
    1,  // row 1
    1,  // row 2
    0,  // row 3
    0,  // row 4
};

// Rows of the current stage, counted from the top.
int RowsInUse() {
    return std::min(FormationRows - rowsRemoved, FormationRows);
}

int32_t StartX(int column) {
    return ColumnStartX + ColumnPitch * column;
}
int32_t StartY(int row) {
    return RowStartY + RowPitch * row;
}

}  // namespace

void KeepFormationStep() {
    savedFormationStep = formationStep;
}

void InitFormation() {
    const int rows = RowsInUse();
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < FormationColumns; c++) {
            Invader& inv = invaders[r * FormationColumns + c];
            inv.alive = 1;
            inv.x = StartX(c);
            inv.y = StartY(r);
            inv.type = RowInvaderType[r];
            inv.fireWait = inv.fireInterval = FireTable[inv.type].interval;
            inv.burstLeft = inv.burstSize = FireTable[inv.type].burst;
        }
    }
}

void StepFormation() {
    // Only living invaders reach an edge.
    bool edge = false;
    for (const Invader& inv : invaders) {
        if (inv.alive != 1) continue;
        if ((formationDir == 0 && inv.x >= RightEdge) || (formationDir == 1 && inv.x <= FieldLeft))
            edge = true;
    }

    if (edge) {
        // A drop moves nothing sideways; the dead and the exploding drop too.
        for (Invader& inv : invaders) inv.y = inv.y + DropStep;
        formationDir = formationDir == 0 ? 1 : 0;
        formationStep = -formationStep;
    } else {
        // An explosion stays where its invader was hit.
        for (Invader& inv : invaders) {
            if (inv.anim == NoBlast) inv.x = inv.x + formationStep;
        }
    }

    for (const Invader& inv : invaders) {
        if (inv.alive != 1 || inv.y <= InvasionLine) continue;
        DrawInvasionFlash();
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
            for (int c = 0; c < FormationColumns; c++) {
                invaders[r * FormationColumns + c].x = StartX(c);
                invaders[r * FormationColumns + c].y = StartY(r);
            }
        }
    }
    ResetPlayfield();
    stateTimer = ReadyFrames;
    screenState = ScreenReady;
}

}  // namespace game
