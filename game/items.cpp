// Items, score and extends. (Not written yet.)
#include "game/game.h"
#include "kit/kit.h"

namespace game {

void CountKillForItem() {}
void MoveItems() {}
void CollectItems() {}
void ApplyItem(int) {}
void AddScore(int32_t) {}

}  // namespace game
