// The benchmark's own binding of the kit's operations: every call goes straight to the SDL
// kit, as in the game's program, except the keys, which come from the benchmark. A
// director sees every pass begin and end, with what the pass cost.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace benchkit {

// Keys a pass may hold, as a key script names them.
enum Key : uint32_t {
    KeyLeft = 1u << 0,
    KeyRight = 1u << 1,
    KeyX = 1u << 2,
    KeyA = 1u << 3,
    KeyInsert = 1u << 4,
    KeyZ = 1u << 5,
    KeyHome = 1u << 6,
    KeyEsc = 1u << 7,
    KeyOther = 1u << 8,  // outside the game's keys: seen only as "any input"
};

struct ScriptLine {
    int frame;
    uint32_t keys;
};

// A key script, "FRAME KEY..." lines; false (with the line's number) on a bad line.
bool ParseScript(const std::string& text, std::vector<ScriptLine>& lines, std::string& error);
// The keys the script holds in a pass.
uint32_t KeysAt(const std::vector<ScriptLine>& lines, int frame);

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
