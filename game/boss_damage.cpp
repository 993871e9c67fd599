// Boss damage and the death sequence. (Not written yet.)
#include "game/game.h"
#include "kit/kit.h"

namespace game {

void HitBossWithShots() {}
void ExplodeBoss() {}

}  // namespace game
