// Hit tests of shots and bullets. (Not written yet.)
#include "game/game.h"
#include "kit/kit.h"

namespace game {

void HitInvadersWithShots() {}
void HitPlayerWithBullets() {}
bool Overlap(int, int, int, int, int, int, int, int) {
    return false;
}

}  // namespace game
