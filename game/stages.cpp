// Stage progression and music changes. (Not written yet.)
#include "game/game.h"
#include "kit/kit.h"

namespace game {

void AdvanceStage() {}

}  // namespace game
