// The spine: the game's generator, the first passes after launch, the frame loop's ends,
// the keys, the loads and the state dump, all through the replay engine.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "game/game.h"
#include "kit/kit.h"
#include "tests/scratch.h"
#include "tools/replay/replay.h"

namespace {

using fixture::CallNames;
using fixture::Only;
using replay::Json;

TEST(Rand, FirstValuesFromLaunchFollowTheFormula) {
    // Other tests in the process may have drawn already; the literals below hold only from launch
    // state 1. The first is 214013 + 2531011 = 2745024, and 2745024 >> 16 = 41.
    replay::ResetForTest();
    // state * 214013 + 2531011 mod 2^32, bits 16 to 30, state 1 at launch.
    const int first[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int expected : first) EXPECT_EQ(game::rand(), expected);
    // 64 bits hold the product before it is reduced: s stays below 2^32 and the multiplier below
    // 2^18, so the modulo is explicit here instead of coming from unsigned wrap-around.
    uint64_t s = 1;
    // Steps s past the ten draws already compared with literals, so that it stands where the
    // generator stands before draw 11.
    for (int i = 0; i < 10; i++) s = (s * 214013 + 2531011) % 4294967296u;
    for (int i = 0; i < 10000; i++) {
        s = (s * 214013 + 2531011) % 4294967296u;
        // Stops at the first mismatch, since one wrong state would spoil the draws after it as
        // well. The message counts from launch: i = 0 is draw 11.
        ASSERT_EQ(game::rand(), static_cast<int>((s >> 16) & 0x7FFF)) << "draw " << i + 11;
    }
}

// The loop's own calls in every pass: the Escape test, the erase, the seven keys and the
// any-input test.
const std::vector<std::string> passStart = {
    "IsKeyDown", "EraseDrawScreen", "IsKeyDown", "IsKeyDown", "IsKeyDown",
    "IsKeyDown", "IsKeyDown",       "IsKeyDown", "IsKeyDown", "AnyInputPressed"};

// Builds the full call list of a pass that runs to its end: the ten calls of passStart, the given
// ones, then the two that close it. Two calls in the middle make 14 names. An early end by Escape
// does not fit this shape.
std::vector<std::string> Pass(std::vector<std::string> middle) {
    std::vector<std::string> calls = passStart;
    calls.insert(calls.end(), middle.begin(), middle.end());
    calls.push_back("PresentBackScreen");
    calls.push_back("PumpWindowMessages");
    return calls;
}

TEST(FirstPasses, StartUpThenLoadingTextThenLoads) {
    // One run serves the whole test. Trace pass 0 holds the start-up calls made before the loop,
    // and the later checks pick their passes out of the same result.
    replay::Result r =
        replay::Run({.frames = 4, .trace = "0-4", .root = fixture::AssetRoot("spine")});
    ASSERT_EQ(r.exitCode, 0) << r.error;

    std::vector<Json> start = replay::Calls(r, 0);
    EXPECT_EQ(CallNames(start), (std::vector<std::string>{"ChangeWindowMode", "SetWindowCaption",
                                                          "SetWindowIconResource", "InitializeKit",
                                                          "SelectDrawScreen"}));
    EXPECT_EQ(start[0]["args"], Json::parse("[1]"));
    EXPECT_EQ(start[1]["args"], Json::parse(R"(["Corvessa Ver2.2"])"));
    EXPECT_EQ(start[2]["args"], Json::parse("[101]"));
    EXPECT_EQ(start[4]["args"], Json::parse("[-2]"));

    // Pass 1: the loading text alone. The keys are read in the order Left, Right, X, A,
    // Insert, Z, Home.
    std::vector<Json> pass1 = replay::Calls(r, 1);
    // The whole list is compared, so a load that slipped into pass 1 would fail here. The text has
    // to be presented once before the slow loading begins in pass 2.
    EXPECT_EQ(CallNames(pass1), Pass({"MakeColorCode", "DrawFontText"}));
    std::vector<int> scans;
    for (const Json& c : Only(pass1, "IsKeyDown")) scans.push_back(c["args"][0]);
    // Eight codes for eight IsKeyDown calls: the first belongs to the Escape test ahead of the
    // erase, the other seven to the key reading after it.
    EXPECT_EQ(scans, (std::vector<int>{0x01, 0xCB, 0xCD, 0x2D, 0x1E, 0xD2, 0x2C, 0xC7}));
    EXPECT_EQ(Only(pass1, "MakeColorCode")[0]["args"], Json::parse("[0,255,255]"));
    EXPECT_EQ(Only(pass1, "DrawFontText")[0]["args"],
              Json::parse(R"([160,160,"NOW LOADING...",[0,255,255],[0,0,0]])"));

    // Pass 2: the text again, then every sheet and sound effect in their order.
    std::vector<Json> pass2 = replay::Calls(r, 2);
    // The loads sit between the drawing of the text and PresentBackScreen, so the picture
    // presented in pass 1 stays up while they run.
    EXPECT_EQ(
        CallNames(pass2),
        Pass({"MakeColorCode", "DrawFontText", "LoadTileSheet", "LoadTileSheet", "LoadTileSheet",
              "LoadTileSheet", "LoadTileSheet", "LoadTileSheet", "LoadSoundFile", "LoadSoundFile",
              "LoadSoundFile", "LoadSoundFile", "LoadSoundFile", "LoadSoundFile"}));
    // Arguments are compared whole and in order. In these sheets the second argument is the
    // product of the third and fourth, as in 10 = 5 * 2 for en_my.png; a changed sheet layout must
    // keep them in step.
    std::vector<Json> sheets = Only(pass2, "LoadTileSheet");
    const char* sheetArgs[] = {
        R"(["data/missile.png",3,3,1,2,16])", R"(["data/en_my.png",10,5,2,32,16])",
        R"(["data/expl2.png",7,7,1,32,16])",  R"(["data/life.png",2,2,1,8,20])",
        R"(["data/bullet.png",6,6,1,8,8])",   R"(["data/boss3.png",2,2,1,224,160])"};
    for (size_t i = 0; i < 6; i++) EXPECT_EQ(sheets[i]["args"], Json::parse(sheetArgs[i]));
    // The load order is also the order of soundHandles: hit62.wav, third here, is soundHandles[2]
    // in the state dumps, and clear.mp3 is soundHandles[5]. Moving a load shifts the sound behind
    // an index.
    std::vector<Json> sounds = Only(pass2, "LoadSoundFile");
    const char* soundFiles[] = {"data/se/tama1.wav", "data/se/upgrade.wav",  "data/se/hit62.wav",
                                "data/se/bom25.wav", "data/se/bom_last.wav", "data/se/clear.mp3"};
    for (size_t i = 0; i < 6; i++) EXPECT_EQ(sounds[i]["args"][0], soundFiles[i]);
    // After the last pass the window counts as closed: the kit is shut down in that pass.
    EXPECT_EQ(Only(pass2, "PumpWindowMessages")[0]["result"], 0);
    EXPECT_EQ(Only(replay::Calls(r, 3), "PumpWindowMessages")[0]["result"], 0);
    // Pass 3: the new game loads the title image and the first music and draws nothing,
    // a black frame; the music does not start.
    std::vector<Json> pass3 = replay::Calls(r, 3);
    EXPECT_TRUE(Only(pass3, "BlitGraph").empty());
    EXPECT_TRUE(Only(pass3, "DrawFontText").empty());
    EXPECT_TRUE(Only(pass3, "PlaySoundHandle").empty());
    // The count is asserted before element 0 is read, and it also shows that a single picture is
    // loaded in this pass.
    ASSERT_EQ(Only(pass3, "LoadPictureFile").size(), 1u);
    EXPECT_EQ(Only(pass3, "LoadPictureFile")[0]["args"][0], "data/title2.jpg");
    ASSERT_EQ(Only(pass3, "LoadSoundFile").size(), 1u);
    EXPECT_EQ(Only(pass3, "LoadSoundFile")[0]["args"][0], "data/bgm/bgm1.mp3");

    // Pass 4: the title, from the fourth pass on.
    std::vector<Json> blits = replay::Calls(r, 4, "BlitGraph");
    // The image loaded in pass 3 is first drawn here, one pass later, and it is the one BlitGraph
    // call of the pass.
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0]["args"], Json::parse(R"([0,0,"data/title2.jpg",1])"));
    // With .frames = 4 the pump returned 0 in passes 2 and 3 and returns -1 now, which ends the
    // loop; ShutdownKit follows within the same pass.
    EXPECT_EQ(Only(replay::Calls(r, 4), "PumpWindowMessages")[0]["result"], -1);
    EXPECT_EQ(replay::Calls(r, 4, "ShutdownKit").size(), 1u);
}

TEST(FirstPasses, StatesAfterEachPass) {
    replay::Result r =
        replay::Run({.frames = 3, .state = "1-3", .root = fixture::AssetRoot("spine")});
    // A dump shows the state after its pass. Screen state 10 is still set after pass 1 and has
    // become 8 after pass 2, the pass that does the loading, so the handles can already be read
    // from s2.
    Json s1 = replay::State(r, 1), s2 = replay::State(r, 2);
    EXPECT_EQ(s1["screenState"], 10);
    EXPECT_EQ(s1["frameCounter"], 1);
    EXPECT_EQ(s2["screenState"], 8);
    EXPECT_EQ(s2["savedFormationStep"], 7);
    // Dumps give handles as names, not numbers: a tile is its sheet's path, # and its index from
    // 0, a sound is its path. This makes a wrong slot visible whatever numbers the kit hands out.
    EXPECT_EQ(s2["invaderTiles"][3], "data/en_my.png#3");
    EXPECT_EQ(s2["bossTiles"][1], "data/boss3.png#1");
    EXPECT_EQ(s2["soundHandles"][5], "data/se/clear.mp3");
    EXPECT_EQ(replay::State(r, 3)["frameCounter"], 3);
}

TEST(StateDump, NamesEveryVariable) {
    replay::Result r =
        replay::Run({.frames = 1, .state = "1", .root = fixture::AssetRoot("spine")});
    Json s = replay::State(r, 1);
    const char* names[] = {"screenState",
                           "stateTimer",
                           "frameCounter",
                           "running",
                           "backgroundImage",
                           "bgmHandle",
                           "heldKeys",
                           "prevHeldKeys",
                           "pressedKeys",
                           "anyKeyHeld",
                           "playerX",
                           "playerY",
                           "speedLevel",
                           "savedSpeed",
                           "fireCooldown",
                           "chargeWait",
                           "armor",
                           "maxArmor",
                           "rapidLevel",
                           "continues",
                           "playerBlast",
                           "playerFlash",
                           "weaponLevel",
                           "equipExp",
                           "equip",
                           "itemDropCount",
                           "score",
                           "hiScore",
                           "nextExtendScore",
                           "stage",
                           "enemiesLeft",
                           "enemyAttack",
                           "gameLevel",
                           "rowsRemoved",
                           "bossPhase",
                           "formationStep",
                           "formationDir",
                           "savedFormationStep",
                           "bossStage",
                           "bossHp",
                           "bossMode",
                           "bossBob",
                           "bossCounter",
                           "herculeMode",
                           "editMode",
                           "editCursor",
                           "textBuffer",
                           "missileTiles",
                           "invaderTiles",
                           "blastTiles",
                           "lifeTiles",
                           "itemTiles",
                           "bossTiles",
                           "soundHandles",
                           "playerShots",
                           "enemyBullets",
                           "items",
                           "invaders",
                           "boss"};
    // Checks presence by name, so a renamed or dropped variable fails, while an additional one in
    // the dump passes unnoticed.
    for (const char* name : names) EXPECT_TRUE(s.contains(name)) << name;
    // Arrays are dumped at full size, free slots included: 50 shots are listed although nothing
    // has been fired yet. Element 0 then stands for the fields of its whole array.
    EXPECT_EQ(s["playerShots"].size(), 50u);
    EXPECT_EQ(s["enemyBullets"].size(), 200u);
    EXPECT_EQ(s["items"].size(), 10u);
    EXPECT_EQ(s["invaders"].size(), 55u);
    for (const char* field : {"x", "y", "dx", "speed", "active", "kind", "pattern"}) {
        EXPECT_TRUE(s["items"][0].contains(field)) << field;
    }
    for (const char* field : {"type", "alive", "x", "y", "fireWait", "fireInterval", "burstLeft",
                              "burstSize", "anim"}) {
        EXPECT_TRUE(s["invaders"][0].contains(field)) << field;
    }
    for (const char* field : {"dirOrBlast", "alive", "x", "y", "flash"}) {
        EXPECT_TRUE(s["boss"].contains(field)) << field;
    }
    // Values at launch that no pass has touched yet.
    EXPECT_EQ(s["hiScore"], 10000);
    EXPECT_EQ(s["nextExtendScore"], 2000);
    EXPECT_EQ(s["formationStep"], 7);
    // A handle that has not been loaded is dumped as null.
    EXPECT_EQ(s["backgroundImage"], nullptr);
}

// Every variable goes back to its launch value for the next launch in the same process:
// the first passes after a whole game played read the same as before it.
TEST(StateDump, ALaunchAfterAWholeGameStartsAsTheFirst) {
    // Uses the source tree itself as the asset root, and reads the key script of the whole game
    // from there too.
    const std::string root = CORVESSA_SOURCE_DIR;
    std::ifstream file(root + "/tests/scripts/whole_game.keys");
    std::stringstream script;
    script << file.rdbuf();
    // A script that cannot be opened leaves the stream empty. Without this stop the long run would
    // go on with no keys.
    ASSERT_FALSE(script.str().empty());
    const replay::Options firstPasses{.frames = 4, .state = "0-4", .root = root};
    const replay::Result before = replay::Run(firstPasses);
    const replay::Result game =
        replay::Run({.frames = 7700, .input = script.str(), .state = "7700", .root = root});
    ASSERT_EQ(game.exitCode, 0) << game.error;
    // Proves that the middle run really reached the credits; a game that ended early would have
    // changed fewer variables and made the comparison below weaker.
    ASSERT_EQ(replay::State(game, 7700)["screenState"], game::ScreenCredits)
        << "not played through";
    const replay::Result after = replay::Run(firstPasses);
    // Equal line counts cover the whole output, pass 0 included; the loop then compares the
    // contents of passes 1 to 4.
    ASSERT_EQ(before.lines.size(), after.lines.size());
    for (int pass = 1; pass <= 4; pass++) {
        EXPECT_EQ(replay::State(before, pass), replay::State(after, pass)) << "pass " << pass;
    }
}

TEST(FrameLoop, EscapeHeldAtTheStartDrawsNothing) {
    replay::Result r = replay::Run({.frames = 10, .input = "1 esc\n", .trace = "0-10"});
    EXPECT_EQ(r.exitCode, 0);
    // The Escape test comes before the erase, so a pass that finds the key down makes no other
    // call than the shutdown: nothing is erased, drawn or presented.
    EXPECT_EQ(CallNames(replay::Calls(r, 1)),
              (std::vector<std::string>{"IsKeyDown", "ShutdownKit"}));
}

TEST(FrameLoop, EscapeEndsAfterThePassInProgress) {
    // Escape first seen by the test before pass 3: passes 1 and 2 run whole.
    replay::Result r = replay::Run({.frames = 10, .input = "3 esc\n", .trace = "1-10"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(replay::Calls(r, 2, "PresentBackScreen").size(), 1u);
    EXPECT_EQ(CallNames(replay::Calls(r, 3)),
              (std::vector<std::string>{"IsKeyDown", "ShutdownKit"}));
    // The run was allowed ten passes, so an empty pass 4 shows that Escape ended it and not the
    // frame limit.
    EXPECT_TRUE(replay::Calls(r, 4).empty());
}

TEST(FrameLoop, ClosedWindowShutsDownWithZero) {
    replay::Result r = replay::Run({.frames = 5, .trace = "5"});
    EXPECT_EQ(r.exitCode, 0);
    std::vector<std::string> names = CallNames(replay::Calls(r, 5));
    // Guards the index below: size() is unsigned, so with fewer than two names size() - 2 would
    // wrap to a huge number.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "PumpWindowMessages");
    EXPECT_EQ(names.back(), "ShutdownKit");
}

TEST(Assets, MissingFilesGiveInvalidHandlesAndTheGameGoesOn) {
    std::string root = fixture::AssetRoot("missing", {"data/en_my.png", "data/se/hit62.wav"});
    replay::Result r = replay::Run({.frames = 3, .trace = "2", .state = "2-3", .root = root});
    std::vector<Json> sheets = replay::Calls(r, 2, "LoadTileSheet");
    EXPECT_EQ(sheets[1]["result"], -1);
    EXPECT_EQ(sheets[0]["result"], 0);
    Json s = replay::State(r, 2);
    // One failed sheet load leaves its whole tile array invalid, and the -1 of the load shows up
    // as null in the dump.
    for (const Json& tile : s["invaderTiles"]) EXPECT_EQ(tile, nullptr);
    EXPECT_EQ(s["soundHandles"][2], nullptr);
    // The sound after the missing one keeps its own slot: a failed load neither stops the later
    // loads nor shifts them down.
    EXPECT_EQ(s["soundHandles"][3], "data/se/bom25.wav");
    EXPECT_EQ(s["screenState"], 8);  // on to the new game all the same
}

TEST(Assets, UnloadBgmTwiceHasNoFurtherEffect) {
    replay::ResetForTest(fixture::AssetRoot("spine"));
    game::bgmHandle = LoadSoundFile("data/bgm/bgm1.mp3");
    game::PlayBgm();
    game::UnloadBgm();
    game::UnloadBgm();
    std::vector<Json> calls = replay::TakeCalls();
    ASSERT_EQ(CallNames(calls), (std::vector<std::string>{"LoadSoundFile", "PlaySoundHandle",
                                                          "StopSoundHandle", "DeleteSoundHandle",
                                                          "StopSoundHandle", "DeleteSoundHandle"}));
    EXPECT_EQ(calls[1]["args"], Json::parse(R"(["data/bgm/bgm1.mp3",3,1])"));
    EXPECT_EQ(calls[3]["result"], 0);
    // The second UnloadBgm still makes both calls, but with the handle already deleted each
    // returns -1, where the first deletion returned 0.
    EXPECT_EQ(calls[4]["result"], -1);
    EXPECT_EQ(calls[5]["result"], -1);
}

// The keys, read from state dumps of a scripted run.
TEST(Input, HeldAndNewlyPressedKeys) {
    // A script line replaces the set of held keys from its pass on; it does not add to the earlier
    // one. So "10 z" lets go of Left and X, and "13" with no names releases everything.
    const char* script =
        "5 z\n"         // Z down from pass 5
        "8 z left x\n"  // Left and X go down together, Z stays
        "10 z\n"        // released
        "11 z left\n"   // Left again
        "12 other\n"    // a key outside the seven
        "13\n";
    replay::Result r = replay::Run({.frames = 14, .input = script, .state = "4-14"});
    // Z is 0x20, Left 0x01 and X 0x04. In pass 8 the held keys are 0x25; Z was down in pass 7 too,
    // so the newly pressed ones are 0x25 without 0x20 = 0x05. In pass 12 the foreign key sets
    // anyKeyHeld alone.
    struct Row {
        int pass;
        int held, pressed, any;
    } rows[] = {
        {4, 0x00, 0x00, 0},  {5, 0x20, 0x20, 1},  {6, 0x20, 0x00, 1},
        {8, 0x25, 0x05, 1},  {9, 0x25, 0x00, 1},  {10, 0x20, 0x00, 1},
        {11, 0x21, 0x01, 1}, {12, 0x00, 0x00, 1}, {13, 0x00, 0x00, 0},
    };
    for (const Row& row : rows) {
        Json s = replay::State(r, row.pass);
        EXPECT_EQ(s["heldKeys"], row.held) << "pass " << row.pass;
        EXPECT_EQ(s["pressedKeys"], row.pressed) << "pass " << row.pass;
        EXPECT_EQ(s["anyKeyHeld"], row.any) << "pass " << row.pass;
        // The dump is taken after the pass, when prevHeldKeys has already taken over this pass's
        // keys for the next comparison.
        EXPECT_EQ(s["prevHeldKeys"], row.held) << "pass " << row.pass;
    }
}

TEST(ReplayDriver, BadScriptNamesItsLine) {
    const scratch::Dir folder("bad-script");
    ASSERT_FALSE(folder.path().empty());
    const std::string path = folder.path() + "/bad-script.txt";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The unknown word stands on the third line of the file, after a comment, so the number in the
    // message has to count comment lines too.
    std::fputs("1 z\n# a comment\n7 jump\n", f);
    std::fclose(f);
    // Joins the error stream to the pipe, so the message is caught whichever stream it is written
    // to.
    std::string command = std::string(CORVESSA_REPLAY) + " --frames 3 --input " + path + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    // pclose comes after the output has been read to its end and returns a wait status, from which
    // WEXITSTATUS takes the exit code.
    int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(out.find("line 3"), std::string::npos) << out;
}

TEST(ReplayDriver, RangesParse) {
    recordkit::Passes passes;
    ASSERT_TRUE(replay::ParseRanges("1-4,100,200-202", passes));
    std::set<int> found;
    // Probes beyond the listed numbers on both sides, so a range that takes in too much fails as
    // well. Both ends belong to a range: 200-202 gives three passes.
    for (int pass = 0; pass <= 300; pass++) {
        if (passes.Contains(pass)) found.insert(pass);
    }
    EXPECT_EQ(found, (std::set<int>{1, 2, 3, 4, 100, 200, 201, 202}));
    recordkit::Passes bad;
    // A reversed range, a word that is no number, an empty item and a range without an end are
    // each refused.
    for (const char* text : {"4-1", "x", "1,,2", "3-"})
        EXPECT_FALSE(replay::ParseRanges(text, bad)) << text;
}

}  // namespace
