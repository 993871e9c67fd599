// The edit screen. (Not written yet.)
#include "game/game.h"
#include "kit/kit.h"

namespace game {

void UpdateEditScreen() {}
void AdjustEditItem(int) {}

}  // namespace game
