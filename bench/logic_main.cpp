// corvessa-bench-logic: the game's logic alone, through the recording kit (no window, no
// sound, no clock): a whole game by its key script, run again and again in one process.
//
//   corvessa-bench-logic SCRIPT ROOT RUNS
//
// Prints one JSON object: passes per run, and passes per second of CPU time for each run.
#include <time.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "bench/stats.h"
#include "tools/replay/replay.h"

namespace {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: corvessa-bench-logic SCRIPT ROOT RUNS\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        std::cerr << "corvessa-bench-logic: cannot read " << argv[1] << "\n";
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[3]));

    replay::Options options;
    options.frames = 1000000;  // the script ends the game with Escape
    options.input = text.str();
    options.root = argv[2];
    int passes = 0;
    options.afterPass = [&passes](int) { passes++; };

    std::vector<double> rates;
    int passesPerRun = 0;
    for (int r = 0; r < runs; r++) {
        passes = 0;
        const double start = ThreadCpuSeconds();
        const replay::Result result = replay::Run(options);
        const double seconds = ThreadCpuSeconds() - start;
        if (result.exitCode != 0) {
            std::cerr << "corvessa-bench-logic: the game ended with " << result.exitCode << " "
                      << result.error << "\n";
            return 1;
        }
        passesPerRun = passes;
        rates.push_back(passes / seconds);
    }
    nlohmann::ordered_json out;
    out["passesPerRun"] = passesPerRun;
    out["runs"] = runs;
    out["passesPerSecond"] = bench::ToJson(bench::Summarize(rates));
    std::cout << out.dump() << "\n";
    return 0;
}
