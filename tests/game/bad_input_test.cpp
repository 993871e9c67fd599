// Bad input on the SDL kit: the whole-game key script played to its end over a damaged
// copy of data/. A file the kit cannot decode gives a handle naming nothing; the game goes
// on without that picture or sound (invisible objects, silence, black where an image is
// missing), takes the same road through the game as with every file there, and exits 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "sdl_replay.h"
#include "tests/kit/hostile_files.h"
#include "tests/scratch.h"

namespace {

namespace fs = std::filesystem;
using sdlreplay::Json;
using sdlreplay::Picture;

constexpr int LastPass = 7738;       // the script holds Escape from the next pass on
constexpr int LoadedPass = 3;        // the sheets, the effects, the title and its music loaded
constexpr int BusyStagePass = 400;   // the golden frame busy_stage
constexpr int BossFightPass = 2940;  // the golden frame boss_fight
constexpr int CreditsPass = 4500;    // the golden frame credits

const char* const HandleFields[] = {"backgroundImage", "bgmHandle",  "missileTiles",
                                    "invaderTiles",    "blastTiles", "lifeTiles",
                                    "itemTiles",       "bossTiles",  "soundHandles"};

std::string StatePasses() {
    return "2," + std::to_string(LoadedPass) + "," + std::to_string(BusyStagePass) + "," +
           std::to_string(BossFightPass) + ",3720," + std::to_string(CreditsPass) + "," +
           std::to_string(LastPass);
}

Json WithoutHandles(Json state) {
    for (const char* field : HandleFields) state.erase(field);
    return state;
}

// The whole game on the recording kit with every file there: the road to follow.
const replay::Result& Reference() {
    static const replay::Result result = [] {
        replay::Options options;
        options.frames = LastPass + 100;
        options.input = scratch::ReadFile(sdlreplay::Script("whole_game.keys"));
        options.state = StatePasses();
        options.root = CORVESSA_SOURCE_DIR;
        return replay::Run(options);
    }();
    return result;
}

std::vector<std::string> AssetFiles() {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(sdlreplay::Source("data"))) {
        if (entry.is_regular_file()) {
            files.push_back(fs::relative(entry.path(), sdlreplay::Source("")).string());
        }
    }
    return files;
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Bytes that are neither a picture nor a sound, the same every run.
std::string Garbage(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    return bytes;
}

// A picture in another file format, the same pixels.
void Reencode(const std::string& from, const std::string& to, bool asBmp) {
    SDL_Surface* loaded = IMG_Load(from.c_str());
    ASSERT_NE(loaded, nullptr) << from;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgb, nullptr);
    const int saved = asBmp ? SDL_SaveBMP(rgb, to.c_str()) : IMG_SavePNG(rgb, to.c_str());
    SDL_FreeSurface(rgb);
    ASSERT_EQ(saved, 0) << to;
}

void WriteGrey(const std::string& path, int w, int h) {
    Picture grey;
    grey.width = w;
    grey.height = h;
    grey.pixels.assign(static_cast<size_t>(w * h), 0xFF808080u);
    ASSERT_TRUE(sdlreplay::WritePicture(path, grey));
}

bool IsPicture(const std::string& file) {
    return file.ends_with(".png") || file.ends_with(".jpg");
}

// The tile sheets' and the images' handles, and the sounds', as a state names them.
std::vector<Json> GraphHandles(const Json& state) {
    std::vector<Json> handles = {state["backgroundImage"]};
    for (const char* table :
         {"missileTiles", "invaderTiles", "blastTiles", "lifeTiles", "itemTiles", "bossTiles"}) {
        for (const Json& h : state[table]) handles.push_back(h);
    }
    return handles;
}
std::vector<Json> SoundHandles(const Json& state) {
    std::vector<Json> handles = {state["bgmHandle"]};
    for (const Json& h : state["soundHandles"]) handles.push_back(h);
    return handles;
}

class BadInput : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.empty());
        root_ = dir_ + "/root";
        fs::create_directories(root_);
        ASSERT_FALSE(Reference().lines.empty());
    }

    void CopyData() {
        fs::copy(sdlreplay::Source("data"), root_ + "/data", fs::copy_options::recursive);
    }
    std::string At(const std::string& file) const { return root_ + "/" + file; }

    // Plays the whole game over the prepared root; checks that it ends with 0 after the last
    // pass of the script and takes the same road as with every file there.
    void PlayWholeGame(const std::string& env = "") {
        const std::string shots = " --shot " + std::to_string(BusyStagePass) + ":" + dir_ +
                                  "/busy.png --shot " + std::to_string(BossFightPass) + ":" + dir_ +
                                  "/boss.png --shot " + std::to_string(CreditsPass) + ":" + dir_ +
                                  "/credits.png --shot " + std::to_string(LastPass) + ":" + dir_ +
                                  "/last.png";
        run_ = sdlreplay::RunSdl(
            dir_,
            "--root '" + root_ + "' --frames " + std::to_string(LastPass + 100) + " --input '" +
                sdlreplay::Script("whole_game.keys") + "' --state " + StatePasses() + shots,
            env);
        ASSERT_EQ(run_.exitCode, 0) << "124 is a hang\n" << run_.errors.substr(0, 2000) << run_.log;
        for (const Json& line : Reference().lines) {
            const int frame = line["frame"];
            const Json state = sdlreplay::StateAt(run_, frame);
            ASSERT_FALSE(state.is_null()) << "no state after pass " << frame;
            EXPECT_EQ(WithoutHandles(state), WithoutHandles(line["state"]))
                << "the game took another road by pass " << frame;
        }
        EXPECT_EQ(sdlreplay::StateAt(run_, LastPass)["screenState"], 0) << "back at the title";
        loaded_ = sdlreplay::StateAt(run_, LoadedPass);
    }

    Picture Shot(const std::string& name) const {
        Picture picture;
        EXPECT_TRUE(sdlreplay::ReadPicture(dir_ + "/" + name + ".png", picture)) << name;
        return picture;
    }

    // The shot equals the golden frame pixel for pixel.
    void ExpectGolden(const std::string& shot, const std::string& golden) const {
        Picture expected;
        ASSERT_TRUE(
            sdlreplay::ReadPicture(sdlreplay::Source("tests/golden/" + golden + ".png"), expected));
        EXPECT_TRUE(Shot(shot).pixels == expected.pixels) << shot << " differs from " << golden;
    }

    void ExpectEveryHandleNull() const {
        for (const Json& h : GraphHandles(loaded_)) EXPECT_TRUE(h.is_null()) << loaded_.dump();
        for (const Json& h : SoundHandles(loaded_)) EXPECT_TRUE(h.is_null()) << loaded_.dump();
        // Black but for texts: the display's are black, the title's prompt is off at the
        // last pass, and the credits' cyan names stand on black.
        for (const char* shot : {"busy", "boss", "last"}) {
            EXPECT_EQ(sdlreplay::LitPixels(Shot(shot)), 0) << shot << " is not black";
        }
        const Picture credits = Shot("credits");
        int cyan = 0;
        for (uint32_t p : credits.pixels) {
            const uint32_t rgb = p & 0x00FFFFFFu;
            if (rgb == 0) continue;
            ASSERT_EQ(rgb, 0x0000FFFFu) << "credits: only the names in cyan";
            cyan++;
        }
        EXPECT_GT(cyan, 100);
    }

    const scratch::Dir scratch_{"bad-input"};
    const std::string dir_ = scratch_.path();
    std::string root_;
    sdlreplay::Run run_;
    Json loaded_;
};

TEST_F(BadInput, NoDataFolder) {
    PlayWholeGame();
    ExpectEveryHandleNull();
}

TEST_F(BadInput, EveryFileEmpty) {
    for (const std::string& file : AssetFiles()) {
        fs::create_directories(fs::path(At(file)).parent_path());
        Write(At(file), "");
    }
    PlayWholeGame();
    ExpectEveryHandleNull();
}

TEST_F(BadInput, EveryFileGarbage) {
    uint32_t seed = 1;
    for (const std::string& file : AssetFiles()) {
        fs::create_directories(fs::path(At(file)).parent_path());
        Write(At(file), Garbage(8192, seed++));
    }
    PlayWholeGame();
    ExpectEveryHandleNull();
    EXPECT_NE(run_.log.find("cannot read"), std::string::npos) << run_.log;
}

// Cut to half their length. A PNG cut short cannot be decoded; what a JPEG, WAV or MP3
// decoder makes of the half that is there is its own affair.
TEST_F(BadInput, EveryFileTruncated) {
    CopyData();
    for (const std::string& file : AssetFiles()) {
        const auto size = fs::file_size(At(file));
        fs::resize_file(At(file), size / 2);
    }
    PlayWholeGame();
    for (const char* table :
         {"missileTiles", "invaderTiles", "blastTiles", "lifeTiles", "itemTiles", "bossTiles"}) {
        for (const Json& h : loaded_[table]) EXPECT_TRUE(h.is_null()) << table;
    }
    EXPECT_TRUE(sdlreplay::StateAt(run_, BusyStagePass)["backgroundImage"].is_null())
        << "data/bg.png";
}

// The format is told by the content, not by the name: every picture in another format
// and every sound a WAV where an MP3 is named and the reverse; all load and look the same.
TEST_F(BadInput, EveryFileInAnotherFormatUnderItsName) {
    CopyData();
    const std::string wav = sdlreplay::Source("data/se/hit62.wav");
    const std::string mp3 = sdlreplay::Source("data/se/clear.mp3");
    for (const std::string& file : AssetFiles()) {
        if (file.ends_with(".jpg")) {
            Reencode(sdlreplay::Source(file), At(file), false);  // PNG
        } else if (file.ends_with(".png")) {
            Reencode(sdlreplay::Source(file), At(file), true);  // BMP
        } else if (file.ends_with(".mp3")) {
            fs::copy_file(wav, At(file), fs::copy_options::overwrite_existing);
        } else if (file.ends_with(".wav")) {
            fs::copy_file(mp3, At(file), fs::copy_options::overwrite_existing);
        }
    }
    PlayWholeGame();
    for (const Json& h : GraphHandles(loaded_)) EXPECT_FALSE(h.is_null()) << loaded_.dump();
    for (const Json& h : SoundHandles(loaded_)) EXPECT_FALSE(h.is_null()) << loaded_.dump();
    EXPECT_FALSE(sdlreplay::StateAt(run_, BossFightPass)["bgmHandle"].is_null())
        << "data/bgm/last.mp3";
    EXPECT_FALSE(sdlreplay::StateAt(run_, CreditsPass)["bgmHandle"].is_null())
        << "data/bgm/end.mp3";
    ExpectGolden("busy", "busy_stage");
    ExpectGolden("boss", "boss_fight");
    ExpectGolden("credits", "credits");
}

// An alpha picture of another size than its picture, or one that cannot be read, is
// ignored with a note in the log.
TEST_F(BadInput, AlphaFilesOfAnotherSize) {
    CopyData();
    for (const std::string& file : AssetFiles()) {
        if (!IsPicture(file)) continue;
        const size_t dot = file.rfind('.');
        WriteGrey(At(file.substr(0, dot) + "_a" + file.substr(dot)), 7, 5);
    }
    Write(At("data/end1_a.jpg"), Garbage(4096, 3));
    PlayWholeGame();
    for (const Json& h : GraphHandles(loaded_)) EXPECT_FALSE(h.is_null()) << loaded_.dump();
    EXPECT_NE(run_.log.find("data/bg_a.png is 7x5 but"), std::string::npos) << run_.log;
    EXPECT_NE(run_.log.find("data/en_my_a.png is 7x5 but"), std::string::npos) << run_.log;
    EXPECT_NE(run_.log.find("data/end1_a.jpg (not a PNG, JPEG or BMP picture): ignored"),
              std::string::npos)
        << run_.log;
    ExpectGolden("busy", "busy_stage");
    ExpectGolden("boss", "boss_fight");
    ExpectGolden("credits", "credits");
}

// Sprite sheets too small for their tiles leave their tables as they were: the invaders,
// the ship and the boss are invisible but play on as usual.
TEST_F(BadInput, SheetsSmallerThanTheirTiles) {
    CopyData();
    WriteGrey(At("data/en_my.png"), 159, 32);   // 5 x 2 tiles of 32 x 16
    WriteGrey(At("data/boss3.png"), 448, 159);  // 2 x 1 tiles of 224 x 160
    PlayWholeGame();
    for (const Json& h : loaded_["invaderTiles"]) EXPECT_TRUE(h.is_null());
    for (const Json& h : loaded_["bossTiles"]) EXPECT_TRUE(h.is_null());
    EXPECT_EQ(loaded_["missileTiles"][0], "data/missile.png#0");
    EXPECT_NE(run_.log.find("data/en_my.png is 159x32, smaller than"), std::string::npos)
        << run_.log;

    // The boss fight as in the golden frame but for the boss, the ship and its continue icons.
    Picture expected;
    ASSERT_TRUE(sdlreplay::ReadPicture(sdlreplay::Source("tests/golden/boss_fight.png"), expected));
    const Picture boss = Shot("boss");
    const Json state = sdlreplay::StateAt(run_, BossFightPass);
    const int bossX = state["boss"]["x"];
    const int bossY = state["boss"]["y"];
    const int shipX = static_cast<int>(state["playerX"].get<double>());
    const int shipY = static_cast<int>(state["playerY"].get<double>());
    int bossGone = 0;
    for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            if (boss.At(x, y) == expected.At(x, y)) continue;
            const bool inBoss = x >= bossX && x < bossX + 224 && y >= bossY && y < bossY + 160;
            const bool inShip = x >= shipX && x < shipX + 32 && y >= shipY && y < shipY + 16;
            const bool inContinues = x >= 493 && y >= 422;  // icons of the ship's tile
            ASSERT_TRUE(inBoss || inShip || inContinues) << "differs at (" << x << ", " << y << ")";
            bossGone += inBoss ? 1 : 0;
        }
    }
    EXPECT_GT(bossGone, 1000);
}

// Files made to crash, hang or stall the game: the SDL kit refuses each, and the game
// takes its usual road without them.
TEST_F(BadInput, FilesMadeToHurt) {
    CopyData();
    Write(At("data/se/hit62.wav"), hostile::SamplerPastItsChunk());
    Write(At("data/se/tama1.wav"), hostile::OneHertz());
    Write(At("data/se/bom_last.wav"), "");
    fs::resize_file(At("data/se/bom_last.wav"), 1ull << 30);      // a gigabyte of zeros
    Write(At("data/bgm/bgm1.mp3"), hostile::Mp3Frames(400, 10));  // claims a quarter second
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(IMG_SaveJPG(s, At("data/title2.jpg").c_str(), 80), 0);
    SDL_FreeSurface(s);
    Write(At("data/title2.jpg"),
          hostile::ManyScans(scratch::ReadFile(At("data/title2.jpg")), 20000));
    PlayWholeGame("SDL_AUDIODRIVER=dummy");
    for (int refused : {0, 2, 4})
        EXPECT_TRUE(loaded_["soundHandles"][refused].is_null()) << refused;
    for (int kept : {1, 3, 5}) EXPECT_FALSE(loaded_["soundHandles"][kept].is_null()) << kept;
    EXPECT_TRUE(loaded_["bgmHandle"].is_null()) << "data/bgm/bgm1.mp3";
    EXPECT_TRUE(loaded_["backgroundImage"].is_null()) << "data/title2.jpg";
    for (const Json& h : loaded_["invaderTiles"]) EXPECT_FALSE(h.is_null());
    for (const char* refused :
         {"data/se/hit62.wav (a WAV sampler chunk", "data/se/tama1.wav (a WAV of 1 Hz",
          "data/se/bom_last.wav (1073741824 bytes", "data/bgm/bgm1.mp3 (its header claims",
          "data/title2.jpg (the JPEG file has 20001 scans"}) {
        EXPECT_NE(run_.log.find(refused), std::string::npos) << refused << "\n" << run_.log;
    }
    ExpectGolden("busy", "busy_stage");
    ExpectGolden("boss", "boss_fight");
}

// Without a usable sound device the game runs silent and looks the same.
TEST_F(BadInput, NoSoundDevice) {
    CopyData();
    PlayWholeGame("SDL_AUDIODRIVER=no-such-device");
    for (const Json& h : SoundHandles(loaded_)) EXPECT_TRUE(h.is_null()) << loaded_.dump();
    for (const Json& h : GraphHandles(loaded_)) EXPECT_FALSE(h.is_null()) << loaded_.dump();
    EXPECT_NE(run_.log.find("running silent"), std::string::npos) << run_.log;
    ExpectGolden("busy", "busy_stage");
    ExpectGolden("boss", "boss_fight");
    ExpectGolden("credits", "credits");
}

// The recording kit gives a sound handle for any file there; drawn and played through the
// SDL kit, one it cannot decode gives -1 as a picture does.
TEST(ReplayOnTheSdlKit, ASoundItCannotDecodeNamesNothing) {
    const scratch::Dir folder("sound-load");
    const std::string& root = folder.path();
    ASSERT_FALSE(root.empty());
    const scratch::WorkIn here(root);  // where the SDL kit writes its log
    fs::copy(sdlreplay::Source("data"), root + "/data", fs::copy_options::recursive);
    Write(root + "/data/se/tama1.wav", Garbage(4096, 7));
    Write(root + "/data/en_my.png", Garbage(4096, 8));
    replay::Options options;
    options.frames = LoadedPass;
    options.state = std::to_string(LoadedPass);
    options.root = root;
    for (const char* kit : {"record", "sdl"}) {
        options.kit = kit;
        const replay::Result result = replay::Run(options);
        ASSERT_EQ(result.exitCode, 0) << kit;
        const Json state = replay::State(result, LoadedPass);
        const bool sdl = options.kit == "sdl";
        EXPECT_EQ(state["soundHandles"][0].is_null(), sdl) << kit << ": data/se/tama1.wav";
        EXPECT_EQ(state["soundHandles"][1], "data/se/upgrade.wav") << kit;
        EXPECT_EQ(state["invaderTiles"][0].is_null(), sdl) << kit << ": data/en_my.png";
        EXPECT_EQ(state["bgmHandle"], "data/bgm/bgm1.mp3") << kit;
    }
}

}  // namespace
