// Graphs: the handles of pictures loaded whole or cut into tiles, and drawing them. Each
// graph names a rectangle of one picture (kit/sdl/pictures.h).
#include <string>
#include <vector>

#include "kit/sdl/internal.h"
#include "kit/sdl/pictures.h"

namespace sdlkit {

namespace {

using pictures::Picture;

constexpr int FirstGraph = 1;  // handles 0 and -1 never name a graph

struct Graph {
    int picture;  // -1 once deleted
    SDL_Rect source;
};

// Handle n is graphs[n - FirstGraph]. Deleting a graph only marks its entry, so the other handles
// keep their meaning and a number isn't given out again until FreeGraphs.
std::vector<Graph> graphs;

// Counts the new graph as a user of its picture; DeleteGraph takes that count back. The first
// graph makes the size 1 and gets handle 1 + 1 - 1 = 1.
int NewGraph(int picture, const SDL_Rect& source) {
    pictures::All()[static_cast<size_t>(picture)].graphs++;
    graphs.push_back({picture, source});
    return FirstGraph + static_cast<int>(graphs.size()) - 1;
}

// Null for a handle out of range or already deleted. The pointer leads into the vector, so it must
// not be kept across NewGraph, which may move the entries.
Graph* FindGraph(int handle) {
    if (handle < FirstGraph || handle - FirstGraph >= static_cast<int>(graphs.size())) {
        return nullptr;
    }
    Graph& graph = graphs[static_cast<size_t>(handle - FirstGraph)];
    return graph.picture >= 0 ? &graph : nullptr;
}

int Draw(const Graph& graph, const SDL_Rect& target, int transparent) {
    const Picture& picture = pictures::All()[static_cast<size_t>(graph.picture)];
    // A picture without a keyed form is drawn from the opaque one even when transparent is set.
    SDL_Surface* form =
        transparent != 0 && picture.keyed != nullptr ? picture.keyed : picture.opaque;
    const bool unstretched = target.w == graph.source.w && target.h == graph.source.h;
    // Only transparent drawing of a picture with alpha between 0 and 255 needs real blending, and
    // that goes through SDL.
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

// Both go together: graphs hold indexes into the list of pictures, which mean nothing once that is
// freed. Handles start from 1 again.
void FreeGraphs() {
    pictures::FreeAll();
    graphs.clear();
}

}  // namespace detail

int LoadPictureFile(const char* fileName) {
    if (!detail::Started() || fileName == nullptr) return -1;
    const int picture = pictures::LoadPicture("LoadPictureFile", fileName);
    if (picture < 0) return -1;
    const Picture& p = pictures::All()[static_cast<size_t>(picture)];
    const int graph = NewGraph(picture, {0, 0, p.width, p.height});
    // A picture of exactly the screen's size also starts reading ahead from its path.
    if (p.width == detail::ScreenWidth && p.height == detail::ScreenHeight) {
        pictures::StartReadingAhead(p.path);
    }
    return graph;
}

int LoadTileSheet(const char* fileName, int tileCount, int tilesPerRow, int rows, int tileWidth,
                  int tileHeight, int* handles) {
    if (!detail::Started() || fileName == nullptr || handles == nullptr) return -1;
    // The product is taken in 64 bits: 70000 * 70000 would overflow an int.
    if (tileCount < 1 || tilesPerRow < 1 || rows < 1 || tileWidth < 1 || tileHeight < 1 ||
        tileCount > static_cast<long long>(tilesPerRow) * rows) {
        detail::Log("LoadTileSheet: %s: cannot cut %d tiles of %dx%d in %d x %d", fileName,
                    tileCount, tileWidth, tileHeight, tilesPerRow, rows);
        return -1;
    }
    const int picture = pictures::LoadPicture("LoadTileSheet", fileName);
    if (picture < 0) return -1;
    const Picture& p = pictures::All()[static_cast<size_t>(picture)];
    // The sheet may be larger than the grid; what lies beyond it is left unused.
    if (p.width < static_cast<long long>(tilesPerRow) * tileWidth ||
        p.height < static_cast<long long>(rows) * tileHeight) {
        detail::Log("LoadTileSheet: %s is %dx%d, smaller than %d x %d tiles of %dx%d", fileName,
                    p.width, p.height, tilesPerRow, rows, tileWidth, tileHeight);
        // Freed only when no graph uses the picture, since an earlier load may have given graphs
        // of the same one.
        if (p.graphs == 0) pictures::FreeForms(pictures::All()[static_cast<size_t>(picture)]);
        return -1;
    }
    // Row by row from the left: tile k lies in row k / tilesPerRow, column k % tilesPerRow.
    for (int k = 0; k < tileCount; k++) {
        // With 4 tiles a row of 32x32, tile 6 lies in column 2, row 1, at (64, 32).
        const SDL_Rect source = {(k % tilesPerRow) * tileWidth, (k / tilesPerRow) * tileHeight,
                                 tileWidth, tileHeight};
        // The caller's array must hold tileCount entries; it isn't written to unless every check
        // has passed.
        handles[k] = NewGraph(picture, source);
    }
    return 0;
}

int DeleteGraph(int graph) {
    Graph* g = FindGraph(graph);
    if (g == nullptr || !detail::Started()) return -1;
    Picture& picture = pictures::All()[static_cast<size_t>(g->picture)];
    // Each tile counts as a user, so a sheet cut into 8 tiles stays in use until all 8 are
    // deleted.
    if (--picture.graphs == 0) pictures::Unused(picture);
    // A second delete of the handle now fails in FindGraph, so the count can't drop twice.
    g->picture = -1;  // the handle names nothing from now on
    return 0;
}

int BlitGraph(int x, int y, int graph, int transparent) {
    const Graph* g = FindGraph(graph);
    if (g == nullptr || !detail::Started()) return -1;
    // The target takes the source's size, so Draw never stretches here.
    return Draw(*g, {x, y, g->source.w, g->source.h}, transparent);
}

int BlitGraphStretched(int x1, int y1, int x2, int y2, int graph, int transparent) {
    const Graph* g = FindGraph(graph);
    if (g == nullptr || !detail::Started()) return -1;
    // An empty or reversed rectangle counts as success; it doesn't mirror the picture.
    if (x2 <= x1 || y2 <= y1) return 0;  // x1 <= x < x2, y1 <= y < y2 holds no pixel
    return Draw(*g, {x1, y1, x2 - x1, y2 - y1}, transparent);
}

}  // namespace sdlkit
