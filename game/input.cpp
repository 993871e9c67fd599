// The seven game keys, sampled once per pass before the screen handler runs.
#include "game/game.h"
#include "kit/kit.h"

namespace game {

namespace {

struct GameKey {
    int32_t bit;
    int scanCode;
};

// Sampled in this order.
constexpr GameKey GameKeys[] = {
    {KeyLeft, ScanLeft},      //
    {KeyRight, ScanRight},    //
    {KeyX, ScanX},            //
    {KeyA, ScanA},            //
    {KeyInsert, ScanInsert},  //
    {KeyZ, ScanZ},            //
    {KeyHome, ScanHome},      //
};

}  // namespace

void ReadInput() {
    heldKeys = 0;
    pressedKeys = 0;
    anyKeyHeld = 0;
    for (const GameKey& key : GameKeys) {
        if (IsKeyDown(key.scanCode) != 0) heldKeys |= key.bit;
    }
    if (AnyInputPressed() != 0) anyKeyHeld = 1;
    // A key counts as pressed only in the one pass in which it went down, whatever
    // screen that pass ran.
    pressedKeys = (prevHeldKeys ^ heldKeys) & heldKeys;
    prevHeldKeys = heldKeys;
}

}  // namespace game
