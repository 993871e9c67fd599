// The invader formation. (Not written yet.)
#include "game/game.h"
#include "kit/kit.h"

namespace game {

void InitFormation() {}
void StepFormation() {}
void ResetFormation() {}

}  // namespace game
