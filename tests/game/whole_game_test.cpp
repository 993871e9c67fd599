// One whole game played by a key script from launch: edit mode at the title, settings
// chosen on the edit screen, stages 28 and 29, the boss, the ending, the seven credits
// pages and back to the title. The script was written by corvessa-autoplay.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/state.h"
#include "tests/scratch.h"
#include "tools/replay/replay.h"

namespace {

const std::string scriptPath = std::string(CORVESSA_SOURCE_DIR) + "/tests/scripts/whole_game.keys";

struct Pass {
    int screenState;
    int stage;
    int bossPhase;
};

// Every change of screen that the game may make.
const std::set<std::pair<int, int>> transitions = {
    {12, 10},  // the first pass
    {10, 8},   // sheets and sounds loaded
    {8, 0},    // new game set up
    {0, 1},    // the title accepts a start
    {1, 2},    // faded out
    {1, 13},   // faded out in edit mode
    {13, 2},   // start on the edit screen
    {2, 3},    // the play field has faded in
    {3, 4},    // READY/GO over, or the boss is to descend
    {4, 5},    // stage cleared or the game lost
    {4, 3},    // a continue, an invasion, the end of the boss's descent
    {5, 6},    // faded out
    {6, 9},    // a next stage follows
    {6, 7},    // game over or the last stage
    {9, 3},    // next stage set up
    {7, 11},   // the boss was beaten
    {7, 8},    // otherwise
    {11, 8},   // the credits are over
};

std::vector<Pass> PlayWholeGame(replay::Options options) {
    std::vector<Pass> passes;
    options.input = scratch::ReadFile(scriptPath);
    options.root = CORVESSA_SOURCE_DIR;
    options.frames = 20000;
    options.afterPass = [&passes](int) {
        passes.push_back({game::screenState, game::stage, game::bossPhase});
    };
    replay::Result r = replay::Run(options);
    EXPECT_EQ(r.exitCode, 0) << r.error;
    return passes;
}

TEST(WholeGame, PassesThroughTheScreensInTheirOrder) {
    std::vector<Pass> passes = PlayWholeGame({});
    ASSERT_GT(passes.size(), 1000u);
    // The script ends with Escape on the title after the credits, long before the limit.
    EXPECT_LT(passes.size(), 20000u);

    std::vector<int> visited = {12};
    int previous = 12;
    std::set<int> stagesPlayed;
    for (size_t i = 0; i < passes.size(); i++) {
        int now = passes[i].screenState;
        if (now == 4) stagesPlayed.insert(passes[i].stage);
        if (now == previous) continue;
        EXPECT_TRUE(transitions.count({previous, now}) != 0)
            << "pass " << i + 1 << ": " << previous << " to " << now;
        visited.push_back(now);
        previous = now;
    }
    EXPECT_EQ(stagesPlayed, (std::set<int>{28, 29, 30}));
    // Launch, title, edit screen, play, ending, credits, a new title.
    const std::vector<int> road = {12, 10, 8, 0, 1, 13, 2, 3, 4, 5, 6, 9, 3, 4, 5, 6, 9, 3, 4};
    ASSERT_GE(visited.size(), road.size());
    EXPECT_EQ(std::vector<int>(visited.begin(), visited.begin() + road.size()), road);
    const std::vector<int> ending = {4, 5, 6, 7, 11, 8, 0};
    EXPECT_EQ(std::vector<int>(visited.end() - ending.size(), visited.end()), ending);
    EXPECT_EQ(passes.back().stage, 1);  // the title of a fresh game
}

TEST(WholeGame, SameRunSameTrace) {
    // Two runs in one process, traced and dumped at the same passes, match line for line.
    replay::Options options;
    options.input = scratch::ReadFile(scriptPath);
    options.root = CORVESSA_SOURCE_DIR;
    options.frames = 20000;
    options.trace = "1-300,1070-1080,2500-2520,3600-3720,7700-7739";
    options.state = "100,1000,2000,3000,4000,5000,6000,7000,7730";
    replay::Result first = replay::Run(options);
    replay::Result second = replay::Run(options);
    ASSERT_EQ(first.lines.size(), second.lines.size());
    for (size_t i = 0; i < first.lines.size(); i++) {
        ASSERT_EQ(first.lines[i], second.lines[i]) << "line " << i;
    }
}

std::string RunDriver(const std::string& args) {
    std::string command = std::string(CORVESSA_REPLAY) + " " + args;
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << command;
    return out;
}

TEST(WholeGame, SameTraceFromTheDriverInTwoProcesses) {
    std::string args = "--frames 20000 --root " + std::string(CORVESSA_SOURCE_DIR) + " --input " +
                       scriptPath + " --trace 1-120,3600-3620 --state 3617";
    std::string first = RunDriver(args);
    std::string second = RunDriver(args);
    EXPECT_GT(first.size(), 10000u);
    EXPECT_TRUE(first == second);
}

}  // namespace
