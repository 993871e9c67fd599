// Fades, READY/GO, stage end and the result screen. (Not written yet.)
#include "game/game.h"
#include "kit/kit.h"

namespace game {

void FadeTitleToGame() {}
void UpdateReady() {}
void FadeStageEnd() {}
void UpdateResultScreen() {}

}  // namespace game
