// Graphs: pictures loaded whole or cut into tiles, and drawing them.
//
// Each picture is kept "opaque", copied as it stands, black included, and when it has an
// alpha channel also "keyed", where pure black is see-through and the alpha blends (drawn
// keyed, a picture with no alpha channel just leaves out its pure black). Every graph names a
// rectangle of one picture, so the tiles of a sheet share its two forms, and loading the
// same unchanged file again shares them too. A picture whose last graph is deleted is kept
// decoded for a while (the few freed last), so that the game's next change back to it
// costs no decoding: a full-screen picture takes longer to decode than a frame lasts.
#include <SDL_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "kit/sdl/internal.h"

namespace sdlkit {

namespace {

constexpr int kFirstGraph = 1;            // handles 0 and -1 never name a graph
constexpr int kKeptPictures = 8;          // pictures no graph names, kept decoded, at most...
constexpr size_t kKeptBytes = 32u << 20;  // ...and at most this much of them

// Tells an unchanged file from one rewritten since it was loaded.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modified = 0;
    bool operator==(const FileStamp&) const = default;
};

struct Picture {
    std::string path;
    FileStamp stamp;
    FileStamp alphaStamp;
    SDL_Surface* keyed = nullptr;   // with an alpha channel: pure black see-through, alpha blended
    SDL_Surface* opaque = nullptr;  // alpha 255 throughout
    bool binaryAlpha = true;        // every keyed pixel is alpha 0 or 255
    int width = 0;
    int height = 0;
    int graphs = 0;                      // live graphs that name it; none: kept decoded, or freed
    unsigned long long unusedSince = 0;  // when its last graph went, to free the oldest
};

struct Graph {
    int picture;  // -1 once deleted
    SDL_Rect source;
};

// Never destroyed: pictures kept decoded stay reachable to the end of a program that
// ends without stopping the kit.
std::vector<Picture>& pictures = *new std::vector<Picture>;
std::vector<Graph> graphs;
unsigned long long deletions = 0;

FileStamp StampOf(const std::string& path) {
    FileStamp stamp;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified =
        static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return stamp;
}

// "data/bg.png" has its alpha channel in "data/bg_a.png".
std::string AlphaFileName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return path + "_a";
    }
    return path.substr(0, dot) + "_a" + path.substr(dot);
}

uint32_t* Row(SDL_Surface* surface, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
}

// The grey level of the alpha picture becomes the alpha channel.
void ApplyAlphaPicture(SDL_Surface* picture, SDL_Surface* alpha) {
    for (int y = 0; y < picture->h; y++) {
        uint32_t* to = Row(picture, y);
        const uint32_t* from = Row(alpha, y);
        for (int x = 0; x < picture->w; x++) {
            const uint32_t grey =
                (((from[x] >> 16) & 0xFF) + ((from[x] >> 8) & 0xFF) + (from[x] & 0xFF)) / 3;
            to[x] = (to[x] & 0x00FFFFFFu) | (grey << 24);
        }
    }
}

// The forms of a picture from its pixels; the loaded surface becomes the keyed form, kept
// only when some alpha is below 255.
bool MakeForms(SDL_Surface* surface, Picture& picture) {
    picture.keyed = surface;
    picture.opaque =
        SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (picture.opaque == nullptr) return false;
    bool binary = true;
    bool solid = true;  // alpha 255 throughout
    for (int y = 0; y < surface->h; y++) {
        uint32_t* keyed = Row(surface, y);
        uint32_t* opaque = Row(picture.opaque, y);
        for (int x = 0; x < surface->w; x++) {
            const uint32_t p = keyed[x];
            opaque[x] = p | 0xFF000000u;
            solid = solid && (p >> 24) == 0xFF;
            if ((p & 0x00FFFFFFu) == 0) {
                keyed[x] = 0;  // pure black: see-through
            } else if ((p >> 24) != 0xFF && (p >> 24) != 0) {
                binary = false;
            }
        }
    }
    picture.binaryAlpha = binary;
    SDL_SetSurfaceBlendMode(picture.keyed, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceBlendMode(picture.opaque, SDL_BLENDMODE_NONE);
    if (solid) {
        SDL_FreeSurface(picture.keyed);
        picture.keyed = nullptr;
    }
    return true;
}

// The same straight from a picture of three bytes a pixel (red, green, blue), as JPEG and
// most PNG files decode: one pass, with no converted copy in between.
bool MakeFormsFromRgb(SDL_Surface* rgb, Picture& picture) {
    picture.opaque =
        SDL_CreateRGBSurfaceWithFormat(0, rgb->w, rgb->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (picture.opaque == nullptr) return false;
    SDL_LockSurface(rgb);
    for (int y = 0; y < rgb->h; y++) {
        const uint8_t* from = static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch;
        uint32_t* opaque = Row(picture.opaque, y);
        for (int x = 0; x < rgb->w; x++, from += 3) {
            opaque[x] = 0xFF000000u | (static_cast<uint32_t>(from[0]) << 16) |
                        (static_cast<uint32_t>(from[1]) << 8) | from[2];
        }
    }
    SDL_UnlockSurface(rgb);
    picture.binaryAlpha = true;
    SDL_SetSurfaceBlendMode(picture.opaque, SDL_BLENDMODE_NONE);
    return true;
}

void FreeForms(Picture& picture) {
    if (picture.keyed != nullptr) SDL_FreeSurface(picture.keyed);
    if (picture.opaque != nullptr) SDL_FreeSurface(picture.opaque);
    picture.keyed = nullptr;
    picture.opaque = nullptr;
    picture.path.clear();
}

std::string Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printed(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Reads and decodes the file (with its alpha file) into the picture's two forms. Safe on
// any thread: what the log should say goes into notes, and why it failed into failure.
bool Decode(const std::string& path, const FileStamp& stamp, const FileStamp& alphaStamp,
            Picture& picture, std::vector<std::string>& notes, std::string& failure) {
    picture.path = path;
    picture.stamp = stamp;
    picture.alphaStamp = alphaStamp;
    SDL_Surface* surface = nullptr;
    if (!alphaStamp.exists) {
        SDL_Surface* loaded = detail::ReadDecodedPicture(path);
        if (loaded != nullptr && loaded->format->format == SDL_PIXELFORMAT_RGB24) {
            const bool made = MakeFormsFromRgb(loaded, picture);
            picture.width = loaded->w;
            picture.height = loaded->h;
            SDL_FreeSurface(loaded);
            if (!made) {
                failure = Printed("no memory for %s (%s)", path.c_str(), SDL_GetError());
                FreeForms(picture);
            }
            return made;
        }
        if (loaded != nullptr) {
            surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    } else {
        surface = detail::ReadPictureFile(path);
    }
    if (surface == nullptr) {
        failure = Printed("cannot read %s (%s)", path.c_str(), IMG_GetError());
        return false;
    }
    if (alphaStamp.exists) {
        const std::string alphaPath = AlphaFileName(path);
        SDL_Surface* alpha = detail::ReadPictureFile(alphaPath);
        if (alpha == nullptr) {
            notes.push_back(
                Printed("cannot read %s (%s): ignored", alphaPath.c_str(), IMG_GetError()));
        } else if (alpha->w != surface->w || alpha->h != surface->h) {
            notes.push_back(Printed("%s is %dx%d but %s is %dx%d: alpha file ignored",
                                    alphaPath.c_str(), alpha->w, alpha->h, path.c_str(), surface->w,
                                    surface->h));
        } else {
            ApplyAlphaPicture(surface, alpha);
        }
        if (alpha != nullptr) SDL_FreeSurface(alpha);
    }
    picture.width = surface->w;
    picture.height = surface->h;
    if (!MakeForms(surface, picture)) {
        failure = Printed("no memory for %s (%s)", path.c_str(), SDL_GetError());
        FreeForms(picture);
        return false;
    }
    return true;
}

// ---- Reading ahead -------------------------------------------------------------------
//
// The game shows its full-screen pictures one after another, each loaded as the one before
// is freed, and decoding one takes longer than a frame. So once a full-screen picture is
// loaded, the other pictures of its folder are decoded on a thread of their own, to be
// taken up when the game loads them; whatever goes wrong there is only found out, and
// logged, by the load itself.

size_t Bytes(const Picture& p) {
    size_t bytes = 0;
    for (const SDL_Surface* form : {p.keyed, p.opaque}) {
        if (form != nullptr) bytes += static_cast<size_t>(form->pitch) * form->h;
    }
    return bytes;
}

struct AheadItem {
    std::string path;
    FileStamp stamp;
    FileStamp alphaStamp;
    bool decoded = false;  // the thread is done with it
    bool ok = false;
    bool taken = false;
    Picture picture;
    std::vector<std::string> notes;
};

struct ReadAhead {
    SDL_Thread* thread = nullptr;  // an SDL thread, so that SDL frees what it keeps for it
    std::mutex mutex;
    std::condition_variable decodedOne;
    std::vector<AheadItem> items;  // fixed while the thread runs
    bool stop = false;
    std::vector<std::string> folders;  // read ahead already
};

ReadAhead& ahead = *new ReadAhead;  // never destroyed, as the pictures

void DecodeAhead() {
    for (size_t i = 0;; i++) {
        std::string path;
        FileStamp stamp;
        FileStamp alphaStamp;
        {
            std::lock_guard<std::mutex> lock(ahead.mutex);
            if (ahead.stop || i >= ahead.items.size()) return;
            if (ahead.items[i].decoded) continue;  // of a folder read ahead before
            path = ahead.items[i].path;
            stamp = ahead.items[i].stamp;
            alphaStamp = ahead.items[i].alphaStamp;
        }
        Picture picture;
        std::vector<std::string> notes;
        std::string failure;
        bool ok = Decode(path, stamp, alphaStamp, picture, notes, failure);
        {
            std::lock_guard<std::mutex> lock(ahead.mutex);
            // No more held waiting than the pictures kept decoded may take.
            size_t held = ok ? Bytes(picture) : 0;
            for (const AheadItem& other : ahead.items) {
                if (other.decoded && other.ok && !other.taken) held += Bytes(other.picture);
            }
            if (ok && held > kKeptBytes) {
                FreeForms(picture);
                ok = false;
            }
            AheadItem& item = ahead.items[i];
            item.decoded = true;
            item.ok = ok;
            item.picture = picture;
            item.notes = std::move(notes);
        }
        ahead.decodedOne.notify_all();
    }
}

bool IsPictureName(const std::string& name) {
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return false;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string stem = name.substr(0, dot);
    const bool alphaFile = stem.size() > 2 && stem.compare(stem.size() - 2, 2, "_a") == 0;
    return !alphaFile &&
           (extension == "png" || extension == "jpg" || extension == "jpeg" || extension == "bmp");
}

void StartReadingAhead(const std::string& loaded) {
    const size_t slash = loaded.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : loaded.substr(0, slash + 1);
    for (const std::string& done : ahead.folders) {
        if (done == folder) return;
    }
    if (ahead.thread != nullptr) {
        {
            std::lock_guard<std::mutex> lock(ahead.mutex);
            for (const AheadItem& item : ahead.items) {
                if (!item.decoded) return;  // one folder at a time
            }
        }
        SDL_WaitThread(ahead.thread, nullptr);
        ahead.thread = nullptr;
    }
    ahead.folders.push_back(folder);

    // Read on this thread, before the other starts: the pictures and items are this one's.
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(folder.empty() ? "." : folder, error)) {
        const std::string name = entry.path().filename().string();
        if (IsPictureName(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    std::vector<AheadItem> items;
    for (const std::string& name : names) {
        AheadItem item;
        item.path = folder + name;
        bool known = item.path == loaded;
        for (const Picture& p : pictures)
            known = known || (p.opaque != nullptr && p.path == item.path);
        for (const AheadItem& old : ahead.items) {
            known = known || (!old.taken && old.path == item.path);
        }
        if (known) continue;
        item.stamp = StampOf(item.path);
        item.alphaStamp = StampOf(AlphaFileName(item.path));
        if (!item.stamp.exists) continue;
        items.push_back(std::move(item));
        if (static_cast<int>(items.size()) == kKeptPictures) break;
    }
    if (items.empty()) return;
    detail::Log("reading ahead %zu pictures beside %s", items.size(), loaded.c_str());
    // No thread runs now. Pictures decoded earlier and never taken stay until the kit stops.
    for (AheadItem& item : items) ahead.items.push_back(std::move(item));
    ahead.thread = SDL_CreateThread(
        [](void*) {
            DecodeAhead();
            return 0;
        },
        "read ahead", nullptr);
    if (ahead.thread == nullptr) {
        // No thread to be had: each load decodes its own picture after all.
        for (AheadItem& item : ahead.items) item.decoded = true;
    }
}

// The picture decoded ahead for the file as it stands now, if any (waiting for it).
bool TakeDecodedAhead(const std::string& path, const FileStamp& stamp, const FileStamp& alphaStamp,
                      Picture& picture, std::vector<std::string>& notes) {
    std::unique_lock<std::mutex> lock(ahead.mutex);
    for (AheadItem& item : ahead.items) {
        if (item.taken || item.path != path) continue;
        ahead.decodedOne.wait(lock, [&item] { return item.decoded; });
        item.taken = true;
        if (!item.ok) return false;
        if (item.stamp != stamp || item.alphaStamp != alphaStamp) {
            FreeForms(item.picture);  // rewritten since: read afresh
            return false;
        }
        picture = item.picture;
        notes = std::move(item.notes);
        item.picture = Picture{};
        return true;
    }
    return false;
}

void StopReadingAhead() {
    {
        std::lock_guard<std::mutex> lock(ahead.mutex);
        ahead.stop = true;
    }
    if (ahead.thread != nullptr) SDL_WaitThread(ahead.thread, nullptr);
    ahead.thread = nullptr;
    for (AheadItem& item : ahead.items) {
        if (item.ok && !item.taken) FreeForms(item.picture);
    }
    ahead.items.clear();
    ahead.folders.clear();
    ahead.stop = false;
}

// ---- Loading -------------------------------------------------------------------------

int KeepPicture(const Picture& picture);

// The index of the picture in the file (with its alpha file), or -1.
int LoadPicture(const char* caller, const char* fileName) {
    const std::string path = fileName;
    const FileStamp stamp = StampOf(path);
    if (!stamp.exists) {
        detail::Log("%s: no file %s", caller, fileName);
        return -1;
    }
    const FileStamp alphaStamp = StampOf(AlphaFileName(path));
    for (size_t i = 0; i < pictures.size(); i++) {
        Picture& p = pictures[i];
        if (p.opaque == nullptr || p.path != path) continue;
        if (p.stamp == stamp && p.alphaStamp == alphaStamp) return static_cast<int>(i);
        if (p.graphs == 0) FreeForms(p);  // kept, but of the file as it was
    }
    Picture picture;
    std::vector<std::string> notes;
    std::string failure;
    const bool ok = TakeDecodedAhead(path, stamp, alphaStamp, picture, notes) ||
                    Decode(path, stamp, alphaStamp, picture, notes, failure);
    for (const std::string& note : notes) detail::Log("%s: %s", caller, note.c_str());
    if (!ok) {
        detail::Log("%s: %s", caller, failure.c_str());
        return -1;
    }
    return KeepPicture(picture);
}

// A newly decoded picture's place among the pictures.
int KeepPicture(const Picture& picture) {
    for (size_t i = 0; i < pictures.size(); i++) {
        if (pictures[i].graphs == 0 && pictures[i].opaque == nullptr) {
            pictures[i] = picture;  // the place of one freed before
            return static_cast<int>(i);
        }
    }
    pictures.push_back(picture);
    return static_cast<int>(pictures.size()) - 1;
}

// No graph names the picture any more: kept decoded, the oldest such freed past the bound.

// No graph names the picture any more: kept decoded, the oldest such freed past the bounds.
void Unused(Picture& picture) {
    picture.unusedSince = ++deletions;
    while (true) {
        int kept = 0;
        size_t bytes = 0;
        Picture* oldest = nullptr;
        for (Picture& p : pictures) {
            if (p.graphs != 0 || p.opaque == nullptr) continue;
            kept++;
            bytes += Bytes(p);
            if (oldest == nullptr || p.unusedSince < oldest->unusedSince) oldest = &p;
        }
        if (kept <= kKeptPictures && bytes <= kKeptBytes) return;
        FreeForms(*oldest);
    }
}

int NewGraph(int picture, const SDL_Rect& source) {
    pictures[static_cast<size_t>(picture)].graphs++;
    graphs.push_back({picture, source});
    return kFirstGraph + static_cast<int>(graphs.size()) - 1;
}

Graph* FindGraph(int handle) {
    if (handle < kFirstGraph || handle - kFirstGraph >= static_cast<int>(graphs.size())) {
        return nullptr;
    }
    Graph& graph = graphs[static_cast<size_t>(handle - kFirstGraph)];
    return graph.picture >= 0 ? &graph : nullptr;
}

int Draw(const Graph& graph, const SDL_Rect& target, int transparent) {
    const Picture& picture = pictures[static_cast<size_t>(graph.picture)];
    SDL_Surface* form =
        transparent != 0 && picture.keyed != nullptr ? picture.keyed : picture.opaque;
    const bool unstretched = target.w == graph.source.w && target.h == graph.source.h;
    if (transparent == 0 || picture.binaryAlpha) {
        if (!unstretched) {
            detail::DrawStretchedBinary(form, graph.source, target, transparent != 0);
            detail::FinishDrawing();
            return 0;
        }
        if (detail::CoversErasedScreen(target)) {
            // Keyed over black shows just as copied opaque: black where it is see-through.
            detail::ForgetErase();
            detail::DrawBinary(picture.opaque, graph.source, target.x, target.y, false);
        } else {
            detail::DrawBinary(form, graph.source, target.x, target.y, transparent != 0);
        }
    } else {
        detail::BlitThroughSdl(form, graph.source, target);
    }
    detail::FinishDrawing();
    return 0;
}

}  // namespace

namespace detail {

void FreeGraphs() {
    StopReadingAhead();
    for (Picture& picture : pictures) FreeForms(picture);
    pictures.clear();
    graphs.clear();
}

}  // namespace detail

int LoadPictureFile(const char* fileName) {
    if (!detail::Started() || fileName == nullptr) return -1;
    const int picture = LoadPicture("LoadPictureFile", fileName);
    if (picture < 0) return -1;
    const Picture& p = pictures[static_cast<size_t>(picture)];
    const int graph = NewGraph(picture, {0, 0, p.width, p.height});
    if (p.width == detail::kScreenWidth && p.height == detail::kScreenHeight) {
        StartReadingAhead(p.path);
    }
    return graph;
}

int LoadTileSheet(const char* fileName, int tileCount, int tilesPerRow, int rows, int tileWidth,
                  int tileHeight, int* handles) {
    if (!detail::Started() || fileName == nullptr || handles == nullptr) return -1;
    if (tileCount < 1 || tilesPerRow < 1 || rows < 1 || tileWidth < 1 || tileHeight < 1 ||
        tileCount > static_cast<long long>(tilesPerRow) * rows) {
        detail::Log("LoadTileSheet: %s: cannot cut %d tiles of %dx%d in %d x %d", fileName,
                    tileCount, tileWidth, tileHeight, tilesPerRow, rows);
        return -1;
    }
    const int picture = LoadPicture("LoadTileSheet", fileName);
    if (picture < 0) return -1;
    const Picture& p = pictures[static_cast<size_t>(picture)];
    if (p.width < static_cast<long long>(tilesPerRow) * tileWidth ||
        p.height < static_cast<long long>(rows) * tileHeight) {
        detail::Log("LoadTileSheet: %s is %dx%d, smaller than %d x %d tiles of %dx%d", fileName,
                    p.width, p.height, tilesPerRow, rows, tileWidth, tileHeight);
        if (p.graphs == 0) FreeForms(pictures[static_cast<size_t>(picture)]);
        return -1;
    }
    // Row by row from the left: tile k lies in row k / tilesPerRow, column k % tilesPerRow.
    for (int k = 0; k < tileCount; k++) {
        const SDL_Rect source = {(k % tilesPerRow) * tileWidth, (k / tilesPerRow) * tileHeight,
                                 tileWidth, tileHeight};
        handles[k] = NewGraph(picture, source);
    }
    return 0;
}

int DeleteGraph(int graph) {
    Graph* g = FindGraph(graph);
    if (g == nullptr || !detail::Started()) return -1;
    Picture& picture = pictures[static_cast<size_t>(g->picture)];
    if (--picture.graphs == 0) Unused(picture);
    g->picture = -1;  // the handle names nothing from now on
    return 0;
}

int BlitGraph(int x, int y, int graph, int transparent) {
    const Graph* g = FindGraph(graph);
    if (g == nullptr || !detail::Started()) return -1;
    return Draw(*g, {x, y, g->source.w, g->source.h}, transparent);
}

int BlitGraphStretched(int x1, int y1, int x2, int y2, int graph, int transparent) {
    const Graph* g = FindGraph(graph);
    if (g == nullptr || !detail::Started()) return -1;
    if (x2 <= x1 || y2 <= y1) return 0;  // x1 <= x < x2, y1 <= y < y2 holds no pixel
    return Draw(*g, {x1, y1, x2 - x1, y2 - y1}, transparent);
}

}  // namespace sdlkit
