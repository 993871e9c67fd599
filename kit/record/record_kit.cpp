// The recording kit: the platform operations of kit/kit.h with no window, no sound and no
// clock. Keys come from a script, loads succeed when the file exists under the root
// folder, and every call can be logged as a JSON line. With the SDL kit behind it, the
// drawing and loading also go to a real (dummy-driver) back screen and mixer, and a load
// succeeds only when the SDL kit could decode the file.
#include "kit/record/record_kit.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "kit/binding.h"
#include "kit/kit.h"
#include "kit/sdl/sdl_kit.h"

namespace recordkit {

// Answers the game's kit calls out of this one shared record, which holds the settings, the pass
// number, the held keys, the handles and the log. Reset clears it and binds the table, so settings
// go in after Reset, and StartRun then opens pass 0. From there the game's own calls drive the
// run: a message pump that returns 0 begins the next pass, which fixes the keys and whether calls
// are logged. Loads give out this kit's own handle numbers, and later calls look them up for the
// SDL kit's handle and the name to log.
Kit kit;

// The recording kit's table of operations (at the end).
kitbinding::Operations Operations();

namespace {

using json = nlohmann::ordered_json;

bool FileExists(const std::string& name) {
    struct stat st;
    return stat((kit.root + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Handles count from 1, so handle 1 is entry 0, and 0 and -1 never match. A freed handle, or a
// graph given where a sound is wanted, also yields null. The pointer goes into a vector, so it
// must not be kept across NewHandle, which may move the entries.
Handle* Find(int handle, bool sound) {
    if (handle <= 0 || handle > static_cast<int>(kit.handles.size())) return nullptr;
    Handle& h = kit.handles[static_cast<size_t>(handle - 1)];
    if (!h.alive || h.sound != sound) return nullptr;
    return &h;
}

// Graphs and sounds share one numbering: a sound loaded right after graph 1 gets handle 2. Entries
// are only ever appended, so within a run no number is issued twice.
int NewHandle(const std::string& name, bool sound, int sdlHandle) {
    kit.handles.push_back(Handle{name, sound, true, sdlHandle});
    return static_cast<int>(kit.handles.size());
}

json Color(int code) {
    return json::array({ColorRed(code), ColorGreen(code), ColorBlue(code)});
}

// Each inner pair starts with a string, so the JSON library builds an object, and ordered_json
// keeps the keys in this order. Callers on busy paths test kit.tracing themselves first, which
// saves building the arguments for a line that would be dropped here.
void Log(const char* call, json args, json result) {
    if (!kit.tracing) return;
    Emit(json{{"frame", kit.frame},
              {"call", call},
              {"args", std::move(args)},
              {"result", std::move(result)}});
}

// Frees a graph or sound handle (and the SDL kit's behind it), logged by the name it had.
int FreeHandle(const char* call, int handle, bool sound, int (*sdlFree)(int)) {
    // The name is taken before the handle dies, since a dead handle's name is null.
    const json name = sound ? SoundName(handle) : GraphName(handle);
    int r = -1;
    if (Handle* h = Find(handle, sound)) {
        r = kit.sdlStarted ? sdlFree(h->sdl) : 0;
        // The entry stays in the list, marked dead: erasing it would shift the later entries away
        // from their handle numbers.
        h->alive = false;
    }
    Log(call, {name}, r);
    return r;
}

void HoldKeysForFrame() {
    // The player callback supplies the keys from pass 1 on; pass 0, and a run without a player,
    // use the script. The result is held for the whole pass, so all key questions within a pass
    // get answers from the same state.
    kit.held = kit.player && kit.frame > 0 ? kit.player(kit.frame)
                                           : kit.keys.KeysAt(kit.script, kit.frame);
}

// Called whenever a new pass begins.
void BeginPass(int frame) {
    kit.frame = frame;
    kit.tracing = kit.traceAll || kit.traceFrames.Contains(frame);
    HoldKeysForFrame();
}

}  // namespace

json GraphName(int graph) {
    const Handle* h = Find(graph, false);
    return h ? json(h->name) : json(nullptr);
}

json SoundName(int sound) {
    const Handle* h = Find(sound, true);
    return h ? json(h->name) : json(nullptr);
}

// Both ends belong to the span. Spans may be added in any order and may overlap, but Finish must
// run before Contains is asked.
void Passes::Add(int first, int last) {
    spans.emplace_back(first, last);
}

void Passes::Finish() {
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<int, int>> joined;
    for (const auto& span : spans) {
        // Spans that overlap or merely touch are joined: 5-7, 1-3 and 4-4 sort to 1-3, 4-4, 5-7
        // and become 1-7. The maximum keeps the longer end when one span lies inside another, as
        // 2-3 does in 1-10.
        if (!joined.empty() && span.first <= joined.back().second + 1) {
            joined.back().second = std::max(joined.back().second, span.second);
        } else {
            joined.push_back(span);
        }
    }
    spans = std::move(joined);
}

// Looking at a single span is enough only because Finish has sorted and joined them. With 1-3 and
// 8-9, pass 5 finds 1-3 and fails on its end; pass 0 comes before every span. Unjoined, 1-10 and
// 2-3 would lose pass 5, because only 2-3 would be looked at.
bool Passes::Contains(int pass) const {
    // The last span that starts at or before the pass.
    auto after =
        std::upper_bound(spans.begin(), spans.end(), pass,
                         [](int p, const std::pair<int, int>& span) { return p < span.first; });
    return after != spans.begin() && pass <= std::prev(after)->second;
}

void Reset() {
    kit = Kit{};
    kitbinding::Bind(Operations());
}

// With a sink set, lines go to it alone and kit.out does not grow.
void Emit(json line) {
    if (kit.sink) {
        kit.sink(line);
    } else {
        kit.out.push_back(std::move(line));
    }
}

// Pass 0 covers the start-up calls. The trace settings and the script must be in place by now,
// because the pass reads them as it begins.
void StartRun() {
    BeginPass(0);
}

}  // namespace recordkit

using recordkit::kit;
using json = nlohmann::ordered_json;
namespace rk = recordkit;

// ---- What the recording kit does to every call ---------------------------------------

// An operation that the recording kit changes in nothing but the logging: the SDL kit's,
// when it draws through the SDL kit, and logged in traced passes.
namespace recordkit::asis {

json Arg(int value) {
    return value;
}
json Arg(const char* text) {
    return text;
}
// An output array is logged as null: its address says nothing about the call and can differ from
// run to run.
json Arg(int*) {
    return nullptr;
}
template <typename... A>
json Args(A... values) {
    return json::array({Arg(values)...});
}

// This tests useSdl rather than sdlStarted because some of these calls, such as ChangeWindowMode,
// come before InitializeKit and must still reach the SDL kit. The arguments row brings its own
// parentheses, so it completes both the SDL call and the call to Args.
#define CORVESSA_RECORD_AS_IS(name, parameters, arguments)     \
    int name parameters {                                      \
        const int r = kit.useSdl ? sdlkit::name arguments : 0; \
        if (kit.tracing) rk::Log(#name, Args arguments, r);    \
        return r;                                              \
    }
CORVESSA_KIT_OPERATIONS(CORVESSA_RECORD_AS_IS)
#undef CORVESSA_RECORD_AS_IS

}  // namespace recordkit::asis

// ---- The operations it changes -------------------------------------------------------

namespace recordkit::changed {

// ---- Window and start-up -------------------------------------------------------------

int InitializeKit() {
    int r = 0;
    // A requested failure comes first, so the game's failure path can be run without starting the
    // SDL kit even when useSdl is set.
    if (kit.failInit) {
        r = -1;
    } else if (kit.useSdl) {
        sdlkit::Options options;
        options.pacing = false;
        options.sound = true;
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // silent; a driver asked for from outside wins
        options.singleInstance = false;
        sdlkit::SetOptions(options);
        r = sdlkit::InitializeKit();
        // Only a successful start sets this. The changed operations test it before they call the
        // SDL kit, and otherwise answer on their own.
        if (r == 0) kit.sdlStarted = true;
    }
    rk::Log("InitializeKit", json::array(), r);
    return r;
}

int ShutdownKit() {
    int r = 0;
    if (kit.sdlStarted) {
        r = sdlkit::ShutdownKit();
        kit.sdlStarted = false;
    }
    rk::Log("ShutdownKit", json::array(), r);
    return r;
}

// The pass count ends the run, and the SDL kit's own answer is ignored. With frames at 3, the
// pumps in passes 1 and 2 return 0 and begin passes 2 and 3; the one in pass 3 returns -1, which
// the game takes as a closed window. The call is logged before the pass changes, so it counts to
// the pass it ends.
int PumpWindowMessages() {
    if (kit.sdlStarted) sdlkit::PumpWindowMessages();
    int r = kit.frame >= kit.frames ? -1 : 0;
    if (kit.tracing) rk::Log("PumpWindowMessages", json::array(), r);
    if (r == 0) rk::BeginPass(kit.frame + 1);
    return r;
}

// ---- Drawing -------------------------------------------------------------------------

int SelectDrawScreen(int screen) {
    int r = (screen == BackScreen || screen == FrontScreen) ? 0 : -1;
    if (kit.sdlStarted) r = sdlkit::SelectDrawScreen(screen);
    rk::Log("SelectDrawScreen", {screen}, r);
    // The frame loop starts after this: the next call belongs to pass 1.
    if (kit.frame == 0 && !kit.traceAll) rk::BeginPass(1);
    return r;
}

int PresentBackScreen() {
    int r = kit.sdlStarted ? sdlkit::PresentBackScreen() : 0;
    if (kit.tracing) rk::Log("PresentBackScreen", json::array(), r);
    // Runs after the frame has been presented and logged, while kit.frame still names the pass
    // just shown; the pump moves it on later.
    if (kit.afterPass) kit.afterPass(kit.frame);
    return r;
}

// Worked out here even with the SDL kit running. Clamping keeps a channel from spilling into its
// neighbour: red 300 counts as 255, and (0, 255, 255) gives 0x00FFFF. The log shows the three
// channels, not the packed number.
int MakeColorCode(int red, int green, int blue) {
    auto clamp = [](int v) { return std::clamp(v, 0, 255); };
    int r = (clamp(red) << 16) | (clamp(green) << 8) | clamp(blue);
    if (kit.tracing) rk::Log("MakeColorCode", {red, green, blue}, rk::Color(r));
    return r;
}

int LoadPictureFile(const char* fileName) {
    int r = -1;
    if (rk::FileExists(fileName)) {
        // Zero stands for no SDL handle behind this one; only -1 means that the SDL kit failed to
        // load the file.
        int sdlHandle = 0;
        if (kit.sdlStarted)
            sdlHandle = sdlkit::LoadPictureFile((kit.root + "/" + fileName).c_str());
        if (sdlHandle != -1) r = rk::NewHandle(fileName, false, sdlHandle);
    }
    // The log has the name as the game gave it, without the root folder, so traces from different
    // folders can be compared.
    rk::Log("LoadPictureFile", {fileName}, rk::GraphName(r));
    return r;
}

int LoadTileSheet(const char* fileName, int tileCount, int tilesPerRow, int rows, int tileWidth,
                  int tileHeight, int* handles) {
    int r = -1;
    // The grid must hold all the tiles: 10 tiles in 2 rows of 4 are refused, since there are only
    // 8 places.
    bool shapeOk = tileCount > 0 && tilesPerRow > 0 && rows > 0 && tileWidth > 0 &&
                   tileHeight > 0 && tileCount <= tilesPerRow * rows;
    if (shapeOk && rk::FileExists(fileName)) {
        // The SDL kit fills a separate array, so its handles never reach the game and the caller's
        // array stays untouched when the load fails.
        std::vector<int> sdlTiles(static_cast<size_t>(tileCount), 0);
        int sdlResult = 0;
        if (kit.sdlStarted) {
            sdlResult =
                sdlkit::LoadTileSheet((kit.root + "/" + fileName).c_str(), tileCount, tilesPerRow,
                                      rows, tileWidth, tileHeight, sdlTiles.data());
        }
        if (sdlResult != -1) {
            for (int i = 0; i < tileCount; i++) {
                // Tiles are named after their sheet and index, as in "name#0", so a logged draw
                // shows which tile it used.
                handles[i] = rk::NewHandle(std::string(fileName) + "#" + std::to_string(i), false,
                                           sdlTiles[static_cast<size_t>(i)]);
            }
            r = 0;
        }
    }
    rk::Log("LoadTileSheet", {fileName, tileCount, tilesPerRow, rows, tileWidth, tileHeight}, r);
    return r;
}

int DeleteGraph(int graph) {
    return rk::FreeHandle("DeleteGraph", graph, false, sdlkit::DeleteGraph);
}

int BlitGraph(int x, int y, int graph, int transparent) {
    const rk::Handle* h = rk::Find(graph, false);
    int r = h ? 0 : -1;
    // The game's number is exchanged for the SDL kit's here, as the two numberings are
    // independent. An unknown or freed graph never gets this far: it returns -1 and is logged as
    // null.
    if (h && kit.sdlStarted) r = sdlkit::BlitGraph(x, y, h->sdl, transparent);
    if (kit.tracing) rk::Log("BlitGraph", {x, y, rk::GraphName(graph), transparent}, r);
    return r;
}

int BlitGraphStretched(int x1, int y1, int x2, int y2, int graph, int transparent) {
    const rk::Handle* h = rk::Find(graph, false);
    int r = h ? 0 : -1;
    if (h && kit.sdlStarted) r = sdlkit::BlitGraphStretched(x1, y1, x2, y2, h->sdl, transparent);
    if (kit.tracing) {
        rk::Log("BlitGraphStretched", {x1, y1, x2, y2, rk::GraphName(graph), transparent}, r);
    }
    return r;
}

int DrawFontText(int x, int y, const char* text, int color, int edgeColor) {
    int r = kit.sdlStarted ? sdlkit::DrawFontText(x, y, text, color, edgeColor) : 0;
    if (kit.tracing)
        rk::Log("DrawFontText", {x, y, text, rk::Color(color), rk::Color(edgeColor)}, r);
    return r;
}

// ---- Input ---------------------------------------------------------------------------

int IsKeyDown(int scanCode) {
    // Keys come from the pass's held state alone, even with the SDL kit running, so a real
    // keyboard cannot disturb a run.
    int r = keyscript::HoldsScanCode(kit.held, scanCode) ? 1 : 0;
    if (kit.tracing) rk::Log("IsKeyDown", {scanCode}, r);
    return r;
}

int AnyInputPressed() {
    int r = kit.held != 0 ? 1 : 0;
    if (kit.tracing) rk::Log("AnyInputPressed", json::array(), r);
    return r;
}

// ---- Sound ---------------------------------------------------------------------------

int LoadSoundFile(const char* fileName) {
    int r = -1;
    if (rk::FileExists(fileName)) {
        int sdlHandle = 0;
        if (kit.sdlStarted) sdlHandle = sdlkit::LoadSoundFile((kit.root + "/" + fileName).c_str());
        if (sdlHandle != -1) r = rk::NewHandle(fileName, true, sdlHandle);
    }
    rk::Log("LoadSoundFile", {fileName}, rk::SoundName(r));
    return r;
}

int PlaySoundHandle(int sound, int playType, int restart) {
    const rk::Handle* h = rk::Find(sound, true);
    // Without the SDL kit a known sound returns 0 at once, even for PlayToEnd, so nothing waits
    // for a sound to finish.
    int r = h ? 0 : -1;
    if (h && kit.sdlStarted) r = sdlkit::PlaySoundHandle(h->sdl, playType, restart);
    if (kit.tracing) rk::Log("PlaySoundHandle", {rk::SoundName(sound), playType, restart}, r);
    return r;
}

int StopSoundHandle(int sound) {
    const rk::Handle* h = rk::Find(sound, true);
    int r = h ? 0 : -1;
    if (h && kit.sdlStarted) r = sdlkit::StopSoundHandle(h->sdl);
    if (kit.tracing) rk::Log("StopSoundHandle", {rk::SoundName(sound)}, r);
    return r;
}

int DeleteSoundHandle(int sound) {
    return rk::FreeHandle("DeleteSoundHandle", sound, true, sdlkit::DeleteSoundHandle);
}

}  // namespace recordkit::changed

namespace recordkit {

// The table starts with the as-is version of each operation, and the assignments below replace
// those that need more. An operation newly added to the kit's list is therefore forwarded and
// logged without a change here; one that deals in handles, keys or passes needs its own function
// and a line below.
kitbinding::Operations Operations() {
#define CORVESSA_RECORD_SLOT(name, parameters, arguments) .name = &asis::name,
    kitbinding::Operations ops{CORVESSA_KIT_OPERATIONS(CORVESSA_RECORD_SLOT)};
#undef CORVESSA_RECORD_SLOT
    ops.InitializeKit = &changed::InitializeKit;
    ops.ShutdownKit = &changed::ShutdownKit;
    ops.PumpWindowMessages = &changed::PumpWindowMessages;
    ops.SelectDrawScreen = &changed::SelectDrawScreen;
    ops.PresentBackScreen = &changed::PresentBackScreen;
    ops.MakeColorCode = &changed::MakeColorCode;
    ops.LoadPictureFile = &changed::LoadPictureFile;
    ops.LoadTileSheet = &changed::LoadTileSheet;
    ops.DeleteGraph = &changed::DeleteGraph;
    ops.BlitGraph = &changed::BlitGraph;
    ops.BlitGraphStretched = &changed::BlitGraphStretched;
    ops.DrawFontText = &changed::DrawFontText;
    ops.IsKeyDown = &changed::IsKeyDown;
    ops.AnyInputPressed = &changed::AnyInputPressed;
    ops.LoadSoundFile = &changed::LoadSoundFile;
    ops.PlaySoundHandle = &changed::PlaySoundHandle;
    ops.StopSoundHandle = &changed::StopSoundHandle;
    ops.DeleteSoundHandle = &changed::DeleteSoundHandle;
    return ops;
}

}  // namespace recordkit
