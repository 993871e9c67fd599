// The pictures decoded for graphs: a picture whose last graph is deleted is kept decoded
// for a while (the few freed last), so that the game's next change back to it costs no
// decoding: a full-screen picture takes longer to decode than a frame lasts.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "kit/sdl/internal.h"
#include "kit/sdl/pictures.h"

namespace sdlkit::pictures {

namespace {

std::vector<Picture>& pictures = *new std::vector<Picture>;
unsigned long long deletions = 0;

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

}  // namespace

std::vector<Picture>& All() {
    return pictures;
}

int LoadPicture(const char* caller, const char* fileName) {
    const std::string path = fileName;
    const FileStamp stamp = StampOf(path);
    if (!stamp.exists) {
        // A FIFO or a device in the picture's place is never opened, and said to be what it is.
        struct stat info {};
        if (stat(fileName, &info) == 0) {
            detail::Log("%s: %s is not a regular file", caller, fileName);
        } else {
            detail::Log("%s: no file %s", caller, fileName);
        }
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
        if (kept <= KeptPictures && bytes <= KeptBytes) return;
        FreeForms(*oldest);
    }
}

void FreeAll() {
    StopReadingAhead();
    for (Picture& picture : pictures) FreeForms(picture);
    pictures.clear();
}

}  // namespace sdlkit::pictures
