// Fuzzes the SDL kit's loaders: each input becomes a file that the kit loads as a picture,
// a picture with its alpha file, a tile sheet or a sound, then draws or plays and frees,
// on SDL's dummy video and audio drivers (the kit started once).
//
// An input is one byte saying what to load, then what that load reads:
//   0  LoadPictureFile   the rest is "in.png"
//   1  LoadPictureFile   two bytes (little-endian) n, then n bytes of "in.png", the rest
//                        is its alpha file "in_a.png"
//   2  LoadTileSheet     five bytes: tiles, tiles a row, rows, tile width, tile height;
//                        the rest is "in.png"
//   3  LoadSoundFile     the rest is "in.wav"
//   4  LoadSoundFile     the rest is "in.mp3"
// (the byte is taken modulo 5). tests/fuzz/make_corpus.py makes the seed inputs from data/;
// the corpus also keeps, as found-*, the inputs that crashed, hung or leaked before the kit
// was mended.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "kit/kit.h"
#include "kit/sdl/sdl_kit.h"

namespace {

constexpr int MaxTiles = 64;
const char* const InputFiles[] = {"in.png", "in_a.png", "in.wav", "in.mp3"};

std::string inputs;  // the folder the inputs are written to, with its '/'

std::string Path(const char* name) {
    return inputs + name;
}

void WriteFile(const char* name, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(Path(name).c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

// Draws the graph as the game would: opaque, see-through and stretched.
void DrawAndDelete(int graph) {
    sdlkit::BlitGraph(0, 0, graph, 0);
    sdlkit::BlitGraph(-3, 470, graph, 1);
    sdlkit::BlitGraphStretched(10, 10, 330, 250, graph, 1);
    sdlkit::DeleteGraph(graph);
}

void LoadPictures() {
    const int first = sdlkit::LoadPictureFile(Path("in.png").c_str());
    const int shared = sdlkit::LoadPictureFile(Path("in.png").c_str());  // the same: shared
    if (first != -1) DrawAndDelete(first);
    if (shared != -1) DrawAndDelete(shared);
}

void LoadTiles(const uint8_t* shape) {
    int tiles[MaxTiles];
    const int count = shape[0] % (MaxTiles + 1);
    if (sdlkit::LoadTileSheet(Path("in.png").c_str(), count, shape[1] % 17, shape[2] % 9, shape[3],
                              shape[4], tiles) != 0) {
        return;
    }
    for (int k = 0; k < count; k++) DrawAndDelete(tiles[k]);
}

void LoadSound(const char* name) {
    const int sound = sdlkit::LoadSoundFile(Path(name).c_str());
    if (sound == -1) return;
    sdlkit::PlaySoundHandle(sound, PlayInBackground, 1);
    sdlkit::StopSoundHandle(sound);
    sdlkit::PlaySoundHandle(sound, PlayLooped, 0);  // resumed where it stopped
    sdlkit::PlaySoundHandle(sound, PlayLooped, 1);
    sdlkit::DeleteSoundHandle(sound);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The kit writes its log, AppLog.txt, in the working directory; the inputs go apart.
    char dir[] = "/tmp/corvessa-fuzz-XXXXXX";
    if (mkdtemp(dir) == nullptr) std::abort();
    inputs = std::string(dir) + "/";
    sdlkit::Options options;
    options.pacing = false;
    options.singleInstance = false;
    sdlkit::SetOptions(options);
    if (sdlkit::InitializeKit() != 0 || sdlkit::SelectDrawScreen(BackScreen) != 0) std::abort();
    // Stopped as the run ends, as the game stops it: the kit keeps a few decoded pictures
    // until then, which would read as leaks once its tables are destroyed. The inputs'
    // folder goes with it.
    std::atexit([] {
        sdlkit::ShutdownKit();
        std::error_code ignored;
        std::filesystem::remove_all(inputs, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    for (const char* name : InputFiles) unlink(Path(name).c_str());
    const uint8_t* rest = data + 1;
    size_t left = size - 1;
    switch (data[0] % 5) {
        case 0:
            WriteFile("in.png", rest, left);
            LoadPictures();
            break;
        case 1: {
            if (left < 2) return 0;
            const size_t picture = std::min<size_t>(rest[0] | (rest[1] << 8), left - 2);
            WriteFile("in.png", rest + 2, picture);
            WriteFile("in_a.png", rest + 2 + picture, left - 2 - picture);
            LoadPictures();
            break;
        }
        case 2:
            if (left < 5) return 0;
            WriteFile("in.png", rest + 5, left - 5);
            LoadTiles(rest);
            break;
        case 3:
            WriteFile("in.wav", rest, left);
            LoadSound("in.wav");
            break;
        default:
            WriteFile("in.mp3", rest, left);
            LoadSound("in.mp3");
            break;
    }
    return 0;
}
