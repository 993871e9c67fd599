// The replay driver's engine: runs the game's own main loop against the recording kit
// as fast as it can and collects the JSON lines of calls and of state. corvessa-replay
// is a thin command line over Run(); the autoplayer, the logic benchmark and the tests
// call Run() in-process.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "kit/record/record_kit.h"

namespace replay {

using Json = nlohmann::ordered_json;

struct Options {
    int frames = 0;              // run this many passes; after the last the window counts as closed
    std::string input;           // key script text: lines "FRAME KEY..." ('#' starts a comment)
    std::string trace;           // passes whose kit calls are logged, e.g. "1-4,100,200-210"
    std::string state;           // passes after which the whole game state is logged
    std::string root = ".";      // the folder that file names are read under ("data/..." inside)
    std::string kit = "record";  // "sdl": draw and load through the SDL kit (dummy drivers)
    std::vector<std::pair<int, std::string>> shots;  // --shot F:FILE.png, SDL kit only
    // When set, asked at the start of every pass for the keys to hold in it (key names as
    // in a script), in place of the script: lets a player program look at the game first.
    std::function<std::vector<std::string>(int pass)> player;
    // When set, called after every pass (as its frame is presented), to watch the game.
    std::function<void(int pass)> afterPass;
    // When set, every trace and state line goes here as it is made, not into the result.
    std::function<void(const Json& line)> onLine;
};

struct Result {
    int exitCode = 0;  // the game's exit code (0, or -1 when the kit failed)
    std::vector<nlohmann::ordered_json> lines;  // every trace and state line, in output order
    std::string error;                          // a bad option or key script; exitCode is then 2
    // What the run was asked for and could not do: a shot not saved, or of a pass never run.
    std::vector<std::string> failures;
};

// Runs one launch of the game from its launch state. Safe to call many times in one process.
Result Run(const Options& options);

// Parses "1-4,100,200-210" into pass numbers; false on a malformed range.
bool ParseRanges(const std::string& text, recordkit::Passes& passes);

// ---- Calling game operations directly, for unit tests --------------------------------

// Puts the game state and the recording kit back to launch: handles empty, every file found
// under root exists for the kit's loads, no key held. Kit calls are logged from here on.
void ResetForTest(const std::string& root = ".");
// Every kit call logged since ResetForTest or the last TakeCalls, as trace lines (frame 0).
std::vector<nlohmann::ordered_json> TakeCalls();
// The whole game state as the --state lines give it.
nlohmann::ordered_json StateJson();

// ---- Reading a result, for tests -----------------------------------------------------

// The trace lines of one pass (or of every pass when frame < 0), optionally of one call.
std::vector<nlohmann::ordered_json> Calls(const Result& result, int frame,
                                          const std::string& call = "");
// The state object logged after a pass; null json when that pass was not logged.
nlohmann::ordered_json State(const Result& result, int frame);

}  // namespace replay
