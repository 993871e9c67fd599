// Files that are not what the game's files are: each is turned away with a line in the log
// and leaves nothing behind. (Cases the loader fuzz target found.)
#include <gtest/gtest.h>

#include <filesystem>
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

}  // namespace
}  // namespace kittest
