// The ending credits, driven frame by frame from the state the result screen enters them
// with: the start delay, the seven pages of the roll, the second image, the wait, the
// prompt and the return to a new game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "game/game.h"
#include "kit/kit.h"
#include "tools/replay/replay.h"

namespace {

using fixture::Only;
using json = replay::Json;

constexpr const char* Thanks = "ＴＨＡＮＫ　ＹＯＵ　ＦＯＲ　ＰＬＡＹＩＮＧ！";
constexpr const char* HomeHint = "ﾀｲﾄﾙでホームキーを押すと・・・・";
constexpr const char* InsertHint = "ﾀｲﾄﾙでInsertキーを押すとハーキュリーモードができるぞ！";
constexpr const char* Prompt = "ＰＲＥＳＳ　ＡＮＹ　ＫＥＹ";

constexpr int RollStart = 9;          // the first frame of the roll
constexpr int FramesPerPage = 540;    // y 489 down to -50
constexpr int RollEnd = 8 + 7 * 540;  // the roll's last frame

struct Text {
    int x;
    int y;
    std::string text;
    bool operator==(const Text&) const = default;
};

void PrintTo(const Text& t, std::ostream* os) {
    *os << "(" << t.x << ", " << t.y << ") " << t.text;
}

// Every text of a frame; each in cyan with a black edge, its colour asked for just before.
std::vector<Text> Texts(const std::vector<json>& calls) {
    std::vector<Text> texts;
    for (size_t i = 0; i < calls.size(); i++) {
        if (calls[i]["call"] != "DrawFontText") continue;
        const json& a = calls[i]["args"];
        EXPECT_EQ(a[3], json::parse("[0,255,255]")) << calls[i].dump();
        EXPECT_EQ(a[4], json::parse("[0,0,0]")) << calls[i].dump();
        EXPECT_TRUE(i > 0 && calls[i - 1]["call"] == "MakeColorCode");
        texts.push_back({a[0].get<int>(), a[1].get<int>(), a[2].get<std::string>()});
    }
    return texts;
}

// The page of the roll with its top at y, for a game with this score and last line.
std::vector<Text> Page(int page, int y, const std::string& scoreText, const char* lastLine) {
    switch (page) {
        case 0:
            return {{160, y, "デザイナー"}, {350, y, "ヌエダ１"}};
        case 1:
            return {{160, y, "プログラマー"}, {350, y, "ヌエダ２"}};
        case 2:
            return {{160, y, "効果音"}, {350, y, "ザ・ソルトリッパーズ"}};
        case 3:
            return {
                {160, y, "サウンド"}, {350, y, "bgm2,3・ヌエダ１"}, {350, y + 15, "他・碧鳴舎"}};
        case 4:
            return {{160, y, "プランナー"}, {350, y, "ヌエダ２"}};
        case 5:
            return {{160, y, "SCORE"}, {350, y, scoreText}};
        case 6:
            return {{140, y, lastLine}};
    }
    return {};
}

// The credits as the result screen enters them after the boss, the ending music playing.
class Credits : public ::testing::Test {
  protected:
    void SetUp() override {
        replay::ResetForTest(fixture::AssetRoot("credits"));
        game::backgroundImage = LoadPictureFile("data/end1.jpg");
        game::bgmHandle = LoadSoundFile("data/bgm/end.mp3");
        PlaySoundHandle(game::bgmHandle, PlayLooped, 1);
        game::screenState = game::ScreenCredits;
        game::bossCounter = 490;
        game::gameLevel = 0;
        game::bossPhase = 0;
        game::stateTimer = 9;
        game::bossStage = 1;
        game::stage = 31;
        game::bossHp = 0;
        game::score = 1234567;
        replay::TakeCalls();
    }

    // One frame with or without input held; the kit calls it made.
    static std::vector<json> Frame(bool input = false) {
        game::anyKeyHeld = input ? 1 : 0;
        game::UpdateCredits();
        return replay::TakeCalls();
    }

    // Runs up to and including the roll's last frame.
    static void RunRoll(bool input = false) {
        for (int f = 1; f <= RollEnd; f++) Frame(input);
    }
};

bool StartsWithBackground(const std::vector<json>& calls, const char* image) {
    return !calls.empty() && calls[0]["call"] == "BlitGraph" &&
           calls[0]["args"] == json::array({0, 0, image, 1});
}

TEST_F(Credits, DelayThenSevenPagesThenSecondImageThenPrompt) {
    for (int f = 1; f <= 8; f++) {
        const std::vector<json> calls = Frame();
        ASSERT_EQ(calls.size(), 1u) << "frame " << f;
        EXPECT_TRUE(StartsWithBackground(calls, "data/end1.jpg")) << "frame " << f;
    }
    for (int f = RollStart; f <= RollEnd; f++) {
        const std::vector<json> calls = Frame();
        const int page = (f - RollStart) / FramesPerPage;
        const int y = 489 - (f - RollStart) % FramesPerPage;
        ASSERT_TRUE(StartsWithBackground(calls, "data/end1.jpg")) << "frame " << f;
        ASSERT_EQ(Texts(calls), Page(page, y, "01234567", InsertHint)) << "frame " << f;
        const std::vector<json> loads = Only(calls, "LoadPictureFile");
        if (f < RollEnd) {
            ASSERT_TRUE(loads.empty()) << "frame " << f;
        } else {
            ASSERT_EQ(loads.size(), 1u);
            EXPECT_EQ(loads[0]["args"], json::array({"data/end2.jpg"}));
        }
        ASSERT_EQ(game::screenState, game::ScreenCredits);
    }
    EXPECT_EQ(game::bossPhase, 1);
    EXPECT_EQ(game::gameLevel, 7);

    // The second image alone for 200 frames, then the prompt under it for as long as no
    // input comes.
    for (int k = 1; k <= 600; k++) {
        const std::vector<json> calls = Frame();
        ASSERT_TRUE(StartsWithBackground(calls, "data/end2.jpg")) << "frame " << k << " after";
        const std::vector<Text> expected =
            k <= 200 ? std::vector<Text>{} : std::vector<Text>{{32, 460, Prompt}};
        ASSERT_EQ(Texts(calls), expected) << "frame " << k << " after";
        ASSERT_EQ(game::screenState, game::ScreenCredits);
    }
}

TEST_F(Credits, InputHeldFromTheRollOnEndsInThe199thFrameAfterIt) {
    for (int f = 1; f <= RollEnd; f++) {
        const std::vector<json> calls = Frame(true);
        ASSERT_EQ(game::screenState, game::ScreenCredits) << "frame " << f;
        ASSERT_TRUE(Only(calls, "StopSoundHandle").empty());
    }
    for (int k = 1; k <= 198; k++) {
        EXPECT_TRUE(Texts(Frame(true)).empty());
        ASSERT_EQ(game::screenState, game::ScreenCredits) << "frame " << k << " after";
    }
    const std::vector<json> calls = Frame(true);
    EXPECT_TRUE(Texts(calls).empty());  // the prompt never showed
    EXPECT_EQ(game::screenState, game::ScreenNewGame);
    EXPECT_EQ(game::enemiesLeft, 50);  // the title's start delay
    EXPECT_EQ(game::bossPhase, 0);
    EXPECT_EQ(game::bossStage, 0);

    // The ending music is stopped and freed.
    EXPECT_EQ(fixture::CallNames(calls),
              (std::vector<std::string>{"BlitGraph", "StopSoundHandle", "DeleteSoundHandle"}));
    EXPECT_EQ(calls[1]["args"], json::array({"data/bgm/end.mp3"}));
    EXPECT_EQ(calls[2]["args"], json::array({"data/bgm/end.mp3"}));
}

TEST_F(Credits, InputAfterThePromptEndsTheCreditsInThatFrame) {
    RunRoll();
    Frame(true);  // early input does nothing
    for (int k = 2; k <= 249; k++) Frame();
    EXPECT_EQ(game::screenState, game::ScreenCredits);
    const std::vector<json> calls = Frame(true);
    EXPECT_EQ(Texts(calls), (std::vector<Text>{{32, 460, Prompt}}));
    EXPECT_EQ(game::screenState, game::ScreenNewGame);
    EXPECT_EQ(game::enemiesLeft, 50);
}

TEST_F(Credits, ScorePageShowsEightDigits) {
    for (uint32_t score : {0u, 7u, 12345678u}) {
        SetUp();
        game::score = score;
        game::gameLevel = 5;
        game::stateTimer = 1;
        char expected[16];
        std::snprintf(expected, sizeof expected, "%08u", score);
        EXPECT_EQ(Texts(Frame()), Page(5, 489, expected, nullptr));
    }
}

struct LastLineCase {
    uint8_t editMode;
    uint8_t herculeMode;
    const char* line;
};

class CreditsLastLine : public Credits, public ::testing::WithParamInterface<LastLineCase> {};

TEST_P(CreditsLastLine, ChosenByTheModeOfTheGame) {
    game::editMode = GetParam().editMode;
    game::herculeMode = GetParam().herculeMode;
    game::gameLevel = 6;
    game::stateTimer = 1;
    EXPECT_EQ(Texts(Frame()), (std::vector<Text>{{140, 489, GetParam().line}}));
}

INSTANTIATE_TEST_SUITE_P(Modes, CreditsLastLine,
                         ::testing::Values(LastLineCase{1, 0, Thanks},      // edit mode
                                           LastLineCase{1, 1, Thanks},      // edit, HERCULE set
                                           LastLineCase{0, 1, HomeHint},    // HERCULE from title
                                           LastLineCase{0, 0, InsertHint})  // a normal game
);

}  // namespace
