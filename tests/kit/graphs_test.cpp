// Loading pictures and tile sheets, and drawing them: keyed and opaque, alpha files,
// stretching and clipping, and loads that fail.
#include <gtest/gtest.h>

#include <array>
#include <chrono>

#include "tests/kit/kit_fixture.h"

namespace kittest {
namespace {

// Writes small pictures of known colours to disk, loads them through sdlkit and compares the
// pixels read back after blitting them to the 640 by 480 screen. The last argument of a blit is 1
// to leave out black and blend alpha, 0 to copy the pixels as they are. Where a test uses an alpha
// file, named like the picture with _a before the extension, it writes that file before loading
// the picture. Tests that expect black without erasing first rely on the fixture starting them
// with a black screen.
class Graphs : public KitTest {};

// Red, green, blue, black in a row.
void WriteFourColours(const std::string& path) {
    // The colour depends on x alone because the picture is one row high; the table has four
    // entries, so the width must stay at 4.
    WritePicture(path, 4, 1, [](int x, int) {
        const uint32_t colours[] = {Argb(255, 0, 0), Argb(0, 255, 0), Argb(0, 0, 255), Black};
        return colours[x];
    });
}

TEST_F(Graphs, TransparentBlitSkipsPureBlackAndOpaqueBlitCopiesIt) {
    // Wider than the four-colour graph and two rows high, so keyed black shows up as white and
    // column 4 stays visible beyond the blits.
    const int white = SolidGraph("white.png", 8, 2, White);
    WriteFourColours("four.png");
    const int four = sdlkit::LoadPictureFile("four.png");
    ASSERT_GT(four, 0);

    ASSERT_EQ(sdlkit::BlitGraph(0, 0, white, 0), 0);
    ASSERT_EQ(sdlkit::BlitGraph(0, 0, four, 1), 0);
    ASSERT_EQ(sdlkit::BlitGraph(0, 1, four, 0), 0);
    // The screen is one flat array of 640 pixels per row, so index 640 + x is row 1, where the
    // opaque blit went.
    const auto screen = Screen();
    const uint32_t keyed[] = {Argb(255, 0, 0), Argb(0, 255, 0), Argb(0, 0, 255), White};
    const uint32_t copied[] = {Argb(255, 0, 0), Argb(0, 255, 0), Argb(0, 0, 255), Black};
    for (int x = 0; x < 4; x++) {
        EXPECT_EQ(screen[static_cast<size_t>(x)], keyed[x]) << "keyed, x " << x;
        EXPECT_EQ(screen[static_cast<size_t>(640 + x)], copied[x]) << "opaque, x " << x;
    }
    EXPECT_EQ(screen[4], White);  // the rest of the white graph is untouched
}

TEST_F(Graphs, NearBlackIsNotTransparent) {
    const int white = SolidGraph("white.png", 2, 1, White);
    // One step of blue away from black. If the key had any tolerance, the white underneath would
    // show at this pixel.
    const int nearBlack = SolidGraph("near.png", 1, 1, Argb(0, 0, 1));
    sdlkit::BlitGraph(0, 0, white, 0);
    sdlkit::BlitGraph(0, 0, nearBlack, 1);
    EXPECT_EQ(Pixel(0, 0), Argb(0, 0, 1));
}

TEST_F(Graphs, OpaqueCopyLeavesNoHolesWhenBlendedOver) {
    // Black copied opaque must be real black, so that a later blend over it stays black.
    WriteFourColours("four.png");
    const int four = sdlkit::LoadPictureFile("four.png");
    WriteSolid("half.png", 1, 1, Argb(255, 255, 255));
    // A grey level in the alpha file is the opacity: 128 of 255 puts white at about half strength
    // over black, hence the red near 128 below.
    WriteSolid("half_a.png", 1, 1, Argb(128, 128, 128));
    const int half = sdlkit::LoadPictureFile("half.png");
    sdlkit::BlitGraph(0, 0, four, 0);
    EXPECT_EQ(Pixel(3, 0), Black);
    sdlkit::BlitGraph(3, 0, half, 1);
    const uint32_t blended = Pixel(3, 0);
    // The top byte is alpha. Had the opaque copy left the black pixel with alpha 0, blending at
    // 128 over it would give about 128 here, far below 0xFA.
    EXPECT_GE(blended >> 24, 0xFAu);  // the blend rounds, but leaves no hole
    EXPECT_NEAR(Red(blended), 128, 2);
}

TEST_F(Graphs, AlphaFileBlendsTransparentBlitsOnly) {
    WriteSolid("red.png", 4, 1, Argb(255, 0, 0));
    // One opacity per column, from invisible to solid. Red over white keeps red at 255 and lowers
    // green and blue to 255 minus the level, so level 64 gives about 191.
    const int levels[] = {0, 64, 128, 255};
    WritePicture("red_a.png", 4, 1,
                 [&](int x, int) { return Argb(levels[x], levels[x], levels[x]); });
    const int white = SolidGraph("white.png", 4, 2, White);
    const int red = sdlkit::LoadPictureFile("red.png");
    ASSERT_GT(red, 0);
    sdlkit::BlitGraph(0, 0, white, 0);
    sdlkit::BlitGraph(0, 0, red, 1);
    sdlkit::BlitGraph(0, 1, red, 0);
    const auto screen = Screen();
    for (int x = 0; x < 4; x++) {
        const uint32_t p = screen[static_cast<size_t>(x)];
        EXPECT_NEAR(Red(p), 255, 2) << x;  // the renderer's blend rounds a little
        EXPECT_NEAR(Green(p), 255 - levels[x], 2) << x;
        EXPECT_NEAR(Blue(p), 255 - levels[x], 2) << x;
        // Column 0 has alpha 0, yet the opaque blit must still copy its red: the flag turns off
        // blending as well as the black key.
        EXPECT_EQ(screen[static_cast<size_t>(640 + x)], Argb(255, 0, 0)) << "opaque " << x;
    }
    EXPECT_EQ(screen[0], White);            // alpha 0: nothing drawn
    EXPECT_EQ(screen[3], Argb(255, 0, 0));  // alpha 255: the colour itself
}

TEST_F(Graphs, PictureWithItsOwnAlphaChannelBlends) {
    // The fourth argument is alpha. No alpha file is written here, so the blend can only come from
    // the picture itself: blue at 128 over white leaves red at 255 - 128 = 127.
    WriteSolid("glass.png", 1, 1, Argb(0, 0, 255, 128));
    const int white = SolidGraph("white.png", 1, 1, White);
    const int glass = sdlkit::LoadPictureFile("glass.png");
    sdlkit::BlitGraph(0, 0, white, 0);
    sdlkit::BlitGraph(0, 0, glass, 1);
    const uint32_t p = Pixel(0, 0);
    EXPECT_NEAR(Red(p), 127, 2);
    EXPECT_NEAR(Blue(p), 255, 2);
}

TEST_F(Graphs, AlphaFileOfAnotherSizeIsIgnoredAndLogged) {
    WriteSolid("red.png", 2, 2, Argb(255, 0, 0));
    // One column wider than the picture. Black means opacity 0, so if any of it were applied,
    // white would show through the red.
    WriteSolid("red_a.png", 3, 2, Black);  // would make it invisible
    const int white = SolidGraph("white.png", 2, 2, White);
    const int red = sdlkit::LoadPictureFile("red.png");
    ASSERT_GT(red, 0);
    sdlkit::BlitGraph(0, 0, white, 0);
    sdlkit::BlitGraph(0, 0, red, 1);
    EXPECT_EQ(Pixel(0, 0), Argb(255, 0, 0));
    EXPECT_EQ(Pixel(1, 1), Argb(255, 0, 0));
    EXPECT_NE(Log().find("red_a.png"), std::string::npos) << Log();
}

TEST_F(Graphs, TileSheetAlsoTakesItsAlphaFile) {
    WriteSolid("sheet.png", 4, 1, Argb(255, 0, 0));
    // The left two columns are invisible and the right two solid, so the cut must apply to alpha
    // and colour alike: tile 0 draws nothing and tile 1 draws plain red.
    WritePicture("sheet_a.png", 4, 1, [](int x, int) { return x < 2 ? Black : White; });
    const int white = SolidGraph("white.png", 4, 1, White);
    int tiles[2] = {};
    ASSERT_EQ(sdlkit::LoadTileSheet("sheet.png", 2, 2, 1, 2, 1, tiles), 0);
    sdlkit::BlitGraph(0, 0, white, 0);
    sdlkit::BlitGraph(0, 0, tiles[0], 1);
    sdlkit::BlitGraph(2, 0, tiles[1], 1);
    EXPECT_EQ(Pixel(0, 0), White);
    EXPECT_EQ(Pixel(1, 0), White);
    EXPECT_EQ(Pixel(2, 0), Argb(255, 0, 0));
    EXPECT_EQ(Pixel(3, 0), Argb(255, 0, 0));
}

TEST_F(Graphs, BlitsAreClippedToTheScreen) {
    const int square = SolidGraph("sq.png", 4, 4, Argb(0, 255, 0));
    // The expected count is the overlap of the 4 x 4 square with the screen. At (100, 477) rows
    // 477 to 479 remain, so 4 x 3 = 12; at (-3, 100) one column remains, so 1 x 4 = 4.
    struct Case {
        int x, y;
        int lit;  // pixels on screen
    } cases[] = {
        {-2, -2, 4}, {638, 478, 4}, {-3, 100, 4}, {100, 477, 12}, {640, 0, 0}, {0, -4, 0},
    };
    for (const Case& c : cases) {
        // Pixels left over from the previous case would otherwise be counted.
        sdlkit::EraseDrawScreen();
        // A blit that lies wholly off the screen still returns 0; being clipped away is no
        // failure.
        EXPECT_EQ(sdlkit::BlitGraph(c.x, c.y, square, 0), 0);
        int lit = 0;
        const auto screen = Screen();
        for (int y = 0; y < 480; y++) {
            for (int x = 0; x < 640; x++) {
                const bool inside = x >= c.x && x < c.x + 4 && y >= c.y && y < c.y + 4;
                const uint32_t p = screen[static_cast<size_t>(y * 640 + x)];
                // Counts over the whole screen, so it also catches stray pixels, such as columns
                // past 639 wrapping onto the next row. The check on inside pixels alone would miss
                // those.
                if (p != Black) lit++;
                if (inside) {
                    EXPECT_EQ(p, Argb(0, 255, 0)) << c.x << "," << c.y;
                }
            }
        }
        EXPECT_EQ(lit, c.lit) << c.x << "," << c.y;
    }
}

TEST_F(Graphs, StretchedBlitFillsX1ToBeforeX2) {
    // 2 x 2 quadrants: red green / blue white.
    WritePicture("quad.png", 2, 2, [](int x, int y) {
        const uint32_t colours[] = {Argb(255, 0, 0), Argb(0, 255, 0), Argb(0, 0, 255), White};
        return colours[y * 2 + x];
    });
    const int quad = sdlkit::LoadPictureFile("quad.png");
    // The corners span 4 x 8 pixels, so each source pixel becomes a block 2 wide and 4 high.
    ASSERT_EQ(sdlkit::BlitGraphStretched(10, 20, 14, 28, quad, 0), 0);
    const auto screen = Screen();
    // The scan reaches two pixels before the target and three past its end, so an off-by-one at x2
    // or y2 hits a pixel that must be black.
    for (int y = 18; y < 31; y++) {
        for (int x = 8; x < 17; x++) {
            uint32_t expected = Black;
            if (x >= 10 && x < 14 && y >= 20 && y < 28) {
                // Maps a screen pixel back to its source pixel: (13, 25) gives qx = 3 / 2 = 1 and
                // qy = 5 / 4 = 1, entry 3, white.
                const int qx = (x - 10) / 2;
                const int qy = (y - 20) / 4;
                const uint32_t colours[] = {Argb(255, 0, 0), Argb(0, 255, 0), Argb(0, 0, 255),
                                            White};
                expected = colours[qy * 2 + qx];
            }
            EXPECT_EQ(screen[static_cast<size_t>(y * 640 + x)], expected) << x << "," << y;
        }
    }
}

TEST_F(Graphs, StretchedBlitKeysBlackAndClips) {
    WriteFourColours("four.png");
    const int four = sdlkit::LoadPictureFile("four.png");
    const int white = SolidGraph("white.png", 640, 480, White);
    sdlkit::BlitGraph(0, 0, white, 0);
    // 4 x 1 onto x -8 .. 8: each source pixel four wide, half of them off screen.
    ASSERT_EQ(sdlkit::BlitGraphStretched(-8, 0, 8, 2, four, 1), 0);
    // Red covers x -8 to -5 and green -4 to -1, so blue is the first colour on screen. Clipping
    // must shift the source to match, not start it again at red or squeeze it into the visible
    // part.
    EXPECT_EQ(Pixel(0, 0), Argb(0, 0, 255));
    EXPECT_EQ(Pixel(3, 1), Argb(0, 0, 255));
    EXPECT_EQ(Pixel(4, 0), White);  // black keyed out
    // x2 = 8 and y2 = 2 are already outside the target, so this pixel and the one at (0, 2) keep
    // the background.
    EXPECT_EQ(Pixel(8, 0), White);
    EXPECT_EQ(Pixel(0, 2), White);
}

TEST_F(Graphs, StretchedBlitOntoAnEmptyRangeDrawsNothing) {
    const int square = SolidGraph("sq.png", 4, 4, White);
    // Zero width, zero height, then x2 left of x1: a reversed range must not come out as a
    // mirrored picture. Only the screen is checked, not the return value.
    for (const auto& r :
         {std::array{10, 10, 10, 20}, std::array{10, 10, 20, 10}, std::array{20, 20, 10, 30}}) {
        sdlkit::BlitGraphStretched(r[0], r[1], r[2], r[3], square, 0);
    }
    for (uint32_t p : Screen()) ASSERT_EQ(p, Black);
}

TEST_F(Graphs, TileSheetIsCutRowByRowFromTheLeft) {
    // Three tiles per row, two rows, five tiles; each tile 2 x 3 of its own colour.
    auto colour = [](int tile) { return Argb(40 * (tile + 1), 255 - 30 * tile, tile * 17); };
    // Integer division turns a pixel into its tile number: (5, 4) gives 1 * 3 + 2 = 5, the sixth
    // cell, which is painted but not asked for.
    WritePicture("sheet.png", 6, 6, [&](int x, int y) { return colour((y / 3) * 3 + x / 2); });
    // The last entry is a marker beyond the five requested tiles, to show a write past the count.
    int tiles[6] = {0, 0, 0, 0, 0, 777};
    ASSERT_EQ(sdlkit::LoadTileSheet("sheet.png", 5, 3, 2, 2, 3, tiles), 0);
    EXPECT_EQ(tiles[5], 777);  // only tileCount handles written
    for (int k = 0; k < 5; k++) {
        ASSERT_NE(tiles[k], 0);
        ASSERT_NE(tiles[k], -1);
        sdlkit::EraseDrawScreen();
        ASSERT_EQ(sdlkit::BlitGraph(100, 100, tiles[k], 0), 0);
        // This and the next check take opposite corners of the tile; the two after them look just
        // past its right and bottom edges, where a tile cut too large would show its neighbour.
        EXPECT_EQ(Pixel(100, 100), colour(k)) << "tile " << k;
        EXPECT_EQ(Pixel(101, 102), colour(k)) << "tile " << k;
        EXPECT_EQ(Pixel(102, 100), Black) << "tile " << k << " is 2 wide";
        EXPECT_EQ(Pixel(100, 103), Black) << "tile " << k << " is 3 high";
    }
    for (int a = 0; a < 5; a++) {
        for (int b = a + 1; b < 5; b++) EXPECT_NE(tiles[a], tiles[b]);
    }
}

TEST_F(Graphs, FailedTileSheetLeavesTheHandlesUntouched) {
    WriteSolid("small.png", 5, 16, White);
    WriteBytes("empty.png", "");
    WriteBytes("junk.png", "this is not a picture at all, just some bytes");
    struct Case {
        const char* file;
        int count, perRow, rows, w, h;
    } cases[] = {
        {"missing.png", 3, 3, 1, 2, 16},  // no such file
        {"empty.png", 3, 3, 1, 2, 16},    // zero length
        {"junk.png", 3, 3, 1, 2, 16},     // not a picture
        {"small.png", 3, 3, 1, 2, 16},    // 5 wide, three tiles need 6
        {"small.png", 1, 1, 1, 2, 17},    // too short
        {"small.png", 4, 2, 1, 2, 16},    // more tiles than the grid holds
        {"small.png", 0, 1, 1, 2, 16},    // no tiles
        {"small.png", 1, 1, 1, 0, 16},    // empty tiles
        {"small.png", 1, 0, 1, 2, 16},
    };
    for (const Case& c : cases) {
        // Distinct values, so a load that fails after filling in some handles is caught.
        int tiles[4] = {11, 22, 33, 44};
        EXPECT_EQ(sdlkit::LoadTileSheet(c.file, c.count, c.perRow, c.rows, c.w, c.h, tiles), -1)
            << c.file << " " << c.count;
        EXPECT_EQ(tiles[0], 11);
        EXPECT_EQ(tiles[1], 22);
        EXPECT_EQ(tiles[2], 33);
        EXPECT_EQ(tiles[3], 44);
    }
    // The same sheet and a tile that fits, so the null array is the only reason to fail.
    EXPECT_EQ(sdlkit::LoadTileSheet("small.png", 1, 1, 1, 2, 16, nullptr), -1);
}

TEST_F(Graphs, PictureThatCannotBeReadGivesMinusOneAndIsLogged) {
    WriteBytes("empty.png", "");
    WriteBytes("junk.jpg", std::string(300, '\x5a'));
    std::string truncated;
    {
        WriteSolid("whole.png", 64, 64, Argb(1, 2, 3));
        std::ifstream in("whole.png", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // Keeps the beginning of a real picture file and drops the rest, so the load has to fail
        // on missing data rather than on an unknown format.
        truncated = bytes.str().substr(0, 40);
    }
    WriteBytes("cut.png", truncated);
    // A directory exists under this name, so a check for existence alone would let it through.
    std::filesystem::create_directory("folder.png");
    for (const char* name : {"missing.png", "empty.png", "junk.jpg", "cut.png", "folder.png"}) {
        EXPECT_EQ(sdlkit::LoadPictureFile(name), -1) << name;
        // The names differ from one another, so an earlier failure's log entry can't satisfy a
        // later check.
        EXPECT_NE(Log().find(name), std::string::npos) << name << " not in the log:\n" << Log();
    }
    EXPECT_EQ(sdlkit::LoadPictureFile(nullptr), -1);
}

TEST_F(Graphs, ContentDecidesTheFormatNotTheName) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    // The surface is ARGB8888, the same layout as Argb, so the value can be used directly as the
    // fill pixel.
    SDL_FillRect(s, nullptr, Argb(10, 200, 30));
    ASSERT_EQ(SDL_SaveBMP(s, "really_a_bmp.png"), 0);
    SDL_FreeSurface(s);
    const int graph = sdlkit::LoadPictureFile("really_a_bmp.png");
    ASSERT_GT(graph, 0);
    sdlkit::BlitGraph(0, 0, graph, 0);
    EXPECT_EQ(Pixel(1, 1), Argb(10, 200, 30));
}

TEST_F(Graphs, LoadingAFileAgainGivesANewHandleToTheSamePicture) {
    WriteSolid("bg.png", 2, 2, Argb(9, 9, 9));
    const int first = sdlkit::LoadPictureFile("bg.png");
    const int second = sdlkit::LoadPictureFile("bg.png");
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_NE(first, second);
    // A file rewritten since is read afresh.
    WriteSolid("bg.png", 2, 2, Argb(200, 9, 9));
    // Two quick writes can end up with the same timestamp, and the size may not change either.
    // Moving the time forward makes the rewrite visible to a loader that compares file times.
    std::filesystem::last_write_time(
        "bg.png", std::filesystem::last_write_time("bg.png") + std::chrono::seconds(2));
    const int third = sdlkit::LoadPictureFile("bg.png");
    // Drawn after the third load on purpose: the older handle must keep the old picture although
    // the file has changed.
    sdlkit::BlitGraph(0, 0, first, 0);
    sdlkit::BlitGraph(2, 0, third, 0);
    EXPECT_EQ(Pixel(0, 0), Argb(9, 9, 9));
    EXPECT_EQ(Pixel(2, 0), Argb(200, 9, 9));
}

TEST_F(Graphs, HandlesThatNameNoGraphDoNothing) {
    const int white = SolidGraph("white.png", 640, 480, White);
    int tiles[1] = {};
    WriteSolid("sheet.png", 2, 2, White);
    ASSERT_EQ(sdlkit::LoadTileSheet("sheet.png", 1, 1, 1, 2, 2, tiles), 0);
    // Higher than both handles given out in this test, so it names neither graph.
    const int never = std::max(white, tiles[0]) + 1000;
    for (int handle : {0, -1, never, -2, 0x01000000}) {
        EXPECT_EQ(sdlkit::BlitGraph(0, 0, handle, 0), -1) << handle;
        EXPECT_EQ(sdlkit::BlitGraph(0, 0, handle, 1), -1) << handle;
        EXPECT_EQ(sdlkit::BlitGraphStretched(0, 0, 640, 480, handle, 0), -1) << handle;
    }
    // Both loaded graphs are white and were not drawn, so a bad handle that resolved to either of
    // them would leave white pixels.
    for (uint32_t p : Screen()) ASSERT_EQ(p, Black);
}

TEST_F(Graphs, DeletedGraphNamesNothingAndOthersOfTheSamePictureStay) {
    WriteSolid("bg.png", 2, 2, Argb(50, 60, 70));
    const int first = sdlkit::LoadPictureFile("bg.png");
    const int second = sdlkit::LoadPictureFile("bg.png");  // shares the first's picture
    // Deleting one handle must not free the picture while the second handle still uses it.
    ASSERT_EQ(sdlkit::DeleteGraph(first), 0);
    EXPECT_EQ(sdlkit::BlitGraph(0, 0, first, 0), -1);
    EXPECT_EQ(sdlkit::DeleteGraph(first), -1) << "a second delete does nothing";
    EXPECT_EQ(Pixel(0, 0), Black);
    EXPECT_EQ(sdlkit::BlitGraph(0, 0, second, 0), 0);
    EXPECT_EQ(Pixel(0, 0), Argb(50, 60, 70));
    ASSERT_EQ(sdlkit::DeleteGraph(second), 0);
    // Loaded again once every graph of it has gone: a new handle that draws.
    const int third = sdlkit::LoadPictureFile("bg.png");
    // Handles are not reused: a caller still holding a deleted one must not end up drawing the new
    // graph.
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    sdlkit::EraseDrawScreen();
    EXPECT_EQ(sdlkit::BlitGraph(1, 1, third, 1), 0);
    // The far corner of the 2 x 2 graph drawn at (1, 1).
    EXPECT_EQ(Pixel(2, 2), Argb(50, 60, 70));
    for (int handle : {0, -1, third + 100}) EXPECT_EQ(sdlkit::DeleteGraph(handle), -1);
}

TEST_F(Graphs, ReplacingABackgroundManyTimesKeepsDrawing) {
    // The game frees each full-screen image that the next one replaces.
    WriteSolid("a.png", 640, 480, Argb(1, 1, 1));
    WriteSolid("b.png", 640, 480, Argb(2, 2, 2));
    int background = 0;
    for (int i = 0; i < 200; i++) {
        // The first pass deletes 0, which names no graph, so the result goes unchecked. From then
        // on the old background goes before the new one is loaded, so each load finds no other
        // graph of its picture alive.
        sdlkit::DeleteGraph(background);
        background = sdlkit::LoadPictureFile(i % 2 ? "b.png" : "a.png");
        ASSERT_GT(background, 0) << i;
    }
    sdlkit::BlitGraph(0, 0, background, 0);
    // The last pass has i = 199, which is odd, so b.png is on screen; the bottom right corner
    // shows that it covers the full size.
    EXPECT_EQ(Pixel(639, 479), Argb(2, 2, 2));
}

TEST_F(Graphs, EraseFillsTheScreenBlack) {
    // The screen is filled with white first, so that the black found afterwards must come from the
    // erase and not from the starting state.
    const int white = SolidGraph("white.png", 640, 480, White);
    sdlkit::BlitGraph(0, 0, white, 0);
    ASSERT_EQ(sdlkit::EraseDrawScreen(), 0);
    for (uint32_t p : Screen()) ASSERT_EQ(p, Black);
}

}  // namespace
}  // namespace kittest
