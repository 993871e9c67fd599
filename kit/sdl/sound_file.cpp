// What a sound file must be before the mixer reads it. The game's sounds are WAV and MP3
// files, told by their content; anything else is turned away. The mixer's readers take
// lengths and counts from a file as it gives them: a WAV's sampler chunk claiming more
// loops than it holds crashes the program, a rate of 1 Hz stalls the mixer while memory
// floods, and a tag's length sends the MP3 tag reader past its buffer. So each file's
// structure is walked here first, as the mixer will walk it, and refused when any of it
// would lead the mixer outside the file or into work without end.
#include <cstdint>
#include <cstring>
#include <vector>

#include "kit/sdl/internal.h"

namespace sdlkit::detail {

namespace {

// Rates a sound device plays; a file outside them is no sound of the game's.
constexpr uint32_t LowestRate = 8000;
constexpr uint32_t HighestRate = 384000;
constexpr uint32_t MostChannels = 8;
// A WAV's sampler and tag chunks are a few hundred bytes; the mixer reads each whole.
constexpr uint32_t LargestInfoChunk = 1u << 20;
constexpr uint32_t MostLoops = 64;
// A WAV of the game holds two chunks, a tagged one a handful: a file of millions of tiny
// chunks took the mixer seconds to walk.
constexpr int MostWavChunks = 1024;

bool Fail(const char* why) {
    SDL_SetError("%s", why);
    return false;
}

bool ReadAt(SDL_RWops* file, Sint64 at, uint8_t* to, size_t bytes) {
    return SDL_RWseek(file, at, RW_SEEK_SET) == at && SDL_RWread(file, to, 1, bytes) == bytes;
}

// ---- WAV ------------------------------------------------------------------------------

struct WavFormat {
    uint32_t channels = 0;
    uint32_t rate = 0;
    uint32_t frameBytes = 0;    // a frame as the file holds it
    uint32_t decodedBytes = 0;  // a frame as the mixer's streaming reader holds it
};

// The encodings both the mixer's streaming reader and SDL's own reader (which decodes a
// short effect whole) take: PCM, IEEE float, A-law and mu-law, as the format chunk gives
// them. Both readers then agree on what the file holds.
bool ReadWavFormat(const uint8_t* f, WavFormat& format) {
    const uint32_t encoding = LittleEndian(f, 2);
    format.channels = LittleEndian(f + 2, 2);
    format.rate = LittleEndian(f + 4, 4);
    const uint32_t block = LittleEndian(f + 12, 2);
    const uint32_t bits = LittleEndian(f + 14, 2);
    const bool pcm = encoding == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool real = encoding == 3 && bits == 32;
    const bool law = (encoding == 6 || encoding == 7) && bits == 8;
    if (!pcm && !real && !law) return Fail("a WAV encoding the game's sounds do not use");
    if (format.channels < 1 || format.channels > MostChannels) {
        SDL_SetError("a WAV of %u channels", format.channels);
        return false;
    }
    if (format.rate < LowestRate || format.rate > HighestRate) {
        SDL_SetError("a WAV of %u Hz, a rate no sound device plays", format.rate);
        return false;
    }
    format.frameBytes = format.channels * (bits / 8);
    if (block != format.frameBytes) return Fail("a WAV whose frames are not its samples");
    const uint32_t decoded = law ? 2 : bits == 24 ? 4 : bits / 8;
    format.decodedBytes = format.channels * decoded;
    return true;
}

// The sampler chunk: its loops must lie in the chunk, and each forward loop within the
// sound (the streaming reader seeks to them, counting frames in its own sample size).
struct Loop {
    uint32_t start;
    uint32_t end;
};
bool ReadSamplerLoops(const std::vector<uint8_t>& chunk, std::vector<Loop>& loops) {
    if (chunk.size() < 36) return Fail("a WAV sampler chunk cut short");
    const uint32_t count = LittleEndian(chunk.data() + 28, 4);
    if (count > MostLoops || 36 + 24ull * count > chunk.size()) {
        SDL_SetError("a WAV sampler chunk claiming %u loops in %zu bytes", count, chunk.size());
        return false;
    }
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t* loop = chunk.data() + 36 + 24 * i;
        if (LittleEndian(loop + 4, 4) != 0) continue;  // only forward loops are played
        loops.push_back({LittleEndian(loop + 8, 4), LittleEndian(loop + 12, 4)});
    }
    return true;
}

// A list chunk of tags: the mixer looks for its four tag names at every byte and copies
// each tag's text up to its closing zero, trusting the tag's length.
bool ListTagsFit(const std::vector<uint8_t>& chunk) {
    const size_t length = chunk.size();
    if (length < 4) return Fail("a WAV list chunk cut short");
    if (std::memcmp(chunk.data(), "INFO", 4) != 0) return true;
    size_t zeroFrom = 0;  // the first zero byte at or after it, found once
    for (size_t i = 4; i < length - 4;) {
        const uint8_t* at = chunk.data() + i;
        const bool tag = std::memcmp(at, "INAM", 4) == 0 || std::memcmp(at, "IART", 4) == 0 ||
                         std::memcmp(at, "IALB", 4) == 0 || std::memcmp(at, "BCPR", 4) == 0;
        if (!tag) {
            i++;
            continue;
        }
        if (i + 8 > length) return Fail("a WAV tag cut short");
        const uint32_t size = LittleEndian(at + 4, 4);
        if (size > length) {
            i += 4;  // the mixer passes over a tag whose length is past the whole chunk
            continue;
        }
        const size_t text = i + 8;
        if (zeroFrom < text) zeroFrom = text;
        while (zeroFrom < length && chunk[zeroFrom] != 0) zeroFrom++;
        if (zeroFrom >= length || text + size > length) {
            return Fail("a WAV tag running past its chunk");
        }
        i = text + size;
    }
    return true;
}

bool CheckWav(SDL_RWops* file, Sint64 size, SoundFileShape& shape) {
    uint8_t head[12];
    if (!ReadAt(file, 0, head, sizeof head) || std::memcmp(head + 8, "WAVE", 4) != 0) {
        return Fail("a RIFF file that is no WAV");
    }
    // Chunk by chunk as the streaming reader goes: no pad bytes, to a chunk of no length
    // or the end of the file.
    WavFormat format;
    bool haveFormat = false;
    Sint64 dataBytes = -1;
    std::vector<Loop> loops;
    Sint64 at = 12;
    uint8_t chunk[8];
    for (int chunks = 0; at + 8 <= size && ReadAt(file, at, chunk, 8); chunks++) {
        const uint32_t length = LittleEndian(chunk + 4, 4);
        if (length == 0) break;
        if (chunks == MostWavChunks) return Fail("a WAV of more chunks than a sound needs");
        const Sint64 end = at + 8 + length;
        if (end > size) return Fail("a WAV chunk running past the end of the file");
        if (length % 2 != 0 && end != size) {
            // SDL's reader pads it to an even length, the streaming reader does not: the
            // two would read different chunks from here on.
            return Fail("a WAV chunk of odd length before others");
        }
        const bool info = std::memcmp(chunk, "smpl", 4) == 0 || std::memcmp(chunk, "LIST", 4) == 0;
        std::vector<uint8_t> body;
        if (info) {
            if (length > LargestInfoChunk) return Fail("a WAV sampler or list chunk too long");
            body.resize(length);
            if (SDL_RWread(file, body.data(), 1, length) != length) return Fail("a WAV cut short");
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t f[16];
            if (haveFormat || dataBytes >= 0) return Fail("a WAV of more than one format");
            if (length < sizeof f || SDL_RWread(file, f, 1, sizeof f) != sizeof f) {
                return Fail("a WAV format chunk cut short");
            }
            if (!ReadWavFormat(f, format)) return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return Fail("a WAV whose sound comes before its format");
            if (dataBytes >= 0) return Fail("a WAV of more than one sound chunk");
            dataBytes = length;
        } else if (std::memcmp(chunk, "smpl", 4) == 0) {
            if (!ReadSamplerLoops(body, loops)) return false;
        } else if (std::memcmp(chunk, "LIST", 4) == 0) {
            if (!ListTagsFit(body)) return false;
        } else if (std::memcmp(chunk, "id3 ", 4) == 0) {
            // The mixer's ID3 reader trusts every length inside; the game's sounds carry
            // no tags.
            return Fail("a WAV with an ID3 tag");
        }
        at = end;
    }
    if (dataBytes < 0) return Fail("a WAV with no sound in it");
    const uint64_t frames = static_cast<uint64_t>(dataBytes) / format.frameBytes;
    const uint64_t widest = std::max(format.frameBytes, format.decodedBytes);
    for (const Loop& loop : loops) {
        if (loop.start > loop.end ||
            (loop.end + 1ull) * widest > static_cast<uint64_t>(dataBytes) || loop.end >= frames) {
            return Fail("a WAV loop outside its sound");
        }
    }
    shape.kind = SoundKind::Wav;
    shape.seconds = static_cast<double>(frames) / format.rate;
    return true;
}

// ---- MP3 ------------------------------------------------------------------------------

struct Mp3Frame {
    uint32_t bytes = 0;
    uint32_t samples = 0;
    uint32_t rate = 0;
};

// One MPEG audio frame header, as the decoder reads it; false for anything else (a free
// bitrate included, whose frames have no length to walk by).
bool ReadMp3Frame(const uint8_t* h, Mp3Frame& frame) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;
    const int version = (h[1] >> 3) & 3;  // 0: MPEG 2.5, 1: none, 2: MPEG 2, 3: MPEG 1
    const int layer = (h[1] >> 1) & 3;    // 1: III, 2: II, 3: I
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    const int padding = (h[2] >> 1) & 1;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
        return false;
    }
    static const uint16_t Bitrates[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG 1, I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG 1, II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG 1, III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG 2, I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG 2, II, III
    };
    static const uint32_t Rates[3][3] = {
        {44100, 48000, 32000},  // MPEG 1
        {22050, 24000, 16000},  // MPEG 2
        {11025, 12000, 8000},   // MPEG 2.5
    };
    const bool mpeg1 = version == 3;
    const int row = mpeg1 ? 3 - layer : layer == 3 ? 3 : 4;
    const uint32_t bitrate = Bitrates[row][bitrateIndex] * 1000u;
    frame.rate = Rates[mpeg1 ? 0 : version == 2 ? 1 : 2][rateIndex];
    if (layer == 3) {
        frame.bytes = (12 * bitrate / frame.rate + padding) * 4;
        frame.samples = 384;
    } else if (layer == 2 || mpeg1) {
        frame.bytes = 144 * bitrate / frame.rate + padding;
        frame.samples = 1152;
    } else {
        frame.bytes = 72 * bitrate / frame.rate + padding;
        frame.samples = 576;
    }
    return frame.bytes > 4;
}

// The mixer's tag reader looks at the start and the end of the file for five kinds of tag
// and trusts the lengths they give. The game's music carries none; an ID3v1 tag, 128
// bytes of fixed fields, is passed over.
bool CheckMp3(SDL_RWops* file, Sint64 size, SoundFileShape& shape) {
    uint8_t b[48];  // a tag at the start is no frame, and CheckSoundFile has turned it away
    Sint64 end = size;
    while (end >= 128 && ReadAt(file, end - 128, b, 3) && std::memcmp(b, "TAG", 3) == 0) {
        end -= 128;
    }
    const bool lyrics =
        end >= 9 && ReadAt(file, end - 9, b, 9) &&
        (std::memcmp(b, "LYRICSEND", 9) == 0 || std::memcmp(b, "LYRICS200", 9) == 0);
    const bool ape =
        end >= 32 && ReadAt(file, end - 32, b, 8) && std::memcmp(b, "APETAGEX", 8) == 0;
    const bool brava = end >= 48 && ReadAt(file, end - 48, b, 19) &&
                       std::memcmp(b, "Brava Software Inc.", 19) == 0;
    if (lyrics || ape || brava) return Fail("an MP3 with a tag after its sound");

    // Frame after frame to the end (the last may be cut short): the sound lasts as long as
    // its frames, whatever a header frame claims.
    double seconds = 0;
    Sint64 at = 0;
    BlockReader frames{file};
    while (at + 4 <= end) {
        Mp3Frame frame;
        if (!frames.Read(at, b, 4) || !ReadMp3Frame(b, frame)) {
            SDL_SetError("not an MP3 frame at byte %lld", static_cast<long long>(at));
            return false;
        }
        seconds += static_cast<double>(frame.samples) / frame.rate;
        at += frame.bytes;
    }
    if (seconds == 0) return Fail("an MP3 of no frames");
    shape.kind = SoundKind::Mp3;
    shape.seconds = seconds;
    return true;
}

}  // namespace

bool CheckSoundFile(SDL_RWops* file, SoundFileShape& shape) {
    const Sint64 size = SDL_RWsize(file);
    uint8_t head[4] = {0, 0, 0, 0};
    bool fits = false;
    if (size < 4 || !ReadAt(file, 0, head, 4)) {
        fits = Fail("too short for a sound");
    } else if (std::memcmp(head, "RIFF", 4) == 0) {
        fits = CheckWav(file, size, shape);
    } else if (head[0] == 0xFF && (head[1] & 0xE0) == 0xE0) {
        fits = CheckMp3(file, size, shape);
    } else if (std::memcmp(head, "ID3", 3) == 0) {
        fits = Fail("an MP3 with a tag before its sound");
    } else {
        fits = Fail("not a WAV or MP3 sound");
    }
    SDL_RWseek(file, 0, RW_SEEK_SET);
    return fits;
}

}  // namespace sdlkit::detail
