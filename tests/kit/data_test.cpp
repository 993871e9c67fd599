// The game's data files: every one present, of the size the game cuts it to, decodable by
// the kit's own loaders, drawn so that the game's texts read over it, and every tune a
// loop that comes back round without a gap or a click.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kit/sdl/sdl_kit.h"
#include "tests/scratch.h"

namespace {

std::string DataPath(const std::string& name) {
    return std::string(CORVESSA_SOURCE_DIR "/data/") + name;
}

struct Rgb {
    int r, g, b;
};

// An image decoded by SDL_image into plain RGB rows.
struct Picture {
    int w = 0, h = 0;
    std::vector<Rgb> px;
    Rgb At(int x, int y) const {
        return px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    }
};

bool ReadPicture(const std::string& path, Picture& out) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(raw);
    if (!s) return false;
    out.w = s->w;
    out.h = s->h;
    out.px.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x)
            out.px[static_cast<size_t>(y * s->w + x)] = {row[3 * x], row[3 * x + 1],
                                                         row[3 * x + 2]};
    }
    SDL_FreeSurface(s);
    return true;
}

double Luma(Rgb c) {
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

struct Sheet {
    const char* file;
    int count, perRow, rows, w, h;
    std::vector<int> drawn;  // tiles the game draws: each must show something
};

const std::vector<Sheet> Sheets = {
    {"missile.png", 3, 3, 1, 2, 16, {0, 1, 2}},
    {"en_my.png", 10, 5, 2, 32, 16, {0, 1, 2, 3, 4, 5, 7}},
    {"expl2.png", 7, 7, 1, 32, 16, {0, 1, 2, 3, 4, 5, 6}},
    {"life.png", 2, 2, 1, 8, 20, {0, 1}},
    {"bullet.png", 6, 6, 1, 8, 8, {0, 1, 2, 3, 4, 5}},
    {"boss3.png", 2, 2, 1, 224, 160, {0, 1}},
};

const std::vector<const char*> Screens = {"title2.jpg", "bg.png", "gover.jpg", "end1.jpg",
                                          "end2.jpg"};

const std::vector<const char*> Effects = {"se/tama1.wav", "se/upgrade.wav",  "se/hit62.wav",
                                          "se/bom25.wav", "se/bom_last.wav", "se/clear.mp3"};

const std::vector<const char*> Music = {"bgm/bgm1.mp3", "bgm/bgm2.mp3", "bgm/bgm3.mp3",
                                        "bgm/bgm4.mp3", "bgm/bgm5.mp3", "bgm/bgm6.mp3",
                                        "bgm/bgm8.mp3", "bgm/last.mp3", "bgm/end.mp3"};

TEST(DataFiles, ScreensAreFullWindowImages) {
    for (const char* name : Screens) {
        Picture p;
        ASSERT_TRUE(ReadPicture(DataPath(name), p)) << name << ": " << IMG_GetError();
        EXPECT_EQ(p.w, 640) << name;
        EXPECT_EQ(p.h, 480) << name;
    }
}

TEST(DataFiles, SheetsHoldExactlyTheirTiles) {
    for (const Sheet& s : Sheets) {
        Picture p;
        ASSERT_TRUE(ReadPicture(DataPath(s.file), p)) << s.file << ": " << IMG_GetError();
        EXPECT_EQ(p.w, s.perRow * s.w) << s.file;
        EXPECT_EQ(p.h, s.rows * s.h) << s.file;
        EXPECT_GE(s.perRow * s.rows, s.count) << s.file;
        for (int k : s.drawn) {
            // Tile k of the sheet lies in row k / perRow, column k % perRow.
            int x0 = (k % s.perRow) * s.w, y0 = (k / s.perRow) * s.h, shown = 0;
            for (int y = y0; y < y0 + s.h; ++y)
                for (int x = x0; x < x0 + s.w; ++x) {
                    Rgb c = p.At(x, y);
                    shown += (c.r | c.g | c.b) != 0;
                }
            EXPECT_GT(shown, 0) << s.file << " tile " << k << " is all transparent";
        }
    }
}

TEST(DataFiles, InvaderTypesAndShipTilesDiffer) {
    // Each drawn tile of en_my.png is its own picture: three invaders, the ship, the
    // cursor, the hit flash and the HERCULE ship.
    Picture p;
    ASSERT_TRUE(ReadPicture(DataPath("en_my.png"), p));
    auto tile = [&](int k) {
        std::vector<int> v;
        for (int y = (k / 5) * 16; y < (k / 5) * 16 + 16; ++y)
            for (int x = (k % 5) * 32; x < (k % 5) * 32 + 32; ++x) {
                Rgb c = p.At(x, y);
                v.push_back(c.r << 16 | c.g << 8 | c.b);
            }
        return v;
    };
    const int drawn[] = {0, 1, 2, 3, 4, 5, 7};
    for (int a : drawn)
        for (int b : drawn)
            if (a < b) {
                EXPECT_NE(tile(a), tile(b)) << "tiles " << a << " and " << b;
            }
}

TEST(DataFiles, PlayFieldIsDarkAndPanelCarriesBlackText) {
    Picture bg;
    ASSERT_TRUE(ReadPicture(DataPath("bg.png"), bg));
    // The invaders and the boss are copied opaque, black included: the field around them
    // must be black so that their tiles' black parts do not show as boxes.
    int black = 0, total = 0;
    for (int y = 0; y < 446; ++y)
        for (int x = 0; x < 486; ++x) {
            Rgb c = bg.At(x, y);
            black += (c.r | c.g | c.b) == 0;
            ++total;
        }
    EXPECT_GT(black, total * 95 / 100);
    // The display's black text runs from x 496 to the right edge on rows 20 to 476; the
    // continue icons start at x 493. The panel must be light there at every pixel.
    double darkest = 255;
    for (int y = 18; y < 480; ++y)
        for (int x = 493; x < 640; ++x) darkest = std::min(darkest, Luma(bg.At(x, y)));
    EXPECT_GT(darkest, 130.0);
}

// Mean brightness of a rectangle, and whether any pixel there looks like the cyan text.
void CheckQuietForCyanText(const char* name, int x0, int y0, int x1, int y1, double maxMean) {
    Picture p;
    ASSERT_TRUE(ReadPicture(DataPath(name), p)) << name;
    double sum = 0;
    int n = 0, cyanLike = 0;
    for (int y = std::max(0, y0); y < std::min(480, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(640, x1); ++x) {
            Rgb c = p.At(x, y);
            sum += Luma(c);
            ++n;
            cyanLike += c.g > 170 && c.b > 170 && c.r < 120;
        }
    EXPECT_LT(sum / n, maxMean) << name << " is too bright under its cyan text";
    EXPECT_LT(cyanLike, n / 200) << name << " has cyan-like pixels under its cyan text";
}

TEST(DataFiles, CyanTextHasDarkGroundOnTitleAndEndings) {
    CheckQuietForCyanText("title2.jpg", 200, 382, 392, 398, 40.0);  // the title's prompt
    CheckQuietForCyanText("end1.jpg", 140, 0, 600, 480, 50.0);      // the credits' roll
    CheckQuietForCyanText("end2.jpg", 32, 460, 224, 476, 40.0);     // "PRESS ANY KEY"
}

// The planets as the pictures draw them: centre and radius in pixels, and a sprite drawn
// over one (left, top, width, height), which is no part of its land.
struct Planet {
    const char* file;
    double cx, cy, r;
    int sprite[4];
};

const std::vector<Planet> Planets = {
    {"title2.jpg", 320, 1040, 640, {}},                // the giant world under the title
    {"title2.jpg", 70, 262, 30, {}},                   // its small moon
    {"gover.jpg", 320, 780, 420, {288, 360, 64, 32}},  // the burning world, a blast on it
    {"end1.jpg", -250, 300, 360, {}},                  // home, left of the credits
    {"end2.jpg", 570, 560, 330, {}},                   // home, under "THE END"
};

bool OnSprite(const Planet& planet, int x, int y) {
    const int* s = planet.sprite;
    return x >= s[0] && x < s[0] + s[2] && y >= s[1] && y < s[1] + s[3];
}

int ColourStep(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// A planet's land lies on its sphere: it ends in the haze before the limb, so that along
// the limb the colour changes only gently, and no coastline runs down a straight column
// (a cut through the land) except where the limb itself runs down the picture.
TEST(DataFiles, PlanetsLandFollowsItsSphere) {
    for (const Planet& planet : Planets) {
        Picture p;
        ASSERT_TRUE(ReadPicture(DataPath(planet.file), p)) << planet.file;
        // Along the limb, 2 pixels inside it, a step of a pixel at a time.
        const double inside = planet.r - 2.5;
        int worstLimb = 0;
        double worstAngle = 0;
        const int steps = static_cast<int>(2 * M_PI * inside);
        Rgb last{-1, 0, 0};
        for (int k = 0; k <= steps; ++k) {
            const double a = 2 * M_PI * k / steps;
            const int x = static_cast<int>(std::floor(planet.cx + inside * std::cos(a)));
            const int y = static_cast<int>(std::floor(planet.cy + inside * std::sin(a)));
            if (x < 0 || x >= p.w || y < 0 || y >= p.h || OnSprite(planet, x, y)) {
                last.r = -1;
                continue;
            }
            const Rgb c = p.At(x, y);
            if (last.r >= 0 && ColourStep(c, last) > worstLimb) {
                worstLimb = ColourStep(c, last);
                worstAngle = a;
            }
            last = c;
        }
        EXPECT_LT(worstLimb, 60) << planet.file << ": land meets the limb at ("
                                 << planet.cx + inside * std::cos(worstAngle) << ", "
                                 << planet.cy + inside * std::sin(worstAngle) << ")";
        // Sharp edges (a step across two pixels far larger than the steps beside it) that
        // stay on one column for many rows, inside the disc, where the limb crosses the
        // columns rather than running down them.
        int longest = 0, atX = 0, atY = 0;
        for (int x = 3; x < p.w - 3; ++x) {
            int run = 0;
            for (int y = 0; y < p.h; ++y) {
                const double dx = x + 0.5 - planet.cx, dy = y + 0.5 - planet.cy;
                const bool across = std::fabs(dy) > 0.34 * planet.r;
                const bool within = std::hypot(dx, dy) < planet.r - 4 && !OnSprite(planet, x, y);
                const int step = ColourStep(p.At(x + 1, y), p.At(x - 1, y));
                const int beside = std::max(ColourStep(p.At(x + 3, y), p.At(x + 1, y)),
                                            ColourStep(p.At(x - 1, y), p.At(x - 3, y)));
                const bool edge = step > 45 && step * 5 > beside * 9;
                run = across && within && edge ? run + 1 : 0;
                if (run > longest) longest = run, atX = x, atY = y;
            }
        }
        EXPECT_LT(longest, 24) << planet.file << ": a straight cut down column " << atX << " for "
                               << longest << " rows, ending at row " << atY;
        std::printf(
            "%s (%g, %g, r %g): largest step along the limb %d, longest straight "
            "edge %d rows at x %d\n",
            planet.file, planet.cx, planet.cy, planet.r, worstLimb, longest, atX);
    }
}

TEST(DataFiles, TheKitsLoadersDecodeEveryFile) {
    const scratch::Dir folder("data-files");
    ASSERT_FALSE(folder.path().empty());
    const scratch::WorkIn here(folder.path());  // where the kit writes its log
    sdlkit::Options options;
    options.pacing = false;
    options.singleInstance = false;
    sdlkit::SetOptions(options);
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(sdlkit::InitializeKit(), 0);
    for (const char* name : Screens) {
        int h = sdlkit::LoadPictureFile(DataPath(name).c_str());
        EXPECT_GT(h, 0) << name;
    }
    for (const Sheet& s : Sheets) {
        std::vector<int> handles(static_cast<size_t>(s.count), 0);
        EXPECT_EQ(sdlkit::LoadTileSheet(DataPath(s.file).c_str(), s.count, s.perRow, s.rows, s.w,
                                        s.h, handles.data()),
                  0)
            << s.file;
        for (int k = 0; k < s.count; ++k)
            EXPECT_GT(handles[static_cast<size_t>(k)], 0) << s.file << " tile " << k;
    }
    for (const char* name : Effects)
        EXPECT_GT(sdlkit::LoadSoundFile(DataPath(name).c_str()), 0) << name;
    for (const char* name : Music)
        EXPECT_GT(sdlkit::LoadSoundFile(DataPath(name).c_str()), 0) << name;
    sdlkit::ShutdownKit();
}

// ---- Sound, decoded by SDL2_mixer at 44100 Hz, 16-bit stereo ----

class Decoded : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Decoding needs an open mixer but no sound card.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
    // Decodes a whole file into interleaved stereo samples scaled to -1..1.
    static std::vector<double> Decode(const std::string& path) {
        std::vector<double> out;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) return out;
        const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
        out.assign(s, s + chunk->alen / 2);
        for (double& v : out) v /= 32768.0;
        Mix_FreeChunk(chunk);
        return out;
    }
};

double Rms(const std::vector<double>& x, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += x[i] * x[i];
    return std::sqrt(sum / static_cast<double>(count));
}

// The largest sample, either way from zero.
double Peak(const std::vector<double>& x) {
    double peak = 0;
    for (double v : x) peak = std::max(peak, std::fabs(v));
    return peak;
}

TEST_F(Decoded, EffectsAreShortAndAudible) {
    for (const char* name : Effects) {
        std::vector<double> x = Decode(DataPath(name));
        ASSERT_FALSE(x.empty()) << name << ": " << Mix_GetError();
        double seconds = static_cast<double>(x.size() / 2) / 44100.0;
        EXPECT_GT(seconds, 0.05) << name;
        EXPECT_LT(seconds, 4.0) << name;
        const double peak = Peak(x);
        // Set under the music, with room for several at once over it (the mix test).
        EXPECT_GT(peak, 0.1) << name;
        EXPECT_LT(peak, 0.5) << name << " leaves no room in the mix";
    }
}

// The game starts an effect again from its beginning each time it plays it, often in frame
// after frame: each rises from silence over its first milliseconds, so that a restart does
// not click, and swings evenly about zero, since an offset only makes it harsh.
TEST_F(Decoded, EffectsRiseFromSilenceAndSwingAboutZero) {
    for (const char* name : Effects) {
        std::vector<double> x = Decode(DataPath(name));
        ASSERT_FALSE(x.empty()) << name << ": " << Mix_GetError();
        const double peak = Peak(x);
        const size_t firstMs = 44 * 2;  // both channels
        double onset = 0;
        for (size_t i = 0; i < firstMs; ++i) onset = std::max(onset, std::fabs(x[i]));
        EXPECT_LT(onset, 0.3 * peak)
            << name << " starts at once, at " << onset / peak << " of its peak within 1 ms";
        for (size_t ch = 0; ch < 2; ++ch) {
            double sum = 0;
            for (size_t i = ch; i < x.size(); i += 2) sum += x[i];
            const double mean = sum / static_cast<double>(x.size() / 2);
            EXPECT_LT(std::fabs(mean), 0.002) << name << " channel " << ch << ": offset " << mean;
        }
    }
}

// The loop lengths the generator wrote, in samples, by file under data/.
std::map<std::string, size_t> LoopLengths() {
    std::map<std::string, size_t> lengths;
    std::ifstream in(CORVESSA_SOURCE_DIR "/tools/gen/loops.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string file;
        size_t n = 0;
        if (fields >> file >> n && file.rfind("data/", 0) == 0) lengths[file.substr(5)] = n;
    }
    return lengths;
}

// A looped tune replays its last sample followed by its first. Decoded, it must be
// exactly as long as it was written: the decoder trims the encoder's delay and padding. A gap
// (encoder delay or padding left in) shows as silence at an end; a click as a step between the last
// and the first sample far larger than the steps the music itself takes.
TEST_F(Decoded, MusicLoopsWithoutGapOrClick) {
    const std::map<std::string, size_t> lengths = LoopLengths();
    for (const char* name : Music) {
        std::vector<double> x = Decode(DataPath(name));
        ASSERT_FALSE(x.empty()) << name << ": " << Mix_GetError();
        const size_t frames = x.size() / 2;
        ASSERT_EQ(lengths.count(name), 1u) << name << " is missing from tools/gen/loops.txt";
        EXPECT_EQ(frames, lengths.at(name)) << name << " does not decode to its loop's length";
        // A stage's tune plays for five stages: it must not come round every half minute.
        const double seconds = static_cast<double>(frames) / 44100.0;
        EXPECT_GE(seconds, 60.0) << name;
        EXPECT_LT(seconds, 120.0) << name;
        const size_t edge = 441 * 2;  // 10 ms, both channels
        EXPECT_GT(Rms(x, 0, edge), 0.01) << name << " starts with silence";
        EXPECT_GT(Rms(x, x.size() - edge, edge), 0.01) << name << " ends with silence";
        for (size_t ch = 0; ch < 2; ++ch) {
            std::vector<double> steps;
            steps.reserve(frames);
            for (size_t i = 1; i < frames; ++i)
                steps.push_back(std::fabs(x[2 * i + ch] - x[2 * (i - 1) + ch]));
            std::vector<double> sorted = steps;
            size_t k = sorted.size() * 999 / 1000;
            std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(k), sorted.end());
            const double typical = sorted[k];
            // The step from the last sample back to the first.
            const double seam = std::fabs(x[ch] - x[2 * (frames - 1) + ch]);
            EXPECT_LE(seam, typical)
                << name << " channel " << ch << ": step " << seam
                << " across the loop's seam, 99.9% of its steps are below " << typical;
        }
    }
}

double Db(double amplitude) {
    return 20.0 * std::log10(std::max(amplitude, 1e-12));
}

// The effects play over the music: every tune leaves them 6 dB of headroom at its loudest
// sample, and is loud enough to carry a stage (RMS of both channels).
TEST_F(Decoded, MusicLeavesHeadroomForTheEffects) {
    for (const char* name : Music) {
        std::vector<double> x = Decode(DataPath(name));
        ASSERT_FALSE(x.empty()) << name << ": " << Mix_GetError();
        const double peak = Peak(x);
        const double rms = Rms(x, 0, x.size());
        EXPECT_LE(Db(peak), -6.0) << name << " peaks too high for the effects over it";
        EXPECT_GE(Db(rms), -20.0) << name << " is too quiet";
        EXPECT_LE(Db(rms), -18.0) << name << " is too loud";
    }
}

// A tune that is a shorter loop played over (twice, three times...) is heard starting
// over just as often: the loop shifted by a whole fraction of its length must not match
// itself. A played-over loop differs from its shift by coding noise alone; two different
// passages by about as much as the music itself.
TEST_F(Decoded, NoTuneIsAShorterLoopPlayedOver) {
    for (const char* name : Music) {
        std::vector<double> x = Decode(DataPath(name));
        ASSERT_FALSE(x.empty()) << name << ": " << Mix_GetError();
        const size_t frames = x.size() / 2;
        const double level = Rms(x, 0, x.size());
        for (size_t parts = 2; frames / parts >= 441000; ++parts) {
            const size_t lag = (frames + parts / 2) / parts;
            double sum = 0;
            for (size_t i = 0; i < frames; ++i)
                for (size_t ch = 0; ch < 2; ++ch) {
                    const double d = x[2 * i + ch] - x[2 * ((i + lag) % frames) + ch];
                    sum += d * d;
                }
            const double differs = std::sqrt(sum / static_cast<double>(x.size())) / level;
            EXPECT_GT(differs, 0.3)
                << name << " repeats itself every 1/" << parts << " of its loop";
        }
    }
}

}  // namespace
