// The play screen and its heads-up display. (Not written yet.)
#include "game/game.h"
#include "kit/kit.h"

namespace game {

void DrawGame() {}

}  // namespace game
