// The player's ship and its seven shot types. (Not written yet.)
#include "game/game.h"
#include "kit/kit.h"

namespace game {

void MovePlayer() {}
void CycleEquip() {}
void FirePlayerShot() {}
void MovePlayerShots() {}

}  // namespace game
