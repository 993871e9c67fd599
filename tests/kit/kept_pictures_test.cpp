// What the kit does to draw and load fast must not show: an erase put off until the next
// drawing, pictures kept decoded after their last graph, pictures read ahead.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/kit/kit_fixture.h"

namespace kittest {
namespace {

class KeptPictures : public KitTest {
  protected:
    // A full-screen picture: white with a black square at (100, 100)-(109, 109).
    void WriteScreenWithHole(const std::string& name) {
        WritePicture(name, 640, 480, [](int x, int y) {
            return x >= 100 && x < 110 && y >= 100 && y < 110 ? Black : White;
        });
    }

    // Rewrites a file so that no stamp of it matches the one before.
    void Rewrite(const std::string& name, uint32_t colour) {
        const auto before = std::filesystem::last_write_time(name);
        WriteSolid(name, 640, 480, colour);
        std::filesystem::last_write_time(name, before + std::chrono::seconds(2));
    }
};

TEST_F(KeptPictures, KeyedScreenOverDrawingShowsTheDrawingThroughItsBlack) {
    WriteScreenWithHole("hole.png");
    const int hole = sdlkit::LoadPictureFile("hole.png");
    const int red = SolidGraph("red.png", 4, 4, Argb(255, 0, 0));
    ASSERT_GT(hole, 0);

    sdlkit::EraseDrawScreen();
    sdlkit::BlitGraph(102, 102, red, 0);  // drawn after the erase, under the picture
    sdlkit::BlitGraph(0, 0, hole, 1);
    EXPECT_EQ(Pixel(103, 103), Argb(255, 0, 0));
    EXPECT_EQ(Pixel(100, 100), Black);
    EXPECT_EQ(Pixel(0, 0), White);

    // Over a bare erased screen the black shows black, shaded or not.
    sdlkit::PresentBackScreen();
    sdlkit::EraseDrawScreen();
    sdlkit::SetDrawShade(128, 128, 128);
    sdlkit::BlitGraph(0, 0, hole, 1);
    sdlkit::SetDrawShade(255, 255, 255);
    EXPECT_EQ(Pixel(103, 103), Black);
    EXPECT_EQ(Pixel(0, 0), Argb(128, 128, 128));
}

TEST_F(KeptPictures, PictureRewrittenAfterItsLastGraphWentIsReadAfresh) {
    WriteSolid("a.png", 8, 8, Argb(10, 20, 30));
    int graph = sdlkit::LoadPictureFile("a.png");
    ASSERT_EQ(sdlkit::DeleteGraph(graph), 0);
    graph = sdlkit::LoadPictureFile("a.png");  // the kept picture again
    sdlkit::BlitGraph(0, 0, graph, 0);
    EXPECT_EQ(Pixel(0, 0), Argb(10, 20, 30));
    ASSERT_EQ(sdlkit::DeleteGraph(graph), 0);

    const auto before = std::filesystem::last_write_time("a.png");
    WriteSolid("a.png", 8, 8, Argb(40, 50, 60));
    std::filesystem::last_write_time("a.png", before + std::chrono::seconds(2));
    graph = sdlkit::LoadPictureFile("a.png");
    sdlkit::BlitGraph(0, 0, graph, 0);
    EXPECT_EQ(Pixel(0, 0), Argb(40, 50, 60));
}

TEST_F(KeptPictures, PicturesReadAheadAreTheFilesAsTheyStandWhenLoaded) {
    WriteSolid("a.png", 640, 480, Argb(1, 1, 1));
    WriteSolid("b.png", 640, 480, Argb(2, 2, 2));
    WriteSolid("c.png", 640, 480, Argb(3, 3, 3));
    ASSERT_GT(sdlkit::LoadPictureFile("a.png"), 0);  // b and c are read ahead
    // Time for them to be decoded as they stood (a right kit passes either way).
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Rewrite("c.png", Argb(4, 4, 4));
    std::filesystem::remove("b.png");

    EXPECT_EQ(sdlkit::LoadPictureFile("b.png"), -1);
    EXPECT_NE(Log().find("no file b.png"), std::string::npos) << Log();
    const int c = sdlkit::LoadPictureFile("c.png");
    sdlkit::BlitGraph(0, 0, c, 0);
    EXPECT_EQ(Pixel(0, 0), Argb(4, 4, 4));
}

TEST_F(KeptPictures, PictureThatCannotBeReadBesideAScreenPictureStillFailsAndIsLogged) {
    WriteSolid("screen.png", 640, 480, White);
    WriteBytes("junk.jpg", std::string(300, '\x5a'));
    ASSERT_GT(sdlkit::LoadPictureFile("screen.png"), 0);
    EXPECT_EQ(sdlkit::LoadPictureFile("junk.jpg"), -1);
    EXPECT_NE(Log().find("junk.jpg"), std::string::npos) << Log();
}

}  // namespace
}  // namespace kittest
