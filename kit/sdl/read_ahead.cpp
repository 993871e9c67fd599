// Reading pictures ahead.
//
// The game shows its full-screen pictures one after another, each loaded as the one before
// is freed, and decoding one takes longer than a frame. So once a full-screen picture is
// loaded, the other pictures of its folder are decoded on a thread of their own, to be
// taken up when the game loads them; whatever goes wrong there is only found out, and
// logged, by the load itself.
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "kit/sdl/internal.h"
#include "kit/sdl/pictures.h"

namespace sdlkit::pictures {

namespace {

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
            if (ok && held > KeptBytes) {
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

}  // namespace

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
        for (const Picture& p : All())
            known = known || (p.opaque != nullptr && p.path == item.path);
        for (const AheadItem& old : ahead.items) {
            known = known || (!old.taken && old.path == item.path);
        }
        if (known) continue;
        item.stamp = StampOf(item.path);
        item.alphaStamp = StampOf(AlphaFileName(item.path));
        if (!item.stamp.exists) continue;
        items.push_back(std::move(item));
        if (static_cast<int>(items.size()) == KeptPictures) break;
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

}  // namespace sdlkit::pictures
