// Ten whole games in one launch, through the SDL kit with sound on SDL's dummy audio driver:
// the memory in use at the end of the tenth game is what it was at the end of the second.
// Each game loads its screens' images and its stages' music anew and frees the ones they
// replace, so anything a game forgets to free (or the kit keeps) piles up game after game.
// A leaked full-screen image is 2.4 MB (its two textures), a leaked music stream some
// hundred kilobytes: eight games of either are far beyond the margins below.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "game/state.h"
#include "tests/scratch.h"
#include "tools/replay/replay.h"

#if defined(__SANITIZE_ADDRESS__)
#define CORVESSA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVESSA_ASAN 1
#endif
#endif
#ifdef CORVESSA_ASAN
// Under AddressSanitizer its allocator counts the bytes in use, and freed blocks go back
// to it at once instead of waiting in its quarantine (256 MB, which would fill the resident
// set game after game). LeakSanitizer checks at exit that nothing was left unfreed.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=0";
}
#endif

namespace {

constexpr int Games = 10;
constexpr long long KiB = 1024;
// Bytes a game may add for good: a few handle records of the kits (handles are never
// reused, so that a stale one names nothing), a line of the kit's log.
constexpr long long HeapMargin = 128 * KiB;
// The resident size also moves with the allocator's free lists and the mixer's buffers.
constexpr long long ResidentMargin = 1024 * KiB;

struct Sample {
    long long heap;      // bytes allocated and not freed
    long long resident;  // resident set
    long long peak;      // the resident set's high-water mark
};

long long StatusField(const char* name) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(name) + ":";
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) == 0) return std::atoll(line.c_str() + prefix.size()) * KiB;
    }
    return -1;
}

Sample Measure() {
    Sample s;
#ifdef CORVESSA_ASAN
    s.heap = static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    s.heap = static_cast<long long>(info.uordblks + info.hblkhd);
#endif
    s.resident = StatusField("VmRSS");
    s.peak = StatusField("VmHWM");
    return s;
}

TEST(TenGames, MemoryInUseStaysFlatAfterTheFirstGame) {
    replay::Options options;
    options.input = scratch::ReadFile(CORVESSA_SOURCE_DIR "/tests/scripts/ten_games.keys");
    ASSERT_FALSE(options.input.empty());
    options.frames = 100000;
    options.root = CORVESSA_SOURCE_DIR;
    options.kit = "sdl";
    std::vector<Sample> ends;  // at the first title pass after each game's credits
    bool inCredits = false;
    options.afterPass = [&](int) {
        if (game::screenState == game::ScreenCredits) inCredits = true;
        if (inCredits && game::screenState == game::ScreenTitle) {
            ends.push_back(Measure());
            inCredits = false;
        }
    };
    const replay::Result result = replay::Run(options);
    ASSERT_EQ(result.exitCode, 0) << result.error;
    ASSERT_EQ(ends.size(), static_cast<size_t>(Games)) << "games played to the credits";

    for (size_t i = 0; i < ends.size(); i++) {
        std::printf("after game %2zu: heap %8lld KiB, resident %8lld KiB, peak %8lld KiB\n", i + 1,
                    ends[i].heap / KiB, ends[i].resident / KiB, ends[i].peak / KiB);
    }
    const Sample& second = ends[1];
    const Sample& last = ends.back();
    EXPECT_LE(last.heap - second.heap, HeapMargin);
    EXPECT_LE(last.resident - second.resident, ResidentMargin);
    EXPECT_LE(last.peak - second.peak, ResidentMargin);
}

}  // namespace
