// The boss: set-up, descent and movement. (Not written yet.)
#include "game/game.h"
#include "kit/kit.h"

namespace game {

void InitBoss() {}
void ResetBoss() {}
void LowerBoss() {}
void MoveBoss() {}

}  // namespace game
