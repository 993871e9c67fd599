// Text: Unifont's 16-pixel glyphs in cells of 8 pixels per byte of the character's
// code page 932 form, every character of the game's texts present, one flat colour.
#include <gtest/gtest.h>

#include <set>

#include "tests/kit/kit_fixture.h"

namespace kittest {
namespace {

// Every text the game draws, and the digits of the numbers it formats.
const char* const GameTexts[] = {
    "NOW LOADING...",              // loading screen
    "ＰＲＥＳＳ　ＡＮＹ　ＫＥＹ",  // title and credits prompt
    "ＨＥＲＣＵＬＥ　ＭＯＤＥ！",  // title modes
    "　ＥＤＩＴ　ＭＯＤＥ！",      //
    "ＲＥＡＤＹ",                  // READY/GO
    "　ＧＯ！",                    //
    "ＰＡＵＳＥ",                  // pause
    "STAGE Lv",
    "SCORE",
    "HIGH SCORE",  // heads-up display
    "Ｚキー：ｼｮｯﾄ",
    "Ｘキー：ﾁｪﾝｼﾞ",
    "←・→：移動",  //
    "ＥＳＣ：終了",
    "Ａキー：停止",  //
    "RAPID  Lv",
    "ARMOR  Lv",
    "CHARGE Lv",
    "SPEED  Lv",  //
    "WEPON  Lv",
    "EQUIP : ",
    "ARMOR",
    "CONTINUE",  //
    "NORMAL",
    "BOUND1",
    "BOUND2",
    "STUPID",
    "IXION",  // shot types
    "TRAP 1",
    "TRAP 2",  //
    "ENEMY'S ATTACK",
    "GAME LEVEL",
    "EQUIPEXP",  // edit screen
    "EQUIP",
    "BOSSHP",
    "BOSSMODE",
    "STAGE",
    "RAPID Lv",  //
    "HERCULE",
    "GAME START",                                    //
    "Ｚ、Ｘで項目選択、←・→で増減、Ａでゲーム開始",  //
    "デザイナー",
    "ヌエダ１",
    "プログラマー",
    "ヌエダ２",  // credits
    "効果音",
    "ザ・ソルトリッパーズ",
    "サウンド",  //
    "bgm2,3・ヌエダ１",
    "他・碧鳴舎",
    "プランナー",                                    //
    "ＴＨＡＮＫ　ＹＯＵ　ＦＯＲ　ＰＬＡＹＩＮＧ！",  //
    "ﾀｲﾄﾙでホームキーを押すと・・・・",              //
    "ﾀｲﾄﾙでInsertキーを押すとハーキュリーモードができるぞ！",
    "0123456789",  // "%02d" and "%08d"
};

// The characters of a UTF-8 text, each as its own UTF-8 string.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

char32_t CodePoint(const std::string& c) {
    const auto* p = reinterpret_cast<const unsigned char*>(c.data());
    if (c.size() == 1) return p[0];
    if (c.size() == 2) return ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
    if (c.size() == 3) return ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
    return ((p[0] & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
}

// One byte on code page 932 (ASCII, half-width katakana): 8 pixels; two bytes: 16.
int CellWidth(const std::string& c) {
    const char32_t code = CodePoint(c);
    return code < 0x80 || (code >= 0xFF61 && code <= 0xFF9F) ? 8 : 16;
}

bool IsSpace(const std::string& c) {
    return c == " " || c == "　";
}

struct Box {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // right, bottom inclusive
    int lit = 0;
};

Box LitBox(const std::vector<uint32_t>& screen) {
    Box box;
    for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            if (screen[static_cast<size_t>(y * 640 + x)] == Black) continue;
            box.lit++;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

class Text : public KitTest {};

TEST_F(Text, EveryCharacterOfTheGamesTextsHasAGlyphInsideItsCell) {
    const int white = sdlkit::MakeColorCode(255, 255, 255);
    std::set<std::string> seen;
    for (const char* text : GameTexts) {
        for (const std::string& c : Characters(text)) {
            if (IsSpace(c) || !seen.insert(c).second) continue;
            sdlkit::EraseDrawScreen();
            ASSERT_EQ(sdlkit::DrawFontText(100, 200, c.c_str(), white, 0), 0);
            const auto screen = Screen();
            const Box box = LitBox(screen);
            EXPECT_GT(box.lit, 0) << "no glyph for " << c;
            EXPECT_GE(box.left, 100) << c;
            EXPECT_LT(box.right, 100 + CellWidth(c)) << c;
            EXPECT_GE(box.top, 200) << c;
            EXPECT_LT(box.bottom, 216) << c;
            for (uint32_t p : screen) {
                if (p != Black) {
                    ASSERT_EQ(p, White) << c << ": not antialiased, one colour only";
                }
            }
        }
    }
    EXPECT_EQ(Log().find("no glyph"), std::string::npos) << Log();
}

TEST_F(Text, EachCharacterTakesEightPixelsPerCodePageByte) {
    // A whole text looks exactly like its characters drawn one by one at those widths.
    const int cyan = sdlkit::MakeColorCode(0, 255, 255);
    for (const char* text : GameTexts) {
        sdlkit::EraseDrawScreen();
        sdlkit::DrawFontText(4, 300, text, cyan, 0);
        const auto whole = Screen();
        sdlkit::EraseDrawScreen();
        int x = 4;
        for (const std::string& c : Characters(text)) {
            sdlkit::DrawFontText(x, 300, c.c_str(), cyan, 0);
            x += CellWidth(c);
        }
        const auto pieces = Screen();
        EXPECT_TRUE(whole == pieces) << text;
    }
}

TEST_F(Text, NarrowGlyphsOfFullWidthCharactersStandInTheMiddleOfTheirCell) {
    for (const char* arrow : {"←", "→"}) {
        sdlkit::EraseDrawScreen();
        sdlkit::DrawFontText(64, 64, arrow, sdlkit::MakeColorCode(255, 255, 255), 0);
        const Box box = LitBox(Screen());
        ASSERT_GT(box.lit, 0) << arrow;
        const int leftMargin = box.left - 64;
        const int rightMargin = 64 + 15 - box.right;
        // The glyph's 8-pixel box is centred; its ink and the bold column may lean by 2.
        EXPECT_LE(std::abs(leftMargin - rightMargin), 2) << arrow;
        EXPECT_GE(leftMargin, 3) << arrow << " is drawn from the left of its 16-pixel cell";
    }
}

TEST_F(Text, HalfAndFullWidthCellsSideBySide) {
    // "Ａ" (16) then "A" (8) then "ｼ" (8) then "移" (16): the last starts at x + 32.
    const int white = sdlkit::MakeColorCode(255, 255, 255);
    sdlkit::DrawFontText(0, 0, "ＡAｼ移", white, 0);
    const auto whole = Screen();
    sdlkit::EraseDrawScreen();
    sdlkit::DrawFontText(32, 0, "移", white, 0);
    const auto last = Screen();
    for (int y = 0; y < 16; y++) {
        for (int x = 32; x < 48; x++) {
            ASSERT_EQ(whole[static_cast<size_t>(y * 640 + x)],
                      last[static_cast<size_t>(y * 640 + x)]);
        }
    }
}

TEST_F(Text, EachTextKeepsItsOwnColour) {
    sdlkit::DrawFontText(0, 0, "ＡA", sdlkit::MakeColorCode(255, 0, 0), 0);
    sdlkit::DrawFontText(0, 20, "ＡA", sdlkit::MakeColorCode(0, 255, 255), 0);
    sdlkit::DrawFontText(0, 40, "ＡA", sdlkit::MakeColorCode(0, 0, 0), 0);
    const auto screen = Screen();
    std::set<uint32_t> top, middle;
    for (int y = 0; y < 60; y++) {
        for (int x = 0; x < 24; x++) {
            const uint32_t p = screen[static_cast<size_t>(y * 640 + x)];
            if (p == Black) continue;
            ASSERT_LT(y, 36) << "black text draws black";
            (y < 16 ? top : middle).insert(p);
        }
    }
    EXPECT_EQ(top, std::set<uint32_t>{Argb(255, 0, 0)});
    EXPECT_EQ(middle, std::set<uint32_t>{Argb(0, 255, 255)});
}

TEST_F(Text, TextIsClippedAtTheScreenEdges) {
    const int white = sdlkit::MakeColorCode(255, 255, 255);
    // "AB" from x -8: only B shows, at 0.
    ASSERT_EQ(sdlkit::DrawFontText(-8, -4, "AB", white, 0), 0);
    const auto clipped = Screen();
    sdlkit::EraseDrawScreen();
    sdlkit::DrawFontText(0, -4, "B", white, 0);
    EXPECT_TRUE(clipped == Screen());
    EXPECT_EQ(sdlkit::DrawFontText(630, 470, "ＡＢＣ", white, 0), 0);
    EXPECT_EQ(sdlkit::DrawFontText(700, 500, "A", white, 0), 0);
}

TEST_F(Text, BadTextDrawsNothingOrAReplacement) {
    EXPECT_EQ(sdlkit::DrawFontText(0, 0, nullptr, 0xFFFFFF, 0), -1);
    EXPECT_EQ(sdlkit::DrawFontText(0, 0, "", 0xFFFFFF, 0), 0);
    // A broken byte sequence is drawn as something, and the text after it goes on.
    EXPECT_EQ(sdlkit::DrawFontText(0, 0, "\xE3\x81 A\xFF", 0xFFFFFF, 0), 0);
}

}  // namespace
}  // namespace kittest
