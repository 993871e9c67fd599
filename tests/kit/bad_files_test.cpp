// Files that are not what the game's files are: each is turned away with a line in the log
// and leaves nothing behind. (Cases the loader fuzz target found.)
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/kit/kit_fixture.h"

namespace kittest {
namespace {

size_t OpenFiles() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        count++;
    }
    return count;
}

class BadFiles : public KitTest {
  protected:
    sdlkit::Options KitOptions() override {
        sdlkit::Options options = QuietOptions();
        options.sound = true;
        return options;
    }
};

// A few bytes the mixer recognises as nothing: it would keep the file open each time.
TEST_F(BadFiles, ASoundFileOfNoKnownFormatIsLeftClosed) {
    WriteBytes("short.mp3", std::string("\x00\xdf\xb5\x02\x41", 5));
    WriteBytes("short.wav", std::string("\xff\xff\xff\x44\xae\x42\x60\x82", 8));
    const size_t before = OpenFiles();
    for (int i = 0; i < 20; i++) {
        EXPECT_EQ(sdlkit::LoadSoundFile("short.mp3"), -1);
        EXPECT_EQ(sdlkit::LoadSoundFile("short.wav"), -1);
    }
    EXPECT_EQ(OpenFiles(), before);
    EXPECT_NE(Log().find("LoadSoundFile: cannot read short.mp3"), std::string::npos) << Log();
}

// A WAV file claiming no channels (or 256, of which the mixer keeps the low byte, 0): the
// mixer's streaming reader would divide by that and crash the program. It goes to SDL's
// own reader instead, which turns it away.
TEST_F(BadFiles, AWavOfNoChannelsIsTurnedAwayWithoutACrash) {
    WriteWav("tone.wav", Tone(0.5));
    const std::string wav = scratch::ReadFile("tone.wav");
    for (const char* name : {"none.wav", "none-named.mp3", "256.wav"}) {
        std::string bad = wav;
        bad[22] = 0;
        bad[23] = name[0] == '2' ? 1 : 0;
        WriteBytes(name, bad);
        EXPECT_EQ(sdlkit::LoadSoundFile(name), -1) << name;
        EXPECT_NE(Log().find(std::string("LoadSoundFile: cannot read ") + name), std::string::npos)
            << Log();
    }
    EXPECT_GT(sdlkit::LoadSoundFile("tone.wav"), 0);
}

// The game's pictures are PNG, JPEG or BMP; a file in another format the image library
// knows (here SVG, whose decoder leaks on a broken file) is not decoded at all.
TEST_F(BadFiles, APictureOfAnotherFormatIsNotDecoded) {
    const struct {
        const char* name;
        const char* bytes;
    } cases[] = {
        {"drawing.png",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
         "<rect width=\"4\" height=\"4\" fill=\"#fff\"/></svg>"},
        {"broken.png", "\x06\xf4\xf1\xee<svg\x77\x41\xa4\x49.\xfe<svg\x01"},
    };
    for (const auto& c : cases) {
        WriteBytes(c.name, c.bytes);
        EXPECT_EQ(sdlkit::LoadPictureFile(c.name), -1) << c.name;
        int tiles[2] = {0, 0};
        EXPECT_EQ(sdlkit::LoadTileSheet(c.name, 2, 2, 1, 2, 4, tiles), -1) << c.name;
        EXPECT_EQ(tiles[0], 0);
        EXPECT_NE(Log().find(std::string("cannot read ") + c.name), std::string::npos) << Log();
    }
}

void PutBigEndian(std::string& bytes, size_t at, uint32_t value, int count) {
    for (int i = count - 1; i >= 0; i--, value >>= 8) bytes[at + i] = static_cast<char>(value);
}

void PutLittleEndian(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; i++, value >>= 8) bytes[at + i] = static_cast<char>(value);
}

// A picture larger than 4096 pixels a side is refused, and a file whose header claims one
// is refused before it is decoded (a decoder would first fill gigabytes for it). The
// largest picture kept is drawn stretched as it should be (the software renderer's
// stretched copy reads outside a picture of 32768 rows or more).
TEST_F(BadFiles, APictureOfMoreThan4096PixelsASideIsRefused) {
    WriteSolid("tall.png", 4, 4097, Argb(200, 100, 50));
    // Each of the game's formats, its header claiming 40000 x 40000 on a 4 x 4 picture.
    WriteSolid("claims.png", 4, 4, Argb(200, 100, 50));
    std::string png = scratch::ReadFile("claims.png");
    PutBigEndian(png, 16, 40000, 4);
    PutBigEndian(png, 20, 40000, 4);
    WriteBytes("claims.png", png);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_EQ(SDL_SaveBMP(s, "claims.bmp"), 0);
    ASSERT_EQ(IMG_SaveJPG(s, "claims.jpg", 90), 0);
    SDL_FreeSurface(s);
    std::string bmp = scratch::ReadFile("claims.bmp");
    PutLittleEndian(bmp, 18, 40000);
    PutLittleEndian(bmp, 22, 40000);
    WriteBytes("claims.bmp", bmp);
    std::string jpg = scratch::ReadFile("claims.jpg");
    const size_t frame = jpg.find("\xff\xc0");
    ASSERT_NE(frame, std::string::npos);
    PutBigEndian(jpg, frame + 5, 40000, 2);
    PutBigEndian(jpg, frame + 7, 40000, 2);
    WriteBytes("claims.jpg", jpg);
    // The oldest kind of BMP header: unsigned 16-bit sizes, 65535 x 63231.
    std::string core = "BM" + std::string(12, '\0') +
                       std::string("\x0c\0\0\0\xff\xff\xff\xf6\x01\0\x18\0", 12) +
                       std::string(64, '\x7f');
    WriteBytes("claims-core.bmp", core);

    const struct {
        const char* name;
        const char* says;
    } cases[] = {
        {"tall.png", "the picture is 4x4097, larger than 4096 a side"},
        {"claims.png", "the picture is 40000x40000, larger than 4096 a side"},
        {"claims.bmp", "the picture is 40000x40000, larger than 4096 a side"},
        {"claims.jpg", "the picture is 40000x40000, larger than 4096 a side"},
        {"claims-core.bmp", "the picture is 65535x63231, larger than 4096 a side"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sdlkit::LoadPictureFile(c.name), -1) << c.name;
        EXPECT_NE(Log().find(std::string("cannot read ") + c.name + " (" + c.says + ")"),
                  std::string::npos)
            << Log();
    }

    WriteSolid("tallest.png", 4, 4096, Argb(200, 100, 50));
    const int graph = sdlkit::LoadPictureFile("tallest.png");
    ASSERT_GT(graph, 0);
    EXPECT_EQ(sdlkit::BlitGraphStretched(0, 0, 8, 8, graph, 0), 0);
    EXPECT_EQ(Pixel(7, 7), Argb(200, 100, 50));
}

// A PNG chunk claiming more than the file holds: the image library would read on past the
// end and inflate its stale buffer for as long as the claim runs (half a minute for 2 GB).
TEST_F(BadFiles, APngWhoseChunksRunPastTheEndIsRefusedBeforeItIsDecoded) {
    WriteSolid("whole.png", 4, 4, Argb(1, 2, 3));
    std::string png = scratch::ReadFile("whole.png");
    const size_t data = png.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    std::string claims = png;
    PutBigEndian(claims, data - 4, 0x7FFFFFFF, 4);
    WriteBytes("claims.png", claims);
    WriteBytes("no-end.png", png.substr(0, png.find("IEND") - 4));
    for (const char* name : {"claims.png", "no-end.png"}) {
        EXPECT_EQ(sdlkit::LoadPictureFile(name), -1) << name;
        EXPECT_NE(Log().find(std::string("cannot read ") + name + " (the PNG file is cut short)"),
                  std::string::npos)
            << Log();
    }
    EXPECT_GT(sdlkit::LoadPictureFile("whole.png"), 0);
}

}  // namespace
}  // namespace kittest
