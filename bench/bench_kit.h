// The benchmark's own binding of the kit's operations: every call goes straight to the SDL
// kit, as in the game's program, except the keys, which come from the benchmark. A
// director sees every pass begin and end, with what the pass cost.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace benchkit {

struct PassCost {
    int pass = 0;
    double cpuUs = 0;                // this thread's CPU time, from the pass's start to its end
    double wallUs = 0;               // the same on the monotonic clock
    std::vector<std::string> loads;  // files loaded in the pass (pictures, sheets, sounds)
};

struct Director {
    // Before a pass runs (pass 1 first, after the kit has started): may set the game's
    // state; gives the keys held in the pass. Not counted in the pass's cost.
    std::function<uint32_t(int pass)> begin;
    // After the pass's PumpWindowMessages; false closes the window and ends the run.
    std::function<bool(const PassCost& cost)> end;
};

void SetDirector(const Director& director);

double ThreadCpuUs();
double WallUs();

}  // namespace benchkit
