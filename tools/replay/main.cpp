// corvessa-replay: runs the game's own main loop against the recording kit, as fast as it
// can, and prints JSON lines of the kit calls and of the game state.
//
//   corvessa-replay --frames N [--input FILE] [--trace RANGES] [--state RANGES]
//                   [--root DIR] [--kit record|sdl] [--shot F:FILE.png ...]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/replay/replay.h"

namespace {

int Usage(const std::string& why) {
    std::cerr << "corvessa-replay: " << why << "\n"
              << "usage: corvessa-replay --frames N [--input FILE] [--trace RANGES] "
                 "[--state RANGES] [--root DIR] [--kit record|sdl] [--shot F:FILE.png ...]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    replay::Options options;
    bool haveFrames = false;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (i + 1 >= argc) return Usage("missing value after " + arg);
        std::string value = argv[++i];
        if (arg == "--frames") {
            char* tail = nullptr;
            long n = std::strtol(value.c_str(), &tail, 10);
            if (*tail != '\0' || n < 0 || n > 100000000) return Usage("bad --frames " + value);
            options.frames = static_cast<int>(n);
            haveFrames = true;
        } else if (arg == "--input") {
            std::ifstream in(value, std::ios::binary);
            if (!in) return Usage("cannot read key script " + value);
            std::ostringstream text;
            text << in.rdbuf();
            options.input = text.str();
        } else if (arg == "--trace") {
            options.trace = value;
        } else if (arg == "--state") {
            options.state = value;
        } else if (arg == "--root") {
            options.root = value;
        } else if (arg == "--kit") {
            options.kit = value;
        } else if (arg == "--shot") {
            size_t colon = value.find(':');
            char* tail = nullptr;
            long frame = std::strtol(value.substr(0, colon).c_str(), &tail, 10);
            if (colon == std::string::npos || *tail != '\0' || frame < 0) {
                return Usage("bad --shot " + value);
            }
            options.shots.emplace_back(static_cast<int>(frame), value.substr(colon + 1));
        } else {
            return Usage("unknown option " + arg);
        }
    }
    if (!haveFrames) return Usage("--frames is required");
    if (!options.shots.empty() && options.kit != "sdl") return Usage("--shot needs --kit sdl");

    replay::Result result = replay::Run(options);
    if (!result.error.empty()) {
        std::cerr << "corvessa-replay: " << result.error << "\n";
        return result.exitCode;
    }
    std::string out;
    for (const nlohmann::ordered_json& line : result.lines) {
        out += line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return result.exitCode;
}
