// Small generators of hostile sound and picture files, as bytes: each is what a player
// (or an attacker) could put in data/ in place of a game file. Shared by the kit tests, the
// whole-game runs on the SDL kit and the whole-program tests; no library needed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hostile {

inline std::string Le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; i++, v >>= 8) s[i] = static_cast<char>(v & 0xFF);
    return s;
}
inline std::string Le16(uint32_t v) {
    return Le32(v).substr(0, 2);
}
inline std::string Be32(uint32_t v) {
    const std::string le = Le32(v);
    return std::string(le.rbegin(), le.rend());
}

// ---- WAV ------------------------------------------------------------------------------

inline std::string Chunk(const std::string& type, const std::string& body) {
    return type + Le32(static_cast<uint32_t>(body.size())) + body;
}

inline std::string Riff(const std::vector<std::string>& chunks) {
    std::string body = "WAVE";
    for (const std::string& c : chunks) body += c;
    return "RIFF" + Le32(static_cast<uint32_t>(body.size())) + body;
}

inline std::string Format(uint32_t rate = 44100, uint32_t channels = 1, uint32_t bits = 16,
                          uint32_t encoding = 1) {
    const uint32_t block = channels * (bits / 8);
    return Chunk("fmt ", Le16(encoding) + Le16(channels) + Le32(rate) + Le32(rate * block) +
                             Le16(block) + Le16(bits));
}

// 16-bit mono samples of a square wave.
inline std::string Samples(uint32_t frames) {
    std::string s;
    s.reserve(frames * 2);
    for (uint32_t i = 0; i < frames; i++) s += Le16((i / 50) % 2 ? 8000 : 0x10000 - 8000);
    return Chunk("data", s);
}

// A sampler chunk claiming `count` loops and holding the loops given (start, end frame).
inline std::string Sampler(uint32_t count,
                           const std::vector<std::pair<uint32_t, uint32_t>>& loops) {
    std::string body;
    for (int i = 0; i < 7; i++) body += Le32(i == 3 ? 60 : 0);
    body += Le32(count) + Le32(0);
    for (const auto& [start, end] : loops) {
        body += Le32(1) + Le32(0) + Le32(start) + Le32(end) + Le32(0) + Le32(0);
    }
    return Chunk("smpl", body);
}

// A list chunk of one tag whose length field says `claimed`.
inline std::string InfoList(const std::string& tag, const std::string& text, uint32_t claimed) {
    return Chunk("LIST", "INFO" + tag + Le32(claimed) + text);
}

// The 90-byte WAV whose sampler chunk claims 2^31 - 1 loops in its 36 bytes: the mixer's
// streaming reader reads them all from far past its buffer.
inline std::string SamplerPastItsChunk() {
    return Riff({Format(), Sampler(0x7FFFFFFF, {}), Chunk("data", std::string(2, '\0'))});
}

// A WAV declaring 1 Hz, long enough to be streamed: the mixer resamples it by 44100.
inline std::string OneHertz() {
    return Riff({Format(1), Chunk("data", std::string(20000, '\x10'))});
}

// ---- MP3 ------------------------------------------------------------------------------

// MPEG 1 layer III frames of silence, 128 kbit/s at 44.1 kHz (417 bytes, 1152 samples);
// with `claimedFrames`, the first frame carries a Xing header claiming that many.
inline std::string Mp3Frames(int frames, int claimedFrames = 0) {
    std::string out;
    for (int i = 0; i < frames; i++) {
        std::string frame = std::string("\xFF\xFB\x90\x64", 4) + std::string(413, '\0');
        if (i == 0 && claimedFrames > 0) {
            frame.replace(36, 12, "Xing" + Be32(1) + Be32(static_cast<uint32_t>(claimedFrames)));
        }
        out += frame;
    }
    return out;
}

// ---- JPEG -----------------------------------------------------------------------------

// A baseline JPEG made progressive, its picture a DC scan of no data and then `scans`
// empty refinement scans of its first component: each is a pass over the whole picture.
// Empty if the file is not a baseline JPEG.
inline std::string ManyScans(const std::string& baseline, int scans) {
    const size_t frame = baseline.find("\xFF\xC0");
    const size_t scan = baseline.find("\xFF\xDA");
    if (frame == std::string::npos || scan == std::string::npos || scan < frame) return "";
    std::string out = baseline.substr(0, scan);
    out[frame + 1] = '\xC2';
    const int components = static_cast<uint8_t>(out[frame + 9]);
    std::string dc = std::string("\xFF\xDA", 2) + '\0' + static_cast<char>(6 + 2 * components) +
                     static_cast<char>(components);
    for (int c = 0; c < components; c++) {
        dc += out[frame + 10 + 3 * c];  // the component's id
        dc += '\0';
    }
    dc += std::string("\x00\x00\x00", 3);
    out += dc;
    const std::string refine("\xFF\xDA\x00\x08\x01\x01\x00\x01\x3F\x10", 10);
    out.reserve(out.size() + refine.size() * scans + 2);
    for (int i = 0; i < scans; i++) out += refine;
    return out + "\xFF\xD9";
}

}  // namespace hostile
