// The game program among hostile files and odd set-ups, in a real window under Xvfb with
// a sound device (SDL's dummy driver): it neither crashes nor stalls, answers Escape, and
// says on its terminal what it refused and why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../kit/hostile_files.h"
#include "../scratch.h"
#include "session.h"

namespace programtest {
namespace {

namespace fs = std::filesystem;

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class Hostile : public ProgramTest {
  protected:
    // The game with its standard error kept in errors.txt of its working folder.
    pid_t StartTalkingGame(const std::string& dir, Env env = {}) {
        Env all = GameEnv();
        all.push_back({"SDL_AUDIODRIVER", "dummy"});
        all.insert(all.end(), env.begin(), env.end());
        const pid_t pid = Spawn({"sh", "-c", "exec \"$0\" 2>errors.txt", CORVESSA_GAME}, dir, all);
        games_.push_back(pid);
        return pid;
    }

    // A copy of the game's data in the working folder, to spoil.
    void CopyData() {
        fs::remove(work_ + "/data");
        fs::copy(fs::path(CORVESSA_SOURCE_DIR) / "data", work_ + "/data",
                 fs::copy_options::recursive);
    }

    // Frames keep coming for a second, and Escape ends the game with 0.
    void ExpectRunningThenQuit(pid_t game, Window window, const std::string& when) {
        EXPECT_GT(CountFrames(window, 1.0), 40) << "the frame loop stalls " << when << "\n"
                                                << Log();
        PressKey("Escape");
        EXPECT_EQ(WaitExit(game, 5), std::optional<int>(0)) << Log();
    }
};

// Each of these crashed the program, hung it for good or froze its frames for seconds.
TEST_F(Hostile, FilesMadeToHurtAreRefusedAndTheGamePlaysOn) {
    CopyData();
    const std::string se = work_ + "/data/se/";
    WriteFile(se + "hit62.wav", hostile::SamplerPastItsChunk());  // crashed before the window
    WriteFile(se + "tama1.wav", hostile::OneHertz());             // froze at the first shot
    fs::remove(se + "upgrade.wav");
    ASSERT_EQ(mkfifo((se + "upgrade.wav").c_str(), 0600), 0);  // blocked open() for good
    fs::remove(se + "bom25.wav");
    fs::create_symlink("/dev/zero", se + "bom25.wav");  // read until memory ran out
    fs::remove(se + "bom_last.wav");
    const int big = open((se + "bom_last.wav").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(big, 0);
    ASSERT_EQ(ftruncate(big, 1ll << 30), 0);  // a gigabyte of zeros, read whole
    close(big);
    // One scan of the title repeated 20,000 times froze its load.
    const std::string base = dir_.string() + "/base.jpg";
    Output("timeout 20 convert -size 1024x1024 xc:gray60 -quality 80 '" + base + "'");
    const std::string scans = hostile::ManyScans(scratch::ReadFile(base), 20000);
    ASSERT_FALSE(scans.empty()) << "convert made no baseline JPEG";
    WriteFile(work_ + "/data/title2.jpg", scans);

    const pid_t game = StartTalkingGame(work_);
    const Window window = WaitForWindow();
    ASSERT_NE(window, 0u) << Log();
    Sleep(0.5);
    EXPECT_GT(CountFrames(window, 1.0), 40) << "the title stalls\n" << Log();
    PressKey("space");
    Sleep(4.5);  // the title fades out, the field fades in, READY and GO
    X("xdotool keydown z");
    ExpectRunningThenQuit(game, window, "while the ship fires");
    X("xdotool keyup z");

    const std::string errors = scratch::ReadFile(work_ + "/errors.txt");
    for (const char* refused :
         {"LoadSoundFile: cannot read data/se/hit62.wav (a WAV sampler chunk claiming",
          "LoadSoundFile: cannot read data/se/tama1.wav (a WAV of 1 Hz",
          "LoadSoundFile: cannot read data/se/upgrade.wav (not a regular file)",
          "LoadSoundFile: cannot read data/se/bom25.wav (not a regular file)",
          "LoadSoundFile: cannot read data/se/bom_last.wav (1073741824 bytes",
          "LoadPictureFile: cannot read data/title2.jpg (the JPEG file has 20001 scans"}) {
        EXPECT_NE(Log().find(refused), std::string::npos) << refused << "\n" << Log();
        EXPECT_NE(errors.find(std::string("corvessa: ") + refused), std::string::npos)
            << refused << "\n"
            << errors;
    }
}

// A FIFO named AppLog.txt blocked the program before its window; now it runs without a
// log file and says so on its terminal only.
TEST_F(Hostile, AFifoInPlaceOfTheLogIsLeftAlone) {
    ASSERT_EQ(mkfifo((work_ + "/AppLog.txt").c_str(), 0600), 0);
    const pid_t game = StartTalkingGame(work_);
    const Window window = WaitForWindow();
    ASSERT_NE(window, 0u) << scratch::ReadFile(work_ + "/errors.txt");
    ExpectRunningThenQuit(game, window, "with a FIFO for its log");
    struct stat info {};
    ASSERT_EQ(lstat((work_ + "/AppLog.txt").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_NE(scratch::ReadFile(work_ + "/errors.txt").find("corvessa: kit shut down"),
              std::string::npos);
}

// Started away from its data, the game says where it looked, first thing.
TEST_F(Hostile, WithoutItsDataFolderTheGameSaysWhereItLooked) {
    const std::string elsewhere = dir_.string() + "/elsewhere";
    fs::create_directories(elsewhere);
    const pid_t game = StartTalkingGame(elsewhere);
    const Window window = WaitForWindow();
    ASSERT_NE(window, 0u);
    ExpectRunningThenQuit(game, window, "without data");
    const std::string errors = scratch::ReadFile(elsewhere + "/errors.txt");
    EXPECT_EQ(errors.rfind("corvessa: no data folder in " + elsewhere + ": ", 0), 0u) << errors;
    EXPECT_NE(errors.find("corvessa: LoadTileSheet: no file data/missile.png"), std::string::npos);
}

// The one-copy lock lives in a folder only this user may write. Without a runtime folder
// the lock fell back to a fixed name in /tmp, where anyone holding it stopped every game.
TEST_F(Hostile, TheLockLivesInAFolderOfTheUsersOwn) {
    const std::string home = dir_.string() + "/home";
    const std::string shared = dir_.string() + "/shared";
    fs::create_directories(home);
    fs::create_directories(shared);
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    const std::string name = "/corvessa-" + std::to_string(getuid()) + ".lock";
    // Someone else's lock in a folder anyone may write: held, it must not stop the game.
    const int held = open((shared + name).c_str(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    const Env env = {
        {"CORVESSA_LOCK_DIR", std::nullopt}, {"XDG_RUNTIME_DIR", shared}, {"HOME", home}};
    const pid_t first = StartTalkingGame(work_, env);
    const Window window = WaitForWindow();
    ASSERT_NE(window, 0u) << Log();
    EXPECT_FALSE(WaitExit(first, 0.5).has_value()) << "the game ended at once\n" << Log();
    const std::string own = home + "/.cache/corvessa";
    EXPECT_TRUE(fs::exists(own + name)) << Log();
    struct stat info {};
    ASSERT_EQ(stat(own.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A second copy finds the first by that lock and ends at once.
    Env secondEnv = GameEnv();
    secondEnv.insert(secondEnv.end(), env.begin(), env.end());
    const pid_t second = Spawn({CORVESSA_GAME}, work_, secondEnv, true);
    games_.push_back(second);
    EXPECT_EQ(WaitExit(second, 5), std::optional<int>(0));
    EXPECT_NE(Log().find("another copy is running (" + own + name), std::string::npos) << Log();
    ExpectRunningThenQuit(first, window, "beside a refused second copy");
    close(held);
}

}  // namespace
}  // namespace programtest
