// Edit mode end to end through the replay engine: chosen at the title, the edit screen's
// first frames, a game started at stage 28 played by a simple pilot through stage 29 and
// the boss to the credits, which thank an edit-mode player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "fixture.h"
#include "game/game.h"
#include "tools/replay/replay.h"

namespace {

using fixture::Only;
using replay::Json;

constexpr const char* Thanks = "ＴＨＡＮＫ　ＹＯＵ　ＦＯＲ　ＰＬＡＹＩＮＧ！";

// What the pilot saw at the start of a stage's first play frame.
struct StageStart {
    int pass = 0;
    int invadersAlive = 0;
    int rows = 0;
    std::string music;
    uint8_t bossStage = 0;
};

// Chooses edit mode at the title, sets the edit screen's rows with single presses, starts,
// then plays: stays under the lowest invader (or the boss) and holds Z. Reads the game's
// state as it stood after the pass before.
struct Pilot {
    std::vector<std::vector<std::string>> editPresses;
    size_t nextPress = 0;
    bool releasedLast = true;
    int firstEditPass = 0;
    int startPass = 0;  // the pass whose keys started play from the edit screen
    int creditsPass = 0;
    int lastLinePass = 0;              // a pass that draws the credits' last page on screen
    int newGamePass = 0;               // the new game after the credits
    int fadeOutPass = 0;               // the first pass of the title's fade-out after the credits
    std::map<int, StageStart> stages;  // by stage number

    std::vector<std::string> operator()(int pass) {
        if (creditsPass != 0) {
            if (game::screenState == game::ScreenNewGame && newGamePass == 0) newGamePass = pass;
            if (game::screenState == game::ScreenTitleFadeOut && fadeOutPass == 0) {
                fadeOutPass = pass;
            }
        }
        switch (game::screenState) {
            case game::ScreenTitle:
                // After the credits: input held from their end on.
                if (creditsPass != 0) return {"other"};
                return {game::editMode == 0 ? "home" : "other"};
            case game::ScreenNewGame:
                if (creditsPass != 0) return {"other"};
                return {};
            case game::ScreenEdit:
                return Edit(pass);
            case game::ScreenPlay:
                return Play(pass);
            case game::ScreenCredits:
                return Credits(pass);
            default:
                return {};
        }
    }

    std::vector<std::string> Edit(int pass) {
        if (firstEditPass == 0) firstEditPass = pass;
        // A fresh press each time: release for a pass in between.
        if (!releasedLast) {
            releasedLast = true;
            return {};
        }
        if (nextPress == editPresses.size()) return {};
        releasedLast = false;
        if (nextPress + 1 == editPresses.size()) startPass = pass;
        return editPresses[nextPress++];
    }

    std::vector<std::string> Play(int pass) {
        if (creditsPass == 0 && stages.count(game::stage) == 0) {
            StageStart s;
            s.pass = pass;
            s.bossStage = game::bossStage;
            std::vector<int> ys;
            for (const game::Invader& inv : game::invaders) {
                if (inv.alive == 0) continue;
                s.invadersAlive++;
                if (std::find(ys.begin(), ys.end(), inv.y) == ys.end()) ys.push_back(inv.y);
            }
            s.rows = static_cast<int>(ys.size());
            s.music = replay::StateJson()["bgmHandle"].get<std::string>();
            stages[game::stage] = s;
        }
        double target = -1;
        if (game::bossStage != 0) {
            target = game::boss.x + 112 - 15;
        } else {
            int lowest = -1;
            for (int i = 0; i < game::InvaderSlots; i++) {
                const game::Invader& inv = game::invaders[i];
                if (inv.alive == 0) continue;
                if (lowest < 0 || inv.y > game::invaders[lowest].y ||
                    (inv.y == game::invaders[lowest].y &&
                     std::abs(inv.x - game::playerX) <
                         std::abs(game::invaders[lowest].x - game::playerX))) {
                    lowest = i;
                }
            }
            if (lowest >= 0) target = game::invaders[lowest].x + 1;
        }
        if (target < 0 || std::abs(game::playerX - target) <= game::speedLevel) return {"z"};
        return {"z", game::playerX < target ? "right" : "left"};
    }

    std::vector<std::string> Credits(int pass) {
        if (creditsPass == 0) creditsPass = pass;
        // The last page stands mid-screen 6 x 540 + 300 passes into the roll.
        if (lastLinePass == 0 && game::gameLevel == 6 && game::bossCounter == 200) {
            lastLinePass = pass;
        }
        // Input held from the last page on.
        if (lastLinePass != 0) return {"other"};
        return {};
    }
};

std::vector<std::vector<std::string>> EditToStage28() {
    std::vector<std::vector<std::string>> p;
    auto add = [&p](const char* key, int times) {
        for (int i = 0; i < times; i++) p.push_back({key});
    };
    add("left", 2);   // ENEMY'S ATTACK 02 -> 00: no enemy fire on stage 28
    add("z", 2);      // ARMOR  Lv
    add("left", 3);   // 03 -> 14
    add("z", 1);      // CHARGE Lv
    add("right", 1);  // 01 -> 50
    add("z", 1);      // SPEED  Lv
    add("right", 7);  // 02 -> 09
    add("z", 4);      // EQUIP
    add("right", 4);  // 00 -> 04: IXION, the fastest shot
    add("z", 1);      // BOSSHP
    add("left", 19);  // 20000 -> 1000
    add("z", 1);      // BOSSMODE
    add("left", 1);   // 01 -> 00: the slowest boss
    add("z", 1);      // STAGE
    add("left", 2);   // 01 -> 29 -> 28
    add("z", 1);      // RAPID Lv
    add("left", 1);   // 01 -> 50
    add("a", 1);      // start
    return p;
}

std::vector<std::string> Texts(const std::vector<Json>& calls) {
    std::vector<std::string> texts;
    for (const Json& c : Only(calls, "DrawFontText")) texts.push_back(c["args"][2]);
    return texts;
}

TEST(EditGame, FromTheTitleThroughStage28And29AndTheBossToTheThanks) {
    const std::string root = fixture::AssetRoot("edit-game");
    constexpr int passes = 20000;

    Pilot first;
    first.editPresses = EditToStage28();
    Pilot* pilot = &first;
    auto play = [&pilot](int pass) { return (*pilot)(pass); };
    replay::Result r = replay::Run({.frames = passes, .root = root, .player = play});
    ASSERT_EQ(r.exitCode, 0) << r.error;
    ASSERT_NE(first.firstEditPass, 0) << "edit screen never reached";
    ASSERT_NE(first.creditsPass, 0)
        << "credits never reached; stages seen: " << first.stages.size();
    ASSERT_NE(first.lastLinePass, 0);

    // Stage 28 as the new game set it up: five rows, the first music.
    ASSERT_EQ(first.stages.count(28), 1u);
    EXPECT_EQ(first.stages[28].invadersAlive, 55);
    EXPECT_EQ(first.stages[28].rows, 5);
    EXPECT_EQ(first.stages[28].music, "data/bgm/bgm1.mp3");
    // Stage 29 by the progression: one row, and still the first music.
    ASSERT_EQ(first.stages.count(29), 1u);
    EXPECT_EQ(first.stages[29].invadersAlive, 11);
    EXPECT_EQ(first.stages[29].rows, 1);
    EXPECT_EQ(first.stages[29].music, "data/bgm/bgm1.mp3");
    // Then the boss with its own music.
    ASSERT_EQ(first.stages.count(30), 1u);
    EXPECT_EQ(first.stages[30].bossStage, 1);
    EXPECT_EQ(first.stages[30].music, "data/bgm/last.mp3");
    EXPECT_EQ(first.stages.size(), 3u);

    // Input held through the end of the roll ends the credits in the 199th frame after
    // it; the title then takes no start for 50 frames and starts in its 51st.
    EXPECT_EQ(first.newGamePass, first.creditsPass + 8 + 7 * 540 + 199);
    EXPECT_EQ(first.fadeOutPass - 1 - first.newGamePass, 51);

    // The same run again, traced at the passes the first one found: the pilot plays
    // from the game's state alone, and the game draws the same numbers every run.
    Pilot second;
    second.editPresses = EditToStage28();
    pilot = &second;
    const int e = first.firstEditPass;
    const int s = first.startPass;
    const std::string trace = std::to_string(e) + "-" + std::to_string(e + 26) + "," +
                              std::to_string(s) + "-" + std::to_string(s + 1) + "," +
                              std::to_string(first.lastLinePass);
    replay::Result t = replay::Run({.frames = first.lastLinePass,
                                    .trace = trace,
                                    .state = std::to_string(s),
                                    .root = root,
                                    .player = play});
    ASSERT_EQ(t.exitCode, 0) << t.error;
    ASSERT_EQ(second.firstEditPass, e);
    ASSERT_EQ(second.lastLinePass, first.lastLinePass);

    // The edit screen's first frame: the cursor on the first row and the values that
    // the title's edit preset left.
    const std::vector<Json> firstFrame = replay::Calls(t, e);
    const std::vector<Json> blits = Only(firstFrame, "BlitGraph");
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0]["args"], Json::parse(R"([142,40,"data/en_my.png#4",1])"));
    std::vector<Json> values;
    for (const Json& c : Only(firstFrame, "DrawFontText")) {
        if (c["args"][0] != 190)
            values.push_back(Json::array({c["args"][0], c["args"][1], c["args"][2]}));
    }
    EXPECT_EQ(Json(values), Json::parse(R"([[340,40,"02"],[300,65,"01"],[280,90,"03"],
        [280,115,"01"],[280,140,"02"],[280,165,"07"],[280,190,"03"],[280,215,"33"],
        [280,240,"00"],[280,265,"20000"],[280,290,"01"],[280,315,"01"],[280,340,"01"],
        [280,365,"00"]])"));
    const std::vector<std::string> texts = Texts(firstFrame);
    EXPECT_EQ(
        std::count(texts.begin(), texts.end(), "Ｚ、Ｘで項目選択、←・→で増減、Ａでゲーム開始"), 1);
    // "GAME START" first in the 26th frame.
    for (int f = e; f <= e + 25; f++) {
        const std::vector<std::string> ft = Texts(replay::Calls(t, f));
        EXPECT_EQ(std::count(ft.begin(), ft.end(), "GAME START"), f == e + 25 ? 1 : 0) << f - e + 1;
    }

    // The start: the shade goes to black, the field fade-in follows with the values set.
    EXPECT_EQ(Only(replay::Calls(t, s), "SetDrawShade").back()["args"], Json::parse("[0,0,0]"));
    // The fade-in's first frame draws the play field under that black shade.
    const std::vector<Json> fadeIn = replay::Calls(t, s + 1);
    for (const Json& c : fadeIn) {
        if (c["call"] == "SetDrawShade") FAIL() << "shade changed before the play field drew";
        if (c["call"] == "BlitGraph") {
            EXPECT_EQ(c["args"], Json::parse(R"([0,0,"data/bg.png",1])"));
            break;
        }
    }
    const Json started = replay::State(t, s);
    EXPECT_EQ(started["screenState"], game::ScreenFieldFadeIn);
    EXPECT_EQ(started["stage"], 28);
    EXPECT_EQ(started["enemyAttack"], 0);
    EXPECT_EQ(started["maxArmor"], 14);
    EXPECT_EQ(started["armor"], 14);
    EXPECT_EQ(started["chargeWait"], 0);
    EXPECT_EQ(started["bossHp"], 1000);
    EXPECT_EQ(started["rapidLevel"], 50);

    // The credits of a game from the edit screen end with the thanks.
    const std::vector<std::string> last = Texts(replay::Calls(t, first.lastLinePass));
    EXPECT_EQ(last, std::vector<std::string>{Thanks});
}

}  // namespace
