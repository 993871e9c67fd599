// The measuring runs. Scenes are reached by setting the game's state between passes, as
// the game itself would have left it, and then run through the game's own frame loop.
#include "bench/worker.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "bench/bench_kit.h"
#include "bench/stats.h"
#include "game/game.h"
#include "kit/kit.h"
#include "kit/script/key_script.h"
#include "kit/sdl/sdl_kit.h"

namespace bench {

namespace {

using json = nlohmann::ordered_json;
namespace g = game;

constexpr int8_t NoHandler = 14;  // a screen state with no handler: the pass only erases
constexpr int LaunchPasses = 3;   // start, loading, new game; pass 4 is the first title

// With CORVESSA_BENCH_PIXELS=FILE, every pass's picture goes to FILE as a hash, one line
// a pass: two runs of a kit before and after a change to its drawing show the same
// pictures when the files are the same.
benchkit::Director WithPixelHashes(benchkit::Director director) {
    const char* path = std::getenv("CORVESSA_BENCH_PIXELS");
    if (path == nullptr) return director;
    auto file = std::make_shared<std::ofstream>(path);
    auto end = director.end;
    director.end = [file, end](const benchkit::PassCost& cost) {
        std::vector<uint32_t> pixels;
        sdlkit::ReadBackScreen(pixels);
        uint64_t hash = 1469598103934665603ull;
        for (uint32_t p : pixels) hash = (hash ^ p) * 1099511628211ull;
        *file << cost.pass << " " << std::hex << hash << std::dec << "\n";
        return end(cost);
    };
    return director;
}

// The same launch for every run: the game's own start-up, sound on the dummy driver, the
// window on the video driver the benchmark chose (the dummy one unless told otherwise).
int RunGame(bool pacing, const benchkit::Director& original) {
    const benchkit::Director director = WithPixelHashes(original);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    sdlkit::Options options;
    options.pacing = pacing;
    options.sound = true;
    options.singleInstance = false;
    sdlkit::SetOptions(options);
    benchkit::SetDirector(director);
    g::ResetGameStateForLaunch();
    return g::WinMain();
}

long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long PeakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// ---- Setting the scene ---------------------------------------------------------------

// A ship well armed and well armored, at full brightness, the given stage set up and in play.
void EnterStage(int stage, bool boss) {
    SetDrawShade(255, 255, 255);
    g::LoadBackground("data/bg.png");
    g::stage = stage;
    g::bossStage = boss ? 1 : 0;
    g::rowsRemoved = 0;  // also bossPhase: BossFighting
    g::bossHp = 1000000000;
    g::bossMode = 0;
    g::bossBob = 1;
    g::armor = g::maxArmor = 14;
    g::rapidLevel = 50;
    g::chargeWait = 0;
    g::speedLevel = 8;
    g::weaponLevel = 6;
    g::equip = g::ShotIxion;
    g::continues = 12;
    g::InitStage();
    g::screenState = g::ScreenPlay;
    g::running = 1;
    g::frameCounter = 0;
}

uint32_t Sweep(int n) {
    return keyscript::KeyZ | ((n / 60) % 2 == 0 ? keyscript::KeyLeft : keyscript::KeyRight);
}

// Every free slot of the first `slots` gets a bullet, spread over the play field.
void FillBullets(int slots, int patterns) {
    static int next = 0;
    for (int i = 0; i < slots; i++) {
        g::Projectile& b = g::enemyBullets[i];
        if (b.active != 0) continue;
        next++;
        b = g::Projectile{};
        b.x = 35 + (next * 97) % 440;
        b.y = (next * 61) % 420;
        b.speed = 4;
        b.dx = 1 + next % 3;
        b.pattern = next % patterns;
        b.active = 1;
    }
}

int BulletsInFlight() {
    int count = 0;
    for (int i = 0; i < g::EnemyBulletSlotsInUse(); i++) count += g::enemyBullets[i].active;
    return count;
}

void KeepShipAlive() {
    g::armor = g::maxArmor;
    g::playerBlast = g::NoBlast;
}

struct Scene {
    const char* name;
    const char* what;
    int passes;  // per block; a scene may end its block sooner (over)
    void (*setup)();
    void (*keep)(int n);  // before pass n of the block
    uint32_t (*keys)(int n);
    bool (*over)();
};

uint32_t NoKeys(int) {
    return 0;
}
void KeepNothing(int) {}
bool NeverOver() {
    return false;
}

const Scene Scenes[] = {
    {"blank", "erase and present a blank back screen", 200, [] { g::screenState = NoHandler; },
     KeepNothing, NoKeys, NeverOver},
    {"boss_200_bullets", "boss fight, all 200 bullet slots in flight, 50 shots", 200,
     [] {
         EnterStage(30, true);
         g::ChangeBgm("data/bgm/last.mp3");
     },
     [](int) {
         FillBullets(g::EnemyBulletSlots, 4);
         KeepShipAlive();
     },
     Sweep, NeverOver},
    {"stage27_formation", "stage 27, full formation of 55, 58 bullets", 200,
     [] {
         EnterStage(27, false);
         g::enemyAttack = 58;
         g::gameLevel = 3;
         g::ChangeBgm("data/bgm/bgm6.mp3");
     },
     [](int) {
         // Invaders shot down come back once their explosion has run.
         int alive = 0;
         for (g::Invader& v : g::invaders) {
             if (v.alive == 0 && v.anim >= g::BlastOver) {
                 v.alive = 1;
                 v.anim = g::NoBlast;
             }
             alive += v.alive;
         }
         g::enemiesLeft = alive;
         FillBullets(58, 5);
         KeepShipAlive();
     },
     Sweep, NeverOver},
    {"boss_death_puffs", "boss death sequence: puffs, then the final explosion", 600,
     [] {
         EnterStage(30, true);
         g::ChangeBgm("data/bgm/last.mp3");
         // As the last hit leaves it.
         g::boss.alive = 0;
         for (g::Invader& e : g::invaders) e.alive = 0;
         for (g::Projectile& b : g::enemyBullets) b.active = 0;
         g::bossPhase = g::BossDying;
         g::bossCounter = 0;
         g::stateTimer = 20;
         g::gameLevel = 0;
     },
     [](int) { KeepShipAlive(); }, Sweep,
     // Stops before the pass that ends the stage and changes the music.
     [] { return g::bossPhase == g::BossFinalBlast && g::boss.dirOrBlast >= g::BlastOver; }},
    {"credits_page", "credits: a page of three lines over the ending image", 200,
     [] {
         SetDrawShade(255, 255, 255);
         g::LoadBackground("data/end1.jpg");
         g::ChangeBgm("data/bgm/end.mp3");
         g::screenState = g::ScreenCredits;
         g::bossPhase = 0;
         g::gameLevel = 3;
         g::bossCounter = 330;
         g::stateTimer = 1;
         g::score = 1234560;
     },
     KeepNothing, NoKeys, NeverOver},
    {"title", "the title screen", 200,
     [] {
         SetDrawShade(255, 255, 255);
         g::InitTitle();
         g::enemiesLeft = 1000000;  // no key starts a game
     },
     KeepNothing, NoKeys, NeverOver},
    {"title_fade", "the title fading out: a shaded full-screen image", 200,
     [] {
         SetDrawShade(255, 255, 255);
         g::LoadBackground("data/title2.jpg");
         g::screenState = g::ScreenTitleFadeOut;
         g::stateTimer = 250;
     },
     [](int) {
         if (g::stateTimer < 10) g::stateTimer = 250;  // fades on, never reaching the field
     },
     NoKeys, NeverOver},
    // The frame floor: the cheapest frame the game presents, one full-screen picture.
    {"floor", "the result screen: one full-screen picture, nothing else", 200,
     [] {
         SetDrawShade(255, 255, 255);
         g::LoadBackground("data/gover.jpg");
         g::screenState = g::ScreenResult;
     },
     [](int) { g::stateTimer = 1000000; },  // never runs out
     NoKeys, NeverOver},
};

constexpr size_t SceneCount = std::size(Scenes);
// The scenes run when none are named: all but the floor, which was added to them later,
// so that the picture hashes of one build compare with those of an older one.
constexpr size_t HashedScenes = SceneCount - 1;

// ---- frames: the cost of a pass in each scene ------------------------------------------

// The named scenes in turn ("all", or names with commas; one alone for a profile), round
// after round.
int RunFrames(int rounds, const std::string& named) {
    struct Block {
        size_t scene;
        bool counted;  // the first round warms up
    };
    std::vector<bool> wanted(SceneCount, false);
    for (size_t s = 0; s < SceneCount; s++) {
        const std::string name = std::string(",") + Scenes[s].name + ",";
        wanted[s] = named.empty()    ? s < HashedScenes
                    : named == "all" ? true
                                     : ("," + named + ",").find(name) != std::string::npos;
    }
    std::vector<Block> blocks;
    for (int r = 0; r <= rounds; r++) {
        for (size_t s = 0; s < SceneCount; s++) {
            if (wanted[s]) blocks.push_back({s, r > 0});
        }
    }
    std::vector<std::vector<double>> cpu(SceneCount), wall(SceneCount);
    std::vector<int> fewestBullets(SceneCount, 1 << 30);
    std::vector<long long> bullets(SceneCount, 0);
    size_t block = 0;
    int n = -1;          // pass within the block; -1: still launching
    size_t current = 0;  // the block of the pass under way
    bool launched = false;

    benchkit::Director director;
    director.begin = [&](int) -> uint32_t {
        if (!launched) return 0;
        if (n < 0 || n >= Scenes[blocks[block].scene].passes ||
            Scenes[blocks[block].scene].over()) {
            if (n >= 0) block++;
            if (block >= blocks.size()) return 0;
            Scenes[blocks[block].scene].setup();
            n = 0;
        }
        const Scene& scene = Scenes[blocks[block].scene];
        scene.keep(n);
        current = block;
        return scene.keys(n++);
    };
    director.end = [&](const benchkit::PassCost& cost) {
        if (!launched) {
            launched = cost.pass >= LaunchPasses;
            return true;
        }
        if (block >= blocks.size()) return false;
        const Block& b = blocks[current];
        if (b.counted) {
            cpu[b.scene].push_back(cost.cpuUs);
            wall[b.scene].push_back(cost.wallUs);
            const int inFlight = BulletsInFlight();
            fewestBullets[b.scene] = std::min(fewestBullets[b.scene], inFlight);
            bullets[b.scene] += inFlight;
        }
        return true;
    };
    const int exitCode = RunGame(false, director);

    json out;
    out["exitCode"] = exitCode;
    json list = json::array();
    for (size_t s = 0; s < SceneCount; s++) {
        if (!wanted[s]) continue;
        const size_t count = cpu[s].size();
        list.push_back(
            {{"name", Scenes[s].name},
             {"what", Scenes[s].what},
             {"cpuUs", ToJson(Summarize(cpu[s]))},
             {"wallUs", ToJson(Summarize(wall[s]))},
             {"bulletsDrawn",
              {{"fewest", count > 0 ? fewestBullets[s] : 0},
               {"mean",
                count > 0 ? static_cast<double>(bullets[s]) / static_cast<double>(count) : 0.0}}}});
    }
    out["scenes"] = list;
    std::cout << out.dump() << "\n";
    return exitCode == 0 ? 0 : 1;
}

// ---- changes: the passes that load music or a full-screen image ------------------------

struct Change {
    const char* name;
    void (*setup)();  // the state of the pass before: the next pass makes the change
    uint32_t keys;
};

void StageEnd(int32_t stage) {
    SetDrawShade(255, 255, 255);
    g::bossStage = 0;
    g::bossPhase = 0;
    g::continues = 3;
    g::stage = stage;
    g::screenState = g::ScreenStageEndFadeOut;
    g::stateTimer = 5;
}

const Change Changes[] = {
    {"new game: title image, first music", [] { g::screenState = g::ScreenNewGame; }, 0},
    {"title faded out: play field image",
     [] {
         g::editMode = 0;
         g::screenState = g::ScreenTitleFadeOut;
         g::stateTimer = 5;
     },
     0},
    {"field faded in: music starts",
     [] {
         g::screenState = g::ScreenFieldFadeIn;
         g::stateTimer = 250;
     },
     0},
    {"stage 6 music", [] { StageEnd(5); }, 0},
    {"stage 11 music", [] { StageEnd(10); }, 0},
    {"stage 16 music", [] { StageEnd(15); }, 0},
    {"stage 21 music", [] { StageEnd(20); }, 0},
    {"stage 26 music", [] { StageEnd(25); }, 0},
    {"stage 28 music", [] { StageEnd(27); }, 0},
    {"boss stage music", [] { StageEnd(29); }, 0},
    {"boss beaten: ending music",
     [] {
         EnterStage(30, true);
         g::boss.alive = 0;
         for (g::Invader& e : g::invaders) e.alive = 0;
         g::bossPhase = g::BossFinalBlast;
         g::boss.dirOrBlast = g::BlastOver;
         g::enemiesLeft = 1;
     },
     0},
    {"game cleared: ending image", [] { StageEnd(30); }, 0},
    {"game over image",
     [] {
         StageEnd(12);
         g::continues = -1;
     },
     0},
    {"credits rolled: second ending image",
     [] {
         g::screenState = g::ScreenCredits;
         g::bossPhase = 0;
         g::stateTimer = 1;
         g::bossCounter = -49;
         g::gameLevel = 6;
     },
     0},
    {"credits end: music freed",
     [] {
         g::screenState = g::ScreenCredits;
         g::bossPhase = 1;
         g::stateTimer = 201;
     },
     keyscript::KeyOther},
};

constexpr size_t ChangeCount = std::size(Changes);
constexpr int SettlePasses = 4;  // passes after a change, not counted
// The quickest way from the title to a change: a key, then the 51 passes of the fade-out,
// at 60 a second. The run waits that long once, as the kit's own work in the background
// (reading pictures ahead) has that time in the game.
constexpr auto TitleToFirstChange = std::chrono::milliseconds(52 * 1000 / 60);

int RunChanges(int rounds) {
    std::vector<std::vector<double>> cpu(ChangeCount), wall(ChangeCount);
    std::vector<std::vector<std::string>> loads(ChangeCount);
    std::vector<double> loadingCpu, loadingWall;
    // Pass 2 loads every sheet and sound effect while "NOW LOADING..." shows.
    int step = 0;  // (round * ChangeCount + change) * (SettlePasses + 1) + pass in it
    const int total = rounds * static_cast<int>(ChangeCount) * (SettlePasses + 1);
    bool launched = false;
    int current = -1;  // the change made in the pass under way, or -1

    benchkit::Director director;
    director.begin = [&](int) -> uint32_t {
        current = -1;
        if (!launched || step >= total) return 0;
        const int change = (step / (SettlePasses + 1)) % static_cast<int>(ChangeCount);
        const bool first = step % (SettlePasses + 1) == 0;
        if (step == 0) std::this_thread::sleep_for(TitleToFirstChange);
        step++;
        if (!first) return 0;
        Changes[change].setup();
        current = change;
        return Changes[change].keys;
    };
    director.end = [&](const benchkit::PassCost& cost) {
        if (!launched) {
            if (cost.pass == 2) {
                loadingCpu.push_back(cost.cpuUs);
                loadingWall.push_back(cost.wallUs);
            }
            launched = cost.pass >= LaunchPasses;
            return true;
        }
        if (current >= 0) {
            const size_t c = static_cast<size_t>(current);
            cpu[c].push_back(cost.cpuUs);
            wall[c].push_back(cost.wallUs);
            loads[c] = cost.loads;
        }
        return step < total;
    };
    const int exitCode = RunGame(false, director);

    json out;
    out["exitCode"] = exitCode;
    out["loading"] = {{"cpuUs", ToJson(Summarize(loadingCpu))},
                      {"wallUs", ToJson(Summarize(loadingWall))}};
    json list = json::array();
    for (size_t c = 0; c < ChangeCount; c++) {
        // The first time each file is read and decoded; later times the kit may keep it.
        const std::vector<double> again(wall[c].begin() + (wall[c].empty() ? 0 : 1), wall[c].end());
        list.push_back({{"name", Changes[c].name},
                        {"loads", loads[c]},
                        {"firstWallUs", wall[c].empty() ? 0.0 : wall[c][0]},
                        {"againWallUs", ToJson(Summarize(again))},
                        {"cpuUs", ToJson(Summarize(cpu[c]))},
                        {"wallUs", ToJson(Summarize(wall[c]))}});
    }
    out["changes"] = list;
    std::cout << out.dump() << "\n";
    return exitCode == 0 ? 0 : 1;
}

// ---- game: whole games by a key script, for memory -------------------------------------

// What a new game does not set itself: put back as the first game had it, so that every
// game of the run replays the script's game exactly.
struct CarriedOver {
    uint32_t randState, hiScore, nextExtendScore;
    int32_t frameCounter, savedSpeed, savedFormationStep, formationStep, formationDir;
    int32_t enemiesLeft, stateTimer, prevHeldKeys;
};

CarriedOver TakeCarriedOver() {
    return {g::randState,     g::hiScore,      g::nextExtendScore,
            g::frameCounter,  g::savedSpeed,   g::savedFormationStep,
            g::formationStep, g::formationDir, g::enemiesLeft,
            g::stateTimer,    g::prevHeldKeys};
}

void PutBack(const CarriedOver& c) {
    g::randState = c.randState;
    g::hiScore = c.hiScore;
    g::nextExtendScore = c.nextExtendScore;
    g::frameCounter = c.frameCounter;
    g::savedSpeed = c.savedSpeed;
    g::savedFormationStep = c.savedFormationStep;
    g::formationStep = c.formationStep;
    g::formationDir = c.formationDir;
    g::enemiesLeft = c.enemiesLeft;
    g::stateTimer = c.stateTimer;
    g::prevHeldKeys = c.prevHeldKeys;
}

int RunWholeGames(const std::string& scriptPath, int games) {
    std::ifstream file(scriptPath);
    std::stringstream text;
    text << file.rdbuf();
    std::vector<keyscript::Line> script;
    keyscript::Cursor cursor;
    std::string error;
    if (!file || !keyscript::Parse(text.str(), script, error)) {
        std::cerr << scriptPath << ": " << (error.empty() ? "cannot read" : error) << "\n";
        return 2;
    }

    CarriedOver carried{};
    int game = 1;
    int offset = 0;  // script frame = pass - offset
    bool sawCredits = false;
    // Nothing the run keeps may grow with the passes: it would count as the game's memory.
    std::vector<json> ended;  // one record per game
    ended.reserve(static_cast<size_t>(games));
    double cpuTotal = 0;
    double cpuMax = 0;
    int passesOverAFrame = 0;         // 1/60 s of CPU time
    json loadPasses = json::array();  // those of the first game
    const long residentAtStart = ResidentKb();
    long residentAfterLaunch = 0;

    // Taken as the credits give way to a new game, before it clears the score.
    uint32_t gameScore = 0;
    long gameResident = 0;
    int gameLastPass = 0;
    auto endGame = [&]() {
        ended.push_back({{"game", game},
                         {"lastPass", gameLastPass},
                         {"score", gameScore},
                         {"credits", sawCredits},
                         {"residentKb", gameResident}});
        sawCredits = false;
    };

    benchkit::Director director;
    director.begin = [&](int pass) -> uint32_t {
        if (pass == LaunchPasses) carried = TakeCarriedOver();
        if (pass > LaunchPasses && g::screenState == g::ScreenNewGame) {
            gameScore = g::score;
            gameResident = ResidentKb();
            gameLastPass = pass - 1;
        }
        if (pass > LaunchPasses && g::screenState == g::ScreenNewGame && game < games) {
            endGame();
            game++;
            PutBack(carried);
            offset = pass - LaunchPasses;
        }
        if (g::screenState == g::ScreenCredits) sawCredits = true;
        return cursor.KeysAt(script, pass - offset);
    };
    int lastPass = 0;
    director.end = [&](const benchkit::PassCost& cost) {
        lastPass = cost.pass;
        if (cost.pass == LaunchPasses) residentAfterLaunch = ResidentKb();
        if (cost.pass > LaunchPasses) {
            cpuTotal += cost.cpuUs;
            cpuMax = std::max(cpuMax, cost.cpuUs);
            if (cost.cpuUs > 1e6 / 60) passesOverAFrame++;
        }
        if (!cost.loads.empty() && game == 1) {
            loadPasses.push_back({{"pass", cost.pass},
                                  {"game", game},
                                  {"loads", cost.loads},
                                  {"cpuUs", cost.cpuUs},
                                  {"wallUs", cost.wallUs}});
        }
        return true;
    };
    const int exitCode = RunGame(false, director);
    endGame();

    json out;
    out["exitCode"] = exitCode;
    out["games"] = games;
    out["passes"] = lastPass;
    out["residentAtStartKb"] = residentAtStart;
    out["residentAfterLaunchKb"] = residentAfterLaunch;
    out["peakResidentKb"] = PeakResidentKb();
    out["ended"] = ended;
    out["passCpuUs"] = {
        {"mean", lastPass > LaunchPasses ? cpuTotal / (lastPass - LaunchPasses) : 0.0},
        {"max", cpuMax},
        {"overAFrame", passesOverAFrame}};
    out["loadPasses"] = loadPasses;
    std::cout << out.dump() << "\n";
    return exitCode == 0 ? 0 : 1;
}

// ---- rest: CPU while a screen stands, paced ---------------------------------------------

int RunRest(bool title, double seconds) {
    constexpr int WarmUpPasses = 60;
    int standing = 0;  // passes of the screen measured so far, after its warm-up
    double cpuStart = 0;
    double wallStart = 0;
    double cpuSeconds = 0;
    double wallSeconds = 0;
    benchkit::Director director;
    director.begin = [&](int pass) -> uint32_t {
        if (pass == LaunchPasses + 1 && !title) g::screenState = NoHandler;
        return 0;
    };
    director.end = [&](const benchkit::PassCost& cost) {
        if (cost.pass == LaunchPasses + WarmUpPasses) {
            cpuStart = ProcessCpuSeconds();
            wallStart = benchkit::WallUs() / 1e6;
        }
        if (cost.pass <= LaunchPasses + WarmUpPasses) return true;
        standing++;
        wallSeconds = benchkit::WallUs() / 1e6 - wallStart;
        if (wallSeconds < seconds) return true;
        cpuSeconds = ProcessCpuSeconds() - cpuStart;
        return false;
    };
    const int exitCode = RunGame(true, director);
    json out;
    out["exitCode"] = exitCode;
    out["screen"] = title ? "title" : "blank";
    out["passes"] = standing;
    out["wallSeconds"] = wallSeconds;
    out["cpuSeconds"] = cpuSeconds;
    out["cpuPercent"] = wallSeconds > 0 ? 100 * cpuSeconds / wallSeconds : 0;
    std::cout << out.dump() << "\n";
    return exitCode == 0 ? 0 : 1;
}

// ---- launch: the game's start-up to its first title frame, with no frame clock ---------

int RunLaunch() {
    benchkit::Director director;
    director.end = [](const benchkit::PassCost& cost) { return cost.pass < LaunchPasses + 1; };
    return RunGame(false, director) == 0 ? 0 : 1;
}

}  // namespace

int RunWorker(const std::vector<std::string>& args) {
    auto number = [&](size_t i, double fallback) {
        return i < args.size() ? std::atof(args[i].c_str()) : fallback;
    };
    if (args.empty()) return 2;
    if (args[0] == "frames") {
        return RunFrames(static_cast<int>(number(1, 5)), args.size() >= 3 ? args[2] : "");
    }
    if (args[0] == "changes") return RunChanges(static_cast<int>(number(1, 5)));
    if (args[0] == "game" && args.size() >= 2) {
        return RunWholeGames(args[1], static_cast<int>(number(2, 1)));
    }
    if (args[0] == "launch") return RunLaunch();
    if (args[0] == "rest" && args.size() >= 2) return RunRest(args[1] == "title", number(2, 10));
    std::cerr << "unknown worker\n";
    return 2;
}

}  // namespace bench
