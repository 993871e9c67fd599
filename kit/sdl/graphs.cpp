// Graphs: pictures loaded whole or cut into tiles, and drawing them.
//
// Each picture is kept twice: "keyed", where pure black is see-through and the alpha
// channel blends, and "opaque", copied as it stands, black included. (A colour-keyed
// picture copied without blending would write its black as holes in the back screen.)
// Every graph names a rectangle of one picture, so the tiles of a sheet share its two
// textures, and loading the same unchanged file again shares them too; a picture is
// freed with the last graph that names it.
#include <SDL_image.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "kit/sdl/internal.h"

namespace sdlkit {

namespace {

constexpr int kFirstGraph = 1;  // handles 0 and -1 never name a graph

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
    SDL_Texture* keyed = nullptr;
    SDL_Texture* opaque = nullptr;
    int width = 0;
    int height = 0;
    int graphs = 0;  // live graphs that name it; none: its textures are freed
};

struct Graph {
    int picture;  // -1 once deleted
    SDL_Rect source;
};

std::vector<Picture> pictures;
std::vector<Graph> graphs;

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

SDL_Texture* MakeTexture(SDL_Renderer* renderer, SDL_Surface* surface, SDL_BlendMode blend) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, surface->w, surface->h);
    if (texture == nullptr) return nullptr;
    SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch);
    SDL_SetTextureBlendMode(texture, blend);
    return texture;
}

// Both textures of a picture from its pixels (the surface is changed on the way).
bool MakeTextures(SDL_Renderer* renderer, SDL_Surface* surface, Picture& picture) {
    for (int y = 0; y < surface->h; y++) {
        uint32_t* row = Row(surface, y);
        for (int x = 0; x < surface->w; x++) {
            if ((row[x] & 0x00FFFFFFu) == 0) row[x] = 0;  // pure black: see-through
        }
    }
    picture.keyed = MakeTexture(renderer, surface, SDL_BLENDMODE_BLEND);
    for (int y = 0; y < surface->h; y++) {
        uint32_t* row = Row(surface, y);
        for (int x = 0; x < surface->w; x++) row[x] |= 0xFF000000u;
    }
    picture.opaque = MakeTexture(renderer, surface, SDL_BLENDMODE_NONE);
    return picture.keyed != nullptr && picture.opaque != nullptr;
}

void FreeTextures(Picture& picture) {
    if (picture.keyed != nullptr) SDL_DestroyTexture(picture.keyed);
    if (picture.opaque != nullptr) SDL_DestroyTexture(picture.opaque);
    picture.keyed = nullptr;
    picture.opaque = nullptr;
    picture.path.clear();
}

// The index of the picture in the file (with its alpha file), or -1.
int LoadPicture(SDL_Renderer* renderer, const char* caller, const char* fileName) {
    const std::string path = fileName;
    const FileStamp stamp = StampOf(path);
    if (!stamp.exists) {
        detail::Log("%s: no file %s", caller, fileName);
        return -1;
    }
    const std::string alphaPath = AlphaFileName(path);
    const FileStamp alphaStamp = StampOf(alphaPath);
    for (size_t i = 0; i < pictures.size(); i++) {
        const Picture& p = pictures[i];
        if (p.graphs > 0 && p.path == path && p.stamp == stamp && p.alphaStamp == alphaStamp) {
            return static_cast<int>(i);
        }
    }

    SDL_Surface* surface = detail::ReadPictureFile(path);
    if (surface == nullptr) {
        detail::Log("%s: cannot read %s (%s)", caller, fileName, IMG_GetError());
        return -1;
    }
    if (alphaStamp.exists) {
        SDL_Surface* alpha = detail::ReadPictureFile(alphaPath);
        if (alpha == nullptr) {
            detail::Log("%s: cannot read %s (%s): ignored", caller, alphaPath.c_str(),
                        IMG_GetError());
        } else if (alpha->w != surface->w || alpha->h != surface->h) {
            detail::Log("%s: %s is %dx%d but %s is %dx%d: alpha file ignored", caller,
                        alphaPath.c_str(), alpha->w, alpha->h, fileName, surface->w, surface->h);
        } else {
            ApplyAlphaPicture(surface, alpha);
        }
        if (alpha != nullptr) SDL_FreeSurface(alpha);
    }

    Picture picture;
    picture.path = path;
    picture.stamp = stamp;
    picture.alphaStamp = alphaStamp;
    picture.width = surface->w;
    picture.height = surface->h;
    const bool made = MakeTextures(renderer, surface, picture);
    SDL_FreeSurface(surface);
    if (!made) {
        detail::Log("%s: cannot make textures for %s (%s)", caller, fileName, SDL_GetError());
        FreeTextures(picture);
        return -1;
    }
    for (size_t i = 0; i < pictures.size(); i++) {
        if (pictures[i].graphs == 0 && pictures[i].keyed == nullptr) {
            pictures[i] = picture;  // the place of one freed before
            return static_cast<int>(i);
        }
    }
    pictures.push_back(picture);
    return static_cast<int>(pictures.size()) - 1;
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
    SDL_Texture* texture = transparent != 0 ? picture.keyed : picture.opaque;
    const detail::Shade shade = detail::CurrentShade();
    SDL_SetTextureColorMod(texture, shade.red, shade.green, shade.blue);
    SDL_RenderCopy(detail::Renderer(), texture, &graph.source, &target);
    detail::FinishDrawing();
    return 0;
}

}  // namespace

namespace detail {

void FreeGraphs() {
    for (Picture& picture : pictures) FreeTextures(picture);
    pictures.clear();
    graphs.clear();
}

}  // namespace detail

int LoadPictureFile(const char* fileName) {
    SDL_Renderer* renderer = detail::Renderer();
    if (renderer == nullptr || fileName == nullptr) return -1;
    const int picture = LoadPicture(renderer, "LoadPictureFile", fileName);
    if (picture < 0) return -1;
    const Picture& p = pictures[static_cast<size_t>(picture)];
    return NewGraph(picture, {0, 0, p.width, p.height});
}

int LoadTileSheet(const char* fileName, int tileCount, int tilesPerRow, int rows, int tileWidth,
                  int tileHeight, int* handles) {
    SDL_Renderer* renderer = detail::Renderer();
    if (renderer == nullptr || fileName == nullptr || handles == nullptr) return -1;
    if (tileCount < 1 || tilesPerRow < 1 || rows < 1 || tileWidth < 1 || tileHeight < 1 ||
        tileCount > static_cast<long long>(tilesPerRow) * rows) {
        detail::Log("LoadTileSheet: %s: cannot cut %d tiles of %dx%d in %d x %d", fileName,
                    tileCount, tileWidth, tileHeight, tilesPerRow, rows);
        return -1;
    }
    const int picture = LoadPicture(renderer, "LoadTileSheet", fileName);
    if (picture < 0) return -1;
    const Picture& p = pictures[static_cast<size_t>(picture)];
    if (p.width < static_cast<long long>(tilesPerRow) * tileWidth ||
        p.height < static_cast<long long>(rows) * tileHeight) {
        detail::Log("LoadTileSheet: %s is %dx%d, smaller than %d x %d tiles of %dx%d", fileName,
                    p.width, p.height, tilesPerRow, rows, tileWidth, tileHeight);
        if (p.graphs == 0) FreeTextures(pictures[static_cast<size_t>(picture)]);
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
    if (g == nullptr || detail::Renderer() == nullptr) return -1;
    Picture& picture = pictures[static_cast<size_t>(g->picture)];
    if (--picture.graphs == 0) FreeTextures(picture);
    g->picture = -1;  // the handle names nothing from now on
    return 0;
}

int BlitGraph(int x, int y, int graph, int transparent) {
    const Graph* g = FindGraph(graph);
    if (g == nullptr || detail::Renderer() == nullptr) return -1;
    return Draw(*g, {x, y, g->source.w, g->source.h}, transparent);
}

int BlitGraphStretched(int x1, int y1, int x2, int y2, int graph, int transparent) {
    const Graph* g = FindGraph(graph);
    if (g == nullptr || detail::Renderer() == nullptr) return -1;
    if (x2 <= x1 || y2 <= y1) return 0;  // x1 <= x < x2, y1 <= y < y2 holds no pixel
    return Draw(*g, {x1, y1, x2 - x1, y2 - y1}, transparent);
}

}  // namespace sdlkit
