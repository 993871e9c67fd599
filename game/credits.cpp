// The ending credits. (Not written yet.)
#include "game/game.h"
#include "kit/kit.h"

namespace game {

void UpdateCredits() {}

}  // namespace game
