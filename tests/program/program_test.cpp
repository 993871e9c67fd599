// The game program itself in a real window under Xvfb, driven by real key events.
#include <gtest/gtest.h>

#include "session.h"

namespace programtest {
namespace {

// Runs the built game as a separate process on a private X server and judges it from outside: by
// exit status, log text, window properties, hashes of screen areas, counts of drawing and CPU
// time. The fixture starts a fresh server and work directory for each test and kills leftover
// games afterwards. A test that sends keys first waits for the window, since xdotool's events go
// to whatever holds the focus.
class Program : public ProgramTest {};

TEST_F(Program, OpensACentred640x480WindowWithItsCaptionAndIcon) {
    StartGame();
    const Window window = WaitForWindow();
    ASSERT_NE(window, 0u) << Log();
    const std::string info = X("xwininfo -id " + std::to_string(window));
    EXPECT_NE(info.find("Width: 640\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 480\n"), std::string::npos) << info;
    // The screen is 1024 x 768.
    EXPECT_NE(info.find("Absolute upper-left X:  192\n"), std::string::npos) << info;
    // Centred, the left edge is (1024 - 640) / 2 = 192 and the top edge (768 - 480) / 2 = 144.
    // Look() adds the same offsets, so its rectangles also depend on this placement.
    EXPECT_NE(info.find("Absolute upper-left Y:  144\n"), std::string::npos) << info;
    const std::string icon = X("xprop -id " + std::to_string(window) + " _NET_WM_ICON");
    EXPECT_NE(icon.find("Icon (32 x 32)"), std::string::npos) << icon.substr(0, 200);
}

TEST_F(Program, EscapeQuitsWithZero) {
    const pid_t game = StartGame();
    ASSERT_NE(WaitForWindow(), 0u) << Log();
    Sleep(0.3);
    PressKey("Escape");
    // A crash fails here too: WaitExit gives 128 plus the signal number for a killed process, and
    // nullopt for one still running.
    EXPECT_EQ(WaitExit(game, 5), std::optional<int>(0)) << Log();
    EXPECT_NE(Log().find("kit shut down"), std::string::npos) << Log();
}

TEST_F(Program, ClosingTheWindowQuitsWithZero) {
    const pid_t game = StartGame();
    const Window window = WaitForWindow();
    ASSERT_NE(window, 0u) << Log();
    Sleep(0.3);
    AskToClose(window);
    EXPECT_EQ(WaitExit(game, 5), std::optional<int>(0)) << Log();
}

TEST_F(Program, WithoutADisplayExitsWith255) {
    // Spawn applies the variables in order, so this removal comes after GameEnv's DISPLAY and
    // wins.
    const pid_t game = StartGame({{"DISPLAY", std::nullopt}});
    EXPECT_EQ(WaitExit(game, 10), std::optional<int>(255)) << Log();
    EXPECT_NE(Log().find("no display"), std::string::npos) << Log();
}

TEST_F(Program, ASecondCopyEndsAtOnceWithZeroAndTheFirstRunsOn) {
    const pid_t first = StartGame();
    ASSERT_NE(WaitForWindow(), 0u) << Log();
    const pid_t second = StartGame();
    EXPECT_EQ(WaitExit(second, 5), std::optional<int>(0));
    // An empty result means still running only because nothing has reaped the first copy yet.
    EXPECT_FALSE(WaitExit(first, 0.5).has_value()) << "the first copy runs on";
    // Both copies run in the same work directory, so this one log holds the lines of both.
    const std::string log = Log();
    EXPECT_NE(log.find("kit starting"), std::string::npos) << "the first copy's log is kept";
    EXPECT_NE(log.find("another copy is running"), std::string::npos) << log;
    EXPECT_TRUE(
        std::filesystem::exists(lockDir_ + "/corvessa-" + std::to_string(getuid()) + ".lock"));

    // Once the first has gone, a new copy runs.
    PressKey("Escape");
    // Must hold before the third start: with the first still alive, WaitForWindow could find the
    // old window instead.
    ASSERT_EQ(WaitExit(first, 5), std::optional<int>(0));
    const pid_t third = StartGame();
    ASSERT_NE(WaitForWindow(), 0u) << Log();
    EXPECT_FALSE(WaitExit(third, 0.5).has_value()) << Log();
    PressKey("Escape");
    EXPECT_EQ(WaitExit(third, 5), std::optional<int>(0));
}

// True if looks holds a fingerprint absent from before. {A, B} against {B} is new, {B} against {A,
// B} is not, so a blink's blank phase, common to both prompts, does not count.
bool HasNew(const std::set<std::string>& looks, const std::set<std::string>& before) {
    for (const std::string& look : looks) {
        if (before.count(look) == 0) return true;
    }
    return false;
}

// The keys by position: Insert and Home at the title change its prompt.
TEST_F(Program, InsertAndHomeChooseTheTitlesModes) {
    const pid_t game = StartGame();
    ASSERT_NE(WaitForWindow(), 0u) << Log();
    Sleep(0.5);
    auto prompt = [&] { return Looks(200, 382, 352, 16, 1.2); };
    const std::set<std::string> pressAnyKey = prompt();
    // Both phases must be in the set, or the missed one would later pass as a new prompt.
    ASSERT_GE(pressAnyKey.size(), 2u) << "the prompt blinks";
    PressKey("Insert");
    const std::set<std::string> hercule = prompt();
    EXPECT_TRUE(HasNew(hercule, pressAnyKey)) << "HERCULE MODE after Insert";
    PressKey("Home");
    // Merging both earlier sets means that falling back to the first prompt does not count as a
    // change.
    std::set<std::string> seen = pressAnyKey;
    seen.insert(hercule.begin(), hercule.end());
    EXPECT_TRUE(HasNew(prompt(), seen)) << "EDIT MODE after Home";
    PressKey("Escape");
    EXPECT_EQ(WaitExit(game, 5), std::optional<int>(0));
}

// Any key starts play from the title; A then pauses and resumes it.
TEST_F(Program, AnyKeyStartsPlayAndAPauses) {
    const pid_t game = StartGame();
    ASSERT_NE(WaitForWindow(), 0u) << Log();
    Sleep(0.5);
    PressKey("space");
    Sleep(4.5);  // the title fades out, the field fades in, READY and GO
    const std::set<std::string> playing = Looks(213, 450, 80, 16, 0.3);
    PressKey("a");
    const std::set<std::string> paused = Looks(213, 450, 80, 16, 0.5);
    EXPECT_TRUE(HasNew(paused, playing)) << "PAUSE shows";
    PressKey("a");
    Sleep(0.2);
    // One stored look stands for the running game, so this area must not change during unpaused
    // play.
    EXPECT_EQ(Look(213, 450, 80, 16), *playing.begin()) << "PAUSE gone";
    PressKey("Escape");
    EXPECT_EQ(WaitExit(game, 5), std::optional<int>(0));
}

// Xvfb has no vertical blank: the kit's own clock holds the game to 60 frames a second,
// sleeping rather than spinning.
TEST_F(Program, ShowsSixtyFramesASecondWithoutVerticalBlank) {
    const pid_t game = StartGame();
    const Window window = WaitForWindow();
    ASSERT_NE(window, 0u) << Log();
    Sleep(1.0);  // past the loading frames
    const double cpuBefore = CpuSeconds(game);
    const int frames = CountFrames(window, 3.0);
    const double cpu = CpuSeconds(game) - cpuBefore;
    // At 60 a second, 3 s give 180 frames; the bounds allow a tenth either way, 162 to 198.
    EXPECT_GE(frames, 3 * 54);
    EXPECT_LE(frames, 3 * 66);
    EXPECT_LT(cpu, 1.5) << "more than half a processor: the frame wait spins";
    std::printf("frames in 3 s: %d, CPU %.2f s\n", frames, cpu);
}

TEST_F(Program, RunsNoFramesWhileItHasLostTheFocus) {
    const pid_t game = StartGame();
    const Window window = WaitForWindow();
    ASSERT_NE(window, 0u) << Log();
    Sleep(0.5);
    ASSERT_GT(CountFrames(window, 0.5), 20) << "running before the focus moves";
    TakeFocus();
    Sleep(0.5);
    // CountFrames returns -1 without the damage extension, which would pass here; the count above
    // 20 before has ruled that out.
    EXPECT_LE(CountFrames(window, 1.0), 1) << "frames while inactive";
    GiveFocus(window);
    Sleep(0.5);
    EXPECT_GT(CountFrames(window, 1.0), 40) << "frames once active again";
    // Closing an inactive window still ends the game.
    TakeFocus();
    Sleep(0.3);
    AskToClose(window);
    EXPECT_EQ(WaitExit(game, 5), std::optional<int>(0));
}

}  // namespace
}  // namespace programtest
