// The key script as the replay driver, the benchmark and the autoplayer read it: one
// parser, one table of key names, and a cursor that reads pass after pass.
#include "kit/script/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using keyscript::Line;

TEST(KeyScript, ParsesOrNamesTheBadLine) {
    struct Case {
        const char* text;
        std::vector<Line> lines;  // when it parses
        const char* error;        // else: the start of the message
    } cases[] = {
        {"", {}, nullptr},
        {"\n\n# nothing\n", {}, nullptr},
        {"1\n4 home\n", {{1, 0}, {4, keyscript::KeyHome}}, nullptr},
        // The last line needs no newline; tabs and carriage returns are spaces.
        {"3 z left", {{3, keyscript::KeyZ | keyscript::KeyLeft}}, nullptr},
        {"2\tx\r\n5 other # why\n", {{2, keyscript::KeyX}, {5, keyscript::KeyOther}}, nullptr},
        {"7 7\n", {}, "line 1: unknown key '7'"},
        {"1 z\n# a comment\n7 jump\n", {}, "line 3: unknown key 'jump'"},
        {"100000000 esc\n", {{100000000, keyscript::KeyEsc}}, nullptr},
        {"100000001 esc\n", {}, "line 1: bad frame '100000001'"},
        {"99999999999999999999\n", {}, "line 1: bad frame"},
        {"-1\n", {}, "line 1: bad frame '-1'"},
        {"5z\n", {}, "line 1: bad frame '5z'"},
        {"5\n4\n", {}, "line 2: bad frame '4'"},
    };
    for (const Case& c : cases) {
        std::vector<Line> lines;
        std::string error;
        const bool ok = keyscript::Parse(c.text, lines, error);
        if (c.error == nullptr) {
            ASSERT_TRUE(ok) << c.text << ": " << error;
            ASSERT_EQ(lines.size(), c.lines.size()) << c.text;
            for (size_t i = 0; i < lines.size(); i++) {
                EXPECT_EQ(lines[i].frame, c.lines[i].frame) << c.text;
                EXPECT_EQ(lines[i].keys, c.lines[i].keys) << c.text;
            }
        } else {
            EXPECT_FALSE(ok) << c.text;
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << ": " << error;
        }
    }
}

TEST(KeyScript, NamesAndScanCodesComeFromOneTable) {
    for (const keyscript::KeyName& k : keyscript::KeyNames) {
        EXPECT_EQ(keyscript::KeyBit(k.name), k.bit);
        EXPECT_EQ(keyscript::KeyNamesOf(k.bit), k.name);
        if (k.scanCode != 0) {
            EXPECT_TRUE(keyscript::HoldsScanCode(k.bit, k.scanCode)) << k.name;
            EXPECT_FALSE(keyscript::HoldsScanCode(~k.bit, k.scanCode)) << k.name;
        }
    }
    EXPECT_EQ(keyscript::KeyBit("jump"), 0u);
    EXPECT_EQ(keyscript::KeyNamesOf(keyscript::KeyZ | keyscript::KeyRight), "right z");
    EXPECT_FALSE(keyscript::HoldsScanCode(~0u, ScanKanji));  // no script key is Kanji
}

// The cursor gives what the whole script says at each pass, also when passes skip lines,
// stand still or go back to an earlier pass (the benchmark replays a script game after game).
TEST(KeyScript, CursorReadsWhatTheScriptHolds) {
    std::vector<Line> lines;
    std::string error;
    ASSERT_TRUE(keyscript::Parse("3 z\n3 left\n5 x\n9\n12 a\n", lines, error)) << error;
    auto whole = [&lines](int frame) {
        uint32_t keys = 0;
        for (const Line& line : lines) {
            if (line.frame <= frame) keys = line.keys;
        }
        return keys;
    };
    keyscript::Cursor cursor;
    const int passes[] = {0, 1, 3, 3, 4, 8, 12, 40, 2, 5, 6, 6, 11, 0, 13};
    for (int pass : passes) EXPECT_EQ(cursor.KeysAt(lines, pass), whole(pass)) << pass;
    keyscript::Cursor empty;
    EXPECT_EQ(empty.KeysAt({}, 5), 0u);
}

}  // namespace
