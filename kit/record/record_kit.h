// The recording kit's own state, set up by the replay engine that runs the game on it.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "kit/script/key_script.h"

namespace recordkit {

struct Handle {
    std::string name;  // the file (a tile: "file#k")
    bool sound;
    bool alive;
    int sdl;  // the SDL kit's handle when drawing through it
};

// Pass numbers as sorted spans first..last apart from each other: a wide range of passes
// costs no more than a narrow one, and a pass is found by halving.
struct Passes {
    std::vector<std::pair<int, int>> spans;
    void Add(int first, int last);
    void Finish();  // sorts and joins the spans added; before Contains
    bool Contains(int pass) const;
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
    Passes traceFrames;
    std::vector<keyscript::Line> script;
    keyscript::Cursor keys;
    // When set, gives the keys of every pass in place of the script.
    std::function<uint32_t(int pass)> player;
    // When set, called after every pass as its frame is presented (before any shot of it
    // is saved): lets the one who runs the game watch it.
    std::function<void(int pass)> afterPass;
    uint32_t held = 0;
    std::vector<Handle> handles;  // handle n is handles[n - 1]
    // Where each line of output goes as it is made; when unset, kept in out.
    std::function<void(const nlohmann::ordered_json& line)> sink;
    std::vector<nlohmann::ordered_json> out;
};

extern Kit kit;

// A fresh kit, bound as the game's kit: every later call of the game comes here.
void Reset();
void StartRun();
// Adds a line of output (a call, or what the after-pass hook adds), in output order.
void Emit(nlohmann::ordered_json line);
nlohmann::ordered_json GraphName(int graph);
nlohmann::ordered_json SoundName(int sound);

}  // namespace recordkit
