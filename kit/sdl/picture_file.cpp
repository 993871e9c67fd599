// Reading picture files: only the game's formats, and each file checked before the image
// library decodes it, since a few broken bytes can make a decoder run for half a minute or
// fill gigabytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/sdl/internal.h"
#include "kit/sdl/libraries.h"

namespace sdlkit {

namespace {

// The largest side of a picture: far beyond the screen (640 x 480) and any sprite sheet,
// and small enough that a broken file claiming a vast picture is turned away before it is
// decoded (a 205-byte BMP can make the decoder fill 8 GB). The software renderer's
// stretched copy also reads outside a picture of 32768 rows or more.
constexpr int MaxPictureSide = 4096;
// Decoding takes time by the pixel: a picture of 4096 x 4096 takes a quarter of a second.
// A megapixel at most (three and a half screens) decodes within a few frames.
constexpr long long MaxPicturePixels = 1024 * 1024;
// The bytes of such a picture, compressed: a megapixel of noise as a JPEG of the finest
// quality is 3 MB and takes 70 ms to decode, 2 MB keeps any within three frames. The
// game's own pictures are under 100 KB.
constexpr long long MaxPictureBytes = 2ll << 20;
// A progressive JPEG comes in about ten scans, and each scan is a pass over the whole
// picture: one scan repeated thousands of times freezes the game for as many passes.
constexpr int MaxJpegScans = 32;
// A picture needs a few PNG chunks, not hundreds of thousands.
constexpr int MaxPngChunks = 4096;

enum class Format { Png, Jpeg, Bmp };

uint32_t BigEndian(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; i++) value = (value << 8) | p[i];
    return value;
}

using detail::LittleEndian;

bool Read(SDL_RWops* file, uint8_t* to, size_t bytes) {
    return SDL_RWread(file, to, 1, bytes) == bytes;
}

// The size in a JPEG's first frame header. Bytes between segments are passed over as the
// decoder passes over them.
bool JpegFrameSize(SDL_RWops* file, long long& width, long long& height) {
    uint8_t b[5];
    if (!Read(file, b, 2) || b[0] != 0xFF || b[1] != 0xD8) return false;
    while (true) {
        uint8_t marker = 0;
        while (marker != 0xFF) {
            if (!Read(file, &marker, 1)) return false;
        }
        while (marker == 0xFF) {
            if (!Read(file, &marker, 1)) return false;
        }
        if (marker == 0x00) continue;  // a stuffed zero: not a marker, passed over too
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA) return false;  // the end, or data before a frame
        if (!Read(file, b, 2) || BigEndian(b, 2) < 2) return false;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (!Read(file, b, 5)) return false;  // precision, height, width
            height = BigEndian(b + 1, 2);
            width = BigEndian(b + 3, 2);
            return true;
        }
        if (SDL_RWseek(file, BigEndian(b, 2) - 2, RW_SEEK_CUR) < 0) return false;
    }
}

// The size the file's header claims, read before anything is decoded; false when there
// is none to read (the decoder then finds the fault itself).
bool ClaimedSize(SDL_RWops* file, Format format, long long& width, long long& height) {
    const Sint64 start = SDL_RWtell(file);
    uint8_t b[26];
    bool found = false;
    if (format == Format::Png && Read(file, b, 24)) {
        // The signature, then the IHDR chunk: width and height first.
        width = BigEndian(b + 16, 4);
        height = BigEndian(b + 20, 4);
        found = true;
    } else if (format == Format::Bmp && Read(file, b, 26)) {
        // The file header, then the bitmap header: unsigned 16-bit sizes in the oldest
        // kind, else signed 32-bit ones (a negative height stores the rows top down).
        if (LittleEndian(b + 14, 4) == 12) {
            width = LittleEndian(b + 18, 2);
            height = LittleEndian(b + 20, 2);
        } else {
            width = std::llabs(static_cast<int32_t>(LittleEndian(b + 18, 4)));
            height = std::llabs(static_cast<int32_t>(LittleEndian(b + 22, 4)));
        }
        found = true;
    } else if (format == Format::Jpeg) {
        found = JpegFrameSize(file, width, height);
    }
    SDL_RWseek(file, start, RW_SEEK_SET);
    return found;
}

bool TooLarge(long long width, long long height) {
    if (width > MaxPictureSide || height > MaxPictureSide) {
        SDL_SetError("the picture is %lldx%lld, larger than %d a side", width, height,
                     MaxPictureSide);
        return true;
    }
    if (width * height > MaxPicturePixels) {
        SDL_SetError("the picture is %lldx%lld, more than %lld pixels", width, height,
                     MaxPicturePixels);
        return true;
    }
    return false;
}

// The scans of a JPEG file, counted to its end (or to where its segments stop making
// sense, where the decoder stops too): between a scan's header and the next marker lies
// its coded data, in which a 0xFF byte is followed by a zero or a restart marker.
int JpegScans(SDL_RWops* file) {
    const Sint64 start = SDL_RWtell(file);
    const Sint64 size = SDL_RWsize(file);
    detail::BlockReader reader{file};
    Sint64 at = start;
    auto next = [&reader, &at](uint8_t& byte) {
        if (!reader.Read(at, &byte, 1)) return false;
        at++;
        return true;
    };
    int scans = 0;
    uint8_t byte = 0;
    while (next(byte)) {
        if (byte != 0xFF) continue;
        uint8_t marker = 0xFF;
        while (marker == 0xFF && next(marker)) {
        }
        if (marker == 0xFF) break;  // the end of the file
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
        if (marker == 0xD9) break;  // the end of the picture
        // Every other segment has its length: passed over whole.
        uint8_t length[2];
        if (!next(length[0]) || !next(length[1])) break;
        const Sint64 bytes = static_cast<Sint64>(length[0]) << 8 | length[1];
        if (bytes < 2 || at + bytes - 2 > size) break;
        at += bytes - 2;
        if (marker == 0xDA) scans++;  // its coded data follows, passed over byte by byte
    }
    SDL_RWseek(file, start, RW_SEEK_SET);
    return scans;
}

// Every chunk of a PNG lies inside the file, up to its end chunk. The image library reads
// on past the end of the file without noticing, and inflates what its buffer held for as
// long as the chunk claims: half a minute for a 700-byte file claiming 2 GB. Compressed
// text is inflated whole as well, though no picture shows it: 500 such chunks of 7 KB
// each took 17 s.
bool PngChunksFit(SDL_RWops* file) {
    const Sint64 start = SDL_RWtell(file);
    const Sint64 size = SDL_RWsize(file);
    Sint64 at = 8;  // after the signature
    const char* fault = "the PNG file is cut short";
    uint8_t b[8];
    for (int chunks = 0; SDL_RWseek(file, at, RW_SEEK_SET) >= 0 && Read(file, b, 8); chunks++) {
        const Sint64 end = at + 12 + BigEndian(b, 4);  // length, type, data, CRC
        if (end > size) break;
        if (std::memcmp(b + 4, "IEND", 4) == 0) {
            fault = nullptr;
            break;
        }
        if (std::memcmp(b + 4, "zTXt", 4) == 0 || std::memcmp(b + 4, "iTXt", 4) == 0) {
            fault = "the PNG file holds compressed text";
            break;
        }
        if (chunks == MaxPngChunks) {
            fault = "the PNG file has more chunks than a picture needs";
            break;
        }
        at = end;
    }
    SDL_RWseek(file, start, RW_SEEK_SET);
    if (fault != nullptr) SDL_SetError("%s", fault);
    return fault == nullptr;
}

// True when the decoder may be given the file: its claimed size is within bounds, a PNG's
// chunks are all there, and a JPEG's scans are few.
bool FitToDecode(SDL_RWops* file, Format format) {
    long long width = 0;
    long long height = 0;
    if (ClaimedSize(file, format, width, height) && TooLarge(width, height)) return false;
    if (format == Format::Png) return PngChunksFit(file);
    if (format == Format::Jpeg) {
        const int scans = JpegScans(file);
        if (scans > MaxJpegScans) {
            SDL_SetError("the JPEG file has %d scans, more than %d", scans, MaxJpegScans);
            return false;
        }
    }
    return true;
}

}  // namespace

namespace detail {

// Only the formats a picture of the game comes in, told by their content: PNG, JPEG and
// BMP. The image library would try a dozen more decoders (SVG among them, which leaks on a
// malformed file) on any file that is none of these.
SDL_Surface* ReadDecodedPicture(const std::string& path) {
    if (!ImageLibrary()) return nullptr;
    SDL_RWops* file = detail::OpenCheckedFile(path, MaxPictureBytes);
    if (file == nullptr) return nullptr;
    Format format = Format::Png;
    if (IMG_isPNG(file) != 0) {
        format = Format::Png;
    } else if (IMG_isJPG(file) != 0) {
        format = Format::Jpeg;
    } else if (IMG_isBMP(file) != 0) {
        format = Format::Bmp;
    } else {
        SDL_SetError("not a PNG, JPEG or BMP picture");
        SDL_RWclose(file);
        return nullptr;
    }
    SDL_Surface* loaded = nullptr;
    if (FitToDecode(file, format)) {
        loaded = format == Format::Png    ? IMG_LoadPNG_RW(file)
                 : format == Format::Jpeg ? IMG_LoadJPG_RW(file)
                                          : IMG_LoadBMP_RW(file);
    }
    SDL_RWclose(file);
    if (loaded == nullptr) return nullptr;
    if (TooLarge(loaded->w, loaded->h)) {
        SDL_FreeSurface(loaded);
        return nullptr;
    }
    return loaded;
}

SDL_Surface* ReadPictureFile(const std::string& path) {
    SDL_Surface* loaded = ReadDecodedPicture(path);
    if (loaded == nullptr) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return argb;
}

}  // namespace detail

}  // namespace sdlkit
