// The kit's operations for the benchmark program, bound to the SDL kit.
#include "bench/bench_kit.h"

#include <time.h>

#include <cstdlib>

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

void SetDirector(const Director& director) {
    binding = Binding{};
    binding.director = director;
}

}  // namespace benchkit

using benchkit::binding;

int ChangeWindowMode(int windowed) {
    return sdlkit::ChangeWindowMode(windowed);
}
int SetWindowCaption(const char* text) {
    return sdlkit::SetWindowCaption(text);
}
int SetWindowIconResource(int resource) {
    return sdlkit::SetWindowIconResource(resource);
}
int InitializeKit() {
    return sdlkit::InitializeKit();
}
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
int EraseDrawScreen() {
    return sdlkit::EraseDrawScreen();
}
int PresentBackScreen() {
    return sdlkit::PresentBackScreen();
}
int MakeColorCode(int red, int green, int blue) {
    return sdlkit::MakeColorCode(red, green, blue);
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
int DeleteGraph(int graph) {
    return sdlkit::DeleteGraph(graph);
}
int BlitGraph(int x, int y, int graph, int transparent) {
    return sdlkit::BlitGraph(x, y, graph, transparent);
}
int BlitGraphStretched(int x1, int y1, int x2, int y2, int graph, int transparent) {
    return sdlkit::BlitGraphStretched(x1, y1, x2, y2, graph, transparent);
}
int DrawFontText(int x, int y, const char* text, int color, int edgeColor) {
    return sdlkit::DrawFontText(x, y, text, color, edgeColor);
}
int SetDrawShade(int red, int green, int blue) {
    return sdlkit::SetDrawShade(red, green, blue);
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
int PlaySoundHandle(int sound, int playType, int restart) {
    return sdlkit::PlaySoundHandle(sound, playType, restart);
}
int StopSoundHandle(int sound) {
    return sdlkit::StopSoundHandle(sound);
}
int DeleteSoundHandle(int sound) {
    return sdlkit::DeleteSoundHandle(sound);
}
