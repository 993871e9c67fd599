// Text in the default font: Unifont's 16-pixel bitmap glyphs, not antialiased, one pixel
// emboldened (the font's weight 600), each character in a cell as wide as the text was on
// its code page: 8 pixels for each byte of its code page 932 form. Glyphs are cut once
// into bit masks, drawn by the kit's own loop in the text's colour.
#include <SDL_ttf.h>
#include <iconv.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/kit.h"
#include "kit/sdl/internal.h"

#ifndef CORVESSA_FONT_DIR
#define CORVESSA_FONT_DIR "/usr/share/fonts/opentype/unifont"
#endif

namespace sdlkit {

namespace {

constexpr int CellHeight = 16;
constexpr int MaxCellWidth = 16;
constexpr char32_t Replacement = 0xFFFD;

struct Glyph {
    bool drawn = false;  // false: nothing to draw (a space, or a character no font has)
    int cellWidth = 8;
    uint16_t rows[CellHeight] = {};  // bit x lights the pixel x of the row
};

struct Text {
    bool ready = false;
    TTF_Font* japanese = nullptr;  // Japanese forms of the kanji come first
    TTF_Font* unifont = nullptr;
    bool cp932Opened = false;  // the conversion is opened at the first character past ASCII
    iconv_t toCp932 = reinterpret_cast<iconv_t>(-1);
    std::vector<Glyph> glyphs;
    std::vector<int> bmp;  // code point -> index in glyphs, -1 not cut yet
    std::unordered_map<char32_t, int> beyondBmp;
};

Text text;

TTF_Font* OpenFont(const char* name) {
    const std::string path = std::string(CORVESSA_FONT_DIR) + "/" + name;
    TTF_Font* font = TTF_OpenFont(path.c_str(), CellHeight);
    if (font == nullptr) {
        detail::Log("font %s: %s", path.c_str(), TTF_GetError());
    } else {
        TTF_SetFontHinting(font, TTF_HINTING_MONO);
    }
    return font;
}

int EncodeUtf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

// The number of bytes of the character in code page 932, 0 when it has none there.
int Cp932Bytes(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return 1;  // printable ASCII is itself in code page 932
    if (!text.cp932Opened) {
        text.cp932Opened = true;
        text.toCp932 = iconv_open("CP932", "UTF-8");
        if (text.toCp932 == reinterpret_cast<iconv_t>(-1)) {
            detail::Log("no CP932 conversion: every character takes its glyph's width");
        }
    }
    if (text.toCp932 == reinterpret_cast<iconv_t>(-1)) return 0;
    char in[4];
    char out[8];
    char* inPointer = in;
    char* outPointer = out;
    size_t inLeft = static_cast<size_t>(EncodeUtf8(c, in));
    size_t outLeft = sizeof out;
    const size_t result = iconv(text.toCp932, &inPointer, &inLeft, &outPointer, &outLeft);
    iconv(text.toCp932, nullptr, nullptr, nullptr, nullptr);
    if (result == static_cast<size_t>(-1)) return 0;
    return static_cast<int>(sizeof out - outLeft);
}

TTF_Font* FontFor(char32_t c) {
    for (TTF_Font* font : {text.japanese, text.unifont}) {
        if (font != nullptr && TTF_GlyphIsProvided32(font, c) != 0) return font;
    }
    return nullptr;
}

// Cuts the character's glyph into its mask.
Glyph MakeGlyph(char32_t c) {
    Glyph glyph;
    if (c < 0x20 || c == 0x7F) {
        glyph.cellWidth = 0;  // control characters take no room
        return glyph;
    }
    TTF_Font* font = FontFor(c);
    SDL_Surface* drawn =
        font != nullptr ? TTF_RenderGlyph32_Solid(font, c, SDL_Color{255, 255, 255, 255}) : nullptr;
    const int glyphWidth = drawn != nullptr ? std::min(drawn->w, MaxCellWidth) : 8;
    const int bytes = Cp932Bytes(c);
    glyph.cellWidth = bytes > 0 ? std::min(8 * bytes, MaxCellWidth) : (glyphWidth > 8 ? 16 : 8);
    if (drawn == nullptr) {
        detail::Log("DrawFontText: no glyph for U+%04X", static_cast<unsigned>(c));
        return glyph;
    }

    // A glyph narrower than its cell (Unifont's arrows) stands in the middle of it.
    const int left = std::max(0, (glyph.cellWidth - glyphWidth) / 2);
    SDL_LockSurface(drawn);
    for (int y = 0; y < std::min(drawn->h, CellHeight); y++) {
        const uint8_t* row = static_cast<const uint8_t*>(drawn->pixels) + y * drawn->pitch;
        bool previous = false;
        for (int x = 0; x < glyph.cellWidth; x++) {
            const int from = x - left;
            const bool on = from >= 0 && from < glyphWidth && row[from] != 0;
            // Weight 600: each pixel also lights the one to its right, within the cell.
            if (on || previous) {
                glyph.rows[y] = static_cast<uint16_t>(glyph.rows[y] | (1u << x));
                glyph.drawn = true;
            }
            previous = on;
        }
    }
    SDL_UnlockSurface(drawn);
    SDL_FreeSurface(drawn);
    return glyph;
}

const Glyph& GlyphFor(char32_t c) {
    int* index = nullptr;
    if (c < 0x10000) {
        index = &text.bmp[c];
    } else {
        index = &text.beyondBmp.try_emplace(c, -1).first->second;
    }
    if (*index < 0) {
        const Glyph glyph = MakeGlyph(c);
        *index = static_cast<int>(text.glyphs.size());
        text.glyphs.push_back(glyph);
    }
    return text.glyphs[static_cast<size_t>(*index)];
}

// The next character of a UTF-8 text; a malformed byte reads as U+FFFD.
char32_t NextCharacter(const unsigned char*& p) {
    const unsigned char lead = *p++;
    if (lead < 0x80) return lead;
    int more = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0) {
        more = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3;
        c = lead & 0x07;
    } else {
        return Replacement;
    }
    for (int i = 0; i < more; i++) {
        if ((*p & 0xC0) != 0x80) return Replacement;
        c = (c << 6) | (*p++ & 0x3F);
    }
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return Replacement;
    return c;
}

}  // namespace

namespace detail {

void StartText() {
    text = Text{};
    if (TTF_Init() != 0) {
        Log("no fonts: %s", TTF_GetError());
        return;
    }
    text.japanese = OpenFont("unifont_jp.otf");
    text.unifont = OpenFont("unifont.otf");
    text.bmp.assign(0x10000, -1);
    text.ready = text.japanese != nullptr || text.unifont != nullptr;
}

void StopText() {
    if (text.japanese != nullptr) TTF_CloseFont(text.japanese);
    if (text.unifont != nullptr) TTF_CloseFont(text.unifont);
    if (text.toCp932 != reinterpret_cast<iconv_t>(-1)) iconv_close(text.toCp932);
    if (TTF_WasInit() != 0) TTF_Quit();
    text = Text{};
}

}  // namespace detail

namespace {

// One glyph's lit pixels in the colour, clipped to the screen.
void DrawGlyph(SDL_Surface* screen, const Glyph& glyph, int x, int y, uint32_t colour) {
    const int first = std::max(0, -x);
    const int last = std::min(glyph.cellWidth, screen->w - x);  // one past
    if (first >= last) return;
    // The cell's columns on the screen, as bits of a row.
    const unsigned within = ((1u << last) - 1) & ~((1u << first) - 1);
    for (int row = std::max(0, -y); row < CellHeight && y + row < screen->h; row++) {
        unsigned bits = glyph.rows[row] & within;
        if (bits == 0) continue;
        auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(screen->pixels) +
                                               (y + row) * screen->pitch) +
                   x;
        // Only the lit pixels, lowest first.
        for (; bits != 0; bits &= bits - 1) to[__builtin_ctz(bits)] = colour;
    }
}

}  // namespace

int DrawFontText(int x, int y, const char* string, int color, int /*edgeColor*/) {
    SDL_Surface* screen = detail::DrawTarget();
    if (!detail::Started() || screen == nullptr || string == nullptr || !text.ready) return -1;
    const detail::Shade shade = detail::CurrentShade();
    // The white glyph scaled by the colour, then by the shade, as SDL would modulate it.
    const uint32_t colour =
        0xFF000000u | (static_cast<uint32_t>(detail::Scale(ColorRed(color), shade.red)) << 16) |
        (static_cast<uint32_t>(detail::Scale(ColorGreen(color), shade.green)) << 8) |
        detail::Scale(ColorBlue(color), shade.blue);
    int penX = x;
    const auto* p = reinterpret_cast<const unsigned char*>(string);
    while (*p != 0) {
        const Glyph& glyph = GlyphFor(NextCharacter(p));
        if (glyph.drawn) DrawGlyph(screen, glyph, penX, y, colour);
        penX += glyph.cellWidth;
    }
    detail::FinishDrawing();
    return 0;
}

}  // namespace sdlkit
