// Key scripts: the keys a scripted run holds from a pass on, as the replay driver, the
// benchmark and the autoplayer read and write them. Each line is `FRAME KEY...`: exactly
// those keys are held from pass FRAME on, until the next line; a frame alone releases
// every key; `#` starts a comment; frames never go back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/kit.h"

namespace keyscript {

// Keys a pass may hold, as bits.
enum Key : uint32_t {
    KeyLeft = 1u << 0,
    KeyRight = 1u << 1,
    KeyX = 1u << 2,
    KeyA = 1u << 3,
    KeyInsert = 1u << 4,
    KeyZ = 1u << 5,
    KeyHome = 1u << 6,
    KeyEsc = 1u << 7,
    KeyOther = 1u << 8,  // outside the game's keys: seen only as "any input"
};

struct KeyName {
    const char* name;
    uint32_t bit;
    int scanCode;  // 0: none of the game's keys
};

// Every key a script can name, in the order a script writes them.
inline constexpr KeyName KeyNames[] = {
    {"left", KeyLeft, ScanLeft}, {"right", KeyRight, ScanRight},    {"x", KeyX, ScanX},
    {"a", KeyA, ScanA},          {"insert", KeyInsert, ScanInsert}, {"z", KeyZ, ScanZ},
    {"home", KeyHome, ScanHome}, {"esc", KeyEsc, ScanEscape},       {"other", KeyOther, 0},
};

// The highest pass a script may name, and so a run's length and a traced range's end.
inline constexpr long LastFrame = 100000000;

// The bit of a key name, or 0 for a name that is no key.
uint32_t KeyBit(std::string_view name);
// Whether the keys held include the one with this scan code.
bool HoldsScanCode(uint32_t keys, int scanCode);
// The names of the keys, separated by spaces, in script order ("right z").
std::string KeyNamesOf(uint32_t keys);

struct Line {
    int frame;
    uint32_t keys;
};

// Reads a whole script; false with the line's number in error on a malformed line.
bool Parse(std::string_view text, std::vector<Line>& lines, std::string& error);

// Reads the keys of pass after pass from a parsed script, each pass costing the same
// whatever the script's length: it moves on from where the last pass left it.
class Cursor {
  public:
    // The keys the script holds in this pass. Passes come in rising order; an earlier pass
    // than the last one asked for reads the script again from its start.
    uint32_t KeysAt(const std::vector<Line>& lines, int frame);

  private:
    size_t next_ = 0;  // the first line not yet in effect
    int lastFrame_ = -1;
    uint32_t keys_ = 0;
};

}  // namespace keyscript
