// New game, title screen and stage set-up. (Not written yet.)
#include "game/game.h"
#include "kit/kit.h"

namespace game {

void InitTitle() {}
void UpdateTitle() {}
void InitStage() {}
void ResetPlayfield() {}

}  // namespace game
