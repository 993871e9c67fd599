// The benchmark's measuring runs, each in a process of its own: the real game on the SDL
// kit (dummy video driver, dummy sound driver), directed pass by pass. Each prints one
// JSON object on standard output.
#pragma once

#include <string>
#include <vector>

namespace bench {

// "frames ROUNDS [SCENE]", "changes ROUNDS", "game SCRIPT GAMES", "rest title|blank SECONDS",
// "launch" (start-up to the first title frame, unpaced; prints nothing).
int RunWorker(const std::vector<std::string>& args);

}  // namespace bench
