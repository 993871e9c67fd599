// The kit's operations for the benchmark program, bound to the SDL kit.
#include "bench/bench_kit.h"

#include <time.h>

#include <cctype>
#include <cstdlib>

#include "kit/kit.h"
#include "kit/sdl/sdl_kit.h"

namespace benchkit {

namespace {

struct KeyName {
    const char* name;
    uint32_t bit;
    int scanCode;  // 0: none of the game's keys
};

constexpr KeyName keyNames[] = {
    {"left", KeyLeft, ScanLeft}, {"right", KeyRight, ScanRight},    {"x", KeyX, ScanX},
    {"a", KeyA, ScanA},          {"insert", KeyInsert, ScanInsert}, {"z", KeyZ, ScanZ},
    {"home", KeyHome, ScanHome}, {"esc", KeyEsc, ScanEscape},       {"other", KeyOther, 0},
};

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

bool ParseScript(const std::string& text, std::vector<ScriptLine>& lines, std::string& error) {
    lines.clear();
    size_t start = 0;
    int lineNumber = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        lineNumber++;
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::vector<std::string> words;
        size_t p = 0;
        while (p < line.size()) {
            while (p < line.size() && std::isspace(static_cast<unsigned char>(line[p]))) p++;
            size_t q = p;
            while (q < line.size() && !std::isspace(static_cast<unsigned char>(line[q]))) q++;
            if (q > p) words.push_back(line.substr(p, q - p));
            p = q;
        }
        if (words.empty()) continue;
        char* tail = nullptr;
        const long frame = std::strtol(words[0].c_str(), &tail, 10);
        if (*tail != '\0' || frame < 0 || (!lines.empty() && frame < lines.back().frame)) {
            error = "line " + std::to_string(lineNumber) + ": bad frame '" + words[0] + "'";
            return false;
        }
        ScriptLine parsed{static_cast<int>(frame), 0};
        for (size_t i = 1; i < words.size(); i++) {
            uint32_t bit = 0;
            for (const KeyName& k : keyNames) {
                if (words[i] == k.name) bit = k.bit;
            }
            if (bit == 0) {
                error = "line " + std::to_string(lineNumber) + ": unknown key '" + words[i] + "'";
                return false;
            }
            parsed.keys |= bit;
        }
        lines.push_back(parsed);
    }
    return true;
}

uint32_t KeysAt(const std::vector<ScriptLine>& lines, int frame) {
    uint32_t keys = 0;
    for (const ScriptLine& line : lines) {
        if (line.frame > frame) break;
        keys = line.keys;
    }
    return keys;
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
    for (const benchkit::KeyName& k : benchkit::keyNames) {
        if (k.scanCode != 0 && k.scanCode == scanCode) return (binding.keys & k.bit) != 0 ? 1 : 0;
    }
    return 0;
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
