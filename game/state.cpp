// Storage for all game state, and its reset to launch, both made from variables.def.
#include "game/state.h"

#include <cstring>

namespace game {

// Each variable starts with its launch value, each table all zero.
#define GAME_VARIABLE(type, name, launch, shown) type name = launch;
#define GAME_TABLE(type, name, entries, shown) type name[entries] = {};
#define GAME_ALIAS(type, name, of, shown) type& name = of;
#include "game/variables.def"
#undef GAME_VARIABLE
#undef GAME_TABLE
#undef GAME_ALIAS

int rand() {
    randState = randState * 214013u + 2531011u;
    return static_cast<int>((randState >> 16) & 0x7FFF);
}

void ResetGameStateForLaunch() {
#define GAME_VARIABLE(type, name, launch, shown) name = launch;
#define GAME_TABLE(type, name, entries, shown) std::memset(name, 0, sizeof name);
#define GAME_ALIAS(type, name, of, shown)
#include "game/variables.def"
#undef GAME_VARIABLE
#undef GAME_TABLE
#undef GAME_ALIAS
}

}  // namespace game
