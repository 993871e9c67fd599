// The pictures behind the graphs, shared by the SDL kit's graph files: decoding a file
// (decode_picture.cpp), the pictures kept decoded (kept_pictures.cpp), the reading ahead
// (read_ahead.cpp) and the graph handles over them (graphs.cpp).
//
// Each picture is kept "opaque", copied as it stands, black included, and when it has an
// alpha channel also "keyed", where pure black is see-through and the alpha blends (drawn
// keyed, a picture with no alpha channel just leaves out its pure black). Every graph names a
// rectangle of one picture, so the tiles of a sheet share its two forms, and loading the
// same unchanged file again shares them too.
#pragma once

#include <SDL.h>
#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <vector>

namespace sdlkit::pictures {

inline constexpr int KeptPictures = 8;          // pictures no graph names, kept decoded, at most...
inline constexpr size_t KeptBytes = 32u << 20;  // ...and at most this much of them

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

// decode_picture.cpp: the file's stamp (not existing unless a regular file); the name
// of its alpha file; a picture's bytes; its forms freed.
FileStamp StampOf(const std::string& path);
std::string AlphaFileName(const std::string& path);
size_t Bytes(const Picture& p);
void FreeForms(Picture& picture);
// Reads and decodes the file (with its alpha file) into the picture's two forms. Safe on
// any thread: what the log should say goes into notes, and why it failed into failure.
bool Decode(const std::string& path, const FileStamp& stamp, const FileStamp& alphaStamp,
            Picture& picture, std::vector<std::string>& notes, std::string& failure);

// kept_pictures.cpp: every picture decoded, by index (never destroyed: pictures kept
// decoded stay reachable to the end of a program that ends without stopping the kit).
std::vector<Picture>& All();
// The index of the picture in the file (with its alpha file), or -1.
int LoadPicture(const char* caller, const char* fileName);
// No graph names the picture any more: kept decoded, the oldest such freed past the bounds.
void Unused(Picture& picture);
void FreeAll();

// read_ahead.cpp: once a full-screen picture is loaded, the other pictures of its folder
// are decoded on a thread of their own, to be taken up when the game loads them.
void StartReadingAhead(const std::string& loaded);
// The picture decoded ahead for the file as it stands now, if any (waiting for it).
bool TakeDecodedAhead(const std::string& path, const FileStamp& stamp, const FileStamp& alphaStamp,
                      Picture& picture, std::vector<std::string>& notes);
void StopReadingAhead();

}  // namespace sdlkit::pictures
