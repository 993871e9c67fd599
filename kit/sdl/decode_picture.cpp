// Decoding a picture file, with its alpha file, into the two forms the kit draws from.
#include <SDL_image.h>

#include <cstdarg>
#include <cstdio>

#include "kit/sdl/internal.h"
#include "kit/sdl/pictures.h"

namespace sdlkit::pictures {

namespace {

using detail::Row;

// The grey level of the alpha picture becomes the alpha channel.
void ApplyAlphaPicture(SDL_Surface* picture, SDL_Surface* alpha) {
    // Both surfaces are walked by the picture's size as 32-bit pixels, so they must be equally
    // large; Decode checks this before calling.
    for (int y = 0; y < picture->h; y++) {
        uint32_t* to = Row(picture, y);
        const uint32_t* from = Row(alpha, y);
        for (int x = 0; x < picture->w; x++) {
            // The plain mean of red, green and blue: white gives 765 / 3 = 255, pure red 255 / 3 =
            // 85.
            const uint32_t grey =
                (((from[x] >> 16) & 0xFF) + ((from[x] >> 8) & 0xFF) + (from[x] & 0xFF)) / 3;
            to[x] = (to[x] & 0x00FFFFFFu) | (grey << 24);
        }
    }
}

// The forms of a picture from its pixels; the loaded surface becomes the keyed form, kept
// only when some alpha is below 255.
bool MakeForms(SDL_Surface* surface, Picture& picture) {
    // Stored before anything can fail, so that FreeForms in Decode frees the surface too when the
    // opaque form can't be made.
    picture.keyed = surface;
    picture.opaque =
        SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (picture.opaque == nullptr) return false;
    // Stays true while each pixel that isn't black has alpha 0 or 255; Draw then needs no
    // blending.
    bool binary = true;
    bool solid = true;  // alpha 255 throughout
    for (int y = 0; y < surface->h; y++) {
        uint32_t* keyed = Row(surface, y);
        uint32_t* opaque = Row(picture.opaque, y);
        for (int x = 0; x < surface->w; x++) {
            const uint32_t p = keyed[x];
            opaque[x] = p | 0xFF000000u;
            // Judged on the alpha as loaded, before black pixels are cleared below, so black alone
            // doesn't make a picture count as see-through.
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
    // With alpha 255 throughout, the keyed form is dropped and Draw takes the opaque one even for
    // transparent drawing. This frees the surface passed in, so the caller must not touch it
    // afterwards.
    if (solid) {
        SDL_FreeSurface(picture.keyed);
        picture.keyed = nullptr;
    }
    return true;
}

// The same straight from a picture of three bytes a pixel (red, green, blue), as JPEG and
// most PNG files decode: one pass, with no converted copy in between.
bool MakeFormsFromRgb(SDL_Surface* rgb, Picture& picture) {
    // Three bytes a pixel carry no alpha, so only the opaque form is made here. The source surface
    // stays the caller's to free.
    picture.opaque =
        SDL_CreateRGBSurfaceWithFormat(0, rgb->w, rgb->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (picture.opaque == nullptr) return false;
    SDL_LockSurface(rgb);
    for (int y = 0; y < rgb->h; y++) {
        // Rows may be padded, so each one starts from pitch and not from w * 3.
        const uint8_t* from = static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch;
        uint32_t* opaque = Row(picture.opaque, y);
        for (int x = 0; x < rgb->w; x++, from += 3) {
            // Bytes 0x12, 0x34, 0x56 become 0xFF123456.
            opaque[x] = 0xFF000000u | (static_cast<uint32_t>(from[0]) << 16) |
                        (static_cast<uint32_t>(from[1]) << 8) | from[2];
        }
    }
    SDL_UnlockSurface(rgb);
    picture.binaryAlpha = true;
    SDL_SetSurfaceBlendMode(picture.opaque, SDL_BLENDMODE_NONE);
    return true;
}

// The attribute lets the compiler check the arguments against the format string.
std::string Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printed(const char* format, ...) {
    // Longer text is cut to 511 characters; vsnprintf still ends it with a zero.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

}  // namespace

// A path that is absent or isn't a regular file, such as a directory, gives the stamp as it is by
// default.
FileStamp StampOf(const std::string& path) {
    FileStamp stamp;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    // Nanoseconds in one number: 2 s and 5 ns give 2000000005. The long long factor keeps the
    // product in 64 bits.
    stamp.modified =
        static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return stamp;
}

// "data/bg.png" has its alpha channel in "data/bg_a.png".
std::string AlphaFileName(const std::string& path) {
    // A dot before the last slash belongs to a directory, not to an extension: "a.b/pic" becomes
    // "a.b/pic_a".
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return path + "_a";
    }
    return path.substr(0, dot) + "_a" + path.substr(dot);
}

// Counts pixel memory only, row padding included; a form that is absent adds nothing.
size_t Bytes(const Picture& p) {
    size_t bytes = 0;
    for (const SDL_Surface* form : {p.keyed, p.opaque}) {
        if (form != nullptr) bytes += static_cast<size_t>(form->pitch) * form->h;
    }
    return bytes;
}

// Clearing the pointers makes a second call harmless. Size and stamps keep their values.
void FreeForms(Picture& picture) {
    if (picture.keyed != nullptr) SDL_FreeSurface(picture.keyed);
    if (picture.opaque != nullptr) SDL_FreeSurface(picture.opaque);
    picture.keyed = nullptr;
    picture.opaque = nullptr;
    picture.path.clear();
}

bool Decode(const std::string& path, const FileStamp& stamp, const FileStamp& alphaStamp,
            Picture& picture, std::vector<std::string>& notes, std::string& failure) {
    picture.path = path;
    picture.stamp = stamp;
    picture.alphaStamp = alphaStamp;
    SDL_Surface* surface = nullptr;
    if (!alphaStamp.exists) {
        SDL_Surface* loaded = detail::ReadDecodedPicture(path);
        // The short way is open only without an alpha file, since MakeFormsFromRgb has no place
        // for alpha.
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
            // MakeForms reads 32-bit pixels with alpha in the top byte, so other formats are
            // converted first. A failed conversion leaves surface null and is reported below like
            // a failed read.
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
    // An alpha file that can't be read or has another size costs only a note; the picture is then
    // decoded with the alpha it came with.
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
    // The size is taken before MakeForms, which may free the surface.
    picture.width = surface->w;
    picture.height = surface->h;
    if (!MakeForms(surface, picture)) {
        failure = Printed("no memory for %s (%s)", path.c_str(), SDL_GetError());
        // Frees the loaded surface as well, since MakeForms has already stored it as the keyed
        // form.
        FreeForms(picture);
        return false;
    }
    return true;
}

}  // namespace sdlkit::pictures
