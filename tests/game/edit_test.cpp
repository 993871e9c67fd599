// The edit screen, driven frame by frame: its drawing, the wraps of every row, the order
// in which the keys of one frame act, and the start of play.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "fixture.h"
#include "game/game.h"
#include "tools/replay/replay.h"

namespace {

using json = replay::Json;

// One DrawFontText call cut down to its position and string. Texts checks the colour arguments
// before dropping them, so a comparison of two Text values says nothing about colour.
struct Text {
    int x;
    int y;
    std::string text;
};

// A recorded colour is accepted in two forms: an array of three components, or one integer packed
// as 0xRRGGBB, where white is 16777215. A code of another kind simply gives false.
bool IsColour(const json& code, int r, int g, int b) {
    if (code.is_array()) return code == json::array({r, g, b});
    return code.is_number_integer() && code.get<int>() == ((r << 16) | (g << 8) | b);
}

// Keeps the texts in the order they were drawn, which the first-frame test compares by index. The
// colour checks sit here so that Shown and ShowsGameStart apply them to every text of the frames
// they look at. They are EXPECTs, so a wrong colour fails the test but the list is still
// completed.
std::vector<Text> Texts(const std::vector<json>& calls) {
    std::vector<Text> texts;
    for (const json& c : calls) {
        if (c["call"] != "DrawFontText") continue;
        const json& a = c["args"];
        EXPECT_TRUE(IsColour(a[3], 255, 255, 255)) << c.dump();
        EXPECT_TRUE(IsColour(a[4], 0, 0, 0)) << c.dump();
        texts.push_back({a[0].get<int>(), a[1].get<int>(), a[2].get<std::string>()});
    }
    return texts;
}

// Rows 0 to 13 stand 25 apart, so row 13 is at 40 + 325 = 365. Row 14, "GAME START", breaks the
// spacing: the formula would give 390, but it is drawn at 430, below the help line at 400.
int RowY(int row) {
    return row == 14 ? 430 : 40 + 25 * row;
}
// Labels share the row's y but start at x 190, so x is what tells a value from its label. Row 14
// has no value: "GAME START" is itself drawn at 190, and Shown would find nothing there.
int ValueX(int row) {
    return row == 0 ? 340 : row == 1 ? 300 : 280;
}

// The value drawn on a row in one frame.
std::optional<std::string> Shown(const std::vector<json>& calls, int row) {
    // Stays empty when nothing was drawn at exactly the row's value position, and an empty result
    // never equals an expected string, so a missing value fails the caller's comparison. With two
    // values the check fails and the later one is returned.
    std::optional<std::string> found;
    for (const Text& t : Texts(calls)) {
        if (t.x == ValueX(row) && t.y == RowY(row)) {
            EXPECT_FALSE(found) << "two values on row " << row;
            found = t.text;
        }
    }
    return found;
}

// Searches by wording and only then checks the place, so a text drawn in the wrong spot fails on
// its coordinates instead of passing for hidden.
bool ShowsGameStart(const std::vector<json>& calls) {
    for (const Text& t : Texts(calls)) {
        if (t.text == "GAME START") {
            EXPECT_EQ(t.x, 190);
            EXPECT_EQ(t.y, 430);
            return true;
        }
    }
    return false;
}

// The cursor's y in one frame, or -1 when it was not drawn.
int CursorY(const std::vector<json>& calls) {
    // The -1 also serves as the "none seen yet" mark for the duplicate check. Every BlitGraph of
    // the frame is taken for the cursor, so these frames may draw no other image that way.
    int y = -1;
    for (const json& c : calls) {
        if (c["call"] != "BlitGraph") continue;
        EXPECT_EQ(y, -1) << "cursor drawn twice";
        EXPECT_EQ(c["args"][0], 142);
        EXPECT_EQ(c["args"][2], "data/en_my.png#4");
        EXPECT_EQ(c["args"][3], 1);
        y = c["args"][1].get<int>();
    }
    return y;
}

// The names of the state's variables whose values differ between two dumps.
std::vector<std::string> Changed(const json& before, const json& after) {
    // Names come out in the order of the dump, and OtherKeysDoNothing compares against a list in
    // that order. Only names in the first dump are visited: the second must contain them all, and
    // one that it alone has is not reported.
    std::vector<std::string> names;
    for (const auto& [name, value] : before.items()) {
        if (after[name] != value) names.push_back(name);
    }
    return names;
}

// Counts the shade calls and checks that each one sets black, so the caller need only compare the
// number.
int ShadeCalls(const std::vector<json>& calls) {
    int n = 0;
    for (const json& c : calls) {
        if (c["call"] == "SetDrawShade") {
            EXPECT_EQ(c["args"], json::array({0, 0, 0}));
            n++;
        }
    }
    return n;
}

// The edit screen as the title's edit preset opens it, cursor on the first row.
class EditScreen : public ::testing::Test {
  protected:
    // Runs before every test, and AWithLeftOrRightStartsWithTheChangedValue calls it again by hand
    // to get a fresh screen. Each variable the tests rely on must therefore be set here, not
    // assumed from the reset.
    void SetUp() override {
        replay::ResetForTest(fixture::AssetRoot("edit"));
        game::LoadAssets();
        game::screenState = game::ScreenEdit;
        game::editMode = 1;
        game::herculeMode = 0;
        game::editCursor = 0;
        game::stateTimer = 0;
        game::enemyAttack = 2;
        game::gameLevel = 1;
        game::maxArmor = 3;
        game::armor = 3;
        // Stored and shown values differ on some rows. CHARGE shows 50 minus chargeWait, so 49
        // appears as "01"; SPEED shows speedLevel less one, so 3 appears as "02"; the weapon row
        // shows weaponLevel plus one, so 6 appears as "07".
        game::chargeWait = 49;
        game::speedLevel = 3;
        game::savedSpeed = 3;
        game::weaponLevel = 6;
        game::equipExp = 33;
        game::continues = 3;
        game::equip = 0;
        game::bossHp = 20000;
        game::bossMode = 1;
        game::stage = 1;
        game::rapidLevel = 1;
        // Drops the calls recorded while the assets loaded. Without this the first Frame would
        // return them too, and the checks on the first call and on the kinds of call would fail.
        replay::TakeCalls();
    }

    // One frame with these keys newly pressed; the kit calls it made.
    static std::vector<json> Frame(int32_t pressed = 0) {
        // The mask is rewritten on every call, so a plain Frame() is also what releases the keys
        // of the frame before.
        game::pressedKeys = pressed;
        game::UpdateEditScreen();
        return replay::TakeCalls();
    }
};

TEST_F(EditScreen, FirstFrameDrawsCursorLabelsHelpAndOpeningValues) {
    const std::vector<json> calls = Frame();

    // The cursor comes first, left of "ENEMY'S ATTACK".
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0]["call"], "BlitGraph");
    EXPECT_EQ(CursorY(calls), 40);

    // The order matters as well as the content: labels from top to bottom, the help line, then the
    // values in row order. "GAME START" is absent because it is still hidden in the first frame.
    const std::vector<Text> expected = {
        {190, 40, "ENEMY'S ATTACK"},
        {190, 65, "GAME LEVEL"},
        {190, 90, "ARMOR  Lv"},
        {190, 115, "CHARGE Lv"},
        {190, 140, "SPEED  Lv"},
        {190, 165, "WEPON  Lv"},
        {190, 190, "CONTINUE"},
        {190, 215, "EQUIPEXP"},
        {190, 240, "EQUIP"},
        {190, 265, "BOSSHP"},
        {190, 290, "BOSSMODE"},
        {190, 315, "STAGE"},
        {190, 340, "RAPID Lv"},
        {190, 365, "HERCULE"},
        {190, 400, "Ｚ、Ｘで項目選択、←・→で増減、Ａでゲーム開始"},
        {340, 40, "02"},
        {300, 65, "01"},
        {280, 90, "03"},
        {280, 115, "01"},
        {280, 140, "02"},
        {280, 165, "07"},
        {280, 190, "03"},
        {280, 215, "33"},
        {280, 240, "00"},
        {280, 265, "20000"},
        {280, 290, "01"},
        {280, 315, "01"},
        {280, 340, "01"},
        {280, 365, "00"},
    };
    const std::vector<Text> texts = Texts(calls);
    // Fatal on purpose of the loop below, which indexes texts by the size of expected and would
    // read past the end of a shorter list.
    ASSERT_EQ(texts.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(texts[i].x, expected[i].x) << i;
        EXPECT_EQ(texts[i].y, expected[i].y) << i;
        EXPECT_EQ(texts[i].text, expected[i].text) << i;
    }

    // Every text asks for its colour anew; nothing else is called.
    int colours = 0;
    for (const json& c : calls) {
        if (c["call"] == "MakeColorCode") {
            EXPECT_EQ(c["args"], json::array({255, 255, 255}));
            colours++;
        } else {
            EXPECT_TRUE(c["call"] == "BlitGraph" || c["call"] == "DrawFontText") << c.dump();
        }
    }
    // 14 labels, the help line and 14 values make 29 texts, and so 29 colour requests.
    EXPECT_EQ(colours, static_cast<int>(expected.size()));
    EXPECT_EQ(game::screenState, game::ScreenEdit);
}

TEST_F(EditScreen, GameStartHidesForTwentyFiveFramesAndShowsForTwentySix) {
    for (int frame = 1; frame <= 160; frame++) {
        // The cycle is 51 frames long: frame 26 gives 26 and shows the text, frame 51 gives 51 and
        // still shows it, frame 52 gives 1 and hides it. The 160 frames cover three full cycles
        // and the start of a fourth.
        const int inPeriod = (frame - 1) % 51 + 1;  // 1 to 51
        EXPECT_EQ(ShowsGameStart(Frame()), inPeriod >= 26) << "frame " << frame;
    }
}

TEST_F(EditScreen, CursorWalksEveryRowAndWrapsBothWays) {
    Frame();
    for (int row = 1; row <= 14; row++) {
        // The press needs its own frame, and the position is read from the next one, because a
        // frame draws before its keys act and would still show the old row.
        Frame(game::KeyZ);
        EXPECT_EQ(CursorY(Frame()), RowY(row)) << row;
    }
    Frame(game::KeyZ);  // from "GAME START" to the first row
    EXPECT_EQ(game::editCursor, 0);
    EXPECT_EQ(CursorY(Frame()), 40);
    Frame(game::KeyX);  // from the first row to "GAME START"
    EXPECT_EQ(game::editCursor, 14);
    EXPECT_EQ(CursorY(Frame()), 430);
    Frame(game::KeyX);
    EXPECT_EQ(CursorY(Frame()), 365);
}

TEST_F(EditScreen, ZAndXTogetherLeaveTheCursor) {
    // The first and last rows are included because there one of the two steps crosses the wrap,
    // and the pair must still cancel out.
    for (int row : {0, 7, 14}) {
        game::editCursor = row;
        Frame(game::KeyZ | game::KeyX);
        EXPECT_EQ(game::editCursor, row);
    }
}

TEST_F(EditScreen, ChangedValueIsDrawnFromTheNextFrameOn) {
    game::editCursor = 11;
    // The stage is already 2 after this frame although the frame drew "01". The third frame then
    // shows that the value does not keep moving once the key is up.
    EXPECT_EQ(Shown(Frame(game::KeyRight), 11), "01");
    EXPECT_EQ(game::stage, 2);
    EXPECT_EQ(Shown(Frame(), 11), "02");
    EXPECT_EQ(Shown(Frame(), 11), "02");
}

TEST_F(EditScreen, OtherKeysDoNothing) {
    const json before = replay::StateJson();
    for (int32_t keys : {0, int32_t{game::KeyInsert}, int32_t{game::KeyHome},
                         int32_t{game::KeyInsert | game::KeyHome}}) {
        game::stateTimer = 0;
        Frame(keys);
    }
    // The timer counts frames and pressedKeys still holds the last mask that Frame wrote, so these
    // differ even when the keys do nothing. A setting touched by mistake would appear as an extra
    // name.
    EXPECT_EQ(Changed(before, replay::StateJson()),
              (std::vector<std::string>{"stateTimer", "pressedKeys", "textBuffer"}));
}

// A test name from a case's description.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    // GoogleTest accepts only letters, digits and underscores in these names, so "boss hp right"
    // becomes "boss_hp_right". Names must also be unique within a suite, so two descriptions may
    // not differ in punctuation or spaces alone.
    std::string name = info.param.what;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

// One key frame on one row: what the row shows next, and what else it leaves.
struct WrapCase {
    const char* what;
    int row;
    // Written before the key frame; null leaves the row as SetUp made it.
    int32_t* setting;
    // The stored value, not the one on screen: a CHARGE case described as "from 01" has 49 here.
    int32_t from;
    int32_t keys;
    const char* shows;
    std::vector<std::pair<int32_t*, int32_t>> after;     // variables and their values after
    std::vector<std::pair<int, const char*>> alsoShows;  // other rows' values next frame
};

// GoogleTest finds this by the argument's type and prints the description in its messages instead
// of the raw bytes of the struct.
void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << c.what;
}

class EditWraps : public EditScreen, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(EditWraps, RowShowsExpectedValue) {
    const WrapCase& c = GetParam();
    game::editCursor = c.row;
    if (c.setting != nullptr) *c.setting = c.from;
    // The second frame has no keys: it draws what the first one changed, on this row and on the
    // rows linked to it, such as weapon level and experience.
    Frame(c.keys);
    const std::vector<json> next = Frame();
    EXPECT_EQ(Shown(next, c.row), c.shows);
    for (const auto& [var, value] : c.after) EXPECT_EQ(*var, value);
    for (const auto& [row, text] : c.alsoShows) EXPECT_EQ(Shown(next, row), text) << row;
    EXPECT_EQ(game::screenState, game::ScreenEdit);
    EXPECT_EQ(game::editCursor, c.row);
}

// With both bits set, left acts before right, and some cases depend on it. CHARGE from 1 goes left
// to 49, then right to 0, shown as "50"; the other way round it would end on 49, shown as "01".
constexpr int32_t L = game::KeyLeft;
constexpr int32_t R = game::KeyRight;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, EditWraps,
    ::testing::Values(
        // what                          row setting              from    keys   shows
        WrapCase{"attack left from 0",    0, &game::enemyAttack,  0,      L,     "200", {{&game::enemyAttack, 200}}, {}},
        WrapCase{"attack right from 200", 0, &game::enemyAttack,  200,    R,     "00",  {{&game::enemyAttack, 0}}, {}},
        WrapCase{"level left from 1",     1, &game::gameLevel,    1,      L,     "05",  {}, {}},
        WrapCase{"level right from 5",    1, &game::gameLevel,    5,      R,     "01",  {}, {}},
        WrapCase{"armor right from 14",   2, &game::maxArmor,     14,     R,     "01",  {{&game::armor, 1}}, {}},
        WrapCase{"armor left from 1",     2, &game::maxArmor,     1,      L,     "14",  {{&game::armor, 14}}, {}},
        WrapCase{"armor right sets armor", 2, &game::maxArmor,    3,      R,     "04",  {{&game::armor, 4}}, {}},
        WrapCase{"charge right from 01",  3, &game::chargeWait,   49,     R,     "50",  {{&game::chargeWait, 0}}, {}},
        WrapCase{"charge right from 50",  3, &game::chargeWait,   0,      R,     "49",  {{&game::chargeWait, 1}}, {}},
        WrapCase{"charge left from 50",   3, &game::chargeWait,   0,      L,     "01",  {{&game::chargeWait, 49}}, {}},
        WrapCase{"charge left from 49",   3, &game::chargeWait,   1,      L,     "01",  {{&game::chargeWait, 49}}, {}},
        WrapCase{"charge left from 01",   3, &game::chargeWait,   49,     L,     "02",  {{&game::chargeWait, 48}}, {}},
        WrapCase{"charge both from 49",   3, &game::chargeWait,   1,      L | R, "50",  {{&game::chargeWait, 0}}, {}},
        WrapCase{"speed right from 50",   4, &game::speedLevel,   51,     R,     "00",  {{&game::speedLevel, 1}, {&game::savedSpeed, 1}}, {}},
        WrapCase{"speed left from 00",    4, &game::speedLevel,   1,      L,     "50",  {{&game::speedLevel, 51}, {&game::savedSpeed, 51}}, {}},
        WrapCase{"weapon right from 07",  5, &game::weaponLevel,  6,      R,     "01",  {{&game::equipExp, 0}}, {{7, "00"}}},
        WrapCase{"weapon left from 01",   5, &game::weaponLevel,  0,      L,     "07",  {{&game::equipExp, 30}}, {{7, "30"}}},
        WrapCase{"weapon both from 07",   5, &game::weaponLevel,  6,      L | R, "07",  {{&game::equipExp, 30}}, {{7, "30"}}},
        WrapCase{"continue left from 0",  6, &game::continues,    0,      L,     "12",  {}, {}},
        WrapCase{"continue right from 12", 6, &game::continues,   12,     R,     "00",  {}, {}},
        WrapCase{"exp right from 33",     7, &game::equipExp,     33,     R,     "00",  {{&game::weaponLevel, 0}}, {{5, "01"}}},
        WrapCase{"exp left from 00",      7, &game::equipExp,     0,      L,     "33",  {{&game::weaponLevel, 6}}, {{5, "07"}}},
        WrapCase{"exp right from 29",     7, &game::equipExp,     29,     R,     "30",  {{&game::weaponLevel, 6}}, {{5, "07"}}},
        WrapCase{"exp left from 10",      7, &game::equipExp,     10,     L,     "09",  {{&game::weaponLevel, 1}}, {{5, "02"}}},
        WrapCase{"equip left from 0",     8, &game::equip,        0,      L,     "06",  {}, {}},
        WrapCase{"equip right from 6",    8, &game::equip,        6,      R,     "00",  {}, {}},
        WrapCase{"boss hp right",         9, &game::bossHp,       20000,  R,     "21000", {}, {}},
        WrapCase{"boss hp right from top", 9, &game::bossHp,      150000, R,     "1000", {}, {}},
        WrapCase{"boss hp left from 1000", 9, &game::bossHp,      1000,   L,     "150000", {}, {}},
        WrapCase{"boss mode left from 0", 10, &game::bossMode,    0,      L,     "03",  {}, {}},
        WrapCase{"boss mode right from 3", 10, &game::bossMode,   3,      R,     "00",  {}, {}},
        WrapCase{"stage right from 29",   11, &game::stage,       29,     R,     "01",  {}, {}},
        WrapCase{"stage left from 1",     11, &game::stage,       1,      L,     "29",  {}, {}},
        WrapCase{"rapid left from 1",     12, &game::rapidLevel,  1,      L,     "50",  {}, {}},
        WrapCase{"rapid right from 50",   12, &game::rapidLevel,  50,     R,     "01",  {}, {}},
        WrapCase{"hercule left",          13, nullptr,            0,      L,     "01",  {}, {}},
        WrapCase{"hercule right",         13, nullptr,            0,      R,     "01",  {}, {}},
        WrapCase{"hercule both",          13, nullptr,            0,      L | R, "00",  {}, {}},
        WrapCase{"attack both stays",     0, &game::enemyAttack,  2,      L | R, "02",  {}, {}},
        WrapCase{"boss hp both stays",    9, &game::bossHp,       150000, L | R, "150000", {}, {}}),
    CaseName<WrapCase>);
// clang-format on

TEST_F(EditScreen, HerculeSwitchesBackOnTheSecondPress) {
    game::editCursor = 13;
    Frame(game::KeyLeft);
    EXPECT_EQ(game::herculeMode, 1);
    Frame(game::KeyLeft);
    EXPECT_EQ(game::herculeMode, 0);
    // Either arrow flips the mode, so two presses to the right also end where they began.
    Frame(game::KeyRight);
    Frame(game::KeyRight);
    EXPECT_EQ(game::herculeMode, 0);
}

TEST_F(EditScreen, ChargeLeftNeverReachesFifty) {
    game::editCursor = 3;
    // Covers every stored value the row can hold. Left counts chargeWait down but skips 0, the
    // value shown as 50: from 1 it goes to 49, as it does from 0.
    for (int32_t from = 0; from <= 49; from++) {
        game::chargeWait = from;
        Frame(game::KeyLeft);
        EXPECT_NE(game::chargeWait, 0) << "from " << from;
        EXPECT_GE(game::chargeWait, 1);
        EXPECT_LE(game::chargeWait, 49);
    }
}

TEST_F(EditScreen, SpeedChangeBringsSavedSpeedInStep) {
    // The title's HERCULE preset chosen before the edit preset left savedSpeed at 16.
    game::savedSpeed = 16;
    game::editCursor = 4;
    EXPECT_EQ(Shown(Frame(), 4), "02");
    // Left takes the speed from 3 to 2 and right brings it back to 3. The shown value does not
    // move, yet each step also writes savedSpeed, which replaces the 16.
    Frame(game::KeyLeft | game::KeyRight);
    EXPECT_EQ(game::speedLevel, 3);
    EXPECT_EQ(game::savedSpeed, 3);
}

TEST_F(EditScreen, RowOutsideTheTableChangesNothing) {
    const json before = replay::StateJson();
    for (int row : {-1, 15, 1000}) {
        game::editCursor = row;
        // Called directly instead of through Frame, so no frame is counted and no key mask is
        // written, and the list of changes can be expected to be empty. Rows -1 and 15 lie just
        // outside the valid 0 to 14.
        game::AdjustEditItem(-1);
        game::AdjustEditItem(+1);
    }
    // Puts back the cursor this test moved itself, so that it cannot count as a change.
    game::editCursor = 0;
    EXPECT_EQ(Changed(before, replay::StateJson()), std::vector<std::string>{});
}

// One frame's keys on a row, and whether play starts from it.
struct StartCase {
    const char* what;
    int row;
    int32_t keys;
    bool starts;
    // Left and right act on the row where the frame began, before Z or X moves the cursor. From
    // row 14, left with Z starts play and leaves the cursor on 0; from row 13 the same keys change
    // that row, then land on 14 without starting.
    int cursorAfter;
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.what;
}

class EditStarts : public EditScreen, public ::testing::WithParamInterface<StartCase> {};

TEST_P(EditStarts, StartsOnlyByAOrByLeftRightOnGameStart) {
    const StartCase& c = GetParam();
    game::editCursor = c.row;
    game::stateTimer = 30;  // "GAME START" showing
    const std::vector<json> calls = Frame(c.keys);
    EXPECT_EQ(game::editCursor, c.cursorAfter);
    if (c.starts) {
        EXPECT_EQ(game::screenState, game::ScreenFieldFadeIn);
        // A start resets the timer, while a frame that stays on the screen counts it on from 30 to
        // 31, so the timer tells the two outcomes apart as well.
        EXPECT_EQ(game::stateTimer, 0);
        EXPECT_EQ(ShadeCalls(calls), 1);
        // The shade goes to black last, after every drawing of the frame.
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back()["call"], "SetDrawShade");
    } else {
        EXPECT_EQ(game::screenState, game::ScreenEdit);
        EXPECT_EQ(game::stateTimer, 31);
        EXPECT_EQ(ShadeCalls(calls), 0);
    }
}

constexpr int32_t Z = game::KeyZ;
constexpr int32_t X = game::KeyX;
constexpr int32_t A = game::KeyA;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, EditStarts,
    ::testing::Values(
        // what                    row  keys       starts cursor after
        StartCase{"a_on_row_0",       0, A,         true,  0},
        StartCase{"a_on_game_start",  14, A,        true,  14},
        StartCase{"left_on_start",    14, L,        true,  14},
        StartCase{"right_on_start",   14, R,        true,  14},
        StartCase{"left_z_on_start",  14, L | Z,    true,  0},
        StartCase{"right_x_on_start", 14, R | X,    true,  13},
        StartCase{"both_on_start",    14, L | R,    true,  14},
        StartCase{"z_onto_start",     13, Z,        false, 14},
        StartCase{"x_onto_start",     0, X,         false, 14},
        StartCase{"left_then_z_onto_start", 13, L | Z, false, 14},
        StartCase{"left_on_row_5",    5, L,         false, 5},
        StartCase{"a_with_z",         3, A | Z,     true,  4}),
    CaseName<StartCase>);
// clang-format on

TEST_F(EditScreen, AInTheFirstFrameStartsWithTheOpeningValues) {
    const json before = replay::StateJson();
    Frame(game::KeyA);
    json after = replay::StateJson();
    EXPECT_EQ(after["screenState"], game::ScreenFieldFadeIn);
    // The settings are listed by name because a start rightly changes other state, such as the
    // screen.
    for (const char* name :
         {"enemyAttack", "gameLevel", "maxArmor", "armor", "chargeWait", "speedLevel", "savedSpeed",
          "weaponLevel", "equipExp", "continues", "equip", "bossHp", "bossMode", "stage",
          "rapidLevel", "herculeMode", "editMode"}) {
        EXPECT_EQ(after[name], before[name]) << name;
    }
}

TEST_F(EditScreen, AWithLeftOrRightStartsWithTheChangedValue) {
    game::editCursor = 0;
    Frame(game::KeyA | game::KeyLeft);
    EXPECT_EQ(game::screenState, game::ScreenFieldFadeIn);
    // Left took effect before the start in the same frame: 2 became 1.
    EXPECT_EQ(game::enemyAttack, 1);

    // The first half left the screen in the field fade-in with the attack changed, so the second
    // half needs the opening state again.
    SetUp();
    game::editCursor = 3;
    Frame(game::KeyA | game::KeyRight);
    EXPECT_EQ(game::screenState, game::ScreenFieldFadeIn);
    EXPECT_EQ(game::chargeWait, 0);  // shown 50
}

}  // namespace
