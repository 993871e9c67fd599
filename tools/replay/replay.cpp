// The replay engine: one launch of the game against the recording kit, and the game
// state as JSON with every variable by its own name. The recording kit knows nothing of
// the game: the engine adds the state lines from the kit's after-pass hook.
#include "tools/replay/replay.h"

#include <cstdlib>

#include "game/game.h"
#include "kit/record/record_kit.h"
#include "kit/sdl/sdl_kit.h"

namespace replay {

namespace {

using json = nlohmann::ordered_json;
namespace g = game;

// The name stands in for the handle's number, so state lines show which image a variable holds and
// not a bare index.
json Graph(int32_t handle) {
    return recordkit::GraphName(handle);
}
json Sound(int32_t handle) {
    return recordkit::SoundName(handle);
}

// How a row of the variables' table is written: by the `shown` of its row.
template <class T>
void AsNumber(json& s, const char* name, const T& value) {
    s[name] = value;
}
void AsGraph(json& s, const char* name, int32_t handle) {
    s[name] = Graph(handle);
}
void AsSound(json& s, const char* name, int32_t handle) {
    s[name] = Sound(handle);
}
// N is deduced from the array itself, so a row's variable must be a true array; a pointer would
// not match.
template <size_t N>
void AsGraphs(json& s, const char* name, const int32_t (&table)[N]) {
    json a = json::array();
    for (int32_t h : table) a.push_back(Graph(h));
    s[name] = a;
}
template <size_t N>
void AsSounds(json& s, const char* name, const int32_t (&table)[N]) {
    json a = json::array();
    for (int32_t h : table) a.push_back(Sound(h));
    s[name] = a;
}
// The text ends at its first NUL or at N, whichever is first: a char[4] filled with "abcd" gives
// four characters and nothing is read past it.
template <size_t N>
void AsText(json& s, const char* name, const char (&text)[N]) {
    s[name] = std::string(text, strnlen(text, N));
}

// AsRecord and AsRecords pick among the Record overloads by the entry's type, so a new kind of
// record needs its own overload here.
json Record(const g::Projectile& p) {
    return json{{"x", p.x},           {"y", p.y},       {"dx", p.dx},          {"speed", p.speed},
                {"active", p.active}, {"kind", p.kind}, {"pattern", p.pattern}};
}
json Record(const g::Invader& v) {
    return json{{"type", v.type},
                {"alive", v.alive},
                {"x", v.x},
                {"y", v.y},
                {"fireWait", v.fireWait},
                {"fireInterval", v.fireInterval},
                {"burstLeft", v.burstLeft},
                {"burstSize", v.burstSize},
                {"anim", v.anim}};
}
json Record(const g::Boss& b) {
    return json{{"dirOrBlast", b.dirOrBlast},
                {"alive", b.alive},
                {"x", b.x},
                {"y", b.y},
                {"flash", b.flash}};
}
template <class T>
void AsRecord(json& s, const char* name, const T& record) {
    s[name] = Record(record);
}
template <class T, size_t N>
void AsRecords(json& s, const char* name, const T (&table)[N]) {
    json a = json::array();
    for (const T& r : table) a.push_back(Record(r));
    s[name] = a;
}
// A further name of a variable shown under its own name.
template <class T>
void Unshown(json&, const char*, const T&) {}

}  // namespace

// Every row of the variables' table, in its order, under its name.
json StateJson() {
    // Starts as null and becomes an object at the first row written; keys keep the order of the
    // rows.
    json s;
// The row's `shown` names one of the writers above and is called as a function: a row for `score`
// shown by AsNumber becomes AsNumber(s, "score", g::score).
#define GAME_VARIABLE(type, name, launch, shown) shown(s, #name, g::name);
#define GAME_TABLE(type, name, entries, shown) shown(s, #name, g::name);
#define GAME_ALIAS(type, name, of, shown) shown(s, #name, g::name);
#include "game/variables.def"
#undef GAME_VARIABLE
#undef GAME_TABLE
#undef GAME_ALIAS
    return s;
}

// Empty text is valid and selects no pass. On false, ranges before the bad one have already been
// added and Finish has not run, so the caller must drop `passes`.
bool ParseRanges(const std::string& text, recordkit::Passes& passes) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(',', start);
        // The last piece has no comma; taking the text's end puts `start` past the size, which
        // ends the loop.
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        start = end + 1;
        char* tail = nullptr;
        long first = std::strtol(part.c_str(), &tail, 10);
        long last = first;
        // No digits were read, as for the middle piece of "1,,2".
        if (tail == part.c_str()) return false;
        if (*tail == '-') {
            const char* second = tail + 1;
            last = std::strtol(second, &tail, 10);
            if (tail == second) return false;
        }
        // Refuses trailing characters, negative passes and reversed ranges such as "9-4". The
        // upper bound is tested while the values are still long, before they are narrowed to int.
        if (*tail != '\0' || first < 0 || last < first || last > keyscript::LastFrame) return false;
        passes.Add(static_cast<int>(first), static_cast<int>(last));
    }
    passes.Finish();
    return true;
}

// The kit and the game state are shared by the whole process, so runs must follow one another,
// never overlap. Options are checked before the game starts; a bad one returns exit code 2 with
// `error` set.
Result Run(const Options& options) {
    Result result;
    // Must come before the parsing below, which writes straight into the kit.
    recordkit::Reset();
    recordkit::Kit& kit = recordkit::kit;
    if (options.frames < 0) {
        result.exitCode = 2;
        result.error = "--frames must be 0 or more";
        return result;
    }
    if (!ParseRanges(options.trace, kit.traceFrames)) {
        result.exitCode = 2;
        result.error = "bad --trace ranges '" + options.trace + "'";
        return result;
    }
    recordkit::Passes stateFrames;
    if (!ParseRanges(options.state, stateFrames)) {
        result.exitCode = 2;
        result.error = "bad --state ranges '" + options.state + "'";
        return result;
    }
    if (!keyscript::Parse(options.input, kit.script, result.error)) {
        result.exitCode = 2;
        return result;
    }
    if (options.kit != "record" && options.kit != "sdl") {
        result.exitCode = 2;
        result.error = "unknown kit '" + options.kit + "'";
        return result;
    }
    kit.frames = options.frames;
    kit.root = options.root;
    kit.useSdl = options.kit == "sdl";
    kit.sink = options.onLine;
    if (options.player) {
        // Turns the player's key names into the bit mask the kit takes; an empty list means no key
        // is held.
        kit.player = [player = options.player](int pass) {
            uint32_t held = 0;
            for (const std::string& name : player(pass)) held |= keyscript::KeyBit(name);
            return held;
        };
    }
    std::vector<bool> shot(options.shots.size(), false);
    int lastPass = 0;
    // Captures this call's locals by reference, so the hook must be cleared before Run returns.
    kit.afterPass = [&](int pass) {
        lastPass = pass;
        if (stateFrames.Contains(pass)) {
            recordkit::Emit(json{{"frame", pass}, {"state", StateJson()}});
        }
        // Nothing is saved until the SDL kit has started. The loop goes on after a match, so one
        // pass can be saved to several files.
        for (size_t i = 0; kit.sdlStarted && i < options.shots.size(); i++) {
            const auto& [frame, file] = options.shots[i];
            if (frame != pass) continue;
            // Marked even if the save fails, so that failure is not reported a second time as a
            // pass never reached.
            shot[i] = true;
            if (!sdlkit::SaveBackScreenPng(file)) {
                result.failures.push_back("cannot save the shot of pass " + std::to_string(frame) +
                                          " as " + file);
            }
        }
        // Called last, so a caller that flushes its output here also gets this pass's state line.
        if (options.afterPass) options.afterPass(pass);
    };
    // Set before the game starts SDL, so no display is needed; the 1 replaces a value already in
    // the environment.
    if (kit.useSdl) setenv("SDL_VIDEODRIVER", "dummy", 1);

    game::ResetGameStateForLaunch();
    recordkit::StartRun();
    result.exitCode = game::WinMain();
    for (size_t i = 0; i < options.shots.size(); i++) {
        if (shot[i]) continue;
        const auto& [frame, file] = options.shots[i];
        result.failures.push_back("no shot of pass " + std::to_string(frame) + " as " + file +
                                  ": the run ended after pass " + std::to_string(lastPass));
    }
    kit.afterPass = nullptr;  // it holds this run's locals
    // The caller's sink may refer to its own locals too, as corvessa-replay's does.
    kit.sink = nullptr;
    result.lines = std::move(kit.out);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    kit.out.clear();
    return result;
}

void ResetForTest(const std::string& root) {
    recordkit::Reset();
    recordkit::kit.root = root;
    recordkit::kit.traceAll = true;
    // A limit of 1073741824 passes, far beyond what a unit test reaches.
    recordkit::kit.frames = 1 << 30;
    game::ResetGameStateForLaunch();
    recordkit::StartRun();
}

std::vector<nlohmann::ordered_json> TakeCalls() {
    std::vector<nlohmann::ordered_json> calls = std::move(recordkit::kit.out);
    recordkit::kit.out.clear();
    return calls;
}

// Both filters must match. Frame 0 is a real filter, the one for lines logged after ResetForTest;
// only a negative frame means every pass.
std::vector<nlohmann::ordered_json> Calls(const Result& result, int frame,
                                          const std::string& call) {
    std::vector<nlohmann::ordered_json> found;
    for (const nlohmann::ordered_json& line : result.lines) {
        // Skips state lines, and guards the lookup below: reading a missing key of a const JSON
        // object is undefined.
        if (!line.contains("call")) continue;
        if (frame >= 0 && line["frame"] != frame) continue;
        if (!call.empty() && line["call"] != call) continue;
        found.push_back(line);
    }
    return found;
}

// Returns a copy of the first match, searching from the start of the run.
nlohmann::ordered_json State(const Result& result, int frame) {
    for (const nlohmann::ordered_json& line : result.lines) {
        if (line.contains("state") && line["frame"] == frame) return line["state"];
    }
    return nullptr;
}

}  // namespace replay
