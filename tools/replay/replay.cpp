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

json Graph(int32_t handle) {
    return recordkit::GraphName(handle);
}
json Sound(int32_t handle) {
    return recordkit::SoundName(handle);
}

template <size_t N>
json Graphs(const int32_t (&table)[N]) {
    json a = json::array();
    for (int32_t h : table) a.push_back(Graph(h));
    return a;
}

json ProjectileJson(const g::Projectile& p) {
    return json{{"x", p.x},           {"y", p.y},       {"dx", p.dx},          {"speed", p.speed},
                {"active", p.active}, {"kind", p.kind}, {"pattern", p.pattern}};
}

template <size_t N>
json Projectiles(const g::Projectile (&table)[N]) {
    json a = json::array();
    for (const g::Projectile& p : table) a.push_back(ProjectileJson(p));
    return a;
}

json InvaderJson(const g::Invader& v) {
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

}  // namespace

json StateJson() {
    json s;
    s["screenState"] = g::screenState;
    s["stateTimer"] = g::stateTimer;
    s["frameCounter"] = g::frameCounter;
    s["running"] = g::running;
    s["backgroundImage"] = Graph(g::backgroundImage);
    s["bgmHandle"] = Sound(g::bgmHandle);

    s["heldKeys"] = g::heldKeys;
    s["prevHeldKeys"] = g::prevHeldKeys;
    s["pressedKeys"] = g::pressedKeys;
    s["anyKeyHeld"] = g::anyKeyHeld;

    s["playerX"] = g::playerX;
    s["playerY"] = g::playerY;
    s["speedLevel"] = g::speedLevel;
    s["savedSpeed"] = g::savedSpeed;
    s["fireCooldown"] = g::fireCooldown;
    s["chargeWait"] = g::chargeWait;
    s["armor"] = g::armor;
    s["maxArmor"] = g::maxArmor;
    s["rapidLevel"] = g::rapidLevel;
    s["continues"] = g::continues;
    s["playerBlast"] = g::playerBlast;
    s["playerFlash"] = g::playerFlash;
    s["weaponLevel"] = g::weaponLevel;
    s["equipExp"] = g::equipExp;
    s["equip"] = g::equip;
    s["itemDropCount"] = g::itemDropCount;

    s["score"] = g::score;
    s["hiScore"] = g::hiScore;
    s["nextExtendScore"] = g::nextExtendScore;

    s["stage"] = g::stage;
    s["enemiesLeft"] = g::enemiesLeft;
    s["enemyAttack"] = g::enemyAttack;
    s["gameLevel"] = g::gameLevel;
    s["rowsRemoved"] = g::rowsRemoved;
    s["bossPhase"] = g::bossPhase;
    s["formationStep"] = g::formationStep;
    s["formationDir"] = g::formationDir;
    s["savedFormationStep"] = g::savedFormationStep;
    s["bossStage"] = g::bossStage;

    s["bossHp"] = g::bossHp;
    s["bossMode"] = g::bossMode;
    s["bossBob"] = g::bossBob;
    s["bossCounter"] = g::bossCounter;

    s["herculeMode"] = g::herculeMode;
    s["editMode"] = g::editMode;
    s["editCursor"] = g::editCursor;

    s["textBuffer"] = std::string(g::textBuffer, strnlen(g::textBuffer, sizeof g::textBuffer));
    s["randState"] = g::randState;

    s["missileTiles"] = Graphs(g::missileTiles);
    s["invaderTiles"] = Graphs(g::invaderTiles);
    s["blastTiles"] = Graphs(g::blastTiles);
    s["lifeTiles"] = Graphs(g::lifeTiles);
    s["itemTiles"] = Graphs(g::itemTiles);
    s["bossTiles"] = Graphs(g::bossTiles);
    json sounds = json::array();
    for (int32_t h : g::soundHandles) sounds.push_back(Sound(h));
    s["soundHandles"] = sounds;

    s["playerShots"] = Projectiles(g::playerShots);
    s["enemyBullets"] = Projectiles(g::enemyBullets);
    s["items"] = Projectiles(g::items);
    json inv = json::array();
    for (const g::Invader& v : g::invaders) inv.push_back(InvaderJson(v));
    s["invaders"] = inv;
    s["boss"] = json{{"dirOrBlast", g::boss.dirOrBlast},
                     {"alive", g::boss.alive},
                     {"x", g::boss.x},
                     {"y", g::boss.y},
                     {"flash", g::boss.flash}};
    return s;
}

bool ParseRanges(const std::string& text, recordkit::Passes& passes) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        start = end + 1;
        char* tail = nullptr;
        long first = std::strtol(part.c_str(), &tail, 10);
        long last = first;
        if (tail == part.c_str()) return false;
        if (*tail == '-') {
            const char* second = tail + 1;
            last = std::strtol(second, &tail, 10);
            if (tail == second) return false;
        }
        if (*tail != '\0' || first < 0 || last < first || last > 100000000) return false;
        passes.Add(static_cast<int>(first), static_cast<int>(last));
    }
    passes.Finish();
    return true;
}

bool ParseRanges(const std::string& text, std::set<int>& passes) {
    recordkit::Passes spans;
    if (!ParseRanges(text, spans)) return false;
    for (const auto& [first, last] : spans.spans) {
        for (int pass = first; pass <= last; pass++) passes.insert(pass);
    }
    return true;
}

Result Run(const Options& options) {
    Result result;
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
        kit.player = [player = options.player](int pass) {
            uint32_t held = 0;
            for (const std::string& name : player(pass)) held |= keyscript::KeyBit(name);
            return held;
        };
    }
    std::vector<bool> shot(options.shots.size(), false);
    int lastPass = 0;
    kit.afterPass = [&](int pass) {
        lastPass = pass;
        if (stateFrames.Contains(pass)) {
            recordkit::Emit(json{{"frame", pass}, {"state", StateJson()}});
        }
        for (size_t i = 0; kit.sdlStarted && i < options.shots.size(); i++) {
            const auto& [frame, file] = options.shots[i];
            if (frame != pass) continue;
            shot[i] = true;
            if (!sdlkit::SaveBackScreenPng(file)) {
                result.failures.push_back("cannot save the shot of pass " + std::to_string(frame) +
                                          " as " + file);
            }
        }
        if (options.afterPass) options.afterPass(pass);
    };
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
    kit.sink = nullptr;
    result.lines = std::move(kit.out);
    kit.out.clear();
    return result;
}

void ResetForTest(const std::string& root) {
    recordkit::Reset();
    recordkit::kit.root = root;
    recordkit::kit.traceAll = true;
    recordkit::kit.frames = 1 << 30;
    game::ResetGameStateForLaunch();
    recordkit::StartRun();
}

std::vector<nlohmann::ordered_json> TakeCalls() {
    std::vector<nlohmann::ordered_json> calls = std::move(recordkit::kit.out);
    recordkit::kit.out.clear();
    return calls;
}

std::vector<nlohmann::ordered_json> Calls(const Result& result, int frame,
                                          const std::string& call) {
    std::vector<nlohmann::ordered_json> found;
    for (const nlohmann::ordered_json& line : result.lines) {
        if (!line.contains("call")) continue;
        if (frame >= 0 && line["frame"] != frame) continue;
        if (!call.empty() && line["call"] != call) continue;
        found.push_back(line);
    }
    return found;
}

nlohmann::ordered_json State(const Result& result, int frame) {
    for (const nlohmann::ordered_json& line : result.lines) {
        if (line.contains("state") && line["frame"] == frame) return line["state"];
    }
    return nullptr;
}

}  // namespace replay
