/*
 * Turns script text into a list of frame lines and answers which keys are held in a given pass.
 * Parse cuts the text into lines and words and builds each line's bits through KeyBit; a Cursor
 * then walks that list as passes go by. KeyNames is the one table behind name, bit and scan code
 * lookups, so a key added there reaches all of them.
 */
#include "kit/script/key_script.h"

#include <cctype>
#include <charconv>

namespace keyscript {

namespace {

bool IsSpace(char c) {
    // isspace is undefined for negative values, which a plain char may hold for bytes above 127.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The next word of a line from pos on, empty at the line's end.
std::string_view NextWord(std::string_view line, size_t& pos) {
    while (pos < line.size() && IsSpace(line[pos])) pos++;
    const size_t start = pos;
    while (pos < line.size() && !IsSpace(line[pos])) pos++;
    return line.substr(start, pos - start);
}

std::string LineError(int lineNumber, const char* what, std::string_view word) {
    return "line " + std::to_string(lineNumber) + ": " + what + " '" + std::string(word) + "'";
}

}  // namespace

uint32_t KeyBit(std::string_view name) {
    for (const KeyName& k : KeyNames) {
        if (name == k.name) return k.bit;
    }
    return 0;
}

bool HoldsScanCode(uint32_t keys, int scanCode) {
    for (const KeyName& k : KeyNames) {
        if (k.scanCode != 0 && k.scanCode == scanCode) return (keys & k.bit) != 0;
    }
    return false;
}

std::string KeyNamesOf(uint32_t keys) {
    std::string names;
    for (const KeyName& k : KeyNames) {
        if ((keys & k.bit) == 0) continue;
        if (!names.empty()) names += ' ';
        names += k.name;
    }
    return names;
}

bool Parse(std::string_view text, std::vector<Line>& lines, std::string& error) {
    lines.clear();
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // A newline at the very end leaves start at text.size(), so no extra empty line is read.
        start = end + 1;
        lineNumber++;
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        size_t pos = 0;
        const std::string_view first = NextWord(line, pos);
        if (first.empty()) continue;
        long frame = -1;
        const auto [tail, fault] =
            std::from_chars(first.data(), first.data() + first.size(), frame);
        // The whole word must be a number, so "12x" fails. A frame equal to the one before passes,
        // and KeysAt then lets the later line win.
        if (fault != std::errc{} || tail != first.data() + first.size() || frame < 0 ||
            frame > LastFrame || (!lines.empty() && frame < lines.back().frame)) {
            error = LineError(lineNumber, "bad frame", first);
            return false;
        }
        Line parsed{static_cast<int>(frame), 0};
        for (std::string_view word = NextWord(line, pos); !word.empty();
             word = NextWord(line, pos)) {
            const uint32_t bit = KeyBit(word);
            if (bit == 0) {
                error = LineError(lineNumber, "unknown key", word);
                return false;
            }
            parsed.keys |= bit;
        }
        lines.push_back(parsed);
    }
    return true;
}

uint32_t Cursor::KeysAt(const std::vector<Line>& lines, int frame) {
    // A script shorter than the place reached also forces a restart.
    if (frame < lastFrame_ || next_ > lines.size()) {
        next_ = 0;
        keys_ = 0;
    }
    lastFrame_ = frame;
    // Skipped passes are caught up here: with lines at 0, 10 and 20, going from pass 5 to 25 ends
    // on the keys of 20.
    while (next_ < lines.size() && lines[next_].frame <= frame) {
        keys_ = lines[next_].keys;
        next_++;
    }
    return keys_;
}

}  // namespace keyscript
