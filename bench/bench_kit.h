// The benchmark's kit: a wrapper of the SDL kit that changes only the keys, which come from
// the benchmark, and lets a director see every pass begin and end, with what the pass cost.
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

// Binds the benchmark's kit with this director: every later kit call of the game goes to it.
void SetDirector(const Director& director);

double ThreadCpuUs();
double WallUs();

}  // namespace benchkit
