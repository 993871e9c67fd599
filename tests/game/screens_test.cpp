// The title, the fades, READY/GO, the stage end and the result screen: scripted runs
// through the replay engine, and direct calls where the road needs play from other rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "game/game.h"
#include "kit/kit.h"
#include "screens_util.h"
#include "tools/replay/replay.h"

namespace {

using fixture::CallNames;
using fixture::Only;
using replay::Json;
using screens::Args;
using screens::DirectPass;
using screens::Texts;

// Written in full-width characters, spaces included. The tests compare it as a whole with the text
// argument of DrawFontText, so an ASCII spelling of the same words would not match.
const char* const pressAnyKey = "ＰＲＥＳＳ　ＡＮＹ　ＫＥＹ";

// ---- Launch and the title -------------------------------------------------------------

TEST(Title, FirstDrawnInPassFourThenBlinks) {
    // The trace starts one pass before the title is drawn, so that the silent set-up in pass 3 can
    // be checked as well as the first picture in pass 4.
    replay::Result r = replay::Run({.frames = 110, .trace = "3-110", .root = screens::Root()});
    ASSERT_EQ(r.exitCode, 0) << r.error;

    // Pass 3 sets up the new game and draws nothing.
    std::vector<Json> pass3 = replay::Calls(r, 3);
    EXPECT_TRUE(Only(pass3, "BlitGraph").empty());
    EXPECT_TRUE(Only(pass3, "DrawFontText").empty());
    EXPECT_EQ(Args(Only(pass3, "LoadPictureFile")), (std::vector<Json>{{"data/title2.jpg"}}));
    EXPECT_EQ(Args(Only(pass3, "LoadSoundFile")), (std::vector<Json>{{"data/bgm/bgm1.mp3"}}));

    // Pass 4: the title image, then the prompt in cyan.
    std::vector<Json> pass4 = replay::Calls(r, 4);
    EXPECT_EQ(Args(Only(pass4, "BlitGraph")),
              (std::vector<Json>{Json::parse(R"([0,0,"data/title2.jpg",1])")}));
    EXPECT_EQ(Args(Only(pass4, "MakeColorCode")), (std::vector<Json>{Json::parse("[0,255,255]")}));
    EXPECT_EQ(Args(Only(pass4, "DrawFontText")),
              (std::vector<Json>{{200, 382, pressAnyKey, {0, 255, 255}, {0, 0, 0}}}));

    // Shown for 25 passes, hidden for 26, and round again; the title never plays a sound.
    for (int pass = 4; pass <= 110; pass++) {
        // One round is 25 + 26 = 51 passes, counted from pass 4. Pass 28 gives 24 and is the last
        // one shown, pass 29 gives 25 and is hidden, pass 54 gives 50, and pass 55 wraps to 0 and
        // shows the prompt again.
        bool shown = (pass - 4) % 51 < 25;
        EXPECT_EQ(Texts(replay::Calls(r, pass)).size(), shown ? 1u : 0u) << "pass " << pass;
        EXPECT_EQ(replay::Calls(r, pass, "BlitGraph").size(), 1u) << "pass " << pass;
        EXPECT_TRUE(replay::Calls(r, pass, "PlaySoundHandle").empty()) << "pass " << pass;
    }
    // The four edges of the blink are written out as plain pass numbers, so that they still hold
    // the game to account if the formula in the loop above is changed.
    EXPECT_EQ(Texts(replay::Calls(r, 28)).size(), 1u);
    EXPECT_TRUE(Texts(replay::Calls(r, 29)).empty());
    EXPECT_TRUE(Texts(replay::Calls(r, 54)).empty());
    EXPECT_EQ(Texts(replay::Calls(r, 55)).size(), 1u);
}

// A key pressed at the first title pass: fade-out, fade-in, music, READY, GO, play.
TEST(Title, StartFadesIntoReadyGoAndPlay) {
    // In the input script a line gives a pass number and the keys held from then on. The bare 5
    // lists none, so the key is down for pass 4 alone. The state numbers are the passes around
    // each change of screen: 55 and 56, 106 and 107, 205 and 206.
    replay::Result r = replay::Run({.frames = 210,
                                    .input = "4 other\n5\n",
                                    .trace = "4-210",
                                    .state = "4,55,56,106,107,205,206",
                                    .root = screens::Root()});
    ASSERT_EQ(r.exitCode, 0) << r.error;
    // A state is the one left after its pass has run: the key read in pass 4 already shows here as
    // the fade-out screen, though the first shaded picture comes in pass 5.
    Json s4 = replay::State(r, 4);
    EXPECT_EQ(s4["screenState"], game::ScreenTitleFadeOut);
    EXPECT_EQ(s4["stateTimer"], 255);
    // On the title this field holds the delay before keys are accepted. Starting play gives it
    // back its other use, the number of invaders, and 55 is the full formation.
    EXPECT_EQ(s4["enemiesLeft"], 55);

    // Title fade-out, passes 5 to 55: the title image, then the shade 255, 250, ... 5.
    for (int k = 0; k < 51; k++) {
        // The shade is the timer itself, 5 less in each pass: k = 0 is pass 5 with 255, k = 50 is
        // pass 55 with 5. That makes 51 passes, and the fade ends before a pass with shade 0.
        int pass = 5 + k, t = 255 - 5 * k;
        std::vector<Json> calls = replay::Calls(r, pass);
        std::vector<Json> draws = screens::DrawCalls(calls);
        // This check stops the test before the indexing below could run past a short list. The
        // exact count comes last, so that a surplus call is reported after the two expected ones
        // have been compared.
        ASSERT_GE(draws.size(), 2u) << "pass " << pass;
        EXPECT_EQ(draws[0]["call"], "BlitGraph");
        EXPECT_EQ(draws[0]["args"], Json::parse(R"([0,0,"data/title2.jpg",1])"));
        EXPECT_EQ(draws[1]["call"], "SetDrawShade");
        EXPECT_EQ(draws[1]["args"], Json({t, t, t})) << "pass " << pass;
        EXPECT_EQ(draws.size(), 2u) << "pass " << pass;
    }
    EXPECT_EQ(replay::State(r, 55)["screenState"], game::ScreenFieldFadeIn);
    // The play-field image takes the title image's place in the last pass of the fade.
    EXPECT_EQ(Args(replay::Calls(r, 55, "DeleteGraph")), (std::vector<Json>{{"data/title2.jpg"}}));
    EXPECT_EQ(Args(replay::Calls(r, 55, "LoadPictureFile")), (std::vector<Json>{{"data/bg.png"}}));

    // Field fade-in, passes 56 to 106: the play field, then the shade 5, 10, ... 255.
    for (int k = 0; k < 51; k++) {
        // The mirror image of the fade-out: pass 56 has shade 5 and pass 106 has 255. The fade-in
        // therefore ends at full brightness by itself, and READY needs no shade call of its own.
        int pass = 56 + k, t = 5 + 5 * k;
        std::vector<Json> draws = screens::DrawCalls(replay::Calls(r, pass));
        ASSERT_EQ(draws.size(), 2u) << "pass " << pass;
        EXPECT_EQ(draws[0]["args"], Json::parse(R"([0,0,"data/bg.png",1])"));
        EXPECT_EQ(draws[1]["args"], Json({t, t, t})) << "pass " << pass;
        // The music starts in the last pass of the fade-in, not before.
        std::vector<Json> plays = replay::Calls(r, pass, "PlaySoundHandle");
        if (pass < 106) {
            EXPECT_TRUE(plays.empty()) << "pass " << pass;
        }
    }
    // The last pass of the fade-in starts the music that was loaded back in pass 3. Its second
    // argument is 3, where the jingle of the title's modes is played with 1.
    EXPECT_EQ(Args(replay::Calls(r, 106, "PlaySoundHandle")),
              (std::vector<Json>{Json::parse(R"(["data/bgm/bgm1.mp3",3,1])")}));
    Json s106 = replay::State(r, 106);
    EXPECT_EQ(s106["screenState"], game::ScreenReady);
    EXPECT_EQ(s106["stateTimer"], 100);

    // READY for 80 passes, GO for 20, in white at (190, 160), drawn last; no more shading.
    for (int pass = 107; pass <= 206; pass++) {
        // The timer stands at 100 after pass 106, so the passes 107 to 206 use it up: 107 to 186
        // are the 80 of READY and 187 to 206 the 20 of GO. GO begins with a full-width space
        // because both texts are drawn from the same x.
        const char* text = pass <= 186 ? "ＲＥＡＤＹ" : "　ＧＯ！";
        std::vector<Json> draws = screens::DrawCalls(replay::Calls(r, pass));
        ASSERT_GE(draws.size(), 2u);
        EXPECT_EQ(draws.back()["args"], Json({190, 160, text, {255, 255, 255}, {0, 0, 0}}))
            << "pass " << pass;
        // DrawCalls keeps the colour look-ups among the drawing calls, so the entry just before
        // the last one is the white made for this text.
        EXPECT_EQ(draws[draws.size() - 2]["args"], Json({255, 255, 255}));  // MakeColorCode
        EXPECT_TRUE(replay::Calls(r, pass, "SetDrawShade").empty()) << "pass " << pass;
        EXPECT_EQ(draws[0]["args"], Json::parse(R"([0,0,"data/bg.png",1])"));
    }
    EXPECT_EQ(replay::State(r, 205)["screenState"], game::ScreenReady);
    // GO's last pass sets the count back to 0 and hands over to play; the loop counts it.
    Json s206 = replay::State(r, 206);
    EXPECT_EQ(s206["screenState"], game::ScreenPlay);
    EXPECT_EQ(s206["frameCounter"], 1);
    EXPECT_EQ(s206["stateTimer"], 0);
    // Play: the play screen with no READY or GO text.
    std::vector<Json> play = screens::DrawCalls(replay::Calls(r, 207));
    ASSERT_FALSE(play.empty());
    EXPECT_EQ(play[0]["args"], Json::parse(R"([0,0,"data/bg.png",1])"));
    // The first argument of a text is its x. READY and GO are drawn at 190, so no text of the play
    // screen may start there.
    for (const Json& t : Texts(replay::Calls(r, 207))) EXPECT_NE(t[0], 190);
}

// ---- The heads-up display of the first READY --------------------------------------------

TEST(Hud, FirstReadyOfANewGame) {
    // The run ends with pass 107, the first READY pass, when nothing has moved yet and the display
    // still shows the values of a new game.
    replay::Result r = replay::Run(
        {.frames = 107, .input = "4 other\n5\n", .trace = "107", .root = screens::Root()});
    std::vector<Json> draws = screens::DrawCalls(replay::Calls(r, 107));
    // The expected calls are built in drawing order: the play field, the nine values of the
    // display, the armor pips, then the continue label and its icons. The comparison goes by
    // index, so a call in the wrong place fails even if its arguments are right.
    std::vector<Json> expected = {screens::Blit(0, 0, "data/bg.png", 1)};
    const char* zero8 = "00000000";
    for (const Json& line :
         screens::HudLines({"01", zero8, "00010000", "01", "03", "01", "02", "01", "NORMAL"})) {
        expected.push_back(line);
    }
    // Three full pips, no empty one; three continue icons in one row.
    for (int i = 0; i < 3; i++)
        expected.push_back(screens::Blit(496 + 10 * i, 372, "data/life.png#0", 1));
    // A text is recorded as two calls, the colour look-up and then the drawing, and both must be
    // in the list to keep the indices in step.
    expected.push_back(screens::Call("MakeColorCode", {0, 0, 0}));
    expected.push_back(screens::Call("DrawFontText", {496, 402, "CONTINUE", {0, 0, 0}, {0, 0, 0}}));
    for (int c = 0; c < 3; c++)
        expected.push_back(screens::Blit(493 + 32 * c, 422, "data/en_my.png#3", 1));

    // The list may be longer than what is expected here, since the ship and READY follow. It must
    // not be shorter, or the loop below would read past its end.
    ASSERT_GE(draws.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(screens::Strip(draws[i]), expected[i]) << "draw call " << i;
    }
    // The ship at its start, then READY over everything.
    std::vector<Json> rest(draws.begin() + static_cast<long>(expected.size()), draws.end());
    // The ship uses the same picture as the continue icons, data/en_my.png#3. Looking only behind
    // the part already compared keeps an icon from being taken for the ship.
    std::vector<Json> blits = Args(Only(rest, "BlitGraph"));
    ASSERT_FALSE(blits.empty());
    EXPECT_EQ(blits.back(), Json::parse(R"([240,430,"data/en_my.png#3",1])"));
    EXPECT_EQ(draws.back()["args"][2], "ＲＥＡＤＹ");
}

// ---- Pause ---------------------------------------------------------------------------------

TEST(Pause, ShownFromThePassAfterThePressUntilThePressThatResumes) {
    // Play runs from pass 207 on.
    replay::Result r = replay::Run({.frames = 232,
                                    .input = "4 other\n5\n220 a\n222\n230 a\n232\n",
                                    .trace = "215-232",
                                    .state = "220,229,230",
                                    .root = screens::Root()});
    const Json pause = {213, 450, "ＰＡＵＳＥ", {0, 255, 255}, {0, 0, 0}};
    for (int pass = 215; pass <= 232; pass++) {
        // The press in pass 220 stops the game in that pass, but the text first appears in 221.
        // The press in 230 sets the game running again, yet that pass still shows the text, which
        // is why 230 counts as paused here.
        bool paused = pass >= 221 && pass <= 230;
        std::vector<Json> draws = screens::DrawCalls(replay::Calls(r, pass));
        ASSERT_FALSE(draws.empty());
        // Only the last drawing call is looked at, so the test also demands that the pause text
        // lies over everything else on the screen.
        bool shown = draws.back()["call"] == "DrawFontText" && draws.back()["args"] == pause;
        EXPECT_EQ(shown, paused) << "pass " << pass;
        if (paused) {
            EXPECT_EQ(draws[draws.size() - 2]["args"], Json({0, 255, 255}));
        }
    }
    // The flag changes in the pass of the press itself, one pass ahead of the text: 0 after pass
    // 220, still 0 after 229 and 1 after 230.
    EXPECT_EQ(replay::State(r, 220)["running"], 0);
    EXPECT_EQ(replay::State(r, 229)["running"], 0);
    EXPECT_EQ(replay::State(r, 230)["running"], 1);
}

// ---- The title's modes ---------------------------------------------------------------------

TEST(TitleModes, HomeAndInsertAloneChooseTheirModesWithOneJingleEach) {
    // Each line replaces the set of held keys: home is down in passes 4 to 9, again in 12 and 13,
    // insert from 16 to 19, and home with the other key from 20 to 23. A mode key held for several
    // passes must give its jingle in the first one alone.
    const char* script =
        "4 home\n"         // edit mode: jingle
        "10\n"             //
        "12 home\n"        // again: no jingle
        "14\n"             //
        "16 insert\n"      // HERCULE: jingle
        "20 home other\n"  // a key outside the seven does not count: edit mode, jingle
        "24\n";
    replay::Result r = replay::Run(
        {.frames = 26, .input = script, .trace = "4-26", .state = "4-26", .root = screens::Root()});
    std::vector<int> jingles;
    // The pass number is stored once for each sound, so a doubled jingle would put the same pass
    // in the list twice and fail the comparison after the loop as surely as one in a wrong pass.
    for (int pass = 4; pass <= 26; pass++) {
        for (const Json& c : replay::Calls(r, pass, "PlaySoundHandle")) {
            EXPECT_EQ(c["args"], Json::parse(R"(["data/se/clear.mp3",1,1])"));
            jingles.push_back(pass);
        }
        EXPECT_EQ(replay::State(r, pass)["screenState"], game::ScreenTitle) << "pass " << pass;
        // The delay is 0 at launch and stays there.
        EXPECT_EQ(replay::State(r, pass)["enemiesLeft"], 0);
    }
    EXPECT_EQ(jingles, (std::vector<int>{4, 16, 20}));

    // Expected values after the pass in which each mode is chosen. The third row differs from the
    // first in savedSpeed alone: HERCULE sets speedLevel and savedSpeed to 16, and going back to
    // the edit mode returns speedLevel to 3 but leaves savedSpeed at 16.
    struct Row {
        int pass;
        int armor, maxArmor, chargeWait, rapidLevel, equipExp, weaponLevel, gameLevel;
        int speedLevel, savedSpeed, bossBob, bossMode, bossHp, editMode, herculeMode;
    } rows[] = {
        {4, 3, 3, 49, 1, 33, 6, 1, 3, 3, 1, 1, 20000, 1, 0},     // edit
        {16, 1, 1, 0, 50, 34, 6, 3, 16, 16, 1, 0, 50000, 0, 1},  // HERCULE
        {20, 3, 3, 49, 1, 33, 6, 1, 3, 16, 1, 1, 20000, 1, 0},   // edit after HERCULE
    };
    for (const Row& row : rows) {
        Json s = replay::State(r, row.pass);
        // The fields that depend on the mode come first. Those with a plain number at the end of
        // the table must be the same after each of the three passes, so a mode that touched them
        // would fail.
        const std::pair<const char*, int> fields[] = {
            {"armor", row.armor},
            {"maxArmor", row.maxArmor},
            {"chargeWait", row.chargeWait},
            {"rapidLevel", row.rapidLevel},
            {"equipExp", row.equipExp},
            {"weaponLevel", row.weaponLevel},
            {"gameLevel", row.gameLevel},
            {"speedLevel", row.speedLevel},
            {"savedSpeed", row.savedSpeed},
            {"bossBob", row.bossBob},
            {"bossMode", row.bossMode},
            {"bossHp", row.bossHp},
            {"editMode", row.editMode},
            {"herculeMode", row.herculeMode},
            {"fireCooldown", 0},
            {"itemDropCount", 5},
            {"equip", 0},
            {"enemyAttack", 2},
            {"stage", 1},
            {"continues", 3},
        };
        for (const auto& [name, value] : fields) {
            EXPECT_EQ(s[name], value) << name << " after pass " << row.pass;
        }
    }

    // The prompt is chosen before the keys are read: the new mode shows from the next pass.
    auto prompt = [&](int pass) { return Texts(replay::Calls(r, pass)).at(0)[2]; };
    // The prompt blinks, and at(0) throws when a pass has no text. The passes asked for lie
    // between 4 and 28, the first stretch in which the prompt is shown. Pass 16 still has the edit
    // mode's text although insert is pressed in it.
    EXPECT_EQ(prompt(4), pressAnyKey);
    EXPECT_EQ(prompt(5), "　ＥＤＩＴ　ＭＯＤＥ！");
    EXPECT_EQ(prompt(16), "　ＥＤＩＴ　ＭＯＤＥ！");
    EXPECT_EQ(prompt(17), "ＨＥＲＣＵＬＥ　ＭＯＤＥ！");
    EXPECT_EQ(prompt(21), "　ＥＤＩＴ　ＭＯＤＥ！");
}

TEST(TitleModes, HomeOrInsertWithAnotherGameKeyStartsPlay) {
    // A mode is chosen only when its key is the one game key held, so two mode keys together also
    // start play. This is the counterpart of "home other" in the test above, where the second key
    // is not a game key and the mode is still chosen.
    for (const char* keys : {"home left", "insert z", "home insert", "insert x", "home a"}) {
        replay::Result r = replay::Run({.frames = 4,
                                        .input = std::string("4 ") + keys + "\n",
                                        .trace = "4",
                                        .state = "4",
                                        .root = screens::Root()});
        Json s = replay::State(r, 4);
        // Besides starting play, the combination must leave both modes off and make no sound: the
        // mode key in it has no effect of its own.
        EXPECT_EQ(s["screenState"], game::ScreenTitleFadeOut) << keys;
        EXPECT_EQ(s["editMode"], 0) << keys;
        EXPECT_EQ(s["herculeMode"], 0) << keys;
        EXPECT_TRUE(replay::Calls(r, 4, "PlaySoundHandle").empty()) << keys;
    }
}

// The title's key-accept delay, set by the screen before it.
class TitleDelay : public ::testing::Test {
  protected:
    // InitTitle leaves the game on the title, ready for the passes of the tests. The calls
    // recorded by the loading are dropped at the end. The delay itself is left for each test to
    // set.
    void SetUp() override {
        replay::ResetForTest(screens::Root());
        game::LoadAssets();
        game::InitTitle();
        replay::TakeCalls();
    }
    // Runs title passes with a game key held until play starts; the pass that starts it.
    int PassesUntilStart(int limit) {
        // The count starts at 1, so a delay of 0 gives 1 and a delay of 20 gives 21: twenty passes
        // use up the delay and the next one accepts the key.
        for (int pass = 1; pass <= limit; pass++) {
            game::heldKeys = game::KeyZ;
            game::anyKeyHeld = 1;
            DirectPass();
            if (game::screenState != game::ScreenTitle) return pass;
        }
        // No pass count can be -1, so a title that never starts play fails the comparison in the
        // test instead of looping on.
        return -1;
    }
};

TEST_F(TitleDelay, AfterTheResultScreenTheKeyStartsTheTwentyFirstPass) {
    // The timer still has 120 left, so it is the held key that ends the result screen here. A
    // bossHp above 0 makes a new game follow it; at 0 or below the credits would come.
    game::screenState = game::ScreenResult;
    game::stateTimer = 120;
    game::bossHp = 20000;
    game::anyKeyHeld = 1;  // held through the result screen, which it ends at once
    DirectPass();
    EXPECT_EQ(game::screenState, game::ScreenNewGame);
    EXPECT_EQ(game::enemiesLeft, 20);
    // The set-up of the new game takes a pass of its own and must not touch the delay of 20 that
    // the result screen has just set. The count of 21 below would come out as 1 if it cleared it.
    DirectPass();  // the new game's black pass
    EXPECT_EQ(game::screenState, game::ScreenTitle);
    EXPECT_EQ(PassesUntilStart(100), 21);
    EXPECT_EQ(game::enemiesLeft, 55);
    EXPECT_EQ(game::stateTimer, 255);
}

TEST_F(TitleDelay, AfterTheCreditsTheKeyStartsTheFiftyFirstPass) {
    // The credits are not played here. Their delay is put in by hand, and 50 passes of waiting
    // make the key count in the 51st.
    game::enemiesLeft = 50;
    EXPECT_EQ(PassesUntilStart(100), 51);
}

TEST_F(TitleDelay, CountsDownWithoutInputButNotWhileAModeKeyIsHeld) {
    // While home is held the delay stays at 20, yet the mode is chosen at once. Twenty passes
    // without a key then bring it to 0, and a game key starts play in the first pass after that. A
    // game key held during the delay does let it run down, as the tests above show.
    game::enemiesLeft = 20;
    for (int i = 0; i < 5; i++) {
        game::heldKeys = game::KeyHome;
        game::anyKeyHeld = 1;
        DirectPass();
    }
    EXPECT_EQ(game::enemiesLeft, 20);
    EXPECT_EQ(game::editMode, 1);
    for (int i = 0; i < 20; i++) {
        game::heldKeys = 0;
        game::anyKeyHeld = 0;
        DirectPass();
    }
    EXPECT_EQ(game::enemiesLeft, 0);
    EXPECT_EQ(PassesUntilStart(5), 1);
}

// ---- New game and stage set-up -----------------------------------------------------------

TEST(NewGame, SetsEveryValueAndKeepsTheHighScoreAndExtendThreshold) {
    replay::ResetForTest(screens::Root());
    game::LoadAssets();
    // The score, the continues, running, the timer and others start away from the values expected
    // below, so that one forgotten by InitTitle shows up. The high score, the extend threshold and
    // enemiesLeft get odd values for the opposite reason: they must come through unchanged.
    game::hiScore = 123456;
    game::nextExtendScore = 7600;
    game::score = 99999;
    game::continues = -1;
    game::herculeMode = 1;
    game::bossStage = 0;
    game::bossPhase = 0;
    game::bossCounter = 17;
    game::running = 0;
    game::stateTimer = 33;
    game::playerBlast = 8;
    game::enemiesLeft = 20;
    // One entry of each array stands for the rest. The indices lie well inside the arrays, so a
    // reset that touched only the first entry would be noticed.
    game::invaders[3].anim = 4;
    game::enemyBullets[150].active = 1;
    game::playerShots[40].active = 1;
    game::items[9].active = 1;
    game::formationStep = -7;
    game::formationDir = 1;
    game::InitTitle();
    // The state is read as JSON, which lets one table hold whole numbers, positions and handles.
    // Image and sound handles appear in it as the path of the file they were loaded from.
    Json s = replay::StateJson();
    const std::pair<const char*, Json> fields[] = {
        {"continues", 3},
        {"armor", 3},
        {"maxArmor", 3},
        {"chargeWait", 49},
        {"fireCooldown", 0},
        {"rapidLevel", 1},
        {"itemDropCount", 5},
        {"equip", 0},
        {"equipExp", 0},
        {"weaponLevel", 0},
        {"enemyAttack", 2},
        {"gameLevel", 1},
        {"stage", 1},
        {"speedLevel", 3},
        {"savedSpeed", 3},
        {"bossBob", 0},
        {"bossMode", 0},
        {"editMode", 0},
        {"herculeMode", 0},
        {"bossHp", 20000},
        {"score", 0},
        {"bossStage", 0},
        {"bossPhase", 0},
        {"bossCounter", 0},
        {"running", 1},
        {"screenState", 0},
        {"stateTimer", 0},
        {"hiScore", 123456},
        {"nextExtendScore", 7600},
        {"playerX", 240.0},
        {"playerY", 430.0},
        {"playerBlast", 10},
        {"playerFlash", 0},
        {"formationDir", 0},
        {"formationStep", 7},
        {"enemiesLeft", 20},  // the title's delay is the screen before's to set
        {"backgroundImage", "data/title2.jpg"},
        {"bgmHandle", "data/bgm/bgm1.mp3"},
    };
    for (const auto& [name, value] : fields) EXPECT_EQ(s[name], value) << name;
    EXPECT_EQ(s["invaders"][3]["anim"], 10);
    EXPECT_EQ(s["enemyBullets"][150]["active"], 0);
    EXPECT_EQ(s["playerShots"][40]["active"], 0);
    EXPECT_EQ(s["items"][9]["active"], 0);
}

TEST(NewGame, FreesTheStoppedMusicOfALostGameBeforeLoadingTheFirstMusic) {
    replay::ResetForTest(screens::Root());
    game::LoadAssets();
    // This puts the game where a lost one leaves it: the game-over image and a music other than
    // the first still loaded. With bgm1.mp3 here, the freed music could not be told from the newly
    // loaded one.
    game::bgmHandle = LoadSoundFile("data/bgm/bgm4.mp3");
    game::backgroundImage = LoadPictureFile("data/gover.jpg");
    replay::TakeCalls();
    game::InitTitle();
    std::vector<Json> calls = replay::TakeCalls();
    // The whole order is fixed: each old handle is freed before its successor is loaded, and the
    // music is stopped before it is freed. Loading first would overwrite the variable that holds
    // the old handle.
    EXPECT_EQ(CallNames(calls),
              (std::vector<std::string>{"DeleteGraph", "LoadPictureFile", "StopSoundHandle",
                                        "DeleteSoundHandle", "LoadSoundFile"}));
    EXPECT_EQ(calls[0]["args"][0], "data/gover.jpg");
    EXPECT_EQ(calls[0]["result"], 0);
    EXPECT_EQ(calls[3]["args"][0], "data/bgm/bgm4.mp3");
    EXPECT_EQ(calls[3]["result"], 0);
    // Nothing plays: the title is silent.
    EXPECT_TRUE(Only(calls, "PlaySoundHandle").empty());
}

TEST(StageSetUp, InvaderCountByRowsAndThePlayFieldReset) {
    struct Row {
        // Each removed row takes 11 invaders from the full 55: two rows leave 55 - 22 = 33, four
        // rows leave 55 - 44 = 11.
        int rowsRemoved;
        int enemiesLeft;
    } rows[] = {{0, 55}, {2, 33}, {4, 11}};
    for (const Row& row : rows) {
        replay::ResetForTest(screens::Root());
        game::LoadAssets();
        game::rowsRemoved = row.rowsRemoved;
        // The position, the explosion count, the 55th invader and a late bullet are put out of
        // order first, so that the checks after InitStage prove a reset and not values that were
        // right all along.
        game::playerX = 100.0;
        game::playerBlast = 8;
        game::invaders[54].alive = 1;
        game::invaders[54].anim = 3;
        game::enemyBullets[199].active = 1;
        game::InitStage();
        EXPECT_EQ(game::enemiesLeft, row.enemiesLeft) << row.rowsRemoved;
        EXPECT_EQ(game::screenState, game::ScreenReady);
        EXPECT_EQ(game::stateTimer, 100);
        EXPECT_EQ(game::playerX, 240.0);
        EXPECT_EQ(game::playerBlast, 10);
        EXPECT_EQ(game::enemyBullets[199].active, 0);
        EXPECT_EQ(game::invaders[54].anim, 10);
        // Draws nothing: a black pass before READY.
        EXPECT_TRUE(screens::DrawCalls(replay::TakeCalls()).empty());
    }
    // The boss stage leaves the count to the boss's set-up.
    replay::ResetForTest(screens::Root());
    // With the boss the row count does not apply. The test leaves the exact number open and asks
    // only that it is not the 55 of a full formation.
    game::bossStage = 1;
    game::enemiesLeft = 42;
    game::InitStage();
    EXPECT_NE(game::enemiesLeft, 55);
}

// ---- Fades and READY/GO corners ------------------------------------------------------------

TEST(TitleFade, EditModeEndsOnTheEditScreenAtFullBrightness) {
    replay::ResetForTest(screens::Root());
    game::LoadAssets();
    game::InitTitle();
    // The mode is switched on by hand after InitTitle, which would set it back to 0. The cursor
    // starts at 7 so that its return to 0 can be seen.
    game::editMode = 1;
    game::editCursor = 7;
    game::screenState = game::ScreenTitleFadeOut;
    game::stateTimer = 255;
    replay::TakeCalls();
    // From 255 in steps of 5 the fade takes 51 passes. Fifty of them must leave the screen as it
    // is; the last is run by itself so that its calls can be compared in full.
    for (int i = 0; i < 50; i++) DirectPass();
    EXPECT_EQ(game::screenState, game::ScreenTitleFadeOut);
    std::vector<Json> last = DirectPass();
    EXPECT_EQ(game::screenState, game::ScreenEdit);
    EXPECT_EQ(game::editCursor, 0);
    // The edit screen has no fade-in, so the last pass sets the shade back to 255 after drawing at
    // 5. On the way to play this second shade call is absent, because the field's fade-in takes
    // over at 5. The images change places once the title has been drawn for the last time.
    std::vector<Json> expected = {screens::Blit(0, 0, "data/title2.jpg", 1),
                                  screens::Call("SetDrawShade", {5, 5, 5}),
                                  screens::Call("SetDrawShade", {255, 255, 255}),
                                  screens::Call("DeleteGraph", {"data/title2.jpg"}),
                                  screens::Call("LoadPictureFile", {"data/bg.png"})};
    std::vector<Json> got;
    for (const Json& c : last) got.push_back(screens::Strip(c));
    EXPECT_EQ(got, expected);
}

TEST(Ready, BossDescentPassesStraightToPlayWithoutText) {
    replay::ResetForTest(screens::Root());
    game::screenState = game::ScreenReady;
    game::bossStage = 1;
    game::bossPhase = game::BossDescending;
    // The timer and the frame count hold arbitrary values that must survive. The normal end of GO
    // sets the count back to 0, which must not happen here. UpdateReady is called by itself, so
    // the values and the empty call list show its work alone.
    game::stateTimer = 77;
    game::frameCounter = 5;
    game::UpdateReady();
    EXPECT_EQ(game::screenState, game::ScreenPlay);
    EXPECT_EQ(game::stateTimer, 77);
    EXPECT_EQ(game::frameCounter, 5);
    EXPECT_TRUE(replay::TakeCalls().empty());
}

// ---- Stage end, lost game and the result screen --------------------------------------------

// From the title to play, by direct passes.
void StartPlay() {
    // The key is held for the one pass that leaves the title and then let go. The two fades and
    // READY/GO take 51 + 51 + 100 = 202 passes, so the limit of 300 is ample and merely stops a
    // run that gets stuck. The function has to return void, because ASSERT_EQ leaves it with a
    // plain return.
    replay::ResetForTest(screens::Root());
    game::LoadAssets();
    game::InitTitle();
    game::anyKeyHeld = 1;
    DirectPass();
    game::anyKeyHeld = 0;
    for (int i = 0; i < 300 && game::screenState != game::ScreenPlay; i++) DirectPass();
    ASSERT_EQ(game::screenState, game::ScreenPlay);
    replay::TakeCalls();
}

TEST(StageEnd, ClearFadesOutWithTheJingleMovesOnAndFadesBackIntoReady) {
    StartPlay();
    game::enemiesLeft = 0;  // the last invader fell
    DirectPass();
    EXPECT_EQ(game::screenState, game::ScreenStageEndFadeOut);
    EXPECT_EQ(game::stateTimer, 255);

    std::vector<int> jingles, shades;
    int passes = 0;
    // The second condition ends the loop if the screen never changes, and the comparison of the
    // pass count afterwards then fails instead of the test hanging.
    while (game::screenState == game::ScreenStageEndFadeOut && passes < 200) {
        std::vector<Json> calls = DirectPass();
        passes++;
        for (const Json& c : Only(calls, "SetDrawShade")) shades.push_back(c["args"][0]);
        for (const Json& c : Only(calls, "PlaySoundHandle")) {
            if (c["args"][0] != "data/se/clear.mp3") continue;  // the next stage's music
            EXPECT_EQ(c["args"], Json::parse(R"(["data/se/clear.mp3",1,1])"));
            jingles.push_back(passes);
        }
        EXPECT_TRUE(Only(calls, "LoadPictureFile").empty());  // the field stays
        for (const Json& b : Only(calls, "BlitGraph")) EXPECT_EQ(b["args"][2], "data/bg.png");
        // The stage number moves on in the last pass of the fade-out, not at its start: it is 1
        // after passes 1 to 50 and 2 after pass 51.
        EXPECT_EQ(game::stage, passes < 51 ? 1 : 2);
    }
    EXPECT_EQ(passes, 51);
    EXPECT_EQ(jingles, (std::vector<int>{1}));
    ASSERT_EQ(shades.size(), 51u);
    for (int k = 0; k < 51; k++) EXPECT_EQ(shades[k], 255 - 5 * k);

    shades.clear();
    passes = 0;
    while (game::screenState == game::ScreenStageEndFadeIn && passes < 200) {
        for (const Json& c : Only(DirectPass(), "SetDrawShade")) shades.push_back(c["args"][0]);
        passes++;
    }
    EXPECT_EQ(passes, 51);
    for (int k = 0; k < 51; k++) EXPECT_EQ(shades[k], 5 + 5 * k);
    EXPECT_EQ(game::screenState, game::ScreenNextStage);
    // The picture is back at full brightness, yet READY does not follow directly. Setting up the
    // stage takes one pass that draws nothing, and only then does the timer stand at 100.
    EXPECT_TRUE(screens::DrawCalls(DirectPass()).empty());  // the stage set-up's black pass
    EXPECT_EQ(game::screenState, game::ScreenReady);
    EXPECT_EQ(game::stateTimer, 100);
}

// The last ship lost with no continue: the long fade-out, the game-over image, the result
// screen's wait and the title again, with its delay.
TEST(StageEnd, LostGameShowsGameOverAndReturnsToTheTitle) {
    StartPlay();
    // No armor and no continue left: the next pass of play starts the ship's explosion, and its
    // end takes the continues from 0 to -1, the value that marks a lost game.
    game::armor = 0;
    game::continues = 0;
    // The explosion starts in this pass and is drawn in it; it ends in the ninth.
    for (int pass = 1; pass <= 8; pass++) {
        std::vector<Json> calls = DirectPass();
        ASSERT_EQ(game::screenState, game::ScreenPlay) << "pass " << pass;
        std::vector<Json> blasts = screens::BlitsOf(calls, "data/expl2.png");
        if (pass <= 7) {
            ASSERT_EQ(blasts.size(), 1u) << "pass " << pass;
            // The explosion's pictures are counted from 0, one for each pass: pass 1 shows #0 and
            // pass 7 shows #6. Pass 8 shows none but is still play, and the ninth pass ends the
            // game.
            EXPECT_EQ(blasts[0]["args"],
                      Json({240, 430, "data/expl2.png#" + std::to_string(pass - 1), 1}));
        } else {
            EXPECT_TRUE(blasts.empty());
        }
    }
    std::vector<Json> death = DirectPass();
    EXPECT_EQ(game::continues, -1);
    EXPECT_EQ(game::screenState, game::ScreenStageEndFadeOut);
    // A lost game fades from 500 and not from 255, so the fade-out lasts 500 / 5 = 100 passes
    // instead of 51.
    EXPECT_EQ(game::stateTimer, 500);
    // The music stops but is not freed.
    EXPECT_EQ(Args(Only(death, "StopSoundHandle")), (std::vector<Json>{{"data/bgm/bgm1.mp3"}}));
    EXPECT_TRUE(Only(death, "DeleteSoundHandle").empty());

    std::vector<int> shades;
    int passes = 0;
    std::vector<Json> last;
    while (game::screenState == game::ScreenStageEndFadeOut && passes < 300) {
        last = DirectPass();
        passes++;
        for (const Json& c : Only(last, "SetDrawShade")) shades.push_back(c["args"][0]);
        EXPECT_TRUE(Only(last, "PlaySoundHandle").empty()) << "fade-out pass " << passes;
    }
    EXPECT_EQ(passes, 100);
    ASSERT_EQ(shades.size(), 100u);
    // The timer is handed on as the shade without being cut to 255: it starts at 500, reaches 255
    // at k = 49 and ends with 5 at k = 99.
    for (int k = 0; k < 100; k++) EXPECT_EQ(shades[k], 500 - 5 * k);
    EXPECT_EQ(Args(Only(last, "DeleteGraph")), (std::vector<Json>{{"data/bg.png"}}));
    EXPECT_EQ(Args(Only(last, "LoadPictureFile")), (std::vector<Json>{{"data/gover.jpg"}}));
    EXPECT_EQ(game::bossPhase, 0);
    EXPECT_EQ(game::bossStage, 0);
    // The same fade-out screen raises the stage after a clear; after a lost game it must stay
    // where it was.
    EXPECT_EQ(game::stage, 1);

    passes = 0;
    while (game::screenState == game::ScreenStageEndFadeIn && passes < 300) {
        DirectPass();
        passes++;
    }
    EXPECT_EQ(passes, 51);
    ASSERT_EQ(game::screenState, game::ScreenResult);
    EXPECT_EQ(game::stateTimer, 300);

    passes = 0;
    while (game::screenState == game::ScreenResult && passes < 400) {
        std::vector<Json> calls = DirectPass();
        passes++;
        EXPECT_EQ(Args(Only(calls, "BlitGraph")),
                  (std::vector<Json>{Json::parse(R"([0,0,"data/gover.jpg",1])")}));
    }
    // The wait of 300 is counted down to 0 over 300 passes, and the pass after that leaves the
    // screen, which makes 301 pictures of the game-over image.
    EXPECT_EQ(passes, 301);
    EXPECT_EQ(game::screenState, game::ScreenNewGame);
    EXPECT_EQ(game::enemiesLeft, 20);

    // The new game frees the game-over image and the stopped music.
    std::vector<Json> init = DirectPass();
    // The music was stopped when the ship was lost and has been kept through the fades and the
    // result screen. The new game frees it here together with the image.
    EXPECT_EQ(Args(Only(init, "DeleteGraph")), (std::vector<Json>{{"data/gover.jpg"}}));
    EXPECT_EQ(Args(Only(init, "DeleteSoundHandle")), (std::vector<Json>{{"data/bgm/bgm1.mp3"}}));
    EXPECT_EQ(game::screenState, game::ScreenTitle);
    EXPECT_EQ(Texts(DirectPass()).at(0)[2], pressAnyKey);
}

TEST(StageEnd, BossStageClearedLoadsTheEndingAndLeadsToTheCredits) {
    replay::ResetForTest(screens::Root());
    game::LoadAssets();
    game::LoadBackground("data/bg.png");
    // The fade-out is entered directly in stage 30 with the boss beaten. The continues must not be
    // -1, or the lost game's picture would be loaded in place of the ending.
    game::stage = 30;
    game::continues = 2;
    game::bossHp = 0;
    game::screenState = game::ScreenStageEndFadeOut;
    game::stateTimer = 255;
    replay::TakeCalls();
    std::vector<Json> calls;
    for (int i = 0; i < 51; i++) {
        std::vector<Json> pass = DirectPass();
        calls.insert(calls.end(), pass.begin(), pass.end());
    }
    EXPECT_EQ(game::stage, 31);
    EXPECT_EQ(game::screenState, game::ScreenStageEndFadeIn);
    EXPECT_EQ(Args(Only(calls, "LoadPictureFile")), (std::vector<Json>{{"data/end1.jpg"}}));
    for (int i = 0; i < 51; i++) DirectPass();
    EXPECT_EQ(game::screenState, game::ScreenResult);
    EXPECT_EQ(game::stateTimer, 300);
    for (int i = 0; i < 301; i++) DirectPass();
    EXPECT_EQ(game::screenState, game::ScreenCredits);
    // These are the values with which the credits begin. They are in place after the pass that
    // leaves the result screen, before the credits have run a pass of their own.
    EXPECT_EQ(game::bossCounter, 490);
    EXPECT_EQ(game::gameLevel, 0);
    EXPECT_EQ(game::bossPhase, 0);
    EXPECT_EQ(game::stateTimer, 9);
}

// The last ship lost while the beaten boss was dying: the game-over image, then the credits.
TEST(StageEnd, LostAfterTheBossFellShowsGameOverThenTheCredits) {
    replay::ResetForTest(screens::Root());
    game::LoadAssets();
    game::LoadBackground("data/bg.png");
    game::stage = 30;
    game::bossStage = 1;
    game::bossPhase = game::BossDying;
    // Two outcomes meet here: continues of -1 choose the game-over image and keep the stage at 30,
    // while bossHp of 0 decides what follows the result screen. The test holds that neither
    // overrules the other.
    game::continues = -1;
    game::bossHp = 0;
    game::screenState = game::ScreenStageEndFadeOut;
    game::stateTimer = 500;
    replay::TakeCalls();
    std::vector<Json> calls;
    // The long fade-out takes 100 passes and the fade-in 51. Their calls are gathered in one list,
    // so the single image expected below is the only one loaded in the whole stretch.
    for (int i = 0; i < 100 + 51; i++) {
        std::vector<Json> pass = DirectPass();
        calls.insert(calls.end(), pass.begin(), pass.end());
    }
    EXPECT_EQ(Args(Only(calls, "LoadPictureFile")), (std::vector<Json>{{"data/gover.jpg"}}));
    EXPECT_TRUE(Only(calls, "PlaySoundHandle").empty());
    EXPECT_EQ(game::stage, 30);
    EXPECT_EQ(game::bossStage, 0);
    EXPECT_EQ(game::bossPhase, 0);
    ASSERT_EQ(game::screenState, game::ScreenResult);
    for (int i = 0; i < 301; i++) DirectPass();
    EXPECT_EQ(game::screenState, game::ScreenCredits);
}

TEST(ResultScreen, InputEndsItInItsFirstPassAndABeatenBossLeadsToTheCredits) {
    struct Row {
        int bossHp;
        // The values 1, 0 and -1 lie around the limit: a boss with one point left counts as
        // unbeaten, and one at exactly 0 or below it as beaten.
        int next;
    } rows[] = {{1, game::ScreenNewGame}, {0, game::ScreenCredits}, {-1, game::ScreenCredits}};
    for (const Row& row : rows) {
        replay::ResetForTest(screens::Root());
        game::screenState = game::ScreenResult;
        game::stateTimer = 300;
        game::bossHp = row.bossHp;
        game::anyKeyHeld = 1;
        game::UpdateResultScreen();
        EXPECT_EQ(game::screenState, row.next) << row.bossHp;
        // The credits need their own timer of 9. On the way to a new game the 300 is left
        // standing, since InitTitle clears the timer.
        EXPECT_EQ(game::stateTimer, row.next == game::ScreenCredits ? 9 : 300) << row.bossHp;
    }
}

}  // namespace

// ---- A whole game lost without a key pressed after the start ------------------------------

namespace {

// Builds a list of pass numbers for the replay options, with both ends included: Every(250, 250,
// 1000) gives "250,500,750,1000". The comma goes before each number but the first, and a start
// above the end gives an empty string.
std::string Every(int step, int from, int to) {
    std::string ranges;
    for (int f = from; f <= to; f += step)
        ranges += (ranges.empty() ? "" : ",") + std::to_string(f);
    return ranges;
}

}  // namespace

// The ship never moves nor fires, so the formation's march and fire cost it every armor
// point and continue.
TEST(WholeGame, LostWithoutAKeyEndsInGameOverAndTheTitle) {
    const std::string start = "4 other\n5\n";
    const int limit = 120000;
    // The first of two runs finds roughly where the game is lost. It records the state in 120000 /
    // 250 = 480 passes and no calls. The second run gets the same input and must play out
    // identically, or the place found here would mean nothing to it.
    replay::Result coarse = replay::Run({.frames = limit,
                                         .input = start,
                                         .state = Every(250, 250, limit),
                                         .root = screens::Root()});
    int after = -1;
    // A step of 250 cannot miss the loss. The continues stay at -1 through 100 passes of fade-out,
    // 51 of fade-in and 301 of result screen, until the new game sets them to 3.
    for (int f = 250; f <= limit && after < 0; f += 250) {
        if (replay::State(coarse, f)["continues"] == -1) after = f;
    }
    ASSERT_GT(after, 0) << "no game lost in " << limit << " passes";

    // The pass that takes the last continue, then its fade-out, fade-in and result screen.
    const int from = std::max(1, after - 260), to = after + 500;
    replay::Result r = replay::Run({.frames = to,
                                    .input = start,
                                    .trace = std::to_string(from) + "-" + std::to_string(to),
                                    .state = std::to_string(from) + "-" + std::to_string(to),
                                    .root = screens::Root()});
    int lost = -1;
    for (int f = from; f <= to && lost < 0; f++) {
        if (replay::State(r, f)["continues"] == -1) lost = f;
    }
    // The state of the pass before the loss is read below, so the loss must not fall on the first
    // recorded pass. This also catches a second run in which no loss was found.
    ASSERT_GT(lost, from);
    Json s = replay::State(r, lost);
    EXPECT_EQ(s["screenState"], game::ScreenStageEndFadeOut);
    EXPECT_EQ(s["stateTimer"], 500);
    EXPECT_EQ(replay::State(r, lost - 1)["screenState"], game::ScreenPlay);
    // The explosion is at its last count one pass before the continue is taken, and the game is
    // still in play then.
    EXPECT_EQ(replay::State(r, lost - 1)["playerBlast"], 8);
    EXPECT_EQ(Args(replay::Calls(r, lost, "StopSoundHandle")),
              (std::vector<Json>{{"data/bgm/bgm1.mp3"}}));

    for (int k = 0; k < 100; k++) {
        int pass = lost + 1 + k;
        EXPECT_EQ(Args(replay::Calls(r, pass, "SetDrawShade")),
                  (std::vector<Json>{{500 - 5 * k, 500 - 5 * k, 500 - 5 * k}}))
            << "pass " << pass;
        EXPECT_TRUE(replay::Calls(r, pass, "PlaySoundHandle").empty()) << "pass " << pass;
    }
    // The last pass of the fade-out, the one with shade 5, changes the image. The game-over
    // picture is therefore first drawn in the pass after it, lost + 101.
    EXPECT_EQ(Args(replay::Calls(r, lost + 100, "LoadPictureFile")),
              (std::vector<Json>{{"data/gover.jpg"}}));
    for (int k = 0; k < 51; k++) {
        int pass = lost + 101 + k;
        EXPECT_EQ(Args(replay::Calls(r, pass, "BlitGraph")),
                  (std::vector<Json>{Json::parse(R"([0,0,"data/gover.jpg",1])")}));
    }
    // One pass for the loss itself, 100 of fade-out and 51 of fade-in bring the first pass of the
    // result screen to lost + 152. The state after the pass before it already names that screen.
    const int resultFirst = lost + 152;
    EXPECT_EQ(replay::State(r, resultFirst - 1)["screenState"], game::ScreenResult);
    for (int pass = resultFirst; pass < resultFirst + 300; pass++) {
        ASSERT_EQ(replay::State(r, pass)["screenState"], game::ScreenResult) << "pass " << pass;
    }
    // The result screen holds for 300 passes and is left in the 301st. One pass sets up the new
    // game, and the pass after that draws the title, whose blink starts with the prompt shown.
    EXPECT_EQ(replay::State(r, resultFirst + 300)["screenState"], game::ScreenNewGame);
    EXPECT_EQ(replay::State(r, resultFirst + 300)["enemiesLeft"], 20);
    EXPECT_EQ(replay::State(r, resultFirst + 301)["screenState"], game::ScreenTitle);
    EXPECT_EQ(Texts(replay::Calls(r, resultFirst + 302)).at(0)[2], pressAnyKey);
}
