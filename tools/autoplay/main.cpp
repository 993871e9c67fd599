// corvessa-autoplay: plays one whole game from launch through the replay engine, looking at
// the game's state before each pass to choose its keys, and writes down the keys it held
// as a key script for corvessa-replay. The game is deterministic, so the script replays the
// same game every time.
//
//   corvessa-autoplay --root DIR --out FILE [--games N]
//
// The game it plays: edit mode chosen at the title; on the edit screen full armor, the
// fastest charge, more speed, twelve continues, the piercing shot, fifty shot slots and
// stage 28; then stages 28 and 29, the boss, the ending, the credits and the title again.
// With --games N it plays that game N times in one launch (for the memory checks).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "game/state.h"
#include "kit/script/key_script.h"
#include "tools/replay/replay.h"

namespace {

using Keys = std::vector<std::string>;
namespace g = game;

// Edit screen presses from the first row, in order; each is followed by a pass with no key.
const char* const EditPresses[] = {
    "z",                                               // GAME LEVEL
    "z", "left",  "left",  "left",                     // ARMOR  Lv: 3, 2, 1, 14
    "z", "right",                                      // CHARGE Lv: shown 50, no wait between shots
    "z", "right", "right", "right", "right", "right",  // SPEED  Lv: 8 pixels a frame
    "z",                                               // WEPON  Lv: stays 07
    "z", "left",  "left",  "left",  "left",            // CONTINUE: 3, 2, 1, 0, 12
    "z",                                               // EQUIPEXP
    "z", "right", "right", "right", "right",           // EQUIP: IXION
    "z",                                               // BOSSHP
    "z",                                               // BOSSMODE
    "z", "left",  "left",                              // STAGE: 29, 28
    "z", "left",                                       // RAPID Lv: 50
    "a",                                               // GAME START
};

struct Player {
    int games = 1;         // games to play in this launch
    int gamesEnded = 0;    // games that have reached the credits and the title again
    int titlePasses = 0;   // passes seen on the title
    bool started = false;  // play was started from the title
    bool creditsSeen = false;
    size_t editStep = 0;         // next entry of EditPresses, counted in half-steps
    int endPasses = 0;           // title passes after the credits
    std::vector<uint32_t> held;  // keys held in each pass, from pass 1

    // The ship's x that puts its shot (x + 14, 2 pixels wide) into the middle of a target.
    Keys Steer(double targetX) {
        Keys keys = {"z"};
        double step = std::max(1, g::speedLevel);
        if (g::playerX < targetX - step / 2)
            keys.push_back("right");
        else if (g::playerX > targetX + step / 2)
            keys.push_back("left");
        return keys;
    }

    Keys Play() {
        if (g::bossStage != 0) return Steer(g::boss.x + 112 - 15);
        // The lowest living invader, nearest the ship among the lowest.
        const g::Invader* target = nullptr;
        for (const g::Invader& v : g::invaders) {
            if (v.alive == 0) continue;
            if (!target || v.y > target->y ||
                (v.y == target->y &&
                 std::abs(v.x - g::playerX) < std::abs(target->x - g::playerX))) {
                target = &v;
            }
        }
        return target ? Steer(target->x + 16 - 15) : Keys{"z"};
    }

    void NextGame() {
        gamesEnded++;
        titlePasses = 0;
        started = false;
        creditsSeen = false;
        editStep = 0;
        endPasses = 0;
    }

    Keys Choose() {
        switch (g::screenState) {
            case g::ScreenTitle:
                if (creditsSeen && gamesEnded + 1 < games) NextGame();
                titlePasses++;
                if (creditsSeen) return ++endPasses > 30 ? Keys{"esc"} : Keys{};
                if (started) return {};
                if (titlePasses <= 3) return {"home"};
                if (titlePasses == 4) return {};
                if (g::enemiesLeft != 0) return {};  // the title's key-accept delay
                started = true;
                return {"other"};
            case g::ScreenEdit: {
                size_t press = editStep / 2;
                bool down = editStep % 2 == 0;
                editStep++;
                if (press < std::size(EditPresses) && down) return {EditPresses[press]};
                return {};
            }
            case g::ScreenReady:
            case g::ScreenPlay:
                return Play();
            case g::ScreenResult:
                return {"other"};
            case g::ScreenCredits:
                creditsSeen = true;
                return g::bossPhase == 1 ? Keys{"other"} : Keys{};
            default:
                return {};
        }
    }
};

std::string Script(const std::vector<uint32_t>& held, int games) {
    std::string out = games == 1
                          ? "# One whole game, written by corvessa-autoplay.\n"
                          : "# " + std::to_string(games) +
                                " whole games in one launch, written by corvessa-autoplay.\n";
    for (size_t i = 0; i < held.size(); i++) {
        if (i > 0 && held[i] == held[i - 1]) continue;
        out += std::to_string(i + 1);
        if (held[i] != 0) out += " " + keyscript::KeyNamesOf(held[i]);
        out += "\n";
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string root = ".", outPath;
    int games = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string arg = argv[i];
        if (arg == "--root")
            root = argv[i + 1];
        else if (arg == "--out")
            outPath = argv[i + 1];
        else if (arg == "--games")
            games = std::atoi(argv[i + 1]);
    }
    if (outPath.empty() || games < 1) {
        std::cerr << "usage: corvessa-autoplay --root DIR --out FILE [--games N]\n";
        return 2;
    }
    Player player;
    player.games = games;
    replay::Options options;
    options.frames = 200000 * games;
    options.root = root;
    options.player = [&player](int) {
        Keys keys = player.Choose();
        uint32_t bits = 0;
        for (const std::string& name : keys) bits |= keyscript::KeyBit(name);
        player.held.push_back(bits);
        return keys;
    };
    replay::Result result = replay::Run(options);
    std::ofstream(outPath) << Script(player.held, games);
    const int ended = player.gamesEnded + (player.creditsSeen ? 1 : 0);
    std::printf("passes %zu, games %d, final score %u, high score %u, credits %s, exit %d\n",
                player.held.size(), ended, g::score, g::hiScore,
                player.creditsSeen ? "seen" : "not seen", result.exitCode);
    return ended == games && result.exitCode == 0 ? 0 : 1;
}
