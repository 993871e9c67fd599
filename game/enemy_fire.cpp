// Enemy fire and bullets. (Not written yet.)
#include "game/game.h"
#include "kit/kit.h"

namespace game {

void UpdateFormationFire() {}
void UpdateEnemyFire(int) {}
void SpawnInvaderBullet(int) {}
void MoveInvaderBullets() {}

}  // namespace game
