// The boss's gun mounts and their bullets. (Not written yet.)
#include "game/game.h"
#include "kit/kit.h"

namespace game {

void UpdateBossFire() {}
void SpawnBossBullet(int) {}
void MoveBossBullets() {}

}  // namespace game
