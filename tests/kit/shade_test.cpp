// The draw shade: full until first set, kept across frames, clamped, and scaling every
// graph and text by floor(channel * shade / 255).
#include <gtest/gtest.h>

#include "tests/kit/kit_fixture.h"

namespace kittest {
namespace {

// Every test here starts and shuts down the kit through KitTest, with the back screen selected for
// drawing.
class Shade : public KitTest {};

// Integer division of values that are not negative is the floor: 50 * 200 = 10000, and 10000 / 255
// gives 39.
int Scaled(int c, int by) {
    return c * by / 255;
}

TEST_F(Shade, FullBeforeTheFirstCall) {
    const int white = SolidGraph("white.png", 1, 1, White);
    sdlkit::BlitGraph(0, 0, white, 0);
    EXPECT_EQ(Pixel(0, 0), White);
}

TEST_F(Shade, ScalesEveryKindOfBlitAndText) {
    const int colour = SolidGraph("colour.png", 16, 16, Argb(200, 100, 50));
    const int r = 128, g = 64, b = 200;
    sdlkit::SetDrawShade(r, g, b);
    const uint32_t expected = Argb(Scaled(200, r), Scaled(100, g), Scaled(50, b));
    // Holds the helper to numbers worked by hand, so that a slip in Scaled cannot pass as the
    // expected colour.
    ASSERT_EQ(expected, Argb(100, 25, 39));

    sdlkit::BlitGraph(0, 0, colour, 0);
    sdlkit::BlitGraph(20, 0, colour, 1);
    sdlkit::BlitGraphStretched(40, 0, 80, 8, colour, 0);
    sdlkit::BlitGraphStretched(90, 0, 100, 30, colour, 1);
    sdlkit::DrawFontText(0, 40, "Ａ", sdlkit::MakeColorCode(200, 100, 50), 0);
    // One copy of the screen serves all the checks, indexed as y * 640 + x: 5 * 640 + 25 is (25,
    // 5), inside the picture drawn at (20, 0).
    const auto screen = Screen();
    EXPECT_EQ(screen[5 * 640 + 5], expected) << "opaque";
    EXPECT_EQ(screen[5 * 640 + 25], expected) << "transparent";
    EXPECT_EQ(screen[4 * 640 + 60], expected) << "stretched";
    EXPECT_EQ(screen[20 * 640 + 95], expected) << "stretched, transparent";
    // Counts the pixels of the glyph, since the loop below would pass over a blank area without a
    // single check.
    int lit = 0;
    for (int y = 40; y < 56; y++) {
        for (int x = 0; x < 16; x++) {
            const uint32_t p = screen[static_cast<size_t>(y * 640 + x)];
            if (p == Black) continue;
            lit++;
            EXPECT_EQ(p, expected) << "text";
        }
    }
    EXPECT_GT(lit, 0);
}

TEST_F(Shade, StaysInEffectAcrossFramesUntilTheNextCall) {
    const int white = SolidGraph("white.png", 1, 1, White);
    sdlkit::SetDrawShade(128, 64, 255);
    for (int frame = 0; frame < 3; frame++) {
        sdlkit::EraseDrawScreen();
        sdlkit::BlitGraph(0, 0, white, 1);
        EXPECT_EQ(Pixel(0, 0), Argb(128, 64, 255)) << "frame " << frame;
        sdlkit::PresentBackScreen();
        sdlkit::PumpWindowMessages();
    }
    sdlkit::SetDrawShade(255, 255, 255);
    sdlkit::EraseDrawScreen();
    sdlkit::BlitGraph(0, 0, white, 1);
    EXPECT_EQ(Pixel(0, 0), White);
}

TEST_F(Shade, ValuesAreClampedToTheChannelRange) {
    // On white the result is the clamped shade itself, 255 * s / 255 = s, so 300, -5, 128 must
    // read back as 255, 0, 128.
    const int white = SolidGraph("white.png", 1, 1, White);
    struct Case {
        int r, g, b;
        uint32_t expected;
    } cases[] = {
        {300, -5, 128, Argb(255, 0, 128)},
        {-1000, 256, 1000, Argb(0, 255, 255)},
        {0, 0, 0, Black},
    };
    for (const Case& c : cases) {
        sdlkit::SetDrawShade(c.r, c.g, c.b);
        sdlkit::EraseDrawScreen();
        sdlkit::BlitGraph(0, 0, white, 0);
        EXPECT_EQ(Pixel(0, 0), c.expected) << c.r << "," << c.g << "," << c.b;
    }
}

TEST_F(Shade, DarkenedPictureStillCoversWhatIsUnderIt) {
    // The shade scales colour, it does not make a transparent blit see-through.
    const int white = SolidGraph("white.png", 2, 1, White);
    const int grey = SolidGraph("grey.png", 1, 1, Argb(100, 100, 100));
    sdlkit::BlitGraph(0, 0, white, 0);
    sdlkit::SetDrawShade(0, 0, 0);
    // Blit type 1 leaves out black pixels. The grey becomes black only through the shade, so it
    // must still be drawn; testing for black after shading would let the white show at (0, 0).
    sdlkit::BlitGraph(0, 0, grey, 1);
    EXPECT_EQ(Pixel(0, 0), Black);
    // This pixel lies beside the 1x1 grey picture, and keeps the white drawn before the shade
    // changed.
    EXPECT_EQ(Pixel(1, 0), White);
}

}  // namespace
}  // namespace kittest
