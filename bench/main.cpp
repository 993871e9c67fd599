// corvessa-bench: what a player would notice, measured against the floor that any program
// on the same libraries pays, so that the figures are ratios that hold on a noisy machine.
//
//   corvessa-bench [--quick] [--json FILE] [--only frames,logic,startup,changes,memory,rest]
//                  [--drivers dummy,x11]
//
// Every measurement runs in a process of its own, in a scratch folder that holds the game's
// data, once on SDL's dummy video driver and once in a real window under an Xvfb of the
// benchmark's own; a table goes to standard output and every figure to the JSON file.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/stats.h"
#include "bench/worker.h"

namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Forks the programs to be measured, some of them this same binary with --worker, and turns what
// they report into tables and targets met or missed. A part's measurement comes back as one JSON
// value, null if it failed; a Print function is called just for a value that isn't null, and
// appends to the shared list of targets. The global settings link the steps: main and StartXvfb
// write the driver and display, and PrepareChild and On read them, so both must be set before a
// part on that driver begins. The logic part runs once, before the drivers.
struct Settings {
    int frameRounds = 5;
    int changeRounds = 5;
    int logicRuns = 10;
    int startupRuns = 11;
    int games = 10;
    double restSeconds = 10;
    std::set<std::string> only;
    std::vector<std::string> drivers = {"dummy", "x11"};
    std::string jsonPath = "corvessa-bench.json";
    std::string self;
    std::string workDir;
    std::string display;  // the Xvfb's, once it runs
    std::string driver;   // the video driver of the part under way
};

Settings settings;

// An empty set stands for every part, so a run without --only measures them all.
bool Wanted(const std::string& part) {
    return settings.only.empty() || settings.only.count(part) != 0;
}

// CLOCK_MONOTONIC is one clock for all processes, so a time taken here can be subtracted from one
// that a child took. It also isn't moved when the system's date is set.
double MonotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Every child starts in the scratch folder with the part's video driver, SDL's dummy sound
// driver and its own lock.
void PrepareChild(const std::vector<std::pair<std::string, std::string>>& env) {
    // This runs in the child between fork and exec, so the folder and the environment change for
    // the child alone. It ends with _exit, not exit: the child holds a copy of the parent's
    // unwritten standard output, and exit would print that text a second time.
    if (chdir(settings.workDir.c_str()) != 0) _exit(127);
    setenv("SDL_VIDEODRIVER", settings.driver.c_str(), 1);
    if (settings.driver == "x11") setenv("DISPLAY", settings.display.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("CORVESSA_LOCK_DIR", settings.workDir.c_str(), 1);
    // The caller's own pairs come last, so they win over the settings above when a name is the
    // same.
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
}

// execv doesn't search PATH, so argv[0] must be a path, and it is looked up after the change to
// the scratch folder. The pointers reach into argv's strings, which live until the exec replaces
// the process. A return from execv means that it failed, and the child ends with 127.
[[noreturn]] void Exec(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

// Runs a program to its end and parses the JSON object it prints.
json RunJson(const std::vector<std::string>& argv) {
    int out[2];
    // Both ends close on exec. The copy that dup2 makes as standard output doesn't, so the program
    // keeps that one end and no other.
    if (pipe2(out, O_CLOEXEC) != 0) return nullptr;
    const pid_t pid = fork();
    if (pid == 0) {
        PrepareChild({});
        dup2(out[1], STDOUT_FILENO);
        Exec(argv);
    }
    // The parent must give up its own write end, or the read below would never see the end of the
    // output, even after the child has gone.
    close(out[1]);
    // The pipe is drained before the wait: a child that prints more than the pipe holds would
    // block in its write while the parent blocked in waitpid.
    std::string text;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, buffer + got);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // With false as the third argument, bad JSON gives a discarded value instead of an exception.
    // A child that crashed, ended with an error or printed something else thus comes out the same
    // way, as null, and the other parts go on.
    const json parsed = json::parse(text, nullptr, false);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || parsed.is_discarded()) {
        // For a call through Worker, argv[2] is the part's name, since argv[1] is --worker.
        std::cerr << "corvessa-bench: " << argv[0] << " " << (argv.size() > 2 ? argv[2] : "")
                  << " failed (status " << status << ")\n";
        return nullptr;
    }
    return parsed;
}

// Runs a part in a fresh process of this same program: Worker({"frames", "5", "all"}) becomes self
// --worker frames 5 all. Memory peaks and warmed caches of one part therefore can't leak into the
// next.
json Worker(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {settings.self, "--worker"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunJson(argv);
}

// Starts a program with the present probe and gives the times, from just before the fork,
// of its first `presents` presents (ms); then asks it to close, as a window manager would.
std::vector<double> PresentTimes(const std::string& program, int presents) {
    // The result may be shorter than asked for, when the program ends or stalls, or longer, when
    // one read brings several lines. Callers must check the size before they index.
    std::vector<double> times;
    int probe[2];
    if (pipe2(probe, O_CLOEXEC) != 0) return times;
    const double start = MonotonicMs();
    const pid_t pid = fork();
    if (pid == 0) {
        // The preloaded probe learns this number from its environment and writes to it after the
        // exec, so the descriptor has to survive the exec, which the original end does not.
        const int fd = dup(probe[1]);  // without close-on-exec
        PrepareChild(
            {{"LD_PRELOAD", CORVESSA_BENCH_PROBE}, {"CORVESSA_PROBE_FD", std::to_string(fd)}});
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<std::string> argv;
        // Splitting at white space lets one string carry arguments, as in the path of this program
        // followed by --worker launch. The program's path itself must therefore hold no spaces.
        std::stringstream words(program);
        std::string word;
        while (words >> word) argv.push_back(word);
        Exec(argv);
    }
    // With the parent's write end closed, read gives 0 once the program has ended, and the loop
    // stops at once instead of waiting out the timeout.
    close(probe[1]);
    std::string text;
    while (static_cast<int>(times.size()) < presents) {
        pollfd p{probe[0], POLLIN, 0};
        // The 20 seconds are for each wait, not for the whole run: every piece of data that
        // arrives starts them anew.
        if (poll(&p, 1, 20000) <= 0) break;
        char buffer[256];
        const ssize_t got = read(probe[0], buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, buffer + got);
        // A read can end in the middle of a line, so text keeps the unfinished tail for the next
        // read. Each line is a time in nanoseconds on the monotonic clock: 5250000000 is 5250 ms,
        // and with a start of 5200 ms the present came after 50 ms.
        size_t newline = 0;
        while ((newline = text.find('\n')) != std::string::npos) {
            times.push_back(std::stod(text.substr(0, newline)) / 1e6 - start);
            text.erase(0, newline + 1);
        }
    }
    close(probe[0]);
    kill(pid, SIGTERM);
    int status = 0;
    // Waits up to 5 seconds (500 times 10 ms) for the program to end by itself. Once waitpid has
    // collected the child, the call below gives -1 and not 0, so SIGKILL goes just to a child that
    // is still running.
    for (int i = 0; i < 500 && waitpid(pid, &status, WNOHANG) == 0; i++) usleep(10000);
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    return times;
}

// Starts a program and gives the time from just before the fork to its end (ms).
double RunTime(const std::string& program) {
    const double start = MonotonicMs();
    const pid_t pid = fork();
    if (pid == 0) {
        PrepareChild({});
        Exec({program});
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The blocking waitpid returns as the child ends, so no polling interval is added to the time.
    // The exit status isn't looked at.
    return MonotonicMs() - start;
}

// Starts an Xvfb of the benchmark's own; it picks a free display itself and writes its
// number once it is ready. Nothing (and a note) when there is no Xvfb to be had.
std::optional<pid_t> StartXvfb() {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = dup(ready[1]);  // without close-on-exec
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        const std::string fdText = std::to_string(fd);
        execlp("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", "1024x768x24",
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    std::string number;
    // Reads a byte at a time until the newline, which proves that the number is whole: after "9"
    // alone the display could still be 99. If Xvfb can't be executed, the child ends, the pipe
    // closes and the read gives 0, which leads to the branch without a display.
    while (number.find('\n') == std::string::npos) {
        pollfd p{ready[0], POLLIN, 0};
        char c = 0;
        if (poll(&p, 1, 15000) <= 0 || read(ready[0], &c, 1) != 1) break;
        number += c;
    }
    close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        // The child may still be running after a timeout, so it is killed, and it is reaped in
        // either case to leave no zombie.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        std::cerr << "corvessa-bench: no Xvfb: the figures in a real window are left out\n";
        return std::nullopt;
    }
    // The text "99" and a newline become ":99", which PrepareChild hands to children on the x11
    // driver as DISPLAY.
    settings.display = ":" + number.substr(0, number.find('\n'));
    return pid;
}

void StopXvfb(pid_t pid) {
    kill(pid, SIGTERM);  // asked to end, Xvfb removes its lock and socket files
    int status = 0;
    for (int i = 0; i < 500 && waitpid(pid, &status, WNOHANG) == 0; i++) usleep(10000);
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

// ---- The parts -----------------------------------------------------------------------

json MeasureStartup() {
    // The game's fourth present is its first title frame: the loading text, the loading
    // pass, the new game's pass, then the title.
    constexpr int TitlePresent = 4;
    std::vector<double> minimal, empty, first, title, unpaced;
    // Each round runs all the programs one after another, so a slow spell of the machine falls on
    // the floor as well as on the game, and the ratios suffer less than the times.
    for (int r = 0; r < settings.startupRuns; r++) {
        const std::vector<double> m = PresentTimes(CORVESSA_BENCH_MINIMAL, 1);
        const std::vector<double> g = PresentTimes(CORVESSA_GAME, TitlePresent);
        const std::vector<double> u =
            PresentTimes(settings.self + " --worker launch", TitlePresent);
        // One run with too few presents drops the whole part, since a median over the remaining
        // rounds would hide a start that failed.
        if (m.size() < 1 || g.size() < TitlePresent || u.size() < TitlePresent) {
            std::cerr << "corvessa-bench: start-up run without its presents\n";
            return nullptr;
        }
        // Index 0 is the first present and TitlePresent - 1, that is 3, the fourth.
        minimal.push_back(m[0]);
        first.push_back(g[0]);
        title.push_back(g[TitlePresent - 1]);
        unpaced.push_back(u[TitlePresent - 1]);
        empty.push_back(RunTime(CORVESSA_BENCH_EMPTY));
    }
    return {{"minimalFirstFrameMs", bench::ToJson(bench::Summarize(minimal))},
            {"emptyOnGameLibrariesMs", bench::ToJson(bench::Summarize(empty))},
            {"gameFirstFrameMs", bench::ToJson(bench::Summarize(first))},
            {"gameTitleFrameMs", bench::ToJson(bench::Summarize(title))},
            {"unpacedTitleFrameMs", bench::ToJson(bench::Summarize(unpaced))}};
}

json MeasureMemory() {
    // A process's peak resident size never falls, so the figure for one game needs a process of
    // its own and can't be taken on the way through the many.
    const json one = Worker({"game", CORVESSA_SCRIPT, "1"});
    const json many = Worker({"game", CORVESSA_SCRIPT, std::to_string(settings.games)});
    if (one.is_null() || many.is_null()) return nullptr;
    return {{"oneGame", one}, {"manyGames", many}};
}

// The title standing, and the blank paced loop of a program on SDL2 alone beside it.
json MeasureRest() {
    // Both programs get the same length, and they run in turn, so neither takes CPU time from the
    // other.
    const std::string seconds = std::to_string(settings.restSeconds);
    const json blank = RunJson({CORVESSA_BENCH_BLANK, seconds});
    const json title = Worker({"rest", "title", seconds});
    if (blank.is_null() || title.is_null()) return nullptr;
    return {{"blank", blank}, {"title", title}};
}

// ---- Targets and the table -----------------------------------------------------------

struct Target {
    // A finished line of the closing list: name and measured are already formatted, and met is
    // decided by the Print function that knows the bar.
    std::string name;
    std::string measured;
    bool met;
};

// The attribute has the compiler check the arguments against the format, as it does for printf.
// The result is cut at 511 characters.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Follows the keys downwards and gives 0 when one is missing or the end isn't a number. Since 0
// can mean "no figure", callers test a divisor for more than 0 before they form a ratio.
double At(const json& j, std::initializer_list<const char*> path) {
    const json* p = &j;
    for (const char* key : path) {
        if (!p->is_object() || !p->contains(key)) return 0;
        p = &(*p)[key];
    }
    return p->is_number() ? p->get<double>() : 0;
}

// The name of a target, with the driver it was measured on.
std::string On(const std::string& name) {
    return name + " [" + settings.driver + "]";
}

void PrintFrames(const json& frames, std::vector<Target>& targets) {
    std::printf("\nFrame cost: CPU time per pass, pacing off (us)\n");
    std::printf("  %-58s %8s %8s %8s %6s\n", "scene", "median", "p99", "max", "xfloor");
    const json* floor = nullptr;
    for (const json& s : frames["scenes"]) {
        if (s["name"] == "floor") floor = &s;
    }
    // The floor is found in a loop of its own because the ratio column needs it from the first
    // row, wherever the floor stands in the list.
    const double floorP99 = floor != nullptr ? At(*floor, {"cpuUs", "p99"}) : 0;
    const json* heaviest = nullptr;
    for (const json& s : frames["scenes"]) {
        const double p99 = At(s, {"cpuUs", "p99"});
        std::printf("  %-58s %8.0f %8.0f %8.0f %6.2f\n", s["what"].get<std::string>().c_str(),
                    At(s, {"cpuUs", "median"}), p99, At(s, {"cpuUs", "max"}),
                    floorP99 > 0 ? p99 / floorP99 : 0);
        // The blank pass presents no picture at all: no frame of the game is as cheap.
        if (s["name"] != "floor" && s["name"] != "blank" &&
            (heaviest == nullptr || p99 > At(*heaviest, {"cpuUs", "p99"})))
            heaviest = &s;
    }
    // Without a floor there is nothing to compare with, so no target is added at all.
    if (heaviest == nullptr || floorP99 <= 0) return;
    const double p99 = At(*heaviest, {"cpuUs", "p99"});
    // Both bounds must hold. With a floor of 200 us, a p99 of 350 us is 1.75 times the floor and
    // meets them; with a floor of 600 us, 1100 us is within twice the floor but misses the 1 ms.
    targets.push_back(
        {On("heaviest scene's p99 pass <= 2 x the frame floor's and < 1 ms"),
         Format("%s: %.0f us = %.2f x floor (%.0f us)",
                (*heaviest)["name"].get<std::string>().c_str(), p99, p99 / floorP99, floorP99),
         p99 <= 2 * floorP99 && p99 < 1000});
}

void PrintLogic(const json& logic, std::vector<Target>& targets) {
    const double rate = At(logic, {"passesPerSecond", "median"});
    std::printf("\nLogic alone: the recording kit, %d passes of a whole game, %d runs\n",
                logic["passesPerRun"].get<int>(), logic["runs"].get<int>());
    std::printf("  %.0f passes per CPU second (median; slowest run %.0f)\n", rate,
                At(logic, {"passesPerSecond", "min"}));
    // The name goes without On, because the logic part runs before any video driver has been
    // chosen.
    targets.push_back(
        {"logic alone >= 1,000,000 passes/s", Format("%.0f passes/s", rate), rate >= 1000000});
}

void PrintStartup(const json& startup, std::vector<Target>& targets) {
    // Each present waits for its frame's deadline, 1/60 s after the last: the title, the
    // fourth present, can come no sooner than two frames after the first (whose wait is
    // none), and the first frame's time stands for whatever comes before the clock starts.
    constexpr double FrameMs = 1000.0 / 60;
    constexpr double TitleSlackMs = 2;
    const double minimal = At(startup, {"minimalFirstFrameMs", "median"});
    const double first = At(startup, {"gameFirstFrameMs", "median"});
    const double title = At(startup, {"gameTitleFrameMs", "median"});
    std::printf("\nStart-up: from the fork to a present (ms, median of %d)\n",
                settings.startupRuns);
    std::printf("  %-58s %8.1f\n", "minimal SDL2 program: its one frame", minimal);
    const double empty = At(startup, {"emptyOnGameLibrariesMs", "median"});
    const double unpaced = At(startup, {"unpacedTitleFrameMs", "median"});
    std::printf("  %-58s %8.1f %6.2f\n", "a program linked to all four SDL libraries: its exit",
                empty, minimal > 0 ? empty / minimal : 0);
    std::printf("  %-58s %8.1f %6.2f\n", "corvessa: first frame (NOW LOADING...)", first,
                minimal > 0 ? first / minimal : 0);
    std::printf("  %-58s %8.1f %6.2f\n", "corvessa: first title frame (its fourth)", title,
                minimal > 0 ? title / minimal : 0);
    std::printf("  %-58s %8.1f\n", "  after the first frame", title - first);
    std::printf("  %-58s %8.1f %6.2f\n", "the same launch without the frame clock (benchmark)",
                unpaced, minimal > 0 ? unpaced / minimal : 0);
    targets.push_back(
        {On("first frame <= 1.5 x the minimal program's"),
         Format("%.1f ms = %.2f x %.1f ms", first, minimal > 0 ? first / minimal : 0, minimal),
         minimal > 0 && first <= 1.5 * minimal});
    // The bar is 2 x 16.67 + 2, about 35.3 ms. A first frame at 40 ms and a title at 74 ms differ
    // by 34 ms and meet it; a title at 76 ms misses. The test of first keeps missing figures,
    // which read as 0, from passing as a difference of 0.
    targets.push_back({On("title <= first frame + 2 paced frames + 2 ms"),
                       Format("%.1f ms = first + %.1f ms (bar %.1f ms)", title, title - first,
                              2 * FrameMs + TitleSlackMs),
                       first > 0 && title - first <= 2 * FrameMs + TitleSlackMs});
}

void PrintChanges(const json& changes, std::vector<Target>& targets) {
    std::printf("\nMusic and image changes: the pass that makes the change (ms, wall clock)\n");
    std::printf("  %-58s %8s %8s %8s\n", "change", "first", "again", "again");
    std::printf("  %-58s %8s %8s %8s\n", "", "", "median", "max");
    double worst = 0;
    std::string worstName;
    for (const json& c : changes["changes"]) {
        const double first = At(c, {"firstWallUs"}) / 1000;
        const double againMax = At(c, {"againWallUs", "max"}) / 1000;
        std::printf("  %-58s %8.2f %8.2f %8.2f\n", c["name"].get<std::string>().c_str(), first,
                    At(c, {"againWallUs", "median"}) / 1000, againMax);
        // The first time and the slowest repeat both count: a change that takes 6 ms at first and
        // 9.5 ms at worst later enters as 9.5 and misses the bar of 8.
        if (std::max(first, againMax) > worst) {
            worst = std::max(first, againMax);
            worstName = c["name"];
        }
    }
    std::printf("  %-58s %8.2f\n", "(the loading pass, for comparison)",
                At(changes, {"loading", "wallUs", "median"}) / 1000);
    targets.push_back({On("no music or image change over 8 ms"),
                       Format("slowest: %s, %.2f ms", worstName.c_str(), worst), worst <= 8});
}

void PrintMemory(const json& memory, std::vector<Target>& targets) {
    // Indexing a const JSON object needs the key to exist. MeasureMemory gives either both keys or
    // null, and null never gets here.
    const json& one = memory["oneGame"];
    const json& many = memory["manyGames"];
    const double onePeak = At(one, {"peakResidentKb"}) / 1024;
    const double manyPeak = At(many, {"peakResidentKb"}) / 1024;
    std::printf("\nMemory: peak resident set, whole games by the key script (MiB)\n");
    std::printf("  %-58s %8.1f\n", "one game", onePeak);
    std::printf("  %-58s %8.1f\n",
                Format("%d games in one launch", many["games"].get<int>()).c_str(), manyPeak);
    std::string ends;
    bool same = true;
    const json& ended = many["ended"];
    // A game that stopped early or went another way would make the memory figures meaningless, so
    // each must reach the credits with the first game's score for the target to be met.
    for (const json& e : ended) {
        ends += Format(" %.1f", e["residentKb"].get<double>() / 1024);
        same = same && e["credits"].get<bool>() && e["score"] == ended[0]["score"];
    }
    std::printf("  resident as each game's credits end:%s\n", ends.c_str());
    std::printf("  every game played the same to the credits: %s\n", same ? "yes" : "NO");
    // Flat: after the first game, the rest add no more than allocator noise; a leak of one
    // full-screen picture a game would add over 1 MiB each time.
    const double growth =
        ended.size() >= 2
            ? (ended.back()["residentKb"].get<double>() - ended[1]["residentKb"].get<double>()) /
                  1024
            : 0;
    // Growth counts from the end of the second game to the end of the last, so what the first two
    // load and keep is left out: ends at 50.0, 52.0 and 52.4 MiB give 0.4. The comparison of the
    // peaks covers that early part, with the same bar of 1 MiB.
    targets.push_back(
        {On("memory flat from one game to the next"),
         Format("peak %.1f MiB for one game, %.1f MiB for %d; games 2 to %d %+.2f MiB", onePeak,
                manyPeak, many["games"].get<int>(), many["games"].get<int>(), growth),
         same && manyPeak - onePeak <= 1.0 && growth <= 1.0});
}

void PrintRest(const json& rest, std::vector<Target>& targets) {
    const double blank = At(rest, {"blank", "cpuPercent"});
    const double title = At(rest, {"title", "cpuPercent"});
    std::printf("\nCPU at rest: %.0f s paced at 60 frames a second, all threads (%% of one core)\n",
                settings.restSeconds);
    std::printf("  %-58s %8.2f\n", "blank paced loop of a program on SDL2 alone", blank);
    std::printf("  %-58s %8.2f %6.2f\n", "the title standing", title,
                blank > 0 ? title / blank : 0);
    // A blank loop without a figure reads as 0 and can't meet the target, though the ratio is then
    // printed as 0.
    targets.push_back(
        {On("CPU at rest within 1.5 x the blank loop"),
         Format("%.2f%% = %.2f x %.2f%%", title, blank > 0 ? title / blank : 0, blank),
         blank > 0 && title <= 1.5 * blank});
}

// Every part that runs in a window, on the driver in settings.driver.
json MeasureOnDriver(std::vector<Target>& targets) {
    json results;
    const char* where = settings.driver == "x11" ? "a real window under Xvfb (x11 video driver)"
                                                 : "SDL's dummy video driver";
    std::printf("\n==== In %s, dummy sound driver ====\n", where);
    if (Wanted("frames")) {
        // A failed part stays in the results as null, with no table and no target, and the parts
        // after it still run.
        results["frames"] = Worker({"frames", std::to_string(settings.frameRounds), "all"});
        if (!results["frames"].is_null()) PrintFrames(results["frames"], targets);
    }
    if (Wanted("startup")) {
        results["startup"] = MeasureStartup();
        if (!results["startup"].is_null()) PrintStartup(results["startup"], targets);
    }
    if (Wanted("changes")) {
        results["changes"] = Worker({"changes", std::to_string(settings.changeRounds)});
        if (!results["changes"].is_null()) PrintChanges(results["changes"], targets);
    }
    if (Wanted("memory")) {
        results["memory"] = MeasureMemory();
        if (!results["memory"].is_null()) PrintMemory(results["memory"], targets);
    }
    if (Wanted("rest")) {
        results["rest"] = MeasureRest();
        if (!results["rest"].is_null()) PrintRest(results["rest"], targets);
    }
    return results;
}

int Usage() {
    std::cerr << "usage: corvessa-bench [--quick] [--json FILE] "
                 "[--only frames,logic,startup,changes,memory,rest] [--drivers dummy,x11]\n";
    return 2;
}

// "dummy,x11" gives two parts. An empty text gives none, and two commas in a row give an empty
// part between them.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream list(text);
    std::string part;
    while (std::getline(list, part, ',')) parts.push_back(part);
    return parts;
}

}  // namespace

int main(int argc, char** argv) {
    // This must come before the options and the scratch folder: a worker is started by
    // PrepareChild inside its parent's folder and must neither make one of its own nor read its
    // arguments as options.
    if (argc >= 2 && std::strcmp(argv[1], "--worker") == 0) {
        return bench::RunWorker(std::vector<std::string>(argv + 2, argv + argc));
    }
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        if (arg == "--quick") {
            settings.frameRounds = 2;
            settings.changeRounds = 2;
            settings.logicRuns = 3;
            settings.startupRuns = 5;
            settings.games = 3;
            settings.restSeconds = 3;
        } else if (arg == "--json" && i + 1 < argc) {
            // An option that lacks its value fails the i + 1 < argc test and falls through to the
            // usage text.
            settings.jsonPath = argv[++i];
        } else if (arg == "--only" && i + 1 < argc) {
            for (const std::string& part : Split(argv[++i])) settings.only.insert(part);
        } else if (arg == "--drivers" && i + 1 < argc) {
            settings.drivers = Split(argv[++i]);
            for (const std::string& d : settings.drivers) {
                if (d != "dummy" && d != "x11") return Usage();
            }
        } else {
            return Usage();
        }
    }
    // The path has to be absolute, since every child changes its folder before it executes this
    // program again.
    settings.self = fs::canonical("/proc/self/exe").string();
    // mkdtemp writes the final name over the X's, so this must be an array that can be changed,
    // not a pointer to a literal.
    char scratch[] = "/tmp/corvessa-bench-XXXXXX";
    if (mkdtemp(scratch) == nullptr) return 1;
    settings.workDir = scratch;
    fs::create_directory_symlink(fs::path(CORVESSA_SOURCE_DIR) / "data",
                                 fs::path(settings.workDir) / "data");

    json results;
    std::vector<Target> targets;
    std::printf(
        "Corvessa benchmarks: the game's own kit, drawn by the kit itself, shown through "
        "the window's surface\n");
    if (Wanted("logic")) {
        results["logic"] = RunJson({CORVESSA_BENCH_LOGIC, CORVESSA_SCRIPT, CORVESSA_SOURCE_DIR,
                                    std::to_string(settings.logicRuns)});
        if (!results["logic"].is_null()) PrintLogic(results["logic"], targets);
    }
    // The bool counts as 0 or 1, so this asks whether anything besides logic was named: logic
    // alone gives 1 > 1, false, while logic and frames give 2 > 1, true. A run of logic alone thus
    // starts no Xvfb.
    const bool windowParts = settings.only.empty() || settings.only.size() > Wanted("logic");
    for (const std::string& driver : windowParts ? settings.drivers : std::vector<std::string>{}) {
        std::optional<pid_t> xvfb;
        // Without an Xvfb this driver is passed over and leaves no entry in the results.
        if (driver == "x11" && !(xvfb = StartXvfb())) continue;
        settings.driver = driver;
        results[driver] = MeasureOnDriver(targets);
        if (xvfb) StopXvfb(*xvfb);
    }

    std::printf("\nTargets\n");
    // Made an array from the start, so that a run without targets writes [] and not null.
    json targetList = json::array();
    for (const Target& t : targets) {
        std::printf("  [%s] %s: %s\n", t.met ? "met " : "MISS", t.name.c_str(), t.measured.c_str());
        targetList.push_back({{"target", t.name}, {"measured", t.measured}, {"met", t.met}});
    }
    results["targets"] = targetList;
    // Only children change folder, so a relative path here still means the folder the benchmark
    // was started from.
    std::ofstream(settings.jsonPath) << results.dump(2) << "\n";
    std::printf("\nEvery figure: %s\n", settings.jsonPath.c_str());
    // remove_all deletes the data link itself and doesn't follow it, so the game's data in the
    // source folder stays.
    fs::remove_all(settings.workDir);
    return 0;
}
