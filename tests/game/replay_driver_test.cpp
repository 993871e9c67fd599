// corvessa-replay as its own program: every failure it reports is an exit code that says
// so, a key script is read only from a regular file, and its lines are written as the
// passes run, not held until the end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scratch.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Ended {
    int exitCode = -1;  // 124: killed by the timeout
    std::string errors;
    long peakKb = 0;  // the driver's peak resident set
};

class ReplayDriverRun : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(dir_.empty()); }

    // Runs the driver in the scratch folder under a timeout, its output into `out`.
    Ended Run(const std::vector<std::string>& args, const std::string& out = "out.jsonl") {
        std::vector<std::string> words = {"timeout", "-k", "5", "120", CORVESSA_REPLAY};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        const std::string outPath = out.front() == '/' ? out : dir_ + "/" + out;
        const std::string errPath = dir_ + "/errors.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
        pid_t pid = -1;
        Ended ended;
        const int spawned = posix_spawnp(&pid, "timeout", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return ended;
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) != pid) return ended;
        ended.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        ended.peakKb = usage.ru_maxrss;
        std::ifstream in(errPath);
        std::stringstream text;
        text << in.rdbuf();
        ended.errors = text.str();
        return ended;
    }

    std::string At(const std::string& name) const { return dir_ + "/" + name; }

    const scratch::Dir scratch_{"driver"};
    const std::string dir_ = scratch_.path();
};

const std::string Source = CORVESSA_SOURCE_DIR;

TEST_F(ReplayDriverRun, EveryFailureItReportsIsANonZeroExit) {
    ASSERT_EQ(mkfifo(At("fifo").c_str(), 0600), 0);
    fs::create_directory(At("folder"));
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
        const char* says;
    } cases[] = {
        {"a shot with no pass",
         {"--kit", "sdl", "--root", Source, "--frames", "10", "--shot", At("x.png")},
         2,
         "bad --shot"},
        {"a shot past the last pass",
         {"--kit", "sdl", "--root", Source, "--frames", "10", "--shot", "50:" + At("late.png")},
         1,
         "no shot of pass 50"},
        {"a shot of a pass after the game has quit",
         {"--kit", "sdl", "--root", Source, "--frames", "100", "--input",
          Source + "/tests/scripts/whole_game.keys", "--shot", "99999999:" + At("late.png")},
         1,
         "no shot of pass 99999999"},
        {"a folder as the key script",
         {"--frames", "10", "--input", At("folder")},
         2,
         "not a regular file"},
        {"a FIFO as the key script",
         {"--frames", "10", "--input", At("fifo")},
         2,
         "not a regular file"},
        {"a device as the key script",
         {"--frames", "10", "--input", "/dev/zero"},
         2,
         "not a regular file"},
        {"a key script that is not there",
         {"--frames", "10", "--input", At("none.keys")},
         2,
         "cannot read key script"},
    };
    for (const Case& c : cases) {
        const Ended ended = Run(c.args);
        EXPECT_EQ(ended.exitCode, c.exitCode) << c.what << "\n" << ended.errors;
        EXPECT_NE(ended.errors.find(c.says), std::string::npos) << c.what << "\n" << ended.errors;
    }
    EXPECT_FALSE(fs::exists(At("late.png")));

    // Output that cannot be written.
    const Ended full = Run({"--frames", "10", "--trace", "1-10"}, "/dev/full");
    EXPECT_EQ(full.exitCode, 1) << full.errors;
    EXPECT_NE(full.errors.find("cannot write the output"), std::string::npos) << full.errors;

    // (A shot that cannot be saved: ReplayShot.ThatCannotBeSavedIsReported.) What works
    // still ends with 0.
    const Ended ok = Run({"--kit", "sdl", "--root", Source, "--frames", "10", "--shot",
                          "5:" + At("ok.png"), "--shot", "10:" + At("last.png")});
    EXPECT_EQ(ok.exitCode, 0) << ok.errors;
    EXPECT_TRUE(fs::exists(At("ok.png")) && fs::exists(At("last.png")));
}

// The trace and state lines of 3,000 passes are about 600 MB as JSON objects: written as they come,
// the driver's peak stays where a run without output has it.
TEST_F(ReplayDriverRun, WritesItsLinesAsThePassesRun) {
    const std::string script = Source + "/tests/scripts/whole_game.keys";
    const Ended quiet = Run({"--frames", "3000", "--input", script});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.errors;
    const Ended dumped =
        Run({"--frames", "3000", "--input", script, "--state", "0-3000", "--trace", "0-3000"});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.errors;
    EXPECT_GT(fs::file_size(At("out.jsonl")), 50'000'000u);
    EXPECT_LT(dumped.peakKb, quiet.peakKb + 64 * 1024)
        << "peak " << dumped.peakKb << " KB against " << quiet.peakKb << " KB without output";
}

}  // namespace
