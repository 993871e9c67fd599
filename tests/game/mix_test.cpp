// What a player hears: the real mix of SDL2_mixer, recorded by SDL's disk audio driver
// while the game plays its loudest scenes from its key scripts at 60 frames a second. No
// sample may reach full scale (the mixer clips the sum of music and effects there), and
// the mix must stay loud enough that headroom is not bought with silence. Also: the shot,
// restarted every frame as a fully charged laser fires, starts again without a click.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/state.h"
#include "kit/kit.h"
#include "kit/sdl/sdl_kit.h"
#include "tests/scratch.h"
#include "tools/replay/replay.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double FrameSeconds = 1.0 / 60.0;
constexpr int FullScale = 32767;

// A scratch folder for the disk driver's output and the kit's log, removed however the
// test ends, and the working directory while the kit runs.
struct Scratch {
    scratch::Dir folder{"mix"};
    scratch::WorkIn here{folder.path()};
    std::filesystem::path dir = folder.path();
};

// SDL's disk audio driver writes what the device would play, in real time, to a file.
struct DiskDriver {
    std::string file;
    explicit DiskDriver(const Scratch& scratch) : file((scratch.dir / "mix.raw").string()) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }
    ~DiskDriver() {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
    // Bytes written so far: the driver's position in what it has played.
    size_t Written() const {
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        return error ? 0 : static_cast<size_t>(size);
    }
    // Interleaved 16-bit stereo samples from one byte offset to another.
    std::vector<int16_t> Samples(size_t from, size_t to) const {
        const std::string bytes = scratch::ReadFile(file);
        to = std::min(to, bytes.size()) & ~size_t{3};
        from = std::min(from & ~size_t{3}, to);
        std::vector<int16_t> out((to - from) / 2);
        if (!out.empty()) std::memcpy(out.data(), bytes.data() + from, to - from);
        return out;
    }
};

struct Figures {
    size_t samples = 0;
    size_t fullScale = 0;  // samples at the limit of 16 bits: clipped in the mix
    double peakDb = -200;  // dBFS
    double rmsDb = -200;   // dBFS, over the whole recording
    double maxStep = 0;    // largest step between neighbouring samples of a channel, 0..2
    size_t bigSteps = 0;   // steps above 0.3: the edges of a harsh, loud buzz
};

double Db(double level) {
    return level > 0 ? 20.0 * std::log10(level) : -200.0;
}

Figures Measure(const std::vector<int16_t>& x) {
    Figures f;
    f.samples = x.size();
    double peak = 0, sum = 0;
    for (size_t i = 0; i < x.size(); i++) {
        const int v = x[i];
        if (v >= FullScale || v <= -FullScale) f.fullScale++;
        peak = std::max(peak, std::abs(v) / 32768.0);
        sum += (v / 32768.0) * (v / 32768.0);
        if (i >= 2) {
            const double step = std::abs(v - x[i - 2]) / 32768.0;
            f.maxStep = std::max(f.maxStep, step);
            f.bigSteps += step > 0.3;
        }
    }
    f.peakDb = Db(peak);
    if (!x.empty()) f.rmsDb = Db(std::sqrt(sum / static_cast<double>(x.size())));
    return f;
}

std::ostream& operator<<(std::ostream& os, const Figures& f) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "%.2f s, %zu samples at full scale, peak %.2f dBFS, RMS %.1f dBFS, "
                  "largest step %.3f, %zu steps above 0.3",
                  static_cast<double>(f.samples) / 2 / 44100, f.fullScale, f.peakDb, f.rmsDb,
                  f.maxStep, f.bigSteps);
    return os << text;
}

// ---- The loudest scenes, played by the game itself ----

struct Scene {
    const char* name;
    const char* script;  // in tests/scripts/
    int from, to;        // the passes recorded, played at 60 a second
    // What the game's state must be at the first of them, for the scene to be the one named.
    std::function<bool()> isTheScene;
};

void PrintTo(const Scene& scene, std::ostream* os) {
    *os << scene.name;
}

const Scene Scenes[] = {
    {"stage 1: the ship firing, invaders blasted", "first_stage.keys", 230, 530,
     [] { return game::stage == 1 && game::screenState == game::ScreenPlay; }},
    {"stage 28: a laser every frame, blasts every few", "whole_game.keys", 300, 540,
     [] {
         return game::stage == 28 && game::screenState == game::ScreenPlay &&
                game::equip == game::ShotIxion && game::chargeWait == 0;
     }},
    {"the boss fight: IXION at CHARGE 50, every mount firing, hits", "whole_game.keys", 2860, 3100,
     [] {
         return game::stage == 30 && game::bossPhase == game::BossFighting &&
                game::equip == game::ShotIxion && game::chargeWait == 0;
     }},
    {"the boss's death: puffs, the final blast over the change of music", "whole_game.keys", 3540,
     3780, [] { return game::stage == 30 && game::bossPhase == game::BossDying; }},
};

// Plays the script through the SDL kit on the disk driver: as fast as it goes up to the
// scene, then paced at 60 passes a second, as the game paces itself, through the scene.
std::vector<int16_t> RecordScene(const Scene& scene, bool& wasTheScene) {
    Scratch scratch;
    DiskDriver disk(scratch);
    replay::Options options;
    options.input =
        scratch::ReadFile(std::string(CORVESSA_SOURCE_DIR "/tests/scripts/") + scene.script);
    options.root = CORVESSA_SOURCE_DIR;
    options.frames = scene.to;
    options.kit = "sdl";
    size_t start = 0, end = 0;
    Clock::time_point t0;
    wasTheScene = false;
    options.afterPass = [&](int pass) {
        if (pass == scene.from) {
            wasTheScene = scene.isTheScene();
            start = disk.Written();
            t0 = Clock::now();
        } else if (pass > scene.from) {
            std::this_thread::sleep_until(
                t0 + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>((pass - scene.from) * FrameSeconds)));
            if (pass == scene.to) end = disk.Written();
        }
    };
    const replay::Result result = replay::Run(options);
    EXPECT_EQ(result.exitCode, 0) << result.error;
    return disk.Samples(start, end);
}

class LoudestScene : public ::testing::TestWithParam<Scene> {};

TEST_P(LoudestScene, MixNeverReachesFullScale) {
    const Scene& scene = GetParam();
    bool wasTheScene = false;
    const std::vector<int16_t> mix = RecordScene(scene, wasTheScene);
    ASSERT_TRUE(wasTheScene) << "the script no longer reaches the scene at pass " << scene.from;
    const Figures f = Measure(mix);
    std::printf("%s: %s\n", scene.name, (std::ostringstream() << f).str().c_str());
    const double seconds = (scene.to - scene.from) * FrameSeconds;
    ASSERT_GT(static_cast<double>(f.samples) / 2 / 44100, seconds * 0.8) << "recorded too little";
    EXPECT_EQ(f.fullScale, 0u) << f;
    EXPECT_GT(f.rmsDb, -26.0) << "too quiet: " << f;
}

INSTANTIATE_TEST_SUITE_P(Mix, LoudestScene, ::testing::ValuesIn(Scenes));

// ---- The shot restarted every frame, through the real mixer ----

// Plays a sound through the SDL kit on the disk driver, started `times` times a frame
// apart (restart 1, as the game plays every effect), and records it.
std::vector<int16_t> RecordRestarts(const std::string& file, int times, double seconds) {
    Scratch scratch;
    DiskDriver disk(scratch);
    sdlkit::Options options;
    options.pacing = false;
    options.singleInstance = false;
    sdlkit::SetOptions(options);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::vector<int16_t> out;
    if (sdlkit::InitializeKit() != 0) return out;
    const int sound = sdlkit::LoadSoundFile(file.c_str());
    const size_t start = disk.Written();
    const Clock::time_point t0 = Clock::now();
    for (int frame = 0; frame * FrameSeconds < seconds; frame++) {
        std::this_thread::sleep_until(t0 +
                                      std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(frame * FrameSeconds)));
        if (frame < times) sdlkit::PlaySoundHandle(sound, PlayInBackground, 1);
    }
    const size_t end = disk.Written();
    sdlkit::ShutdownKit();
    return disk.Samples(start, end);
}

// The effects that the game starts again in frame after frame: the shot of a fully charged
// laser, and the hit of every frame in which a shot touches the boss.
class RestartedEveryFrame : public ::testing::TestWithParam<const char*> {};

TEST_P(RestartedEveryFrame, StepsNoFurtherThanTheEffectItself) {
    const std::string file = std::string(CORVESSA_SOURCE_DIR "/data/se/") + GetParam();
    const Figures once = Measure(RecordRestarts(file, 1, 0.5));
    const Figures everyFrame = Measure(RecordRestarts(file, 60, 1.0));
    std::printf("%s once: %s\n", GetParam(), (std::ostringstream() << once).str().c_str());
    std::printf("%s every frame: %s\n", GetParam(),
                (std::ostringstream() << everyFrame).str().c_str());
    ASSERT_GT(once.peakDb, -40.0) << "the effect was not heard";
    EXPECT_LE(everyFrame.maxStep, once.maxStep * 1.05)
        << "a restart jumps further than the effect ever steps: it clicks";
    EXPECT_EQ(everyFrame.bigSteps, 0u) << "restarted every frame, it buzzes";
}

INSTANTIATE_TEST_SUITE_P(Effects, RestartedEveryFrame, ::testing::Values("tama1.wav", "hit62.wav"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
