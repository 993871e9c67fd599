// The benchmark's kit: the SDL kit's operations, with the keys from the benchmark and
// every pass's end and loads seen by its director.
#include "bench/bench_kit.h"

#include <time.h>

#include <cstdlib>

#include "kit/binding.h"
#include "kit/kit.h"
#include "kit/script/key_script.h"
#include "kit/sdl/sdl_kit.h"

namespace benchkit {

namespace {

struct Binding {
    Director director;
    bool looping = false;  // the frame loop has begun
    int pass = 0;
    uint32_t keys = 0;
    double cpuStart = 0;
    double wallStart = 0;
    std::vector<std::string> loads;
};

Binding binding;

double Microseconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void BeginPass(int pass) {
    binding.pass = pass;
    binding.keys = binding.director.begin ? binding.director.begin(pass) : 0;
    binding.loads.clear();  // loads made by the director belong to no pass
    binding.wallStart = WallUs();
    binding.cpuStart = ThreadCpuUs();
}

void NoteLoad(const char* fileName) {
    if (binding.looping && fileName != nullptr) binding.loads.emplace_back(fileName);
}

}  // namespace

double ThreadCpuUs() {
    return Microseconds(CLOCK_THREAD_CPUTIME_ID);
}
double WallUs() {
    return Microseconds(CLOCK_MONOTONIC);
}

void Bind();

void SetDirector(const Director& director) {
    binding = Binding{};
    binding.director = director;
    Bind();
}

}  // namespace benchkit

// ---- The operations the benchmark changes: the keys, the passes' ends, the loads ----

namespace benchkit::changed {

using benchkit::binding;

int ShutdownKit() {
    binding.looping = false;
    return sdlkit::ShutdownKit();
}
int PumpWindowMessages() {
    const int result = sdlkit::PumpWindowMessages();
    benchkit::PassCost cost;
    cost.cpuUs = benchkit::ThreadCpuUs() - binding.cpuStart;
    cost.wallUs = benchkit::WallUs() - binding.wallStart;
    cost.pass = binding.pass;
    cost.loads = std::move(binding.loads);
    const bool go = binding.director.end ? binding.director.end(cost) : true;
    if (result == -1 || !go) return -1;
    benchkit::BeginPass(binding.pass + 1);
    return 0;
}
int SelectDrawScreen(int screen) {
    const int result = sdlkit::SelectDrawScreen(screen);
    // The game selects the back screen once, just before its frame loop.
    if (!binding.looping) {
        binding.looping = true;
        benchkit::BeginPass(1);
    }
    return result;
}
int LoadPictureFile(const char* fileName) {
    benchkit::NoteLoad(fileName);
    return sdlkit::LoadPictureFile(fileName);
}
int LoadTileSheet(const char* fileName, int tileCount, int tilesPerRow, int rows, int tileWidth,
                  int tileHeight, int* handles) {
    benchkit::NoteLoad(fileName);
    return sdlkit::LoadTileSheet(fileName, tileCount, tilesPerRow, rows, tileWidth, tileHeight,
                                 handles);
}
int IsKeyDown(int scanCode) {
    return keyscript::HoldsScanCode(binding.keys, scanCode) ? 1 : 0;
}
int AnyInputPressed() {
    return binding.keys != 0 ? 1 : 0;
}
int LoadSoundFile(const char* fileName) {
    benchkit::NoteLoad(fileName);
    return sdlkit::LoadSoundFile(fileName);
}

}  // namespace benchkit::changed

namespace benchkit {

void Bind() {
    kitbinding::Operations ops = kitbinding::SdlOperations();
    ops.ShutdownKit = &changed::ShutdownKit;
    ops.PumpWindowMessages = &changed::PumpWindowMessages;
    ops.SelectDrawScreen = &changed::SelectDrawScreen;
    ops.LoadPictureFile = &changed::LoadPictureFile;
    ops.LoadTileSheet = &changed::LoadTileSheet;
    ops.IsKeyDown = &changed::IsKeyDown;
    ops.AnyInputPressed = &changed::AnyInputPressed;
    ops.LoadSoundFile = &changed::LoadSoundFile;
    kitbinding::Bind(ops);
}

}  // namespace benchkit
