// Opening a file for a decoder. Only a regular file is read, and only one of no more bytes
// than its kind of file could need: a FIFO in its place would block open() for good, a
// device such as /dev/zero never ends, and a decoder given a huge file reads it whole.
// The check is made on the file as opened, so that one swapped in after it is never read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "kit/sdl/internal.h"

namespace sdlkit::detail {

namespace {

bool Fits(const struct stat& info, long long maxBytes) {
    if (!S_ISREG(info.st_mode)) {
        SDL_SetError("not a regular file");
        return false;
    }
    if (info.st_size > maxBytes) {
        SDL_SetError("%lld bytes, more than the %lld such a file may hold",
                     static_cast<long long>(info.st_size), maxBytes);
        return false;
    }
    return true;
}

}  // namespace

SDL_RWops* OpenCheckedFile(const std::string& path, long long maxBytes) {
    struct stat info {};
    // Looked at before it is opened: opening a device can itself do something.
    if (stat(path.c_str(), &info) != 0) {
        SDL_SetError("no file (%s)", std::strerror(errno));
        return nullptr;
    }
    if (!Fits(info, maxBytes)) return nullptr;
    // Without blocking, should a FIFO have taken the file's place since.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        SDL_SetError("cannot open it (%s)", std::strerror(errno));
        return nullptr;
    }
    if (fstat(fd, &info) != 0 || !Fits(info, maxBytes)) {
        close(fd);
        return nullptr;
    }
    // A regular file's reads never block; they go on as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        SDL_SetError("cannot open it (%s)", std::strerror(errno));
        close(fd);
        return nullptr;
    }
    SDL_RWops* opened = SDL_RWFromFP(file, SDL_TRUE);
    if (opened == nullptr) std::fclose(file);
    return opened;
}

}  // namespace sdlkit::detail
