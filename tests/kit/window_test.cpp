// Start-up and shut-down, the log, the message pump, the screens and the frame clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "tests/kit/kit_fixture.h"

namespace kittest {
namespace {

// Sets (or, given nullptr, removes) an environment variable for one scope.
class ScopedEnv {
  public:
    // The old value is copied into a string because the pointer from getenv may go stale once
    // setenv or unsetenv changes the variable.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // An empty optional means the variable was not set before, so it is removed again; one
        // that was set to an empty string gets that empty string back.
        if (old_) {
            setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }

  private:
    std::string name_;
    std::optional<std::string> old_;
};

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// These tests call InitializeKit themselves, so each one decides what happens before start-up and
// which options it starts with.
class Lifecycle : public InTempDir {};

TEST_F(Lifecycle, WithoutADisplayStartUpFailsAndSaysWhy) {
    // SDL takes its video driver from SDL_VIDEODRIVER when that is set, so a dummy driver named
    // there could start without a display. All three variables return when the test's scope ends.
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    sdlkit::SetOptions(QuietOptions());
    EXPECT_EQ(sdlkit::InitializeKit(), -1);
    EXPECT_NE(Log().find("no display"), std::string::npos) << Log();
    // A failed start leaves the kit not started, so the calls after it fail as well.
    EXPECT_EQ(sdlkit::PumpWindowMessages(), -1);
    EXPECT_EQ(sdlkit::PresentBackScreen(), -1);
}

TEST_F(Lifecycle, BeforeStartUpEveryOperationDoesNothing) {
    WriteSolid("p.png", 2, 2, White);
    // The 5 is a marker: a refused LoadTileSheet must leave the caller's handle array as it was.
    int tiles[1] = {5};
    std::vector<uint32_t> pixels;
    EXPECT_EQ(sdlkit::LoadPictureFile("p.png"), -1);
    EXPECT_EQ(sdlkit::LoadTileSheet("p.png", 1, 1, 1, 2, 2, tiles), -1);
    EXPECT_EQ(tiles[0], 5);
    EXPECT_EQ(sdlkit::BlitGraph(0, 0, 1, 0), -1);
    EXPECT_EQ(sdlkit::DrawFontText(0, 0, "A", 0xFFFFFF, 0), -1);
    EXPECT_EQ(sdlkit::EraseDrawScreen(), -1);
    EXPECT_EQ(sdlkit::SelectDrawScreen(BackScreen), -1);
    EXPECT_EQ(sdlkit::PumpWindowMessages(), -1);
    // The input queries answer 0, not -1, because their result is read as held or not held, and -1
    // would count as held in a plain condition.
    EXPECT_EQ(sdlkit::IsKeyDown(ScanEscape), 0);
    EXPECT_EQ(sdlkit::AnyInputPressed(), 0);
    EXPECT_EQ(sdlkit::LoadSoundFile("x.wav"), -1);
    EXPECT_FALSE(sdlkit::ReadBackScreen(pixels));
    EXPECT_EQ(sdlkit::ShutdownKit(), -1);
}

TEST_F(Lifecycle, LogIsEmptiedAtEachStart) {
    WriteBytes("AppLog.txt", "left over from the last run\n");
    sdlkit::SetOptions(QuietOptions());
    ASSERT_EQ(sdlkit::InitializeKit(), 0);
    EXPECT_EQ(sdlkit::LoadPictureFile("missing.png"), -1);
    const std::string log = Log();
    EXPECT_EQ(log.find("left over"), std::string::npos);
    EXPECT_NE(log.find("kit starting"), std::string::npos) << log;
    EXPECT_NE(log.find("missing.png"), std::string::npos) << log;
    EXPECT_NE(log.find("sound"), std::string::npos) << "the sound device's state:\n" << log;
}

TEST_F(Lifecycle, StartsAgainAfterShutDown) {
    WriteSolid("p.png", 1, 1, Argb(1, 2, 3));
    sdlkit::SetOptions(QuietOptions());
    // Each pass starts and stops the kit twice, so the kit starts six times in one process.
    for (int run = 0; run < 3; run++) {
        ASSERT_EQ(sdlkit::InitializeKit(), 0) << run;
        sdlkit::SelectDrawScreen(BackScreen);
        const int graph = sdlkit::LoadPictureFile("p.png");
        ASSERT_GT(graph, 0);
        sdlkit::SetDrawShade(10, 10, 10);  // a new run starts at full shade
        ASSERT_EQ(sdlkit::DrawFontText(0, 10, "ＡA", 0xFFFFFF, 0), 0);
        ASSERT_EQ(sdlkit::ShutdownKit(), 0);
        ASSERT_EQ(sdlkit::InitializeKit(), 0);
        sdlkit::SelectDrawScreen(BackScreen);
        // The picture is loaded again because the handle in graph belongs to the run that was shut
        // down.
        const int again = sdlkit::LoadPictureFile("p.png");
        sdlkit::BlitGraph(0, 0, again, 0);
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(sdlkit::ReadBackScreen(pixels));
        // The exact colour also shows that the shade of 10 set before the shut-down is gone, since
        // a shaded blit would come out darker than (1, 2, 3).
        EXPECT_EQ(pixels[0], Argb(1, 2, 3));
        ASSERT_EQ(sdlkit::ShutdownKit(), 0);
    }
}

TEST_F(Lifecycle, SettingsMadeBeforeStartUpAreKept) {
    EXPECT_EQ(sdlkit::ChangeWindowMode(1), 0);
    EXPECT_EQ(sdlkit::SetWindowCaption("Corvessa Ver2.2"), 0);
    EXPECT_EQ(sdlkit::SetWindowIconResource(101), 0);
    sdlkit::SetOptions(QuietOptions());
    ASSERT_EQ(sdlkit::InitializeKit(), 0);
    // The start-up line of the log carries both the caption and the windowed mode, so one search
    // covers two of the settings.
    EXPECT_NE(Log().find("\"Corvessa Ver2.2\" 640x480 windowed"), std::string::npos) << Log();
}

class Window : public KitTest {};

TEST_F(Window, PumpSaysMinusOneOnceAQuitIsAskedFor) {
    EXPECT_EQ(sdlkit::PumpWindowMessages(), 0);
    EXPECT_EQ(sdlkit::PumpWindowMessages(), 0);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(sdlkit::PumpWindowMessages(), -1);
    // No second SDL_QUIT is pushed: the first one has left the queue by now, so the kit itself has
    // to remember that a quit was asked for.
    EXPECT_EQ(sdlkit::PumpWindowMessages(), -1);
}

TEST_F(Window, NoKeyOrButtonReadsAsHeldWhenNothingIsPressed) {
    // The last four codes are 0 and values outside 0 to 255, which must read as not held instead
    // of indexing past a key table.
    for (int code : {0x01, 0x1E, 0x2C, 0x2D, 0x94, 0xC7, 0xCB, 0xCD, 0xD2, 0, -1, 256, 1000}) {
        EXPECT_EQ(sdlkit::IsKeyDown(code), 0) << code;
    }
    EXPECT_EQ(sdlkit::AnyInputPressed(), 0);
}

TEST_F(Window, FrontScreenDrawingLeavesTheBackScreenAlone) {
    const int white = SolidGraph("white.png", 4, 4, White);
    EXPECT_EQ(sdlkit::SelectDrawScreen(FrontScreen), 0);
    EXPECT_EQ(sdlkit::BlitGraph(0, 0, white, 0), 0);
    EXPECT_EQ(Pixel(0, 0), Black);
    EXPECT_EQ(sdlkit::SelectDrawScreen(BackScreen), 0);
    EXPECT_EQ(sdlkit::BlitGraph(10, 0, white, 0), 0);
    EXPECT_EQ(Pixel(10, 0), White);
    // Values that are neither screen are refused with -1.
    EXPECT_EQ(sdlkit::SelectDrawScreen(0), -1);
    EXPECT_EQ(sdlkit::SelectDrawScreen(-3), -1);
}

// The kit's one window (SDL numbers windows from 1, a new number for each).
SDL_Window* KitWindow() {
    // A window's number is not used again after it is destroyed, so the kit's window can have any
    // number when earlier tests in the process opened their own. The upper bound ends the search
    // when there is no window.
    for (Uint32 id = 1; id < 1000000; id++) {
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    }
    return nullptr;
}

// The window's surface at (x, y), as 0xRRGGBB.
uint32_t Shown(int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(KitWindow());
    // The marker has a non-zero top byte, so it can never equal a 0xRRGGBB colour and a failed
    // read cannot pass for a pixel.
    if (surface == nullptr || x >= surface->w || y >= surface->h) return 0xDEADBEEF;
    Uint32 pixel = 0;
    // The pitch counts bytes per row and may include padding, so the offset is in bytes; the 4
    // assumes a surface of 32 bits per pixel.
    std::memcpy(&pixel, static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * 4, 4);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel, surface->format, &r, &g, &b);
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
}

// What is presented is what was drawn, also after the window has changed size, which makes
// SDL replace the window's surface (the back screen may be drawn straight into it).
TEST_F(Window, PresentsShowTheBackScreenAlsoAfterTheWindowChangesSize) {
    ASSERT_NE(KitWindow(), nullptr);
    const int red = SolidGraph("red.png", 8, 8, Argb(200, 0, 0));
    const int blue = SolidGraph("blue.png", 8, 8, Argb(0, 0, 200));
    sdlkit::BlitGraph(0, 0, red, 0);
    ASSERT_EQ(sdlkit::PresentBackScreen(), 0);
    EXPECT_EQ(Shown(4, 4), 0xC80000u);
    EXPECT_EQ(Shown(12, 4), 0u);

    // 800x600 is 640x480 times 1.25 in both directions, so the picture fills the window without
    // borders.
    SDL_SetWindowSize(KitWindow(), 800, 600);
    // The pump lets the kit take in the size change before the next drawing.
    EXPECT_EQ(sdlkit::PumpWindowMessages(), 0);
    EXPECT_EQ(Pixel(4, 4), Argb(200, 0, 0)) << "the picture drawn is kept";
    sdlkit::BlitGraph(8, 0, blue, 0);
    ASSERT_EQ(sdlkit::PresentBackScreen(), 0);
    EXPECT_EQ(Pixel(4, 4), Argb(200, 0, 0));
    EXPECT_EQ(Pixel(12, 4), Argb(0, 0, 200));
    // Shown as large as it fits: 1.25 times.
    EXPECT_EQ(Shown(5, 5), 0xC80000u);
    // Window x 15 is back screen x 12 (15 / 1.25), inside the blue square at 8 to 15. Window x 30
    // is back screen x 24, past its right edge.
    EXPECT_EQ(Shown(15, 5), 0x0000C8u);
    EXPECT_EQ(Shown(30, 5), 0u);
}

TEST_F(Window, BackScreenIsSavedAsAPng) {
    const int colour = SolidGraph("c.png", 3, 3, Argb(12, 34, 56));
    // 637 + 3 = 640 and 477 + 3 = 480, so the square ends exactly in the bottom right corner, and
    // a file cut short or shifted by a pixel would show there.
    sdlkit::BlitGraph(637, 477, colour, 0);
    ASSERT_TRUE(sdlkit::SaveBackScreenPng("shot.png"));
    SDL_Surface* shot = IMG_Load("shot.png");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 640);
    EXPECT_EQ(shot->h, 480);
    // IMG_Load picks the pixel format from the file, so the image is converted before its pixels
    // are compared as ARGB words.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
    const auto* pixels = static_cast<const uint32_t*>(argb->pixels);
    EXPECT_EQ(pixels[479 * argb->pitch / 4 + 639], Argb(12, 34, 56));
    EXPECT_EQ(pixels[0], Black);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(shot);
}

TEST_F(Window, ColourCodesAreRedGreenBlueClamped) {
    EXPECT_EQ(sdlkit::MakeColorCode(0, 255, 255), 0x00FFFF);
    EXPECT_EQ(sdlkit::MakeColorCode(255, 255, 255), 0xFFFFFF);
    EXPECT_EQ(sdlkit::MakeColorCode(0, 0, 0), 0);
    EXPECT_EQ(sdlkit::MakeColorCode(0x12, 0x34, 0x56), 0x123456);
    // 300 is cut to 255 (FF), -4 is raised to 0, and 128 stays 80 in hexadecimal.
    EXPECT_EQ(sdlkit::MakeColorCode(300, -4, 128), 0xFF0080);
}

class Paced : public KitTest {
  protected:
    sdlkit::Options KitOptions() override {
        sdlkit::Options options = QuietOptions();
        options.pacing = true;
        return options;
    }
};

// The frame clock: frame n is due 1/60 s after frame n - 1, whatever the driver does.
TEST_F(Paced, PresentsSixtyFramesASecond) {
    sdlkit::PresentBackScreen();  // the clock's start
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 30; i++) sdlkit::PresentBackScreen();
    const double elapsed = Seconds(std::chrono::steady_clock::now() - start);
    // Thirty presents span about 0.5 s; one frame of slack (29 / 60 = 0.483 s) allows for the
    // first present coming due early. The upper limit is loose so that a busy machine still
    // passes.
    EXPECT_GE(elapsed, 29.0 / 60);
    EXPECT_LT(elapsed, 2.0);
}

TEST_F(Paced, AfterAStallItStartsAfreshInsteadOfRacing) {
    sdlkit::PresentBackScreen();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a slow frame: 18 late
    sdlkit::PresentBackScreen();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; i++) sdlkit::PresentBackScreen();
    const double elapsed = Seconds(std::chrono::steady_clock::now() - start);
    // With the old due times kept, these ten presents would all be overdue and return at once.
    // Starting afresh, they take at least nine frames, 0.15 s.
    EXPECT_GE(elapsed, 9.0 / 60);
}

TEST_F(Window, WithoutPacingPresentsDoNotWait) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 60; i++) sdlkit::PresentBackScreen();
    // Sixty paced presents would take about a second, so half of that tells the two modes apart.
    EXPECT_LT(Seconds(std::chrono::steady_clock::now() - start), 0.5);
}

}  // namespace
}  // namespace kittest
