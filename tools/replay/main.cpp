// corvessa-replay: runs the game's own main loop against the recording kit, as fast as it
// can, and prints JSON lines of the kit calls and of the game state.
//
//   corvessa-replay --frames N [--input FILE] [--trace RANGES] [--state RANGES]
//                   [--root DIR] [--kit record|sdl] [--shot F:FILE.png ...]
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "kit/script/key_script.h"
#include "tools/replay/replay.h"

namespace {

// The key script's text; false with the reason when the path is no regular file that can
// be read whole (a folder, a FIFO or a device would give an empty or endless script).
bool ReadScript(const std::string& path, std::string& text, std::string& why) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = std::strerror(errno);
        return false;
    }
    std::ostringstream read;
    read << in.rdbuf();
    if (in.bad()) {
        why = "read error";
        return false;
    }
    text = read.str();
    return true;
}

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
            if (*tail != '\0' || n < 0 || n > keyscript::LastFrame)
                return Usage("bad --frames " + value);
            options.frames = static_cast<int>(n);
            haveFrames = true;
        } else if (arg == "--input") {
            std::string why;
            if (!ReadScript(value, options.input, why)) {
                return Usage("cannot read key script " + value + ": " + why);
            }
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

    // Each line is written as it is made, and what a pass wrote is out as the pass ends:
    // memory stays flat however many passes are traced.
    std::string text;
    bool written = false;
    options.onLine = [&text, &written](const nlohmann::ordered_json& line) {
        text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        text += '\n';
        std::fwrite(text.data(), 1, text.size(), stdout);
        written = true;
    };
    options.afterPass = [&written](int) {
        if (written) std::fflush(stdout);
        written = false;
    };
    replay::Result result = replay::Run(options);
    if (!result.error.empty()) {
        std::cerr << "corvessa-replay: " << result.error << "\n";
        return result.exitCode;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        result.failures.push_back(std::string("cannot write the output: ") + std::strerror(errno));
    }
    for (const std::string& failure : result.failures) {
        std::cerr << "corvessa-replay: " << failure << "\n";
    }
    // The game's own failure stands; else a failure of the run's own is exit code 1.
    if (result.exitCode == 0 && !result.failures.empty()) return 1;
    return result.exitCode;
}
