// The recording kit's own state, shared by the kit's operations and the replay engine.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace recordkit {

struct Handle {
    std::string name;  // the file (a tile: "file#k")
    bool sound;
    bool alive;
    int sdl;  // the SDL kit's handle when drawing through it
};

struct ScriptLine {
    int frame;
    uint32_t keys;  // bits in the order left right x a insert z home esc other
};

struct Kit {
    std::string root = ".";
    bool useSdl = false;
    bool sdlStarted = false;
    bool failInit = false;
    int frame = 0;   // the pass being run; 0 before the loop
    int frames = 0;  // after this pass the window counts as closed
    bool traceAll = false;
    bool tracing = false;  // the current pass is traced
    std::set<int> traceFrames;
    std::set<int> stateFrames;
    std::vector<std::pair<int, std::string>> shots;
    std::vector<ScriptLine> script;
    std::function<std::vector<std::string>(int pass)> player;
    uint32_t held = 0;
    std::vector<Handle> handles;  // handle n is handles[n - 1]
    std::vector<nlohmann::ordered_json> out;
};

extern Kit kit;

void Reset();
void StartRun();
// The key bit of a script key name, or 0 for a name that is no key.
uint32_t KeyBit(const std::string& name);
bool ParseScript(const std::string& text, std::vector<ScriptLine>& lines, std::string& error);
nlohmann::ordered_json GraphName(int graph);
nlohmann::ordered_json SoundName(int sound);

}  // namespace recordkit
