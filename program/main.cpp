// The program's entry: on this platform main takes the part of the Windows entry
// function, with the same steps and exit codes (-1 becomes process status 255).
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "game/game.h"
#include "kit/sdl/sdl_kit.h"

int main() {
    // The game reads its pictures and sounds from data/ in the working folder; started
    // anywhere else it shows a black title and plays nothing, so it says where it looked.
    std::error_code error;
    if (!std::filesystem::is_directory("data", error)) {
        const std::string here = std::filesystem::current_path(error).string();
        std::fprintf(stderr,
                     "corvessa: no data folder in %s: start the game from its own folder "
                     "(tools/play.sh does)\n",
                     here.c_str());
    }
    // Whoever starts the game from a terminal reads there what its log says.
    sdlkit::Options options;
    options.echoLog = true;
    sdlkit::SetOptions(options);
    return game::WinMain();
}
