// The play frame, pause, death and continues. (Not written yet.)
#include "game/game.h"
#include "kit/kit.h"

namespace game {

void UpdatePlay() {}
void HandlePlayerDeath() {}
void TogglePause() {}

}  // namespace game
