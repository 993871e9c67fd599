// Golden frames: what the SDL kit shows at chosen passes of two key scripts, compared pixel
// for pixel with the pictures in tests/golden/. On a mismatch the frame as drawn now and a
// picture of the differences are written beside the test and their paths printed.
// CORVESSA_UPDATE_GOLDEN=1 (tools/update_golden.sh) writes the frames as drawn now instead.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "sdl_replay.h"
#include "tests/scratch.h"

namespace {

using sdlreplay::Picture;

struct Golden {
    const char* name;    // tests/golden/NAME.png
    const char* script;  // in tests/scripts/
    int pass;
};

// What each shows: tests/golden/README.md.
constexpr Golden goldens[] = {
    {"loading", "first_stage.keys", 1},       // the first pass
    {"title", "first_stage.keys", 4},         // the first title frame
    {"ready", "first_stage.keys", 130},       // stage 1, READY over the field and the display
    {"pause", "first_stage.keys", 580},       // stage 1 in play, paused
    {"edit", "whole_game.keys", 100},         // the edit screen
    {"busy_stage", "whole_game.keys", 400},   // stage 28: shots, bullets, items, explosions
    {"boss_fight", "whole_game.keys", 2940},  // the boss firing, the ship's laser
    {"credits", "whole_game.keys", 4500},     // the credits rolling over the ending image
};

void PrintTo(const Golden& g, std::ostream* os) {
    *os << g.script << " pass " << g.pass;
}

bool Updating() {
    const char* update = std::getenv("CORVESSA_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

// Matching pixels dimmed to a quarter, differing ones pure red.
Picture Differences(const Picture& expected, const Picture& actual) {
    Picture diff = expected;
    for (size_t i = 0; i < diff.pixels.size(); i++) {
        const uint32_t e = expected.pixels[i];
        if (e == actual.pixels[i]) {
            diff.pixels[i] = 0xFF000000u | ((e >> 2) & 0x003F3F3Fu);
        } else {
            diff.pixels[i] = 0xFFFF0000u;
        }
    }
    return diff;
}

class GoldenFrame : public ::testing::TestWithParam<Golden> {};

TEST_P(GoldenFrame, MatchesPixelForPixel) {
    const Golden& g = GetParam();
    const scratch::Dir folder(g.name);
    const std::string& dir = folder.path();
    ASSERT_FALSE(dir.empty());
    const std::string shot = dir + "/shot.png";
    const sdlreplay::Run run = sdlreplay::RunSdl(
        dir, "--root '" + std::string(CORVESSA_SOURCE_DIR) + "' --frames " +
                 std::to_string(g.pass) + " --input '" + sdlreplay::Script(g.script) + "' --shot " +
                 std::to_string(g.pass) + ":" + shot);
    ASSERT_EQ(run.exitCode, 0) << run.errors << run.log;
    Picture actual;
    ASSERT_TRUE(sdlreplay::ReadPicture(shot, actual)) << "no shot saved\n" << run.log;
    ASSERT_EQ(actual.width, 640);
    ASSERT_EQ(actual.height, 480);

    const std::string golden = sdlreplay::Source("tests/golden/" + std::string(g.name) + ".png");
    if (Updating()) {
        std::filesystem::copy_file(shot, golden, std::filesystem::copy_options::overwrite_existing);
        std::printf("updated %s\n", golden.c_str());
        return;
    }
    Picture expected;
    ASSERT_TRUE(sdlreplay::ReadPicture(golden, expected))
        << "no golden frame " << golden << ": make it with tools/update_golden.sh";

    int differing = 0;
    int firstX = -1;
    int firstY = -1;
    if (expected.width == actual.width && expected.height == actual.height) {
        for (int y = 0; y < actual.height; y++) {
            for (int x = 0; x < actual.width; x++) {
                if (expected.At(x, y) == actual.At(x, y)) continue;
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    } else {
        differing = -1;
    }
    if (differing != 0) {
        const std::filesystem::path out = std::filesystem::absolute("golden-out");
        std::filesystem::create_directories(out);
        const std::string drawn = (out / (std::string(g.name) + ".actual.png")).string();
        const std::string marked = (out / (std::string(g.name) + ".diff.png")).string();
        std::filesystem::copy_file(shot, drawn, std::filesystem::copy_options::overwrite_existing);
        if (differing > 0) sdlreplay::WritePicture(marked, Differences(expected, actual));
        ADD_FAILURE() << g.name << " (" << g.script << ", pass " << g.pass << "): " << differing
                      << " pixels differ, the first at (" << firstX << ", " << firstY
                      << ")\n  drawn now: " << drawn << "\n  differences (red): " << marked
                      << "\n  golden: " << golden;
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, GoldenFrame, ::testing::ValuesIn(goldens),
                         [](const ::testing::TestParamInfo<Golden>& frame) {
                             return std::string(frame.param.name);
                         });

// A shot is the back screen exactly as the pass presented it: not the pass before or after,
// not scaled, shifted or recoloured.
TEST(ReplayShot, IsTheBackScreenOfItsPass) {
    const scratch::Dir folder("shot");
    const std::string& dir = folder.path();
    ASSERT_FALSE(dir.empty());
    const sdlreplay::Run run = sdlreplay::RunSdl(
        dir, "--root '" + std::string(CORVESSA_SOURCE_DIR) + "' --frames 4 --input '" +
                 sdlreplay::Script("first_stage.keys") + "' --shot 1:" + dir +
                 "/1.png --shot 3:" + dir + "/3.png --shot 4:" + dir + "/4.png");
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    // Pass 1: "NOW LOADING..." alone, cyan, in its cells from (160, 160).
    Picture loading;
    ASSERT_TRUE(sdlreplay::ReadPicture(dir + "/1.png", loading));
    int cyan = 0;
    for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            const uint32_t p = loading.At(x, y);
            const bool inText = x >= 160 && x < 160 + 14 * 8 && y >= 160 && y < 176;
            if (p == 0xFF00FFFFu && inText) {
                cyan++;
            } else {
                ASSERT_EQ(p, 0xFF000000u) << "at (" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_GT(cyan, 100);

    // Pass 3 sets up the new game and draws nothing.
    Picture black;
    ASSERT_TRUE(sdlreplay::ReadPicture(dir + "/3.png", black));
    EXPECT_EQ(sdlreplay::LitPixels(black), 0);

    // Pass 4: the title image as it stands, the prompt's cells apart.
    Picture title;
    Picture image;
    ASSERT_TRUE(sdlreplay::ReadPicture(dir + "/4.png", title));
    ASSERT_TRUE(sdlreplay::ReadPicture(sdlreplay::Source("data/title2.jpg"), image));
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    int promptChanged = 0;
    for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            const bool inPrompt = x >= 200 && x < 200 + 13 * 16 && y >= 382 && y < 398;
            if (inPrompt) {
                promptChanged += title.At(x, y) != image.At(x, y) ? 1 : 0;
            } else {
                ASSERT_EQ(title.At(x, y), image.At(x, y) | 0xFF000000u)
                    << "at (" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_GT(promptChanged, 100) << "the prompt is drawn";
}

TEST(ReplayShot, ThatCannotBeSavedIsReported) {
    const scratch::Dir folder("shot");
    const std::string& dir = folder.path();
    ASSERT_FALSE(dir.empty());
    const sdlreplay::Run run =
        sdlreplay::RunSdl(dir, "--root '" + std::string(CORVESSA_SOURCE_DIR) +
                                   "' --frames 2 --shot 2:" + dir + "/no-such-folder/2.png");
    EXPECT_EQ(run.exitCode, 1) << "a shot not saved is the run's failure";
    EXPECT_NE(run.errors.find("cannot save the shot of pass 2"), std::string::npos) << run.errors;
}

}  // namespace
